/*
 * Tests the PostgreSQL database listing helper against a live server, seen from ordinary logins as
 * well as the configured superuser. initTestCase opens an admin connection, creates two login
 * roles and three databases whose names carry the process id, then takes CONNECT away from one
 * database and disallows connections to another; cleanupTestCase drops them all again. Each
 * listing case asks the helper for one user's databases and checks which appear, that system
 * databases never do, and that the result is sorted by UTF-8 bytes. The unreachable cases expect
 * an empty list and exactly one debug message, and init and cleanup check that the helper's
 * connection name is not left registered.
 */
#include "databasetestcase.h" // the test server's parameters, MessageCatcher

#include <OstivShared/shareddatabasehelpers.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {
// The connection name that init and cleanup require to be unregistered before and after each test.
const auto ListingConnection = QStringLiteral("helpers-get-databases");
// Registered in initTestCase; cleanupTestCase uses its presence to tell whether anything was
// created.
const auto AdminConnection = QStringLiteral("listing-admin");
} // namespace

/**
 * The database listing against the test server: roles and databases made for this run, so that the
 * privilege and connection rules are seen from an ordinary login.
 */
class tst_PostgresListing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listsWhatTheUserMayConnectTo_data();
    void listsWhatTheUserMayConnectTo();
    void unreachableServerGivesEmptyList_data();
    void unreachableServerGivesEmptyList();

private:
    // Appends the process-id suffix, e.g. pid 4242 turns "ostiv_lister" into "ostiv_lister_4242",
    // so two runs against one server do not collide on role or database names.
    QString name(const char *base) const { return QLatin1String(base) + m_suffix; }
    // Runs one statement on the admin connection; on failure it prints the statement with the
    // server's error and returns false, which the callers pass to QVERIFY.
    bool admin(const QString &sql);
    QStringList list(const QString &user) const
    {
        // Always lists with an empty password, so the roles made here are created without one.
        return SharedDatabaseHelpers::getPostgresDatabases(DatabaseTestCase::postgresHost(),
                                                           DatabaseTestCase::postgresPort(), user, QString());
    }

    QString m_suffix = QStringLiteral("_%1").arg(QCoreApplication::applicationPid());
    // Filled before any CREATE runs, so cleanup also tries to drop items whose creation failed;
    // DROP ... IF EXISTS makes that harmless.
    QStringList m_databases;
    QStringList m_roles;
};

bool tst_PostgresListing::admin(const QString &sql)
{
    QSqlQuery query(QSqlDatabase::database(AdminConnection));
    if (query.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

void tst_PostgresListing::initTestCase()
{
    if (!DatabaseTestCase::postgresConfigured()) {
        // A run that requires the server fails here instead of passing as a skip.
        if (qEnvironmentVariableIsSet("OSTIV_TEST_REQUIRE_POSTGRES"))
            QFAIL("OSTIV_TEST_REQUIRE_POSTGRES is set but no server is configured (OSTIV_TEST_PGHOST)");
        QSKIP("No PostgreSQL server configured: run scripts/test.sh");
    }
    // Connects as the configured user to the "postgres" maintenance database, since the databases
    // made here cannot be created from inside themselves.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
    db.setHostName(DatabaseTestCase::postgresHost());
    db.setPort(DatabaseTestCase::postgresPort());
    db.setUserName(DatabaseTestCase::postgresUser());
    db.setDatabaseName(QStringLiteral("postgres"));
    QVERIFY2(db.open(), qPrintable(db.lastError().text()));

    // The second role has a single quote in its name; identifiers are double-quoted in every
    // statement, so the quote needs no escaping there.
    m_roles = QStringList {name("ostiv_lister"), name("o'brien")};
    m_databases = QStringList {name("ostiv_list_open"), name("ostiv_list_noconnect"), name("ostiv_list_closed")};
    for (const QString &role : m_roles)
        QVERIFY(admin(QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role)));
    for (const QString &database : m_databases)
        QVERIFY(admin(QStringLiteral("CREATE DATABASE \"%1\"").arg(database)));
    // Only PUBLIC loses CONNECT, so the ordinary logins cannot connect but the superuser, holding
    // every privilege, still can.
    QVERIFY(admin(QStringLiteral("REVOKE CONNECT ON DATABASE \"%1\" FROM PUBLIC").arg(name("ostiv_list_noconnect"))));
    // Nobody may connect to this one, not even the superuser, so no row expects to see it.
    QVERIFY(admin(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(name("ostiv_list_closed"))));
}

void tst_PostgresListing::cleanupTestCase()
{
    // A skip or failure before addDatabase leaves nothing to drop.
    if (!QSqlDatabase::contains(AdminConnection))
        return;
    for (const QString &database : m_databases)
        admin(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(database));
    for (const QString &role : m_roles)
        admin(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role));
    QSqlDatabase::database(AdminConnection).close();
}

void tst_PostgresListing::init()
{
    QVERIFY(!QSqlDatabase::contains(ListingConnection));
}

void tst_PostgresListing::cleanup()
{
    // Whatever happened, the listing's own connection is gone.
    QVERIFY(!QSqlDatabase::contains(ListingConnection));
}

void tst_PostgresListing::listsWhatTheUserMayConnectTo_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("seesRevoked"); // a superuser holds every privilege
    QTest::newRow("ordinary login") << name("ostiv_lister") << false;
    QTest::newRow("login with a quote in its name") << name("o'brien") << false;
    QTest::newRow("superuser") << DatabaseTestCase::postgresUser() << true;
}

void tst_PostgresListing::listsWhatTheUserMayConnectTo()
{
    QFETCH(QString, user);
    QFETCH(bool, seesRevoked);

    MessageCatcher catcher;
    const QStringList databases = list(user);
    // A successful listing must produce no log output at any level.
    QVERIFY(catcher.all().isEmpty());
    QVERIFY2(databases.contains(name("ostiv_list_open")), qPrintable(databases.join(QLatin1Char(','))));
    QCOMPARE(databases.contains(name("ostiv_list_noconnect")), seesRevoked);
    QVERIFY(!databases.contains(name("ostiv_list_closed")));
    // The maintenance and template databases stay hidden even for the superuser row.
    for (const char *never : {"postgres", "template0", "template1"})
        QVERIFY(!databases.contains(QLatin1String(never)));
    QStringList sorted = databases;
    // Byte-wise UTF-8 comparison, so for example "Z" sorts before "a"; the helper's order must
    // equal this.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QCOMPARE(databases, sorted);
}

void tst_PostgresListing::unreachableServerGivesEmptyList_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::newRow("no such login") << DatabaseTestCase::postgresHost() << QStringLiteral("nobody_at_all");
    // libpq takes a host that is a path as a Unix socket directory; no server listens in this one.
    QTest::newRow("no server there") << QDir::tempPath() + QStringLiteral("/no-server-here") << name("ostiv_lister");
}

void tst_PostgresListing::unreachableServerGivesEmptyList()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    MessageCatcher catcher;
    QVERIFY(
        SharedDatabaseHelpers::getPostgresDatabases(host, DatabaseTestCase::postgresPort(), user, QString()).isEmpty());
    const QStringList messages = catcher.messages(QtDebugMsg);
    // The failure is reported exactly once, at debug level, and with some text.
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().isEmpty());
}

QTEST_GUILESS_MAIN(tst_PostgresListing)
#include "tst_postgreslisting.moc"
