#include "repository.h"

#include "baseentity.h"
#include "repository_p.h"
#include "sharedhelpers.h"
#include "versionentity.h"

#include <QDebug>
#include <QMetaProperty>
#include <QRegularExpression>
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

// Names from the host go into the text quoted, so that a quote inside them cannot end the name.
QString quoteLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

QString quoteIdentifier(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}
} // namespace

Repository *Repository::m_instance = nullptr;

Repository::Repository(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
                       const QString &password, const QString &databaseName)
    : QObject(nullptr)
    , m_connectionName(ConnectionName)
{
    const QString driver = SharedHelpers::getSqlDriverType(engine);
    m_database = QSqlDatabase::addDatabase(driver, m_connectionName);
    switch (engine) {
    case DatabaseEngine::PostgreSql:
        m_database.setHostName(hostName);
        m_database.setPort(port);
        m_database.setUserName(userName);
        m_database.setPassword(password);
        m_database.setDatabaseName(databaseName);
        break;
    case DatabaseEngine::Sqlite:
        m_database.setDatabaseName(SharedHelpers::getEmbeddedDatabaseFilePath());
        break;
    default:
        throw std::invalid_argument("Недопустимый тип базы данных");
    }
    // A failed open is left for the host to find through database().
    m_database.open();
}

Repository::Repository(const QString &connectionName)
    : QObject(nullptr)
    , m_connectionName(ConnectionName)
    , m_database(QSqlDatabase::database(connectionName, true))
{
}

Repository::~Repository()
{
    if (m_database.isOpen())
        m_database.close();
}

void Repository::initInstance(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
                              const QString &password, const QString &databaseName)
{
    if (!m_instance)
        m_instance = new Repository(engine, hostName, port, userName, password, databaseName);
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

int Repository::createEntity(const BaseEntity *entity, const QString &tableName, bool includePrimaryKey) const
{
    if (!entity)
        return 0;
    return insertEntity(entity, tableName, includePrimaryKey);
}

int Repository::createEntity(const BaseEntity *entity, bool includePrimaryKey) const
{
    if (!entity)
        return 0;
    return insertEntity(entity, entity->getTableName(), includePrimaryKey);
}

void Repository::createEntities(const QList<BaseEntity *> &entities, const QString &tableName,
                                bool includePrimaryKey) const
{
    for (const BaseEntity *entity : entities) {
        if (entity)
            insertEntity(entity, tableName, includePrimaryKey);
    }
}

void Repository::createEntities(const QList<BaseEntity *> &entities, bool includePrimaryKey) const
{
    for (const BaseEntity *entity : entities) {
        if (entity)
            insertEntity(entity, entity->getTableName(), includePrimaryKey);
    }
}

int Repository::insertEntity(const BaseEntity *entity, const QString &tableName, bool includePrimaryKey) const
{
    QSqlQuery query(m_database);
    // PostgreSQL checks the statement when it is prepared: a failed prepare holds the useful error,
    // while executing it anyway would only report a malformed EXECUTE.
    if (!query.prepare(entity->getInsertQuery(tableName, includePrimaryKey, true))) {
        RepositoryStatements::reportFailure(query);
        return 0;
    }
    entity->bindValues(query, includePrimaryKey);
    if (query.exec() && query.next()) {
        const int key = query.value(0).toInt();
        // SQLite keeps the write transaction of a RETURNING statement open until it is finished.
        query.finish();
        return key;
    }
    RepositoryStatements::reportFailure(query);
    return 0;
}

QStringList Repository::getTables() const
{
    QStringList tables;
    QSqlQuery query(m_database);
    if (query.exec(SelectTables.arg(quoteLiteral(m_database.databaseName())))) {
        while (query.next())
            tables.append(query.value(0).toString());
    }
    qDebug().noquote() << m_database.lastError().text();
    return tables;
}

int Repository::postgres_setval(const QString &tableName, const QString &columnName) const
{
    if (tableName.isEmpty() || columnName.isEmpty())
        return 0;
    // pg_get_serial_sequence takes the table as an identifier inside a literal, and the column as a
    // literal that is already read case-sensitively.
    const QString table = quoteIdentifier(tableName);
    const QString sql = SetSequenceToLargestKey.arg(quoteLiteral(table), quoteLiteral(columnName),
                                                    quoteIdentifier(columnName), table);
    QSqlQuery query(m_database);
    if (query.exec(sql) && query.next())
        return query.value(0).toInt();
    return 0;
}

VersionEntity *Repository::getVersionEntity(short dataType) const
{
    const QString sql = dataType > 0 ? SelectVersions + OfDataType.arg(dataType) : SelectVersions;
    return readOne<VersionEntity>(sql, Mappings::version());
}

QString Repository::getVersion() const
{
    const std::unique_ptr<VersionEntity> version(getVersionEntity(0));
    if (!version)
        return QString();
    return QStringLiteral("%1.%2.%3").arg(version->Version1()).arg(version->Version2()).arg(version->Version3());
}

void Repository::forEachRow(const QSqlDatabase &database, const QString &sql,
                            const std::function<void(const QSqlQuery &)> &callback)
{
    // Forward-only: the rows stream through one at a time instead of being cached.
    if (!database.isOpen())
        return;
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        return;
    while (query.next())
        callback(query);
}

void Repository::forEachRecord(const QSqlDatabase &database, const QString &sql,
                               std::function<void(QSqlRecord)> callback)
{
    // One record, its field layout taken once, is refilled for every row; the callback's copy then
    // costs a reference count rather than a new set of fields.
    QSqlRecord record;
    forEachRow(database, sql, [&](const QSqlQuery &row) {
        if (record.isEmpty())
            record = row.record();
        for (int i = 0; i < record.count(); ++i)
            record.setValue(i, row.value(i));
        callback(record);
    });
}

QList<int> Repository::readKeys(const QString &sql) const
{
    QList<int> keys;
    forEachRecord(m_database, sql, [&keys](const QSqlRecord &record) { keys.append(record.value(0).toInt()); });
    return keys;
}

void RepositoryStatements::reportFailure(const QSqlQuery &query)
{
    qDebug().noquote() << query.lastError().text();
}

bool RepositoryStatements::execReported(QSqlQuery &query)
{
    if (query.exec())
        return true;
    reportFailure(query);
    return false;
}

bool RepositoryStatements::updateFromProperties(const QSqlDatabase &database, const QString &sql, const QObject *entity,
                                                std::initializer_list<std::pair<const char *, const char *>> aliases)
{
    static const QRegularExpression placeholderPattern(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QSqlQuery query(database);
    if (!query.prepare(sql)) {
        reportFailure(query);
        return false;
    }
    QRegularExpressionMatchIterator it = placeholderPattern.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QByteArray name = match.capturedRef(1).toLatin1();
        for (const auto &alias : aliases) {
            if (match.capturedRef(0) == QLatin1String(alias.first))
                name = alias.second;
        }
        // Declared properties only: a dynamic property set on the object is not a column.
        const int index = entity->metaObject()->indexOfProperty(name.constData());
        QVariant value = index < 0 ? QVariant() : entity->metaObject()->property(index).read(entity);
        if (value.userType() == QMetaType::QUuid)
            value = SharedHelpers::uuidToString(value.toUuid());
        query.bindValue(match.captured(0), value);
    }
    return execReported(query);
}

namespace {
bool execPrepared(QSqlQuery &query, const QString &sql, RepositoryStatements::BoundValues values)
{
    if (!query.prepare(sql))
        return false;
    for (const auto &value : values)
        query.bindValue(QLatin1String(value.first), value.second);
    return query.exec();
}
} // namespace

bool RepositoryStatements::execBound(const QSqlDatabase &database, const QString &sql, BoundValues values)
{
    QSqlQuery query(database);
    return execPrepared(query, sql, values);
}

bool RepositoryStatements::execBoundReported(const QSqlDatabase &database, const QString &sql, BoundValues values)
{
    QSqlQuery query(database);
    if (execPrepared(query, sql, values))
        return true;
    reportFailure(query);
    return false;
}

bool RepositoryStatements::execBoundChanging(const QSqlDatabase &database, const QString &sql, BoundValues values)
{
    QSqlQuery query(database);
    return execPrepared(query, sql, values) && query.numRowsAffected() > 0;
}

bool RepositoryStatements::runAsUnit(const QSqlDatabase &database, const std::function<bool()> &steps)
{
    // A savepoint nests inside the caller's transaction on both engines, and on SQLite it also opens
    // a transaction when there is none. PostgreSQL refuses it outside a transaction block (SQLSTATE
    // 25P01), and only that refusal means the unit may open a transaction of its own: BEGIN inside
    // an open transaction merely warns there, and our COMMIT would then end the caller's work.
    const auto savepoint = QStringLiteral("SAVEPOINT ostiv_unit");
    const auto release = QStringLiteral("RELEASE SAVEPOINT ostiv_unit");
    const auto rollBack = QStringLiteral("ROLLBACK TO SAVEPOINT ostiv_unit");
    const auto notInTransaction = QLatin1String("25P01");

    QSqlDatabase connection = database;
    QSqlQuery control(connection);
    if (control.exec(savepoint)) {
        if (steps() && control.exec(release))
            return true;
        control.exec(rollBack);
        control.exec(release);
        return false;
    }
    if (control.lastError().nativeErrorCode() != notInTransaction || !connection.transaction())
        return false;
    if (steps() && connection.commit())
        return true;
    connection.rollback();
    return false;
}

bool RepositoryStatements::execDirect(const QSqlDatabase &database, const QString &sql)
{
    QSqlQuery query(database);
    return query.exec(sql);
}
