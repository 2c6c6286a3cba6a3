#include "documenttransfer.h"

#include "currencyentity.h"
#include "documententity.h"
#include "employeeentity.h"
#include "entitydescription_p.h"
#include "expenseentity.h"
#include "organizationentity.h"
#include "regionentity.h"
#include "repository.h"
#include "repository_p.h"
#include "repositoryconnection_p.h"
#include "sharedhelpers.h"

#include <QCryptographicHash>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {
const auto FormatName = QStringLiteral("ostiv-document");
const auto UpdateDocumentType = QStringLiteral("UPDATE docs SET type=:type WHERE id=:id");
// Held until the import's transaction ends; %1 is a list of pg_advisory_xact_lock(key) calls.
const auto LockRows = QStringLiteral("SELECT %1");

// The reference rows an export carries beside the document, under these names.
const auto Customer = QStringLiteral("customer");
const auto OwnOrganization = QStringLiteral("organization");
const auto Author = QStringLiteral("author");
const auto Currency = QStringLiteral("currency");
const auto Region = QStringLiteral("region");

// A column's value in JSON: numbers, texts and booleans as themselves; dates as ISO text and UUIDs
// as their 36 characters, each null when empty, so that an empty value comes back empty.
QJsonValue toJson(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue();
    }
    case QMetaType::QUuid: {
        const QUuid uuid = value.toUuid();
        return uuid.isNull() ? QJsonValue() : QJsonValue(uuid.toString(QUuid::WithoutBraces));
    }
    default:
        return value.toString();
    }
}

// Strict forms: Qt's own parsers also take trailing text, slashes or braces.
const QRegularExpression DateForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
const QRegularExpression GuidForm(QStringLiteral("^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$"));

// The value of a column of type @p type from JSON, or an invalid variant when it is not one, with
// the reason in @p why.
QVariant fromJson(const QJsonValue &json, int type, QString *why)
{
    switch (type) {
    case QMetaType::Int: {
        const double number = json.toDouble(std::numeric_limits<double>::quiet_NaN());
        if (!json.isDouble() || std::trunc(number) != number || number < std::numeric_limits<int>::min()
            || number > std::numeric_limits<int>::max())
            return QVariant();
        return int(number);
    }
    case QMetaType::Double:
        return json.isDouble() ? QVariant(json.toDouble()) : QVariant();
    case QMetaType::Bool:
        return json.isBool() ? QVariant(json.toBool()) : QVariant();
    case QMetaType::QString:
        if (json.isString() && json.toString().contains(QChar(0))) {
            *why = QStringLiteral("holds a NUL character, which a database cannot keep in a text");
            return QVariant();
        }
        return json.isString() ? QVariant(json.toString()) : QVariant();
    case QMetaType::QDate: {
        if (json.isNull())
            return QDate();
        const QDate date = QDate::fromString(json.toString(), Qt::ISODate);
        if (!DateForm.match(json.toString()).hasMatch() || !date.isValid()) {
            *why = QStringLiteral("is not a date written yyyy-mm-dd");
            return QVariant();
        }
        return date;
    }
    case QMetaType::QUuid: {
        if (json.isNull())
            return QUuid();
        if (!GuidForm.match(json.toString()).hasMatch()) {
            *why = QStringLiteral("is not a guid of 36 characters");
            return QVariant();
        }
        return QUuid(json.toString());
    }
    default:
        return QVariant();
    }
}

QJsonValue encode(const QObject *entity)
{
    if (!entity)
        return QJsonValue();
    QJsonObject object;
    for (const QMetaProperty &property : EntityDescription::of(entity).columnProperties())
        object.insert(QLatin1String(property.name()), toJson(property.read(entity)));
    return object;
}

/** Fills @p entity from @p json, which must hold exactly its columns; @return what is wrong, or nothing. */
QString decode(const QJsonValue &json, QObject *entity, const QString &where)
{
    if (!json.isObject())
        return QStringLiteral("%1 is not an object").arg(where);
    const QJsonObject object = json.toObject();
    const QVector<QMetaProperty> properties = EntityDescription::of(entity).columnProperties();
    for (const QMetaProperty &property : properties) {
        const QString name = QLatin1String(property.name());
        const auto found = object.constFind(name);
        if (found == object.constEnd())
            return QStringLiteral("%1 lacks the column %2").arg(where, name);
        QString why = QStringLiteral("is not a value of type %1").arg(QLatin1String(property.typeName()));
        const QVariant value = fromJson(*found, property.userType(), &why);
        if (!value.isValid() || !property.write(entity, value))
            return QStringLiteral("%1.%2 %3").arg(where, name, why);
    }
    if (object.size() != properties.size())
        return QStringLiteral("%1 has columns this version does not know").arg(where);
    return QString();
}

/** Decodes an optional reference row: JSON null is no row. */
template<typename Entity>
QString decodeReference(const QJsonObject &root, const QString &name, std::unique_ptr<Entity> &row)
{
    const QJsonValue json = root.value(name);
    if (json.isNull())
        return QString();
    row = std::make_unique<Entity>();
    return decode(json, row.get(), name);
}
} // namespace

// One import: the file decoded into entities first, then written as a unit.
class DocumentTransfer::Import
{
public:
    std::unique_ptr<DocumentEntity> document;
    std::vector<std::unique_ptr<ExpenseEntity>> expenses;
    std::unique_ptr<OrganizationEntity> customer;
    std::unique_ptr<OrganizationEntity> ownOrganization;
    std::unique_ptr<EmployeeEntity> author;
    std::unique_ptr<CurrencyEntity> currency;
    std::unique_ptr<RegionEntity> region;

    /** @return what is wrong with @p json, or nothing when it decoded whole. */
    QString decodeFile(const QByteArray &json)
    {
        QJsonParseError parseError {};
        const QJsonDocument file = QJsonDocument::fromJson(json, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return QStringLiteral("not a document export: %1 at byte %2")
                .arg(parseError.errorString())
                .arg(parseError.offset);
        const QJsonObject root = file.object();
        if (!file.isObject() || root.value(QStringLiteral("format")).toString() != FormatName)
            return QStringLiteral("not a document export (no \"format\": \"%1\")").arg(FormatName);
        const QJsonValue version = root.value(QStringLiteral("version"));
        if (version.toInt(-1) != FormatVersion)
            return QStringLiteral("a document export of version %1; this library reads version %2")
                .arg(version.isDouble() ? QString::number(version.toDouble()) : QStringLiteral("(none)"))
                .arg(FormatVersion);

        document = std::make_unique<DocumentEntity>();
        QString problem = decode(root.value(QStringLiteral("document")), document.get(), QStringLiteral("document"));
        if (!problem.isEmpty())
            return problem;
        if (document->guid().isNull())
            return QStringLiteral("the document has no guid, so it cannot be matched in another database");
        const QJsonValue lines = root.value(QStringLiteral("expenses"));
        if (!lines.isArray())
            return QStringLiteral("expenses is not a list");
        const QJsonArray array = lines.toArray();
        for (int i = 0; i < array.size(); ++i) {
            expenses.push_back(std::make_unique<ExpenseEntity>());
            problem = decode(array.at(i), expenses.back().get(), QStringLiteral("expenses[%1]").arg(i));
            if (!problem.isEmpty())
                return problem;
        }
        for (const QString &p :
             {decodeReference(root, Customer, customer), decodeReference(root, OwnOrganization, ownOrganization),
              decodeReference(root, Author, author), decodeReference(root, Currency, currency),
              decodeReference(root, Region, region)}) {
            if (!p.isEmpty())
                return p;
        }
        return checkFile();
    }

    /** Every guid of the file, with where it stands and the table its row belongs to. */
    struct Identity
    {
        QUuid guid;
        QString where;
        QString table;
    };
    std::vector<Identity> identities() const
    {
        std::vector<Identity> all {{document->guid(), QStringLiteral("document.guid"), QStringLiteral("docs")}};
        for (size_t i = 0; i < expenses.size(); ++i)
            all.push_back({expenses[i]->guid(), QStringLiteral("expenses[%1].guid").arg(i), QStringLiteral("doc_expenses")});
        if (customer)
            all.push_back({customer->guid(), Customer + QStringLiteral(".guid"), QStringLiteral("sprav_org")});
        if (ownOrganization)
            all.push_back({ownOrganization->guid(), OwnOrganization + QStringLiteral(".guid"), QStringLiteral("sprav_org")});
        if (author)
            all.push_back({author->guid(), Author + QStringLiteral(".guid"), QStringLiteral("sprav_sotr")});
        if (currency)
            all.push_back({currency->guid(), Currency + QStringLiteral(".guid"), QStringLiteral("sprav_currency")});
        return all;
    }

    /** What the file says of itself that cannot be: @return the first such thing, or nothing. */
    QString checkFile() const
    {
        // Rows are matched by their guids: each must be there, and name one row only (the customer
        // may be the document's own organisation too).
        QHash<QUuid, Identity> seen;
        for (const Identity &identity : identities()) {
            if (identity.guid.isNull())
                return QStringLiteral("%1 is empty: the row is matched by its guid").arg(identity.where);
            const auto earlier = seen.constFind(identity.guid);
            if (earlier != seen.constEnd() && !(earlier->table == identity.table && identity.table == QLatin1String("sprav_org")))
                return QStringLiteral("%1 repeats %2").arg(identity.where, earlier->where);
            seen.insert(identity.guid, identity);
        }
        if (!document->CurrencyId().isNull() && (!currency || currency->guid() != document->CurrencyId()))
            return QStringLiteral("document.CurrencyId names no currency of the file");
        if (document->region() != 0 && (!region || region->Code() != document->region()))
            return QStringLiteral("document.region names no region of the file");
        return QString();
    }

    /**
     * What the file would make of the target that cannot be, read before the first write:
     * @return the first such thing, or nothing; @p failed tells a read that failed.
     */
    QString checkTarget(RepositoryConnection &connection, bool *failed) const
    {
        using RepositoryStatements::readFirstColumn;
        const auto literal = [](const QUuid &guid) { return QStringLiteral("'%1'").arg(SharedHelpers::uuidToString(guid)); };
        // A guid of the file that a row of another table holds here, all tables in one read.
        const std::vector<Identity> all = identities();
        QStringList selects;
        for (const QString &table : {QStringLiteral("docs"), QStringLiteral("doc_expenses"), QStringLiteral("sprav_org"),
                                     QStringLiteral("sprav_sotr"), QStringLiteral("sprav_currency")}) {
            QStringList others;
            for (const Identity &identity : all) {
                if (identity.table != table)
                    others.append(literal(identity.guid));
            }
            if (!others.isEmpty()) {
                selects.append(QStringLiteral("SELECT '%1', guid FROM %1 WHERE guid IN (%2)")
                                   .arg(table, others.join(QLatin1Char(','))));
            }
        }
        QList<QPair<QString, QString>> taken;
        *failed = !RepositoryStatements::forEachRow(
            connection, selects.join(QStringLiteral(" UNION ALL ")), [&](const QSqlRecord &) { taken.clear(); },
            [&](const QSqlQuery &row) { taken.append({row.value(0).toString(), row.value(1).toString()}); });
        if (*failed)
            return QString();
        for (const Identity &identity : all) {
            for (const auto &row : qAsConst(taken)) {
                if (row.second.compare(SharedHelpers::uuidToString(identity.guid), Qt::CaseInsensitive) == 0)
                    return QStringLiteral("%1 belongs to a row of %2 here").arg(identity.where, row.first);
            }
        }
        // A line of another document here.
        QStringList lines;
        for (const auto &line : expenses)
            lines.append(literal(line->guid()));
        if (!lines.isEmpty()) {
            const QList<QString> elsewhere = readFirstColumn<QString>(
                connection, QStringLiteral("SELECT e.guid FROM doc_expenses e LEFT JOIN docs d ON d.id = e.docid "
                                           "WHERE e.guid IN (%1) AND (d.guid IS NULL OR d.guid <> %2)")
                                .arg(lines.join(QLatin1Char(',')), literal(document->guid())));
            if ((*failed = connection.lastError().isValid()))
                return QString();
            if (!elsewhere.isEmpty())
                return QStringLiteral("a line guid of the file (%1) belongs to a line of another document here")
                    .arg(elsewhere.first());
        }
        if (author) {
            // The author is matched among the employees of its organisation: the same person under
            // another organisation would become a second row with the same guid.
            const QList<QString> organisations = readFirstColumn<QString>(
                connection, QStringLiteral("SELECT org FROM sprav_sotr WHERE guid = %1").arg(literal(author->guid())));
            if ((*failed = connection.lastError().isValid()))
                return QString();
            for (const QString &organisation : organisations) {
                if (QUuid(organisation) != author->org())
                    return QStringLiteral("author.guid is an employee of another organisation here");
            }
            const bool inFile = (customer && customer->guid() == author->org())
                || (ownOrganization && ownOrganization->guid() == author->org());
            if (!author->org().isNull() && !inFile) {
                const QList<QString> known = readFirstColumn<QString>(
                    connection, QStringLiteral("SELECT guid FROM sprav_org WHERE guid = %1").arg(literal(author->org())));
                if ((*failed = connection.lastError().isValid()))
                    return QString();
                if (known.isEmpty())
                    return QStringLiteral("author.org names no organisation of the file or of this database");
            }
        }
        return QString();
    }

    /** Why the import was refused, when the file contradicts the target; empty otherwise. */
    QString refusal;

    /**
     * On a server, makes every other import that finds or creates one of this file's rows wait
     * until this one has ended, so that two imports at once never both find a row missing and
     * create it twice: the later one finds what the first created. Each row is locked by a key
     * made from its guid (a region's, from its code); the keys are taken in ascending order, so
     * that imports sharing several rows never wait for each other in a circle.
     */
    bool lockRows(RepositoryConnection &connection)
    {
        if (!connection.isServer())
            return true;
        QList<QUuid> guids {document->guid()};
        if (customer)
            guids.append(customer->guid());
        if (ownOrganization)
            guids.append(ownOrganization->guid());
        if (author)
            guids.append(author->guid());
        if (currency)
            guids.append(currency->guid());
        QStringList names;
        for (const QUuid &guid : qAsConst(guids))
            names.append(QStringLiteral("guid:") + guid.toString(QUuid::WithoutBraces));
        if (region)
            names.append(QStringLiteral("region:%1").arg(region->Code()));
        std::vector<qint64> keys;
        for (const QString &name : qAsConst(names)) {
            const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1);
            qint64 key = 0;
            std::memcpy(&key, digest.constData(), sizeof key);
            keys.push_back(key);
        }
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        QStringList calls;
        for (const qint64 key : keys)
            calls.append(QStringLiteral("pg_advisory_xact_lock(%1)").arg(key));
        QSqlQuery query(connection.database());
        return connection.run(query, LockRows.arg(calls.join(QLatin1Char(','))), RepositoryConnection::Effect::Reads);
    }

    /** Writes the decoded file; @return false at the first failing statement. */
    bool write(Repository *repository, RepositoryConnection &connection, int *documentId, bool *created)
    {
        if (!lockRows(connection))
            return false;
        bool failed = false;
        refusal = checkTarget(connection, &failed);
        if (failed || !refusal.isEmpty())
            return false;
        if (currency && !keyOf(repository->getCurrency(currency->guid()), repository, &CurrencyEntity::id, [&] {
                return repository->createCurrency(currency.get(), false);
            }))
            return false;
        if (region && !keyOf(repository->getRegion(region->Code()), repository, &RegionEntity::RegionId, [&] {
                return repository->createRegion(region.get(), false);
            }))
            return false;

        const int exportedAuthor = document->author();
        int localAuthor = 0;
        if (author && !(localAuthor = employeeKey(repository)))
            return false;
        document->set_author(author ? localAuthor : 0);

        // An organisation's director is a key of the other database: kept only where it is the author.
        const auto organizationKey = [&](OrganizationEntity *organization) {
            organization->set_dir(organization->dir() != 0 && organization->dir() == exportedAuthor ? localAuthor : 0);
            return keyOf(repository->getOrganization(organization->guid()), repository, &OrganizationEntity::id,
                         [&] { return repository->createOrganization(organization, false); });
        };
        int key = 0;
        if (customer && !(key = organizationKey(customer.get())))
            return false;
        document->set_zakaz(customer ? key : 0);
        if (ownOrganization && !(key = organizationKey(ownOrganization.get())))
            return false;
        document->set_org(ownOrganization ? key : 0);

        std::unique_ptr<DocumentEntity> existing(repository->getDocument(document->guid()));
        if (!existing && repository->lastError().isValid())
            return false;
        *created = !existing;
        if (existing) {
            document->set_id(existing->id());
            document->set_opened(existing->opened());
            if (!repository->updateDocument(document.get()) || !updateType(connection))
                return false;
        } else {
            document->set_opened(0);
            document->set_id(repository->createDocument(document.get(), false));
            if (document->id() == 0)
                return false;
        }
        *documentId = document->id();
        return writeLines(repository);
    }

private:
    // The key of the row that @p found, or else of the one @p create makes; 0 when the read or the
    // create failed.
    template<typename Entity, typename Key>
    static int keyOf(Entity *found, Repository *repository, Key key, const std::function<int()> &create)
    {
        const std::unique_ptr<Entity> row(found);
        if (row)
            return (row.get()->*key)();
        return repository->lastError().isValid() ? 0 : create();
    }

    // The repository finds employees by organisation, not by guid: the author among those of its organisation.
    int employeeKey(Repository *repository)
    {
        const QList<EmployeeEntity *> employees = repository->getEmployees(author->org(), false);
        if (repository->lastError().isValid())
            return 0;
        int key = 0;
        for (const EmployeeEntity *employee : employees) {
            if (employee->guid() == author->guid())
                key = employee->id();
        }
        qDeleteAll(employees);
        return key != 0 ? key : repository->createEmployee(author.get(), false);
    }

    bool updateType(RepositoryConnection &connection)
    {
        return bool(connection.runPrepared(UpdateDocumentType, RepositoryConnection::Effect::Writes,
                                           [&](StatementValues &values) {
                                               values.set(QLatin1String(":type"), document->type());
                                               values.set(QLatin1String(":id"), document->id());
                                           }));
    }

    // The lines become those of the file: matched ones updated in place, so that importing the
    // same file again changes nothing, the others created, and lines the file lacks deleted.
    bool writeLines(Repository *repository)
    {
        const QList<ExpenseEntity *> current = repository->getExpenses(document->id(), false);
        if (repository->lastError().isValid())
            return false;
        QHash<QUuid, int> keyByGuid;
        QList<int> unmatched;
        for (const ExpenseEntity *line : current) {
            if (line->guid().isNull() || keyByGuid.contains(line->guid()))
                unmatched.append(line->id());
            else
                keyByGuid.insert(line->guid(), line->id());
        }
        qDeleteAll(current);

        for (const std::unique_ptr<ExpenseEntity> &line : expenses) {
            line->set_docid(document->id());
            line->set_doc_guid(document->guid());
            const int key = line->guid().isNull() ? 0 : keyByGuid.take(line->guid());
            if (key != 0) {
                line->set_id(key);
                if (!repository->updateExpense(line.get()))
                    return false;
            } else if (repository->createExpense(line.get(), false) == 0) {
                return false;
            }
        }
        unmatched += keyByGuid.values();
        for (const int key : unmatched) {
            if (!repository->deleteExpense(key))
                return false;
        }
        return true;
    }
};

DocumentTransfer::DocumentTransfer(Repository *repository)
    : m_repository(repository)
{
}

QByteArray DocumentTransfer::exportDocument(int id)
{
    return exportLoaded(m_repository->getDocument(id));
}

QByteArray DocumentTransfer::exportDocument(const QUuid &guid)
{
    return exportLoaded(m_repository->getDocument(guid));
}

QByteArray DocumentTransfer::exportLoaded(DocumentEntity *loaded)
{
    m_error.clear();
    const std::unique_ptr<DocumentEntity> document(loaded);
    const auto failed = [&] {
        const QSqlError error = m_repository->lastError();
        if (!error.isValid())
            return false;
        m_error = error.text();
        return true;
    };
    if (!document) {
        if (!failed())
            m_error = QStringLiteral("no such document");
        return QByteArray();
    }

    QJsonObject root {{QStringLiteral("format"), FormatName}, {QStringLiteral("version"), FormatVersion}};
    root.insert(QStringLiteral("document"), encode(document.get()));

    const QList<ExpenseEntity *> lines = m_repository->getExpenses(document->id(), true);
    QJsonArray expenses;
    for (const ExpenseEntity *line : lines)
        expenses.append(encode(line));
    qDeleteAll(lines);
    if (failed())
        return QByteArray();
    root.insert(QStringLiteral("expenses"), expenses);

    // Each reference row, or null where the document names none or the row is gone.
    const auto reference = [&](const QString &name, QObject *row) {
        const std::unique_ptr<QObject> owned(row);
        root.insert(name, encode(row));
        return !failed();
    };
    const bool read
        = reference(Customer, document->zakaz() ? m_repository->getOrganization(document->zakaz()) : nullptr)
        && reference(OwnOrganization, document->org() ? m_repository->getOrganization(document->org()) : nullptr)
        && reference(Author, document->author() ? m_repository->getEmployee(document->author()) : nullptr)
        && reference(Currency,
                     document->CurrencyId().isNull() ? nullptr : m_repository->getCurrency(document->CurrencyId()))
        && reference(Region, document->region() ? m_repository->getRegion(document->region()) : nullptr);
    if (!read)
        return QByteArray();
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

int DocumentTransfer::importDocument(const QByteArray &json)
{
    m_error.clear();
    if (json.size() > FileSizeLimit) {
        m_error = QStringLiteral("the file is larger than the %1 MiB an import takes").arg(FileSizeLimit >> 20);
        return 0;
    }
    Import import;
    const QString problem = import.decodeFile(json);
    if (!problem.isEmpty()) {
        m_error = problem;
        return 0;
    }
    int documentId = 0;
    bool created = false;
    RepositoryConnection &connection = *m_repository->m_connection;
    if (!connection.runAsUnit([&] { return import.write(m_repository, connection, &documentId, &created); })) {
        const QSqlError error = m_repository->lastError();
        m_error = !import.refusal.isEmpty() ? import.refusal
            : error.isValid()               ? error.text()
                                            : QStringLiteral("the import failed and was taken back");
        return 0;
    }
    m_created = created;
    return documentId;
}
