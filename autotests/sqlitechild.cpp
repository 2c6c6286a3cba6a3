// The other processes of the SQLite fault tests:
//   sqlitechild die-in-write FILE  changes every row of table t of FILE inside a transaction, with
//                                  pages spilled to the file, and is killed before it commits: a
//                                  real hot journal is left beside FILE
//   sqlitechild insert COUNT       inserts COUNT VAT rates into the embedded database of the
//                                  application named by OSTIV_CHILD_APPLICATION through the
//                                  repository, printing each key the repository answered (0 for
//                                  a refused write)

#include <OstivShared/repository.h>
#include <OstivShared/vatentity.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace {
int dieInWrite(const QString &file)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(file);
    QSqlQuery query(db);
    // A cache of two pages spills the changed pages into the file long before the commit.
    if (!db.open() || !query.exec(QStringLiteral("PRAGMA cache_size = 2")) || !db.transaction()
        || !query.exec(QStringLiteral("UPDATE t SET x = 'overwritten'")))
        return 1;
    ::kill(::getpid(), SIGKILL);
    return 1;
}

int insert(int count)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(qEnvironmentVariable("OSTIV_CHILD_APPLICATION"));
    Repository::initInstance(DatabaseEngine::Sqlite, QString(), 0, QString(), QString(), QString());
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        VatEntity vat;
        vat.set_name(QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(i));
        out << Repository::instance()->createVat(&vat, false) << '\n';
    }
    out.flush();
    Repository::freeInstance();
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}); // failure reports
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("die-in-write"))
        return dieInWrite(arguments.at(2));
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("insert"))
        return insert(arguments.at(2).toInt());
    return 2;
}
