#include "shareddatabasehelpers.h"

#include "baseapplication.h"
#include "logging_p.h"
#include "shareddatabasehelpers_p.h"
#include "sharedhelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
const auto PristineDatabaseRelativePath = QLatin1String("/Database/kavro-ostiv.sqlite");
const auto ListingConnection = QLatin1String("helpers-get-databases");
const auto ListingDriver = QLatin1String("QPSQL");
const auto MaintenanceDatabase = QLatin1String("postgres");
// The user is bound, so that a name holding a quote cannot change the statement.
const auto SelectConnectableDatabases = QStringLiteral(
    "SELECT datname FROM pg_database WHERE has_database_privilege(CAST(:user AS name), datname, 'CONNECT') "
    "and not datistemplate AND datallowconn AND datname <> 'postgres' order by datname");
// The rollback journal and write-ahead log of an SQLite file. SQLite takes them for the file's own
// whatever file bears the name: beside a replaced file, they would be replayed into the new one.
const char *const SqliteCompanionSuffixes[] = {"-journal", "-wal", "-shm"};
const auto StagingSuffix = QLatin1String(".restoring");
const auto SettlingConnection = QLatin1String("helpers-settle-database");
constexpr qint64 CopyChunk = 1 << 16;
// SQLite's "busy" and "locked": another process has the file open, and it is not ours to replace.
const QLatin1String FileInUseCodes[] = {QLatin1String("5"), QLatin1String("6")};

SharedDatabaseHelpersPrivate::Interruption interruption = nullptr;

bool interrupted(SharedDatabaseHelpersPrivate::RestoreStep step)
{
    return interruption && interruption(step);
}

bool hasCompanions(const QString &database)
{
    for (const char *suffix : SqliteCompanionSuffixes) {
        if (QFileInfo::exists(database + QLatin1String(suffix)))
            return true;
    }
    return false;
}

// A restore that stops says why in a debug line, which is all a host has to tell its user.
bool refuse(const QString &why)
{
    qCDebug(lcDatabases).noquote() << "restore:" << why;
    return false;
}

// Writes a complete copy of @p source to @p target, down to the disk, or nothing that stays.
bool copyFile(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return refuse(QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
    QString why;
    while (why.isEmpty() && !in.atEnd()) {
        const QByteArray chunk = in.read(CopyChunk);
        if (chunk.isEmpty())
            why = QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
        else if (out.write(chunk) != chunk.size())
            why = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
    }
    if (why.isEmpty() && !out.flush())
        why = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
#ifdef Q_OS_UNIX
    if (why.isEmpty() && ::fsync(out.handle()) != 0)
        why = QStringLiteral("cannot write %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
#endif
    out.close();
    if (why.isEmpty())
        return true;
    out.remove();
    return refuse(why);
}

/**
 * Lets SQLite finish what a writer that died left behind: a hot rollback journal is played back
 * into the old file and deleted, a write-ahead log checkpointed and removed, as on any open. The old
 * file is then whole without them. @return false when another process has the file open.
 */
bool settleOldFile(const QString &database)
{
    QString code;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SettlingConnection);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        if (db.open()) {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                code = query.lastError().nativeErrorCode();
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(SettlingConnection);
    return std::none_of(std::begin(FileInUseCodes), std::end(FileInUseCodes),
                        [&code](QLatin1String inUse) { return code == inUse; });
}

// The other processes that have @p path open, as far as this user may see them. SQLite locks a file
// only while a statement runs, so an idle connection holds no lock that would tell; the open file
// itself does. Elsewhere than on Linux, nothing is found.
QStringList processesHolding(const QString &path)
{
    QStringList holders;
#ifdef Q_OS_LINUX
    struct stat target;
    if (::stat(QFile::encodeName(path).constData(), &target) != 0)
        return holders;
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &process : processes) {
        if (process == self || process.toLongLong() <= 0)
            continue;
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(process));
        for (const QString &descriptor : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat open;
            if (::stat(QFile::encodeName(descriptors.filePath(descriptor)).constData(), &open) == 0
                && open.st_dev == target.st_dev && open.st_ino == target.st_ino) {
                holders.append(process);
                break;
            }
        }
    }
#else
    Q_UNUSED(path)
#endif
    return holders;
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

void SharedDatabaseHelpersPrivate::setRestoreInterruption(Interruption stop)
{
    interruption = stop;
}

bool SharedDatabaseHelpers::restoreEmbeddedDatabase()
{
    using SharedDatabaseHelpersPrivate::RestoreStep;
    BaseApplication *application = BaseApplication::instance();
    if (!application)
        return refuse(QStringLiteral("there is no application object to name the resources"));
    const QString pristine = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(application->getResourceDir() + PristineDatabaseRelativePath);
    if (!QFileInfo::exists(pristine))
        return refuse(QStringLiteral("there is no pristine copy at %1").arg(pristine));
    const QString working = SharedHelpers::getEmbeddedDatabaseFilePath();
    const QString folder = QFileInfo(working).absolutePath();
    if (!QDir().mkpath(folder))
        return refuse(QStringLiteral("cannot create the folder %1: %2")
                          .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));

    // Replaced under them, their connections would go on with the deleted old file, and their
    // writes would fail or be lost.
    const QStringList holders = processesHolding(working);
    if (!holders.isEmpty())
        return refuse(QStringLiteral("another process has %1 open (process %2)").arg(working, holders.join(QStringLiteral(", "))));

    // Wherever a restore stops, the working file is the old one with its own journal or log, or
    // the new one with none; the copy under a fixed name is replaced by the next restore.
    const QString staging = working + StagingSuffix;
    QFile::remove(staging);
    if (!copyFile(pristine, staging))
        return false;
    if (interrupted(RestoreStep::CopyWritten))
        return false;

    if (hasCompanions(working) && QFileInfo::exists(working) && !settleOldFile(working)) {
        QFile::remove(staging);
        return refuse(QStringLiteral("another process has %1 open").arg(working));
    }
    if (interrupted(RestoreStep::OldFileSettled))
        return false;
    // What SQLite could not play back belongs to a file too damaged to open: nothing is lost with it.
    for (const char *suffix : SqliteCompanionSuffixes)
        QFile::remove(working + QLatin1String(suffix));
    if (interrupted(RestoreStep::CompanionsCleared))
        return false;

    std::error_code error;
    std::filesystem::rename(QFile::encodeName(staging).toStdString(), QFile::encodeName(working).toStdString(), error);
    if (error) {
        QFile::remove(staging);
        return refuse(QStringLiteral("cannot replace %1: %2").arg(working, QString::fromStdString(error.message())));
    }
    if (interrupted(RestoreStep::Renamed))
        return false;
    return sameContents(pristine, working)
        || refuse(QStringLiteral("%1 does not read back as the pristine copy").arg(working));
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
                // A listing that broke off is no listing.
                if (query.lastError().isValid())
                    databases.clear();
            }
            db.close();
        } else {
            qCDebug(lcDatabases) << db.lastError().text();
        }
    }
    // Every handle is gone by now, so the connection is removed without a warning.
    QSqlDatabase::removeDatabase(ListingConnection);
    return databases;
}
