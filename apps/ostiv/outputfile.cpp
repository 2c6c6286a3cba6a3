#include "outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString OutputFile::write(const QString &path, const QByteArray &data)
{
    const QFileInfo target(path);
    // Replacing /dev/null or a FIFO by a regular file would break whatever uses it; such a target
    // is written as it is.
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || out.write(data) != data.size())
            return QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
        return QString();
    }
    QSaveFile out(path);
    // write() may take fewer bytes than given, and a full disk may show only at commit(): the old
    // file stays unless every byte was written and the file closed without an error.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush() || !out.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, out.errorString());
    return QString();
}

bool InputFile::readAll(QIODevice &in, QByteArray *data)
{
    data->clear();
    while (true) {
        const QByteArray chunk = in.read(qMin<qint64>(1024 * 1024, Limit + 1 - data->size()));
        // A file, a pipe or a terminal blocks until it has more; nothing at all is its end.
        if (chunk.isEmpty())
            return true;
        data->append(chunk);
        if (data->size() > Limit)
            return false;
    }
}
