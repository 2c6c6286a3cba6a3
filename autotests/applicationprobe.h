#ifndef APPLICATIONPROBE_H
#define APPLICATIONPROBE_H

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

/**
 * Runs a copy of the application probe placed in @p folder, the copy's file time set to
 * @p modified when given, with XDG_DATA_HOME at "/data-home". The library reads the executable's
 * own location and file time, hence the copy. @return its output lines (embedded database path,
 * shared folder, copyright notice line), or an empty list when it could not run.
 */
inline QStringList runApplicationProbe(const QString &folder, const QDateTime &modified = QDateTime())
{
    const QString copy = QDir(folder).filePath(QStringLiteral("applicationprobe"));
    if (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(APPLICATION_PROBE), copy))
        return {};
    QFile file(copy);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (modified.isValid()) {
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(modified, QFileDevice::FileModificationTime))
            return {};
        file.close();
    }
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("/data-home"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(environment);
    probe.start(copy, QStringList());
    if (!probe.waitForFinished())
        return {};
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'));
}

#endif
