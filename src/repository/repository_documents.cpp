// Estimate documents and their expense lines.

#include "repository.h"

#include "documententity.h"
#include "expenseentity.h"
#include "extendeddocumententity.h"
#include "repository_p.h"
#include "sharedhelpers.h"

namespace {
// Filled with the integer id; getDocument and isDocumentOpened both read through it, the latter
// only for its opened column.
const auto SelectDocumentById = QStringLiteral("SELECT * FROM docs WHERE id = %1");
const auto SelectDocumentByGuid = QStringLiteral("SELECT * FROM docs WHERE guid = '%1'");
const auto SelectDocuments = QStringLiteral("SELECT * FROM docs");
// The LEFT JOINs keep a document whose customer, author or currency has no matching row, with that
// name NULL; rows with id 0 or below are never listed.
const auto SelectDocumentsExtended
    = QStringLiteral("SELECT d.*,so.name as customer_name,ss.name as author_name,sc.name as currency_name FROM docs d "
                     "LEFT JOIN sprav_org so ON d.zakaz = so.id LEFT JOIN sprav_sotr ss ON d.author = ss.id "
                     "LEFT JOIN sprav_currency sc ON d.\"CurrencyId\" = sc.guid WHERE d.id > 0");
// Each caller filter is a ready SQL fragment joined with AND: filters "d.status = 1" and
// "d.kvartal = 2" give "... WHERE d.id > 0 AND d.status = 1 AND d.kvartal = 2".
const auto AndCondition = QStringLiteral(" AND %1");
// Every column but id, guid and type: an update never changes a document's identity or type.
const auto UpdateDocument = QStringLiteral(
    "UPDATE docs SET date=:date,date_act=:date_act,nomer=:nomer,dog1=:dog1,dog2=:dog2,dog3=:dog3,comment=:comment,"
    "org=:org,author=:author,zakaz=:zakaz,object=:object,stad=:stad,etap=:etap,vid=:vid,ostiv_vid=:ostiv_vid,"
    "num=:num,nd=:nd,par_r=:par_r,value=:value,value_k=:value_k,value_l=:value_l,params=:params,act_num=:act_num,"
    "date_dopol=:date_dopol,free_jobs=:free_jobs,koef1_num=:koef1_num,koef2_num=:koef2_num,koefs1=:koefs1,"
    "koefs2=:koefs2,k1=:k1,k2=:k2,k3=:k3,k4=:k4,k5=:k5,k6=:k6,k1n=:k1n,k2n=:k2n,k3n=:k3n,k4n=:k4n,k5n=:k5n,"
    "k6n=:k6n,k2e=:k2e,k3e=:k3e,k4e=:k4e,k5e=:k5e,k6e=:k6e,opened=:opened,predoplata=:predoplata,"
    "kvartal=:kvartal,year=:year,stoimost=:stoimost,nds=:nds,avans=:avans,raboty_num=:raboty_num,raboty=:raboty,"
    "raboty_ostiv=:raboty_ostiv,avans_num=:avans_num,avansy=:avansy,avans_ostiv=:avans_ostiv,status=:status,"
    "act=:act,blank=:blank,\"CurrencyId\"=:CurrencyId,region=:region,"
    "\"PriceLevelCurQuarter\"=:PriceLevelCurQuarter,\"PriceLevelCurYear\"=:PriceLevelCurYear WHERE id = :id");
const auto DeleteDocument = QStringLiteral("DELETE FROM docs WHERE id=:id");
const auto DeleteDocuments = QStringLiteral("DELETE FROM docs");
// Shared by setDocumentOpened, claimDocument and releaseDocument, which bind 1 or 0.
const auto SetDocumentOpened = QStringLiteral("UPDATE docs SET opened=:opened WHERE id = :id");
// A claim is the session's advisory lock on the pair (ClaimSpace, document key): the server ends
// it with the session, however the session ends.
const int ClaimSpace = 0x6f737476; // "ostv"
// The two-key form returns true at once when granted, again too for a session that already holds
// it, and false when another session holds it; it never waits.
const auto TryClaim = QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)");
// True only when this session held the lock; one call gives up one level of it.
const auto EndClaim = QStringLiteral("SELECT pg_advisory_unlock(%1, %2)");
// A granted two-key advisory lock shows in pg_locks with the first key as classid, the second as
// objid and objsubid 2; the columns read are whether its holder is this session, role,
// application, client host ('local' without a client address) and session start.
const auto SelectClaimHolder = QStringLiteral(
    "SELECT a.pid = pg_backend_pid(), a.usename, a.application_name, coalesce(host(a.client_addr), 'local'), "
    "a.backend_start FROM pg_locks l JOIN pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' "
    "AND l.granted AND l.classid = %1 AND l.objid = %2 AND l.objsubid = 2");
const auto ClearStaleOpenMark = QStringLiteral("UPDATE docs SET opened=0 WHERE id = :id AND opened <> 0");

// Lines of a document by its integer docid; the QUuid overload of getExpenses matches on doc_guid
// instead.
const auto SelectExpensesOfDocument = QStringLiteral("SELECT * FROM doc_expenses WHERE docid = %1");
const auto SelectExpenses = QStringLiteral("SELECT * FROM doc_expenses");
const auto OfDocumentGuid = QStringLiteral(" WHERE doc_guid = '%1'");
const auto OrderByNumber = QStringLiteral(" ORDER BY number");
const auto SelectExpenseIds = QStringLiteral("SELECT id FROM doc_expenses WHERE doc_guid = '%1'");
// docid and doc_guid are not written, so an update never moves a line to another document.
const auto UpdateExpense = QStringLiteral("UPDATE doc_expenses SET number=:number,name=:name,measure=:measure,"
                                          "amount=:amount,basis=:basis,value=:value WHERE id=:id");
const auto DeleteExpense = QStringLiteral("DELETE FROM doc_expenses WHERE id=:id");
const auto DeleteExpensesOfDocument = QStringLiteral("DELETE FROM doc_expenses WHERE docid=:docid");
const auto DeleteExpenses = QStringLiteral("DELETE FROM doc_expenses");

// The embedded database is one user's own file: nobody else can have a document open in it.
bool keepsOpenMarks(const QSqlDatabase &database)
{
    // Only the driver name decides: on a QSQLITE database isDocumentOpened and setDocumentOpened
    // return false without a statement.
    return database.driverName() != QLatin1String("QSQLITE");
}
} // namespace

using namespace RepositoryStatements;

int Repository::createDocument(const DocumentEntity *entity, bool includePrimaryKey) const
{
    return createEntity(entity, includePrimaryKey);
}

DocumentEntity *Repository::getDocument(int id) const
{
    return readOne<DocumentEntity>(*m_connection, SelectDocumentById.arg(id), Mappings::document());
}

DocumentEntity *Repository::getDocument(QUuid guid)
{
    return readOne<DocumentEntity>(*m_connection, SelectDocumentByGuid.arg(SharedHelpers::uuidToString(guid)),
                                   Mappings::document());
}

QList<DocumentEntity *> Repository::getDocuments() const
{
    return readList<DocumentEntity>(*m_connection, SelectDocuments, Mappings::document());
}

QList<ExtendedDocumentEntity *> Repository::getDocumentsExtended(const QStringList &filters) const
{
    QString sql = SelectDocumentsExtended;
    for (const QString &filter : filters)
        sql += AndCondition.arg(filter);
    return readList<ExtendedDocumentEntity>(*m_connection, sql, Mappings::extendedDocument());
}

bool Repository::updateDocument(DocumentEntity *entity) const
{
    return updateFromProperties(*m_connection, UpdateDocument, entity);
}

bool Repository::deleteDocument(int id) const
{
    // Removing the document but not its lines would leave orphans that no list shows and nothing
    // deletes, so the two statements go as one unit.
    return m_connection->runAsUnit([this, id] {
        // && stops at the first failure: when the document delete fails its lines are not touched,
        // and the false result ends the unit.
        return execBoundChanging(*m_connection, DeleteDocument, {{":id", id}}) && deleteExpenses(id);
    });
}

bool Repository::deleteDocuments() const
{
    return execDirect(*m_connection, DeleteDocuments);
}

bool Repository::isDocumentOpened(int id) const
{
    // Built before the early return, so the operation spans every path out of the method.
    const RepositoryConnection::Operation operation(*m_connection);
    // Id 0 is still looked up; only negative ids and the embedded database are refused.
    if (id < 0 || !keepsOpenMarks(m_database))
        return false;
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    // A failed read or a missing row gives false, and so does a NULL opened, which toInt turns
    // into 0.
    return m_connection->run(query, SelectDocumentById.arg(id), RepositoryConnection::Effect::Reads) && query.next()
        && query.value(QStringLiteral("opened")).toInt() != 0;
}

bool Repository::setDocumentOpened(int id, bool opened) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    if (id < 0 || !keepsOpenMarks(m_database))
        return false;
    return execBoundReported(*m_connection, SetDocumentOpened, {{":opened", opened ? 1 : 0}, {":id", id}});
}

namespace {
// Who holds the document with key @p id on the server, as it is now; nothing when the read failed.
std::optional<DocumentClaim> readClaim(RepositoryConnection &connection, int id)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    // The two arg calls fill %1 with ClaimSpace and %2 with the document id, the same keys
    // TryClaim and EndClaim use.
    if (!connection.run(query, SelectClaimHolder.arg(ClaimSpace).arg(id), RepositoryConnection::Effect::Reads))
        return std::nullopt;
    DocumentClaim claim;
    // No row means no session holds the lock: held is set true only when one comes back.
    if (query.next()) {
        claim.held = true;
        // Column 0 compares the holder's pid with this session's, so it tells this session's own
        // claim from another's.
        claim.ours = query.value(0).toBool();
        claim.role = query.value(1).toString();
        claim.application = query.value(2).toString();
        claim.machine = query.value(3).toString();
        claim.sessionStart = query.value(4).toDateTime();
    }
    return claim;
}
} // namespace

bool Repository::claimDocument(int id, DocumentClaim *holder) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    // Reset first, so every false return that does not fill it below leaves the caller an empty
    // claim.
    if (holder)
        *holder = DocumentClaim();
    // Without a server there is no lock and no write: any id of 0 or above counts as claimed.
    if (!m_connection->isServer())
        return id >= 0;
    // A session takes an advisory lock once more for every call: one claim is one lock, however
    // often it is made, so that one release ends it.
    const std::optional<DocumentClaim> current = readClaim(*m_connection, id);
    // A failed read refuses the claim rather than risk taking a second level of the lock.
    if (!current)
        return false;
    if (!current->ours) {
        QSqlQuery query(m_database);
        if (!m_connection->run(query, TryClaim.arg(ClaimSpace).arg(id), RepositoryConnection::Effect::Reads)
            || !query.next())
            return false;
        // False means another session holds the key; finish frees the result before the second
        // read, which gives that session's details, or an empty claim when the read fails.
        if (!query.value(0).toBool()) {
            query.finish();
            if (holder)
                *holder = readClaim(*m_connection, id).value_or(DocumentClaim());
            return false;
        }
    }
    // Reached with the lock held by this session, newly or from before; the result is that of
    // marking the row opened.
    return execBoundReported(*m_connection, SetDocumentOpened, {{":opened", 1}, {":id", id}});
}

bool Repository::releaseDocument(int id) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    if (!m_connection->isServer())
        return id >= 0;
    // Asked first: the server warns of an unlock that holds nothing.
    const std::optional<DocumentClaim> current = readClaim(*m_connection, id);
    // Nothing held, or held by another session: nothing is unlocked and opened is left as it is.
    if (!current || !current->ours)
        return false;
    QSqlQuery query(m_database);
    if (!m_connection->run(query, EndClaim.arg(ClaimSpace).arg(id), RepositoryConnection::Effect::Reads) || !query.next()
        || !query.value(0).toBool())
        return false;
    query.finish();
    return execBoundReported(*m_connection, SetDocumentOpened, {{":opened", 0}, {":id", id}});
}

DocumentClaim Repository::documentClaim(int id) const
{
    const RepositoryConnection::Operation operation(*m_connection);
    // A non-server connection reports an empty claim and touches no row.
    if (!m_connection->isServer())
        return DocumentClaim();
    const std::optional<DocumentClaim> claim = readClaim(*m_connection, id);
    // The mark of a holder whose session ended without releasing.
    if (claim && !claim->held)
        execBound(*m_connection, ClearStaleOpenMark, {{":id", id}});
    return claim.value_or(DocumentClaim());
}

int Repository::createExpense(const ExpenseEntity *entity, bool includePrimaryKey) const
{
    return createEntity(entity, includePrimaryKey);
}

QList<ExpenseEntity *> Repository::getExpenses(int docid, bool orderByNumber) const
{
    QString sql = SelectExpensesOfDocument.arg(docid);
    if (orderByNumber)
        sql += OrderByNumber;
    return readList<ExpenseEntity>(*m_connection, sql, Mappings::expense());
}

QList<ExpenseEntity *> Repository::getExpenses(QUuid docGuid, bool orderByNumber) const
{
    QString sql = SelectExpenses;
    // A null guid adds no WHERE, so the lines of every document come back.
    if (!docGuid.isNull())
        sql += OfDocumentGuid.arg(SharedHelpers::uuidToString(docGuid));
    if (orderByNumber)
        sql += OrderByNumber;
    return readList<ExpenseEntity>(*m_connection, sql, Mappings::expense());
}

QList<int> Repository::getExpenseIds(QUuid docGuid) const
{
    return readKeys(*m_connection, SelectExpenseIds.arg(SharedHelpers::uuidToString(docGuid)));
}

bool Repository::updateExpense(ExpenseEntity *entity)
{
    return updateFromProperties(*m_connection, UpdateExpense, entity);
}

bool Repository::deleteExpense(int id) const
{
    return execBound(*m_connection, DeleteExpense, {{":id", id}});
}

bool Repository::deleteExpenses(int docid) const
{
    return execBound(*m_connection, DeleteExpensesOfDocument, {{":docid", docid}});
}

bool Repository::deleteExpenses() const
{
    return execDirect(*m_connection, DeleteExpenses);
}
