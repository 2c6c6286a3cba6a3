/*
 * Runs every test once on SQLite and once on PostgreSQL, each time against a database of its own.
 * init() reads the global "engine" row and makes that database through makeDatabase; cleanup()
 * drops the repository, the connections, the server databases and the SQLite folder. A SQLite
 * database is a file in a temporary folder loaded from sqlite.sql, while a PostgreSQL one is
 * copied from a per-process template that is loaded once from postgresql.sql over the shared admin
 * connection. Peer databases made by peerRepository follow the same path and are dropped along
 * with the test's own. Helpers also fill entities with distinct values and compare them property
 * by property, and MessageCatcher records Qt messages through a process-wide handler.
 */
#include "databasetestcase.h"

#include <OstivShared/documententity.h>
#include <OstivShared/expenseentity.h>
#include <OstivShared/organizationentity.h>

#include "sqlscript.h"
#include <OstivShared/repository.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QMetaProperty>
#include <QMutex>
#include <QSet>
#include <QUuid>

// The connection that repository() builds its Repository on.
const QString DatabaseTestCase::ConnectionName = QStringLiteral("ostiv-test");

namespace {
// The catcher's state is global because qInstallMessageHandler takes a plain function; the mutex
// covers messages logged from other threads. While the pointers are null, the handler drops
// messages.
QMutex catcherMutex;
QStringList *caught = nullptr;
QList<QtMsgType> *caughtTypes = nullptr;

// One connection shared by every server administration step: creating and dropping databases and
// loading the template's schema.
const QString AdminConnection = QStringLiteral("ostiv-test-admin");

QString schemaFile(const char *name)
{
    return QStringLiteral(OSTIV_SCHEMA_DIR "/") + QLatin1String(name);
}

// Reuses the connection while it still names databaseName and answers "SELECT 1"; otherwise it
// reopens it with the configured host, port and user. If open() fails, the returned connection is
// closed and carries the error.
QSqlDatabase adminConnection(const QString &databaseName)
{
    QSqlDatabase db = QSqlDatabase::contains(AdminConnection)
        ? QSqlDatabase::database(AdminConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), AdminConnection);
    // A test may have restarted the server under an open connection.
    if (db.databaseName() != databaseName || !db.isOpen() || !QSqlQuery(db).exec(QStringLiteral("SELECT 1"))) {
        db.close();
        db.setHostName(DatabaseTestCase::postgresHost());
        db.setPort(DatabaseTestCase::postgresPort());
        db.setUserName(DatabaseTestCase::postgresUser());
        db.setDatabaseName(databaseName);
        db.open();
    }
    return db;
}
} // namespace

namespace {
// The properties an entity reads and writes: all but QObject's own.
QList<QMetaProperty> entityProperties(const QMetaObject *meta)
{
    QList<QMetaProperty> properties;
    QSet<QByteArray> seen; // a subclass may declare its base's columns again
    // Starting at QObject's property count skips objectName; base class properties come first, so
    // for a repeated name the base declaration is the one kept.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        if (!seen.contains(meta->property(i).name())) {
            seen.insert(meta->property(i).name());
            properties.append(meta->property(i));
        }
    }
    return properties;
}
} // namespace

// seed * 100 + n gives each property of each entity its own value when an entity has fewer than
// 100 properties: with seed 3, property n = 4 gets 304, so an int becomes 314 and a date
// 2024-01-01 plus 304 days.
void fillDistinct(QObject *entity, int seed)
{
    const QList<QMetaProperty> properties = entityProperties(entity->metaObject());
    for (int n = 0; n < properties.size(); ++n) {
        const QMetaProperty &property = properties.at(n);
        const int distinct = seed * 100 + n;
        QVariant value;
        switch (property.userType()) {
        case QMetaType::Int:
            value = 10 + distinct;
            break;
        case QMetaType::Double:
            value = distinct + 0.1; // not exact in single precision, so narrowing shows
            break;
        case QMetaType::Bool:
            // Bools only alternate with the seed, so two entities whose seeds share parity get the
            // same bool.
            value = seed % 2 == 0;
            break;
        case QMetaType::QString:
            // A quote and Cyrillic: bound values, not text pasted into the statement.
            value = QStringLiteral("%1 Ж'%2").arg(QLatin1String(property.name())).arg(distinct);
            break;
        case QMetaType::QDate:
            value = QDate(2024, 1, 1).addDays(distinct);
            break;
        case QMetaType::QUuid:
            // The last UUID group is the distinct number padded to twelve digits, so 304 ends the
            // UUID in 000000000304.
            value = QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-%1").arg(distinct, 12, 10, QLatin1Char('0')));
            break;
        default:
            // QFAIL returns from this function, so a property of a type with no test value fails
            // the test and leaves the remaining properties unwritten.
            QFAIL(qPrintable(QStringLiteral("no test value for %1").arg(QLatin1String(property.typeName()))));
        }
        QVERIFY(property.write(entity, value));
    }
}

// Compares every entity property of expected's class, read by name from actual, except the names
// in skipped. A failure names the property, the class and how, for example "name of DocumentEntity
// by the reload: x, written y".
void compareProperties(const QObject *actual, const QObject *expected, const char *how, const QStringList &skipped)
{
    QVERIFY2(actual, how);
    for (const QMetaProperty &property : entityProperties(expected->metaObject())) {
        const QString name = QLatin1String(property.name());
        if (skipped.contains(name))
            continue;
        const QVariant wanted = expected->property(property.name());
        const QVariant got = actual->property(property.name());
        QVERIFY2(got == wanted,
                 qPrintable(QStringLiteral("%1 of %2 by the %3: %4, written %5")
                                .arg(name, QLatin1String(expected->metaObject()->className()), QLatin1String(how),
                                     got.toString(), wanted.toString())));
    }
}

MessageCatcher::MessageCatcher()
{
    QMutexLocker lock(&catcherMutex);
    caught = new QStringList;
    caughtTypes = new QList<QtMsgType>;
    m_previous = qInstallMessageHandler(handler);
}

MessageCatcher::~MessageCatcher()
{
    // The previous handler goes back before the lists are freed, and the handler checks the
    // pointers under the mutex, so no message lands in freed lists.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&catcherMutex);
    delete caught;
    delete caughtTypes;
    caught = nullptr;
    caughtTypes = nullptr;
}

void MessageCatcher::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&catcherMutex);
    if (caught) {
        caught->append(message);
        caughtTypes->append(type);
    }
}

QStringList MessageCatcher::messages(QtMsgType type) const
{
    QMutexLocker lock(&catcherMutex);
    QStringList result;
    // messages() and all() dereference the lists, so they may be called only while a catcher
    // exists.
    for (int i = 0; i < caught->size(); ++i) {
        if (caughtTypes->at(i) == type)
            result.append(caught->at(i));
    }
    return result;
}

QStringList MessageCatcher::all() const
{
    QMutexLocker lock(&catcherMutex);
    return *caught;
}

// PostgreSQL runs are enabled by OSTIV_TEST_PGHOST alone; the port reads as 0 when unset, and the
// user defaults to "postgres".
bool DatabaseTestCase::postgresConfigured()
{
    return qEnvironmentVariableIsSet("OSTIV_TEST_PGHOST");
}

QString DatabaseTestCase::postgresHost()
{
    return qEnvironmentVariable("OSTIV_TEST_PGHOST");
}

int DatabaseTestCase::postgresPort()
{
    return qEnvironmentVariableIntValue("OSTIV_TEST_PGPORT");
}

QString DatabaseTestCase::postgresUser()
{
    return qEnvironmentVariable("OSTIV_TEST_PGUSER", QStringLiteral("postgres"));
}

// The pooler counts as configured only with a server and a positive pooler port.
bool DatabaseTestCase::poolerConfigured()
{
    return postgresConfigured() && poolerPort() > 0;
}

QString DatabaseTestCase::poolerHost()
{
    return qEnvironmentVariable("OSTIV_TEST_POOLERHOST");
}

int DatabaseTestCase::poolerPort()
{
    return qEnvironmentVariableIntValue("OSTIV_TEST_POOLERPORT");
}

DatabaseEngine DatabaseTestCase::engine() const
{
    return m_engine;
}

Repository *DatabaseTestCase::repository()
{
    // Made on first use in each test and reset in cleanup() before its connection is removed.
    if (!m_repository)
        m_repository.reset(new Repository(ConnectionName));
    return m_repository.get();
}

// With error given, the failure text goes there and nothing is logged; without it, the failure
// becomes a warning.
bool DatabaseTestCase::exec(const QString &sql, QString *error)
{
    QSqlQuery query(database());
    const bool ok = query.exec(sql);
    if (!ok) {
        if (error)
            *error = query.lastError().text();
        else
            qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }
    return ok;
}

QVariant DatabaseTestCase::scalar(const QString &sql)
{
    QSqlQuery query(database());
    // Returns an invalid QVariant both when the query fails and when it yields no row.
    if (!query.exec(sql) || !query.next()) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
        return QVariant();
    }
    return query.value(0);
}

// Global data: QtTest runs every test function once per row.
void DatabaseTestCase::initTestCase_data()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("sqlite") << int(DatabaseEngine::Sqlite);
    QTest::newRow("postgresql") << int(DatabaseEngine::PostgreSql);
}

void DatabaseTestCase::init()
{
    QFETCH_GLOBAL(int, engine);
    m_engine = static_cast<DatabaseEngine>(engine);
    // Without a server the PostgreSQL row is skipped, unless OSTIV_TEST_REQUIRE_POSTGRES turns the
    // skip into a failure.
    if (isPostgres() && !postgresConfigured()) {
        if (qEnvironmentVariableIsSet("OSTIV_TEST_REQUIRE_POSTGRES"))
            QFAIL("OSTIV_TEST_REQUIRE_POSTGRES is set but no server is configured (OSTIV_TEST_PGHOST)");
        QSKIP("No PostgreSQL server configured: run scripts/test.sh, or set OSTIV_TEST_PGHOST, "
              "OSTIV_TEST_PGPORT and OSTIV_TEST_PGUSER");
    }
    const QString error = createDatabase();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    initDatabase();
}

void DatabaseTestCase::cleanup()
{
    // The Repository goes first, then the connection is closed and removed, then the server
    // databases are dropped; the SQLite folder goes last, taking its files with it.
    m_repository.reset();
    if (QSqlDatabase::contains(ConnectionName)) {
        QSqlDatabase::database(ConnectionName, false).close();
        QSqlDatabase::removeDatabase(ConnectionName);
    }
    dropDatabase();
    m_sqliteDir.reset();
}

void DatabaseTestCase::cleanupTestCase()
{
    if (!m_templateName.isEmpty()) {
        QSqlQuery(adminConnection(QStringLiteral("postgres")))
            .exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_templateName));
    }
    if (QSqlDatabase::contains(AdminConnection)) {
        QSqlDatabase::database(AdminConnection, false).close();
        QSqlDatabase::removeDatabase(AdminConnection);
    }
}

QString DatabaseTestCase::createDatabase()
{
    cleanup(); // QtTest skips cleanup() when init() failed
    // m_databaseName gets the server database name; for SQLite it stays empty, so dropDatabase has
    // nothing to drop for it.
    return makeDatabase(m_engine, ConnectionName, &m_databaseName);
}

QString DatabaseTestCase::makeDatabase(DatabaseEngine engine, const QString &connectionName, QString *serverName)
{
    // On SQLite, all connections of a test share one temporary folder, each with its own file such
    // as "ostiv-test.sqlite", and each loads the schema anew.
    if (engine != DatabaseEngine::PostgreSql) {
        if (!m_sqliteDir)
            m_sqliteDir.reset(new QTemporaryDir);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(m_sqliteDir->filePath(connectionName + QLatin1String(".sqlite")));
        if (!db.open())
            return db.lastError().text();
        return SqlScript::runFile(db, schemaFile("sqlite.sql"));
    }

    // Each test gets a copy of a template that holds the schema: much faster than loading it anew.
    const QString prefix = QStringLiteral("ostiv_%1_%2")
                               .arg(QCoreApplication::applicationName())
                               .arg(QCoreApplication::applicationPid());
    // The prefix holds the test's application name and process id, so test processes sharing one
    // server do not collide on database names.
    QSqlDatabase admin = adminConnection(QStringLiteral("postgres"));
    if (!admin.isOpen())
        return admin.lastError().text();
    // The template is made once per process on first use; m_templateName is set right after
    // CREATE, so cleanupTestCase drops it even when loading the schema fails.
    if (m_templateName.isEmpty()) {
        const QString name = prefix + QLatin1String("_template");
        QString error = SqlScript::run(admin, {QStringLiteral("CREATE DATABASE %1").arg(name)});
        if (!error.isEmpty())
            return error;
        m_templateName = name;
        QSqlDatabase db = adminConnection(name);
        error = SqlScript::runFile(db, schemaFile("postgresql.sql"));
        db.close();
        if (!error.isEmpty())
            return error;
        // adminConnection(name) pointed the shared admin connection at the template and db.close()
        // closed it, so it is reopened on "postgres"; PostgreSQL refuses to copy a template while
        // a session is connected to it.
        admin = adminConnection(QStringLiteral("postgres"));
    }
    // The counter is static, so it is shared by every test object in the process and each copy
    // gets a new name: prefix_1, prefix_2 and so on.
    static int counter = 0;
    *serverName = prefix + QStringLiteral("_%1").arg(++counter);
    const QString error
        = SqlScript::run(admin, {QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(*serverName, m_templateName)});
    if (!error.isEmpty())
        return error;

    const QSqlDatabase db = openServerConnection(connectionName, *serverName);
    return db.isOpen() ? QString() : db.lastError().text();
}

QSqlDatabase DatabaseTestCase::openServerConnection(const QString &name, const QString &database,
                                                    const QString &host, int port) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // An empty host, a non-positive port and an empty database fall back to the configured server
    // and the current test database, so a test can open a second connection to the same database,
    // for instance through poolerHost() and poolerPort().
    db.setHostName(host.isEmpty() ? postgresHost() : host);
    db.setPort(port > 0 ? port : postgresPort());
    db.setUserName(postgresUser());
    db.setDatabaseName(database.isEmpty() ? m_databaseName : database);
    db.open();
    return db;
}

Repository *DatabaseTestCase::peerRepository(DatabaseEngine engine)
{
    if (engine == DatabaseEngine::PostgreSql && !postgresConfigured())
        return nullptr;
    // The peer is kept even when making its database fails, so dropDatabase still removes its
    // connection and any server database; connections are named "ostiv-test-peer-1", "-peer-2" and
    // so on.
    Peer peer;
    peer.connection = QStringLiteral("%1-peer-%2").arg(ConnectionName).arg(m_peers.size() + 1);
    const QString error = makeDatabase(engine, peer.connection, &peer.serverName);
    m_peers.push_back(std::move(peer));
    if (!error.isEmpty()) {
        qWarning("cannot make a peer database: %s", qPrintable(error));
        return nullptr;
    }
    m_peers.back().repository = std::make_unique<Repository>(m_peers.back().connection);
    return m_peers.back().repository.get();
}

void DatabaseTestCase::dropDatabase()
{
    // SQLite runs leave these names empty, and the loop below skips them. WITH (FORCE) also ends
    // sessions that are still connected to a database.
    QStringList names {m_databaseName};
    for (Peer &peer : m_peers) {
        peer.repository.reset();
        QSqlDatabase::removeDatabase(peer.connection);
        names.append(peer.serverName);
    }
    m_peers.clear();
    m_databaseName.clear();
    for (const QString &name : names) {
        if (!name.isEmpty())
            QSqlQuery(adminConnection(QStringLiteral("postgres")))
                .exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
}

// Stores a document numbered tag, optionally with a new customer organization, then lines expense
// lines linked by id and guid. A non-zero key sets the id and passes true to createDocument. It
// returns the stored id, 0 if a line fails, or the failed result of createDocument, in which case
// no lines are attempted.
int DatabaseTestCase::storeDocument(const QString &tag, int lines, bool withCustomer, int key)
{
    DocumentEntity document;
    document.set_id(key);
    document.set_guid(QUuid::createUuid());
    document.set_nomer(tag);
    if (withCustomer) {
        OrganizationEntity customer;
        customer.set_guid(QUuid::createUuid());
        customer.set_name(tag);
        document.set_zakaz(repository()->createOrganization(&customer, false));
    }
    const int stored = repository()->createDocument(&document, key != 0);
    for (int i = 0; stored > 0 && i < lines; ++i) {
        ExpenseEntity line;
        line.set_guid(QUuid::createUuid());
        line.set_docid(stored);
        line.set_doc_guid(document.guid());
        line.set_name(tag);
        if (repository()->createExpense(&line, false) <= 0)
            return 0;
    }
    return stored;
}
