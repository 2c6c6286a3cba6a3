#include "repository.h"

#include "baseentity.h"
#include "entitydescription_p.h"
#include "logging_p.h"
#include "repository_p.h"
#include "repositoryconnection_p.h"
#include "sharedhelpers.h"
#include "sqlquoting_p.h"
#include "versionentity.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaProperty>
#include <QSqlDriver>
#include <QSqlError>

#include <memory>
#include <stdexcept>

namespace {
const auto ConnectionName = QLatin1String("kavro-ostiv-repository");

const auto SelectTables
    = QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_catalog = %1 AND table_schema NOT "
                     "IN('pg_catalog', 'information_schema') AND table_type = 'BASE TABLE' ORDER BY table_name");
const auto SetSequenceToLargestKey
    = QStringLiteral("select setval(pg_get_serial_sequence(%1, %2), (select max(%3) from %4));");
const auto SelectVersions = QStringLiteral("SELECT * from \"tabVersion\"");
const auto OfDataType = QStringLiteral(" WHERE \"DataType\" = %1");

// For hosts that cannot be changed: the pooler's mode said by the environment.
ServerSettings::PoolMode poolModeFor(const QSqlDatabase &database, ServerSettings::PoolMode given)
{
    if (database.driverName() != QLatin1String("QPSQL"))
        return ServerSettings::PoolMode::Session;
    if (qEnvironmentVariable("OSTIVSHARED_POOL_MODE").compare(QLatin1String("transaction"), Qt::CaseInsensitive) == 0)
        return ServerSettings::PoolMode::Transaction;
    return given;
}

// A failed open is left for the host to find through database(); on a server, the first operation
// tries again.
RepositoryConnection *openConnection(QSqlDatabase &database, ServerSettings::PoolMode poolMode)
{
    QElapsedTimer opening;
    opening.start();
    database.open();
    return new RepositoryConnection(database, true, opening.elapsed(), poolMode == ServerSettings::PoolMode::Transaction);
}

// The reflective INSERT of one entity, with RETURNING of the key: the key, or 0 after the failure
// report (when @p report).
int insertEntity(RepositoryConnection &connection, const BaseEntity *entity, const QString &tableName,
                 bool includePrimaryKey, bool report)
{
    const EntityDescription &description = EntityDescription::of(entity);
    const std::optional<RepositoryConnection::Outcome> outcome = connection.runPrepared(
        description.insertStatement(tableName, includePrimaryKey, true), RepositoryConnection::Effect::Writes,
        [&](StatementValues &values) { description.valuesInOrder(values.byPosition(), entity, includePrimaryKey); });
    if (outcome && !outcome->firstRow.isEmpty())
        return outcome->firstRow.value(0).toInt();
    if (report) {
        // A statement that ran but gave no key is reported like a failure, with no error to tell.
        RepositoryStatements::reportFailure(outcome ? QSqlError() : connection.statementError());
    }
    return 0;
}

void insertEntities(RepositoryConnection &connection, const QList<BaseEntity *> &entities,
                    const std::function<QString(const BaseEntity *)> &tableOf, bool includePrimaryKey)
{
    // One unit, so that the rows are written together (one commit on SQLite instead of one each).
    // A failing row is taken back alone and the others stay: SQLite does that by itself; the server
    // aborts the unit at the first failure, so there the rows run in a savepoint, and when one
    // fails they all run again from the start, each in a savepoint of its own. Failures are rare;
    // a savepoint per row always would double the statements.
    const RepositoryConnection::Operation operation(connection);
    const auto insertAll = [&](bool eachAlone) {
        for (const BaseEntity *entity : entities) {
            if (!entity)
                continue;
            if (!eachAlone) {
                if (!insertEntity(connection, entity, tableOf(entity), includePrimaryKey, false))
                    return false;
                continue;
            }
            connection.runAlone(
                [&] { return insertEntity(connection, entity, tableOf(entity), includePrimaryKey, true) != 0; });
        }
        return true;
    };
    connection.runAsUnit([&] {
        if (!connection.failureAbortsTransaction() || !connection.runAlone([&] { return insertAll(false); }))
            insertAll(true);
        return true;
    });
}
} // namespace

using namespace RepositoryStatements;

Repository *Repository::m_instance = nullptr;

Repository::Repository(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
                       const QString &password, const QString &databaseName)
    : QObject(nullptr)
    , m_connectionName(ConnectionName)
{
    const QString driver = SharedHelpers::getSqlDriverType(engine);
    m_database = QSqlDatabase::addDatabase(driver, m_connectionName);
    m_registered = true;
    switch (engine) {
    case DatabaseEngine::PostgreSql:
        m_database.setHostName(hostName);
        m_database.setPort(port);
        m_database.setUserName(userName);
        m_database.setPassword(password);
        m_database.setDatabaseName(databaseName);
        m_database.setConnectOptions(RepositoryConnection::withLibraryOptions(QString()));
        break;
    case DatabaseEngine::Sqlite:
        m_database.setDatabaseName(SharedHelpers::getEmbeddedDatabaseFilePath());
        break;
    default:
        // A repository that never came to be leaves no connection behind to be replaced with a warning.
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        throw std::invalid_argument("Недопустимый тип базы данных");
    }
    m_poolMode = poolModeFor(m_database, ServerSettings::PoolMode::Session);
    m_connection.reset(openConnection(m_database, m_poolMode));
    tellDocumentChanges();
}

Repository::Repository(const ServerSettings &settings)
    : QObject(nullptr)
    , m_connectionName(ConnectionName)
{
    m_database = QSqlDatabase::addDatabase(SharedHelpers::getSqlDriverType(DatabaseEngine::PostgreSql), m_connectionName);
    m_registered = true;
    // Lists go to libpq as it takes them, comma-separated; Qt's port is one number, so several
    // go with the options, which come last and so decide.
    m_database.setHostName(settings.hosts().join(QLatin1Char(',')));
    const QList<int> ports = settings.ports();
    QStringList options;
    if (ports.size() == 1) {
        m_database.setPort(ports.first());
    } else if (!ports.isEmpty()) {
        QStringList numbers;
        for (int port : ports)
            numbers.append(QString::number(port));
        options.append(QStringLiteral("port=") + numbers.join(QLatin1Char(',')));
    }
    m_database.setUserName(settings.userName());
    m_database.setPassword(settings.password());
    m_database.setDatabaseName(settings.databaseName());
    if (!settings.targetSessionAttributes().isEmpty())
        options.append(QStringLiteral("target_session_attrs=") + settings.targetSessionAttributes());
    if (!settings.serviceName().isEmpty())
        options.append(QStringLiteral("service=") + settings.serviceName());
    if (!settings.connectOptions().isEmpty())
        options.append(settings.connectOptions());
    m_database.setConnectOptions(RepositoryConnection::withLibraryOptions(options.join(QLatin1Char(';'))));
    m_poolMode = poolModeFor(m_database, settings.poolMode());
    m_connection.reset(openConnection(m_database, m_poolMode));
    tellDocumentChanges();
}

Repository::Repository(const QString &connectionName)
    : QObject(nullptr)
    , m_connectionName(ConnectionName)
    , m_database(QSqlDatabase::database(connectionName, true))
    , m_poolMode(poolModeFor(m_database, ServerSettings::PoolMode::Session))
    , m_connection(new RepositoryConnection(m_database, false, 0, m_poolMode == ServerSettings::PoolMode::Transaction))
{
    tellDocumentChanges();
}

Repository::~Repository()
{
    // The kept statements are freed while their connection is still open.
    m_connection->release();
    if (m_database.isOpen())
        m_database.close();
    // The connection this repository registered goes with it, so that the next repository registers
    // its own without Qt's "duplicate connection name" warning. One registered by the host stays.
    if (m_registered) {
        m_database = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

void Repository::initInstance(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
                              const QString &password, const QString &databaseName)
{
    if (!m_instance)
        m_instance = new Repository(engine, hostName, port, userName, password, databaseName);
}

void Repository::initInstance(const ServerSettings &settings)
{
    if (!m_instance)
        m_instance = new Repository(settings);
}

Repository *Repository::instance()
{
    return m_instance;
}

void Repository::freeInstance()
{
    delete m_instance;
    m_instance = nullptr;
}

QSqlDatabase Repository::database() const
{
    return m_database;
}

QStringList &Repository::log() const
{
    return m_log;
}

QSqlError Repository::lastError() const
{
    return m_connection->lastError();
}

bool Repository::transaction() const
{
    return m_connection->beginHostTransaction();
}

bool Repository::commit() const
{
    return m_connection->commitHostTransaction();
}

bool Repository::rollback() const
{
    return m_connection->rollbackHostTransaction();
}

void Repository::tellDocumentChanges()
{
    QSqlDriver *driver = m_database.driver();
    if (!driver || m_database.driverName() != QLatin1String("QPSQL"))
        return;
    // The driver object stays the connection's across reopens; only the other sessions' changes count.
    connect(driver, QOverload<const QString &, QSqlDriver::NotificationSource, const QVariant &>::of(&QSqlDriver::notification),
            this, [this](const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload) {
                if (name == RepositoryConnection::documentsChannel() && source == QSqlDriver::OtherSource)
                    Q_EMIT documentChanged(QUuid(payload.toString()));
            });
}

ServerSettings::PoolMode Repository::poolMode() const
{
    return m_poolMode;
}

int Repository::responseTimeout() const
{
    return m_connection->responseTimeout();
}

void Repository::setResponseTimeout(int msecs)
{
    m_connection->setResponseTimeout(msecs);
}

int Repository::createEntity(const BaseEntity *entity, const QString &tableName, bool includePrimaryKey) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    if (!entity)
        return 0;
    return insertEntity(*m_connection, entity, tableName, includePrimaryKey, true);
}

int Repository::createEntity(const BaseEntity *entity, bool includePrimaryKey) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    if (!entity)
        return 0;
    return insertEntity(*m_connection, entity, entity->getTableName(), includePrimaryKey, true);
}

void Repository::createEntities(const QList<BaseEntity *> &entities, const QString &tableName,
                                bool includePrimaryKey) const
{
    insertEntities(
        *m_connection, entities, [&tableName](const BaseEntity *) { return tableName; }, includePrimaryKey);
}

void Repository::createEntities(const QList<BaseEntity *> &entities, bool includePrimaryKey) const
{
    insertEntities(
        *m_connection, entities, [](const BaseEntity *entity) { return entity->getTableName(); }, includePrimaryKey);
}

QStringList Repository::getTables() const
{
    const QStringList tables
        = readFirstColumn<QString>(*m_connection, SelectTables.arg(quoteSqlLiteral(m_database.databaseName())));
    qCDebug(lcRepository).noquote() << m_database.lastError().text();
    return tables;
}

int Repository::postgres_setval(const QString &tableName, const QString &columnName) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    if (tableName.isEmpty() || columnName.isEmpty())
        return 0;
    // pg_get_serial_sequence takes the table as an identifier inside a literal, and the column as a
    // literal that is already read case-sensitively.
    const QString table = quoteSqlIdentifier(tableName);
    const QString sql = SetSequenceToLargestKey.arg(quoteSqlLiteral(table), quoteSqlLiteral(columnName),
                                                    quoteSqlIdentifier(columnName), table);
    QSqlQuery query(m_database);
    // Setting a sequence to the largest stored key twice sets it to the same value.
    if (m_connection->run(query, sql, RepositoryConnection::Effect::Reads) && query.next())
        return query.value(0).toInt();
    return 0;
}

VersionEntity *Repository::getVersionEntity(short dataType) const
{
    const QString sql = dataType > 0 ? SelectVersions + OfDataType.arg(dataType) : SelectVersions;
    return readOne<VersionEntity>(*m_connection, sql, Mappings::version());
}

QString Repository::getVersion() const
{
    const std::unique_ptr<VersionEntity> version(getVersionEntity(0));
    if (!version)
        return QString();
    return QStringLiteral("%1.%2.%3").arg(version->Version1()).arg(version->Version2()).arg(version->Version3());
}

bool RepositoryStatements::forEachRow(RepositoryConnection &connection, const QString &sql,
                                      const std::function<void(const QSqlRecord &)> &start,
                                      const std::function<void(const QSqlQuery &)> &row)
{
    const RepositoryConnection::Operation operation(connection);
    if (!connection.isOneStatement(sql))
        return false;
    return connection.runRead([&]() -> std::pair<bool, QSqlError> {
        // Forward-only: the rows stream through one at a time instead of being cached.
        QSqlQuery query(connection.database());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            return {false, query.lastError()};
        start(query.record());
        while (query.next()) {
            connection.rowArrived();
            row(query);
        }
        // next() answers false at the end and at a failure alike; only the error tells them apart.
        if (query.lastError().isValid())
            return {false, query.lastError()};
        return {true, QSqlError()};
    });
}

void Repository::forEachRecord(const QSqlDatabase &database, const QString &sql,
                               std::function<void(QSqlRecord)> callback)
{
    // One record, its field layout taken once, is refilled for every row; the callback's copy then
    // costs a reference count rather than a new set of fields.
    if (!database.isOpen())
        return;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return;
    QSqlRecord record;
    while (query.next()) {
        if (record.isEmpty())
            record = query.record();
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, query.value(i));
        callback(record);
    }
}

void RepositoryStatements::reportFailure(const QSqlError &error)
{
    qCDebug(lcRepository).noquote() << error.text();
}

bool RepositoryStatements::updateFromProperties(RepositoryConnection &connection, const QString &sql,
                                                const QObject *entity,
                                                std::initializer_list<std::pair<const char *, const char *>> aliases)
{
    const RepositoryConnection::Operation operation(connection);
    if (!entity)
        return false;
    const EntityDescription &description = EntityDescription::of(entity);
    if (connection.runPrepared(sql, RepositoryConnection::Effect::Writes, [&](StatementValues &values) {
            description.statementValues(values.byPosition(), entity, sql, values.text().placeholders(), aliases);
        }))
        return true;
    reportFailure(connection.statementError());
    return false;
}

namespace {
std::optional<RepositoryConnection::Outcome> execPrepared(RepositoryConnection &connection, const QString &sql,
                                                          RepositoryStatements::BoundValues values)
{
    return connection.runPrepared(sql, RepositoryConnection::Effect::Writes, [values](StatementValues &bound) {
        for (const auto &value : values)
            bound.set(QLatin1String(value.first), EntityDescription::storedValue(value.second));
    });
}
} // namespace

bool RepositoryStatements::execBound(RepositoryConnection &connection, const QString &sql, BoundValues values)
{
    return bool(execPrepared(connection, sql, values));
}

bool RepositoryStatements::execBoundReported(RepositoryConnection &connection, const QString &sql, BoundValues values)
{
    if (execPrepared(connection, sql, values))
        return true;
    reportFailure(connection.statementError());
    return false;
}

bool RepositoryStatements::execBoundChanging(RepositoryConnection &connection, const QString &sql, BoundValues values)
{
    const std::optional<RepositoryConnection::Outcome> outcome = execPrepared(connection, sql, values);
    return outcome && outcome->rowsAffected > 0;
}

bool RepositoryStatements::execDirect(RepositoryConnection &connection, const QString &sql)
{
    return bool(connection.runPrepared(sql, RepositoryConnection::Effect::Writes, [](StatementValues &) {}));
}
