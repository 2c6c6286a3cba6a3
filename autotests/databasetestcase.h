#ifndef DATABASETESTCASE_H
#define DATABASETESTCASE_H

#include <OstivShared/databaseengine.h>
#include <OstivShared/repository.h>

#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// The first line of a test that only means something on a server connection.
#define SERVER_ONLY()                                                                                                  \
    if (!isPostgres())                                                                                                 \
        QSKIP("a server connection only");

// Fails with the query's error text instead of a bare "returned FALSE".
#define QVERIFY_SQL(query, expression) QVERIFY2((query).expression, qPrintable((query).lastError().text()))

/**
 * Catches the messages written while it lives, instead of printing them, so that a test can check
 * the failure report exactly.
 */
class MessageCatcher
{
public:
    MessageCatcher();
    ~MessageCatcher();
    QStringList messages(QtMsgType type) const;
    QStringList all() const;

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
    QtMessageHandler m_previous;
};

/**
 * Writes into every property of @p entity (its bases' included) a value of the property's type that
 * no other property holds and that is not the default, so that a column dropped or swapped on the
 * way shows. Another @p seed gives other values throughout, every flag flipped.
 */
void fillDistinct(QObject *entity, int seed = 0);

/**
 * Compares every property of @p actual with @p expected, but those in @p skipped; fails the test on a
 * difference, naming the property and @p how the entity was read.
 */
void compareProperties(const QObject *actual, const QObject *expected, const char *how = "read",
                       const QStringList &skipped = {QStringLiteral("id")});

/**
 * The base of every repository test: each test function runs once per engine (the rows of
 * initTestCase_data), each time on a fresh database made from the shipped schema and registered as
 * the connection "ostiv-test". SQLite lives in a temporary folder; PostgreSQL is a new database in the
 * server named by OSTIV_TEST_PGHOST, OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER. Without those the
 * PostgreSQL rows skip, unless OSTIV_TEST_REQUIRE_POSTGRES is set, which makes them fail.
 */
class DatabaseTestCase : public QObject
{
    Q_OBJECT
public:
    static const QString ConnectionName;

    static bool postgresConfigured();
    /** Connection parameters of the test server, for tests that open connections of their own. */
    static QString postgresHost();
    static int postgresPort();
    static QString postgresUser();
    /** The connection pooler in transaction pooling before the test server (scripts/pgcluster.sh), if any. */
    static bool poolerConfigured();
    static QString poolerHost();
    static int poolerPort();

protected:
    DatabaseEngine engine() const;
    bool isPostgres() const { return engine() == DatabaseEngine::PostgreSql; }
    QSqlDatabase database() const { return QSqlDatabase::database(ConnectionName, false); }
    /** The PostgreSQL database name of the current test (empty on SQLite). */
    QString databaseName() const { return m_databaseName; }
    /**
     * Registers and opens the connection @p name to the server database @p database (the test's
     * own when empty), through @p host and @p port (the test server's when empty); the caller
     * removes it. Check isOpen().
     */
    QSqlDatabase openServerConnection(const QString &name, const QString &database = QString(),
                                      const QString &host = QString(), int port = 0) const;
    /** A repository on the test connection, owned by the fixture. */
    Repository *repository();
    /** Runs @p sql on the test connection; a failure fails the test through QVERIFY in the caller. */
    bool exec(const QString &sql, QString *error = nullptr);
    /** The first column of the first row of @p sql. */
    QVariant scalar(const QString &sql);
    /** The number of rows of @p from: a table, optionally with a WHERE clause. */
    int count(const QString &from) { return scalar(QStringLiteral("SELECT count(*) FROM ") + from).toInt(); }

    /**
     * Stores a document numbered @p tag with @p lines expense lines named @p tag, and when
     * @p withCustomer a customer named @p tag that the document points to; under the key @p key,
     * or one the database gives when it is 0. @return the document's key (0 when a write failed).
     */
    int storeDocument(const QString &tag, int lines, bool withCustomer = false, int key = 0);

    /**
     * A second fresh database of @p engine, made from the schema like the test's own and dropped
     * after the test, with a repository on it owned by the fixture; null when that engine is not
     * available (no PostgreSQL server configured).
     */
    Repository *peerRepository(DatabaseEngine engine);

    /**
     * Called before each test once its database exists (never for a row that skips or failed to
     * make one): where a subclass fills the database it tests on.
     */
    virtual void initDatabase() { }

protected slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void cleanupTestCase();

private:
    QString createDatabase();
    QString makeDatabase(DatabaseEngine engine, const QString &connectionName, QString *serverName);
    void dropDatabase();

    struct Peer
    {
        QString connection;
        QString serverName; // on the server only
        std::unique_ptr<Repository> repository;
    };
    std::vector<Peer> m_peers;

    std::unique_ptr<QTemporaryDir> m_sqliteDir;
    std::unique_ptr<Repository> m_repository;
    QString m_databaseName;
    QString m_templateName;
    DatabaseEngine m_engine = DatabaseEngine::Sqlite;
};

#endif
