#include "sharedhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QMetaClassInfo>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QStandardPaths>

#include <stdexcept>

namespace {
// Four levels up from the executable's folder: for /w/a/b/c/bin the probe names
// /w/Assets/Products.
const auto DevelopmentTreeProbe = QLatin1String("/../../../../Assets/Products");
const auto EmbeddedDatabaseFileName = QLatin1String("kavro-ostiv.sqlite");
const auto EmbeddedDatabaseRelativePath = QLatin1String("Database/kavro-ostiv.sqlite");
const auto ShareDirRelativePath = QLatin1String("../share");
} // namespace

QString SharedHelpers::getClassInfoValue(const QObject *object, const char *name, const QString &defaultValue)
{
    if (!object)
        return defaultValue;
    // indexOfClassInfo searches the parent meta-objects too, so a subclass inherits its base's entries.
    const QMetaObject *meta = object->metaObject();
    const int index = meta->indexOfClassInfo(name);
    if (index < 0)
        return defaultValue;
    return QString::fromUtf8(meta->classInfo(index).value());
}

QString SharedHelpers::getSqlDriverType(DatabaseEngine engine)
{
    switch (engine) {
    case DatabaseEngine::PostgreSql:
        return QStringLiteral("QPSQL");
    case DatabaseEngine::Odbc:
        return QStringLiteral("QODBC");
    case DatabaseEngine::Sqlite:
        return QStringLiteral("QSQLITE");
    }
    // Reached only by a value cast from an integer outside the three enumerators, such as 0.
    throw std::invalid_argument("Недопустимый тип");
}

QString SharedHelpers::getEmbeddedDatabaseFilePath()
{
    const QString applicationDir = QCoreApplication::applicationDirPath();
    // Only an existing folder at the probe switches to the development layout; any other case
    // falls through to the per-user folder.
    if (QFileInfo(applicationDir + DevelopmentTreeProbe).isDir())
        return QDir(applicationDir).filePath(EmbeddedDatabaseFileName);
    return QDir(getAppDataLocation()).filePath(EmbeddedDatabaseRelativePath);
}

QString SharedHelpers::getAppDataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString SharedHelpers::pathAppend(const QString &first, const QString &second)
{
    return QDir::cleanPath(first + QDir::separator() + second);
}

void SharedHelpers::copyPath(const QString &source, const QString &destination)
{
    const QDir sourceDir(source);
    if (!sourceDir.exists())
        return;
    const QString separator = QDir::separator();
    for (const QString &name : sourceDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString destinationPath = destination + separator + name;
        // This QDir would create a relative destinationPath below source, which is why absolute
        // paths are required; an absolute one is created as it stands.
        sourceDir.mkpath(destinationPath);
        copyPath(source + separator + name, destinationPath);
    }
    // QFile::copy refuses an existing target, so a second run over the same trees adds only the
    // files still missing.
    for (const QString &name : sourceDir.entryList(QDir::Files))
        QFile::copy(source + separator + name, destination + separator + name);
}

QString SharedHelpers::getShareDir()
{
    const QString path
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + QDir::separator() + ShareDirRelativePath);
    // From /opt/app/bin the cleaned path is /opt/app/share; a missing folder gives an empty string
    // rather than a path to nothing.
    return QFileInfo(path).isDir() ? QDir::toNativeSeparators(path) : QString();
}

QString SharedHelpers::uuidToString(QUuid uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

double SharedHelpers::toDoubleEx(QString text, bool *ok)
{
    // "1,5" becomes "1.5" and reads 1.5; "1,000.5" becomes "1.000.5", which is refused and reads 0
    // with ok false.
    if (text.contains(QLatin1Char(',')))
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    const double value = text.toDouble(&converted);
    if (ok)
        *ok = converted;
    // QString::toDouble answers a number beyond the range of a double with infinity while it
    // reports failure; a text that is refused reads as 0.
    return converted ? value : 0.0;
}

double SharedHelpers::toDoubleEx(const QString &text, double fallback)
{
    bool ok = false;
    const double value = toDoubleEx(text, &ok);
    return ok ? value : fallback;
}

int SharedHelpers::getSelectedRow(const QItemSelectionModel *selection, const QSortFilterProxyModel *proxy)
{
    // A row with only some of its cells selected is not listed, so a partial selection gives -1.
    const QModelIndexList rows = selection->selectedRows(0);
    if (rows.isEmpty())
        return -1;
    const QModelIndex first = rows.first();
    // An index the proxy cannot map comes back invalid, and its row() is -1.
    return proxy ? proxy->mapToSource(first).row() : first.row();
}
