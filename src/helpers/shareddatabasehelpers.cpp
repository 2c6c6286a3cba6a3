#include "shareddatabasehelpers.h"

#include "baseapplication.h"
#include "sharedhelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const auto PristineDatabaseRelativePath = QLatin1String("/Database/kavro-ostiv.sqlite");
const auto ListingConnection = QLatin1String("helpers-get-databases");
const auto ListingDriver = QLatin1String("QPSQL");
const auto MaintenanceDatabase = QLatin1String("postgres");
// The user is bound, so that a name holding a quote cannot change the statement.
const auto SelectConnectableDatabases = QStringLiteral(
    "SELECT datname FROM pg_database WHERE has_database_privilege(CAST(:user AS name), datname, 'CONNECT') "
    "and not datistemplate AND datallowconn AND datname <> 'postgres' order by datname");
// The journal and write-ahead log of a replaced SQLite file: left beside the new file, SQLite would
// replay them into it.
const char *const SqliteCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr qint64 CopyChunk = 1 << 16;

// Writes a copy of @p source under a temporary name beside @p target, then renames it over the
// target; on any failure the target is untouched.
bool replaceFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunk);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            break;
        }
    }
    return in.error() == QFile::NoError && out.commit();
}

bool sameContents(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(CopyChunk) != b.read(CopyChunk))
            return false;
    }
    return a.error() == QFile::NoError && b.error() == QFile::NoError;
}
} // namespace

bool SharedDatabaseHelpers::restoreEmbeddedDatabase()
{
    BaseApplication *application = BaseApplication::instance();
    if (!application)
        return false;
    const QString pristine = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(application->getResourceDir() + PristineDatabaseRelativePath);
    if (!QFileInfo::exists(pristine))
        return false;

    const QString working = SharedHelpers::getEmbeddedDatabaseFilePath();
    if (!QDir().mkpath(QFileInfo(working).absolutePath()) || !replaceFile(pristine, working))
        return false;
    for (const char *suffix : SqliteCompanionSuffixes)
        QFile::remove(working + QLatin1String(suffix));
    return sameContents(pristine, working);
}

QStringList SharedDatabaseHelpers::getPostgresDatabases(const QString &host, int port, const QString &user,
                                                        const QString &password)
{
    QStringList databases;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(ListingDriver, ListingConnection);
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(user);
        db.setPassword(password);
        db.setDatabaseName(MaintenanceDatabase);
        if (db.open()) {
            {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                if (query.prepare(SelectConnectableDatabases)) {
                    query.bindValue(QStringLiteral(":user"), user);
                    query.exec();
                }
                while (query.next())
                    databases.append(query.value(0).toString());
            }
            db.close();
        } else {
            qDebug() << db.lastError().text();
        }
    }
    // Every handle is gone by now, so the connection is removed without a warning.
    QSqlDatabase::removeDatabase(ListingConnection);
    return databases;
}
