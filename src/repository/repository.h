#ifndef OSTIVSHARED_REPOSITORY_H
#define OSTIVSHARED_REPOSITORY_H

#include "databaseengine.h"
#include "documentclaim.h"
#include "organizationtype.h"
#include "ostivshared_export.h"
#include "serversettings.h"

#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>

class BaseEntity;
class CurrencyEntity;
class DocumentEntity;
class EmployeeEntity;
class ExpenseEntity;
class ExtendedDocumentEntity;
class ExtendedOrganizationEntity;
class OrganizationEntity;
class GeneralCoefficient5Entity;
class GeneralCoefficient6Entity;
class GeneralCoefficientEntity;
class NormativeEntity;
class NormativeParameterEntity;
class NormativeTreeEntity;
class PriceEntity;
class PrivateCoefficient5Entity;
class PrivateCoefficient6Entity;
class PrivateCoefficientEntity;
class RegionEntity;
class VersionEntity;
class RepositoryConnection;
class VatEntity;

/**
 * The single access point to the stored data: one named Qt SQL connection and every read and write
 * of the library's records, run synchronously on it.
 *
 * Ownership: every entity a read returns (alone or in a list) is new, has no parent and belongs to
 * the caller, who deletes it. Entities passed to writes stay the caller's and are not changed.
 *
 * Threads: a Qt SQL connection belongs to the thread that opened it, so a repository is created,
 * used and destroyed on one thread (the host's main thread). Nothing is locked.
 *
 * Failures are told by results (0, false, null, an empty list). Failing INSERTs and UPDATEs also
 * write one debug line holding the driver's error text; reads and deletes fail silently. After any
 * operation, lastError() tells a failed statement from an empty or missing result.
 *
 * An operation that succeeds did all of its work; one that fails did none of it, or says what it
 * left (createEntities() reports each row that failed). A list read is whole or empty: a read
 * that fails after its first rows returns an empty list with lastError() set. A write answers only
 * once the server has finished it, an error it raises after its rows (a deferred constraint)
 * included.
 *
 * On a server, a connection that was lost (the backend was ended, the server restarted) is opened
 * again by the next operation, which then runs; while the server is away, operations fail at once.
 * A write that failed while the connection went down is never run twice; when it ran on its own
 * (outside any transaction) and the connection was lost after it was sent, lastError() says that
 * whether it was applied is unknown, since the server may have committed it before the answer was
 * lost. Nothing of an operation of several statements, or of a transaction, is finished on a new
 * connection: it fails, with lastError() telling of the lost connection. Open host transactions with transaction() to
 * have the same for them: their commit() then fails, and the next transaction() starts afresh as
 * soon as the server is back. A transaction opened through database() directly is replaced on the
 * new connection by an aborted one until the host rolls back, so that its commit fails as well;
 * but only a transaction() of the repository's own reopens a lost connection before it begins.
 *
 * No statement waits without end: see setResponseTimeout().
 */
class OSTIVSHARED_EXPORT Repository : public QObject
{
    Q_OBJECT
public:
    /**
     * Registers the connection "kavro-ostiv-repository" for @p engine (replacing any connection of
     * that name) and opens it. PostgreSQL uses the server parameters; SQLite ignores them and opens
     * SharedHelpers::getEmbeddedDatabaseFilePath(). A failed open is not an error here: check
     * database().isOpen() and database().lastError().
     *
     * A server connection waits at most 10 seconds for the server to answer (PGCONNECT_TIMEOUT, when
     * set, decides instead) and uses TCP keepalives, so that a dead server is found. Other options
     * go through database().setConnectOptions() and apply from the next time the connection opens;
     * they are merged with these, each key the host gives winning over the repository's own.
     * @throws std::invalid_argument "Недопустимый тип" for an unknown engine value, and
     * "Недопустимый тип базы данных" for DatabaseEngine::Odbc (after registering the connection).
     */
    Repository(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
               const QString &password, const QString &databaseName);
    /**
     * Registers the connection "kavro-ostiv-repository" for a PostgreSQL server reached as
     * @p settings say (several hosts, a service, a pooler: see ServerSettings) and opens it, as the
     * engine constructor does for DatabaseEngine::PostgreSql. With several hosts, the connection
     * that is reopened after losing its server goes to the first that accepts (with
     * target_session_attrs "read-write", the primary), so a host follows a standby that took over.
     */
    explicit Repository(const ServerSettings &settings);
    /** Uses the connection already registered as @p connectionName, opening it if it is closed. */
    explicit Repository(const QString &connectionName);
    /**
     * Closes the connection (for every user of it). The connection the engine constructor registered
     * is removed with it; one the host registered stays.
     */
    ~Repository() override;

    /** Creates the process-wide repository with the engine constructor, unless one exists already. */
    static void initInstance(DatabaseEngine engine, const QString &hostName, int port, const QString &userName,
                             const QString &password, const QString &databaseName);
    /** Creates the process-wide repository with the server settings constructor, unless one exists already. */
    static void initInstance(const ServerSettings &settings);
    /** @return the process-wide repository, or null before initInstance() and after freeInstance(). */
    static Repository *instance();
    /** Destroys the process-wide repository, if any. Safe to call repeatedly. */
    static void freeInstance();

    /** @return a handle to the repository's connection. */
    QSqlDatabase database() const;
    /** @return a list kept for the host; the library itself never writes to it. */
    QStringList &log() const;
    /**
     * @return the error of the statement that made the last operation fail (or of the connection,
     * when it could not be opened), and an invalid error (isValid() false) after an operation that
     * succeeded, a read that found nothing included, or that failed without a database error (a null
     * entity, a key that matched no row). Reads stay silent and writes report as before.
     */
    QSqlError lastError() const;

    /**
     * @name The host's transactions
     * Several operations as one unit of the host's: all of them are kept by a commit() that
     * succeeds, none by one that fails or by rollback(). Prefer these to database().transaction():
     * they reopen a connection that was lost before beginning, a transaction that loses its
     * connection fails every later operation in it and its commit(), and a commit whose answer was
     * lost with the connection is looked up on the server, so that commit() tells what happened.
     */
    ///@{
    /** Begins a transaction. @return false when it could not begin (lastError() tells why). */
    bool transaction() const;
    /** Commits the transaction. @return false when nothing of it was kept (lastError() tells why). */
    bool commit() const;
    /**
     * Rolls the transaction back. @return true once nothing of it is kept, also when it was lost
     * with its connection.
     */
    bool rollback() const;
    ///@}

    /**
     * @return how the repository shares its server connection with a pooler: the settings' pool
     * mode, or ServerSettings::PoolMode::Transaction when OSTIVSHARED_POOL_MODE says "transaction".
     * Always ServerSettings::PoolMode::Session for SQLite.
     */
    ServerSettings::PoolMode poolMode() const;

    /**
     * @return the longest a statement waits for the database without receiving anything, in
     * milliseconds (60000 by default); 0 waits without end.
     */
    int responseTimeout() const;
    /**
     * Sets the longest wait for a statement to @p msecs. Shortly before it (a quarter of it, at
     * most 10 s) the statement is cancelled (on the server, which stops it; SQLite interrupts it)
     * and fails; a server that does not answer even the cancel by the limit has its connection
     * dropped, and the operation fails as on a lost connection. A list read that keeps receiving rows is not cut off. Opening a server
     * connection is bounded separately, by connect_timeout (10 s unless PGCONNECT_TIMEOUT says
     * otherwise); after an open that failed by that timeout, operations fail at once for as long
     * (at most 30 s) instead of waiting again.
     */
    void setResponseTimeout(int msecs);

    /**
     * Inserts @p entity into @p tableName by the reflective INSERT with RETURNING of the key.
     * @return the new key, or 0 for a null entity (silently) or on failure (after the failure report).
     * The entity is not changed.
     */
    int createEntity(const BaseEntity *entity, const QString &tableName, bool includePrimaryKey) const;
    /** The same, into the table named by the entity's "table" class information. */
    int createEntity(const BaseEntity *entity, bool includePrimaryKey) const;
    /**
     * Inserts each non-null entity into @p tableName, as one unit (inside the caller's transaction
     * through a savepoint); a failing one is reported and taken back alone, and the others stay.
     */
    void createEntities(const QList<BaseEntity *> &entities, const QString &tableName, bool includePrimaryKey) const;
    /** The same, each non-null entity into its own table. */
    void createEntities(const QList<BaseEntity *> &entities, bool includePrimaryKey) const;

    /** @name The database as a whole */
    ///@{
    /**
     * @return the ordinary tables of the connected PostgreSQL database outside the system schemas,
     * sorted; empty on failure (and always on SQLite). Writes the connection's last error text as a
     * debug line, empty when there is none.
     */
    QStringList getTables() const;
    /**
     * Sets the sequence behind @p columnName of @p tableName (PostgreSQL) to the largest key stored,
     * so that the next assigned key follows it; needed after rows were written with explicit keys.
     * Both names are quoted as identifiers. @return the value set, or 0 (also for an empty table).
     */
    int postgres_setval(const QString &tableName, const QString &columnName) const;
    /** @return the "tabVersion" row of @p dataType, or the first row when it is 0 or less; null when none. The caller
     * deletes it. */
    VersionEntity *getVersionEntity(short dataType) const;
    /** @return "Version1.Version2.Version3" of the first "tabVersion" row, or an empty string. */
    QString getVersion() const;
    ///@}

    /** @name VAT rates ("sprav_nds") */
    ///@{
    int createVat(const VatEntity *vat, bool includePrimaryKey) const;
    /** @return the rate with key @p id (caller deletes), or null. */
    VatEntity *getVat(int id);
    /** @return every rate (caller deletes each), by ascending rate when @p ordered. */
    QList<VatEntity *> getVats(bool ordered);
    /** Writes name and rate of the row with the entity's key; the guid is never changed. @return true when the
     * statement ran, whether or not a row has the entity's key (nothing changes then); false for a null entity or when
     * it failed (reported). */
    bool updateVat(const VatEntity *vat) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteVat(int id) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteVats() const;
    ///@}

    /** @name Organisations ("sprav_org") */
    ///@{
    /** @return a new entity, or null when there is none; the caller deletes it. */
    OrganizationEntity *getOrganization(int id);
    /** @return a new entity, or null when there is none; the caller deletes it. */
    OrganizationEntity *getOrganization(QUuid guid);
    /** @return the organisations of @p type, by name when @p ordered. The caller deletes each. */
    QList<OrganizationEntity *> getOrganizations(OrganizationType type, bool ordered);
    /** @return new entities, in the database's order; the caller deletes each. */
    QList<OrganizationEntity *> getOrganizations();
    /** The same as getOrganizations(type, ordered), with the director's names and position (empty without one). The
     * caller deletes each. */
    QList<ExtendedOrganizationEntity *> getOrganizationsExtended(OrganizationType type, bool ordered);
    /** An ExtendedOrganizationEntity is written as a plain organisation. */
    int createOrganization(const OrganizationEntity *organization, bool includePrimaryKey) const;
    /** Writes every column but guid and type. @return true when the statement ran, whether or not a row has the
     * entity's key (nothing changes then); false for a null entity or when it failed (reported). */
    bool updateOrganization(OrganizationEntity *organization) const;
    /** Deletes the organisation only: its employees stay. @return true when the statement ran, whether or not a row
     * matched; false when it failed (silently). */
    bool deleteOrganization(int id) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteOrganizations() const;
    ///@}

    /** @name Employees ("sprav_sotr") */
    ///@{
    /** @return a new entity, or null when there is none; the caller deletes it. */
    EmployeeEntity *getEmployee(int id) const;
    /** @return the employees of organisation @p org (every employee for the null UUID), by name when @p ordered. The
     * caller deletes each. */
    QList<EmployeeEntity *> getEmployees(QUuid org, bool ordered) const;
    /** @return new entities, in the database's order; the caller deletes each. */
    QList<EmployeeEntity *> getEmployees() const;
    /** @return the keys of the employees of @p org (the null UUID matches the all-zero text). */
    QList<int> getEmployeeIds(QUuid org) const;
    int createEmployee(const EmployeeEntity *employee, bool includePrimaryKey) const;
    /** Writes the names and position; guid and org are never changed. @return true when the statement ran, whether or
     * not a row has the entity's key (nothing changes then); false for a null entity or when it failed (reported). */
    bool updateEmployee(EmployeeEntity *employee) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteEmployee(int id) const;
    /** @return true only when at least one employee of @p org was deleted. */
    bool deleteEmployees(QUuid org) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteEmployees() const;
    ///@}

    /** @name Currencies ("sprav_currency") */
    ///@{
    /** @return a new entity, or null when there is none; the caller deletes it. */
    CurrencyEntity *getCurrency(int id);
    /** @return a new entity, or null when there is none; the caller deletes it. */
    CurrencyEntity *getCurrency(QUuid guid);
    /** @return new entities, in the database's order; the caller deletes each. */
    QList<CurrencyEntity *> getCurrencies();
    int createCurrency(const CurrencyEntity *currency, bool includePrimaryKey) const;
    /** Writes every column but guid. @return true when the statement ran, whether or not a row has the entity's key
     * (nothing changes then); false for a null entity or when it failed (reported). */
    bool updateCurrency(CurrencyEntity *currency) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteCurrency(int id) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteCurrencies() const;
    ///@}

    /** @name Regions ("Regions") */
    ///@{
    /** @return the first region whose Code (not its key) is @p code, or null. The caller deletes it. */
    RegionEntity *getRegion(int code) const;
    /** @return every region, by ascending Code when @p ordered. The caller deletes each. */
    QList<RegionEntity *> getRegions(bool ordered);
    int createRegion(const RegionEntity *region, bool includePrimaryKey) const;
    ///@}

    /** @name Estimate documents ("docs") */
    ///@{
    /** Inserts all 69 columns (the key only when @p includePrimaryKey); the guid is the caller's. */
    int createDocument(const DocumentEntity *entity, bool includePrimaryKey) const;
    /** @return a new entity, or null when there is none; the caller deletes it. */
    DocumentEntity *getDocument(int id) const;
    /** @return a new entity, or null when there is none; the caller deletes it. */
    DocumentEntity *getDocument(QUuid guid);
    /** @return every document, in the database's order. The caller deletes each. */
    QList<DocumentEntity *> getDocuments() const;
    /**
     * @return the documents with a key above 0 and the names of their customer, author and currency
     * (empty where the reference row is missing), in the database's order.
     *
     * Each of @p filters is an SQL condition, appended with AND to
     * "... FROM docs d LEFT JOIN sprav_org so ... LEFT JOIN sprav_sotr ss ... LEFT JOIN sprav_currency sc ...
     * WHERE d.id > 0", for example @c {"d.zakaz = 3", "d.year = '2024'"}. The conditions are SQL the
     * host writes and are used verbatim: never build one from unescaped user input.
     * The caller deletes each.
     */
    QList<ExtendedDocumentEntity *> getDocumentsExtended(const QStringList &filters) const;
    /** Writes every column but id, guid and type (the open mark included) into the row with the entity's key. @return
     * true when the statement ran, whether or not a row has the entity's key (nothing changes then); false for a null
     * entity or when it failed (reported). */
    bool updateDocument(DocumentEntity *entity) const;
    /**
     * Deletes the document and its expense lines (by @c docid) as one unit: inside the caller's
     * transaction through a savepoint, otherwise in a transaction of its own.
     * @return true when the document existed and both deletes succeeded; otherwise nothing is deleted.
     */
    bool deleteDocument(int id) const;
    /** Deletes every document; the expense lines are left to deleteExpenses(). @return true when the statement ran,
     * whether or not a row matched; false when it failed (silently). */
    bool deleteDocuments() const;
    /** @return the open mark of the document; always false on SQLite, which keeps no marks. */
    bool isDocumentOpened(int id) const;
    /** Sets or clears the open mark on a server database; false on SQLite or for a negative key. @return true when the
     * statement ran, whether or not the document exists; false on SQLite, for a negative key or when it failed
     * (reported). */
    bool setDocumentOpened(int id, bool opened) const;
    /**
     * Claims the document with key @p id for editing by this repository's session. On a server
     * the claim is the server's (an advisory lock of the session): exactly one session holds it,
     * and it ends with releaseDocument() or with the session itself, however that ends (the host
     * exits or is killed, the network or the server goes away); a claim is therefore lost with a
     * lost connection. The open mark follows it, for hosts that read only isDocumentOpened(). It
     * needs a session of its own: not behind a pooler in transaction pooling. On SQLite, where one
     * user works, a claim always succeeds.
     * @return true when this session holds the document now (also when it held it already); false
     * when another session holds it, which @p holder then tells of, or when the claim failed
     * (lastError()).
     */
    bool claimDocument(int id, DocumentClaim *holder = nullptr) const;
    /** Ends this session's claim of the document with key @p id. @return false when it held none. */
    bool releaseDocument(int id) const;
    /**
     * @return who holds the document with key @p id; not held when nobody does (an open mark left by
     * a session that ended without releasing is cleared then) or the read failed (lastError()).
     */
    DocumentClaim documentClaim(int id) const;
    ///@}

    /** @name Expense lines of documents ("doc_expenses") */
    ///@{
    int createExpense(const ExpenseEntity *entity, bool includePrimaryKey) const;
    /** @return the lines of document @p docid, by ascending number when @p orderByNumber. The caller deletes each. */
    QList<ExpenseEntity *> getExpenses(int docid, bool orderByNumber) const;
    /** @return the lines whose doc_guid is @p docGuid, or every line for the null UUID. The caller deletes each. */
    QList<ExpenseEntity *> getExpenses(QUuid docGuid, bool orderByNumber) const;
    /** @return the keys of the lines whose doc_guid is @p docGuid (the null UUID matches the all-zero text). */
    QList<int> getExpenseIds(QUuid docGuid) const;
    /** Writes number, name, measure, amount, basis and value; a line never moves to another document. @return true when
     * the statement ran, whether or not a row has the entity's key (nothing changes then); false for a null entity or
     * when it failed (reported). */
    bool updateExpense(ExpenseEntity *entity);
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteExpense(int id) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteExpenses(int docid) const;
    /** @return true when the statement ran, whether or not a row matched; false when it failed (silently). */
    bool deleteExpenses() const;
    ///@}

    /**
     * @name Normative bases
     * A base is addressed by its number N. Its tables are `geo<N>_base1` to `geo<N>_base6`: the
     * section tree, normatives, prices, private coefficients, general coefficients and named
     * parameters. A base whose tables do not exist reads as empty lists and null, silently. Every
     * update refuses, without running anything, a null entity and one whose id is not above 0.
     */
    ///@{
    /** @return every node of the base's section tree, in the database's order. The caller deletes each. */
    QList<NormativeTreeEntity *> getAllNormativeTreeEntities(unsigned char base) const;
    /** @return the nodes whose parent column holds @p parent, by ascending id. The caller deletes each. */
    QList<NormativeTreeEntity *> getNormativeTreeEntities(unsigned char base, int parent) const;
    int createNormativeTreeEntity(unsigned char base, const NormativeTreeEntity *node, bool includePrimaryKey) const;
    /** Writes name, parent and nd. @return true when the statement ran, whether or not a row has the entity's key
     * (nothing changes then); false for a null entity or when it failed (reported). */
    bool updateNormativeTreeEntity(unsigned char base, NormativeTreeEntity *node) const;

    /** @return new entities, in the database's order; the caller deletes each. */
    QList<NormativeEntity *> getNormativeEntities(int base) const;
    /** @return a new entity, or null when there is none; the caller deletes it. */
    NormativeEntity *getNormativeEntity(int base, int id) const;
    /** @return the normative-shaped rows of "geo6_base5". The caller deletes each. */
    QList<NormativeEntity *> getNormativeEntities6() const;
    /** @return a new entity, or null when there is none; the caller deletes it. */
    NormativeEntity *getNormativeEntity6(int id) const;
    int createNormativeEntity(unsigned char base, const NormativeEntity *entity, bool includePrimaryKey) const;
    /** Inserts a normative-shaped row into `geo<base>_base5` (base 6 keeps its general coefficients so). */
    int createNormativeEntity6(unsigned char base, const NormativeEntity *entity, bool includePrimaryKey) const;
    /** @return true when the statement ran, whether or not a row has the entity's key (nothing changes then); false for
     * a null entity or when it failed (reported). */
    bool updateNormativeEntity(unsigned char base, const NormativeEntity *entity) const;
    /** Updates a row of "geo6_base5". @return true when the statement ran, whether or not a row has the entity's key
     * (nothing changes then); false for a null entity or when it failed (reported). */
    bool updateNormativeEntity6(const NormativeEntity *entity) const;

    /**
     * @return the price rows of @p nd (every row when @p nd is not above 0), by id when @p ordered;
     * as Price5Entity for base 5, Price8Entity for bases 8 and 9, PriceEntity otherwise.
     * The caller deletes each.
     */
    QList<PriceEntity *> getPrices(unsigned char base, int nd, bool ordered) const;
    /** @return the price rows of base 3 whose col3 begins with "Табл. 86,". The caller deletes each. */
    QList<PriceEntity *> get_prices_geo3_t86() const;
    /** Inserts the columns the object's class declares, whatever the base. */
    int createPriceEntity(unsigned char base, const PriceEntity *price, bool includePrimaryKey) const;
    /**
     * Writes every column but nd. For base 5 a Price5Entity also writes tz_s and tz_r, for base 8 a
     * Price8Entity also value_p_c and value_k_c; base 9 and objects of another class write the
     * common columns only, leaving the stored extra amounts as they are.
     * @return true when the statement ran, whether or not a row has the entity's key (nothing changes then); false for
     * a null entity or when it failed (reported).
     */
    bool updatePriceEntity(unsigned char base, PriceEntity *price);

    /** @return the general coefficients, by id when @p ordered; as GeneralCoefficient5Entity for base 5. The caller
     * deletes each. */
    QList<GeneralCoefficientEntity *> getGeneralCoefficients(unsigned char base, bool ordered) const;
    /** @return the rows of "geo6_base5" as general coefficients of base 6. The caller deletes each. */
    QList<GeneralCoefficient6Entity *> getGeneralCoefficients6() const;
    int createGeneralCoefficient(unsigned char base, const GeneralCoefficientEntity *coefficient,
                                 bool includePrimaryKey) const;
    /** Writes the common columns only, for every base (tz_s and tz_r of base 5 included). @return true when the
     * statement ran, whether or not a row has the entity's key (nothing changes then); false for a null entity or when
     * it failed (reported). */
    bool updateGeneralCoefficient(unsigned char base, GeneralCoefficientEntity *coefficient) const;

    /** @return new entities, in the database's order; the caller deletes each. */
    QList<NormativeParameterEntity *> getNormativeParameters(unsigned char base) const;
    /** @return an object holding the value of the first row named @p name (its id 0, its name empty), or null. The
     * caller deletes it. */
    NormativeParameterEntity *getNormativeParameter(unsigned char base, const QString &name) const;
    /** Updates every row named @p name, or inserts one when there is none. @return true when the value was written;
     * false when the statement failed (reported). */
    bool setNormativeParameter(unsigned char base, const QString &name, const QString &value) const;
    /**
     * @return the distinct values of the price column `par<index>v` among the rows of @p nd, in the
     * order of the lowest id carrying each; empty for an index outside 1 to 4.
     */
    QStringList getNormativeParameterValues(unsigned char base, int nd, int index) const;

    /** @return the private coefficients of @p parent (all when not above 0), by id when @p ordered. The caller deletes
     * each. */
    QList<PrivateCoefficientEntity *> getPrivateCoefficients(unsigned char base, int parent, bool ordered) const;
    /** @return the private coefficients of base 5 with tz_s and tz_r. The caller deletes each. */
    QList<PrivateCoefficient5Entity *> getPrivateCoefficients5(int parent) const;
    /** @return the private coefficients of base 6 of @p nd (all when not above 0). The caller deletes each. */
    QList<PrivateCoefficient6Entity *> getPrivateCoefficients6(int nd) const;
    int createPrivateCoefficient(unsigned char base, const PrivateCoefficientEntity *coefficient,
                                 bool includePrimaryKey) const;
    /** Inserts into "geo6_base4". */
    int createPrivateCoefficient(const PrivateCoefficient6Entity *coefficient, bool includePrimaryKey) const;
    /** Writes every column but id and parent. @return true when the statement ran, whether or not a row has the
     * entity's key (nothing changes then); false for a null entity or when it failed (reported). */
    bool updatePrivateCoefficient(unsigned char base, PrivateCoefficientEntity *coefficient) const;
    /** The same in "geo5_base4", with tz_s and tz_r. @return true when the statement ran, whether or not a row has the
     * entity's key (nothing changes then); false for a null entity or when it failed (reported). */
    bool updatePrivateCoefficient(PrivateCoefficient5Entity *coefficient) const;
    /** Writes every column but id in "geo6_base4". @return true when the statement ran, whether or not a row has the
     * entity's key (nothing changes then); false for a null entity or when it failed (reported). */
    bool updatePrivateCoefficient(PrivateCoefficient6Entity *coefficient) const;
    ///@}

Q_SIGNALS:
    /**
     * A document (or one of its expense lines) was created, changed or deleted by another session
     * of the server, and the change committed: @p guid is the document's. Told through the host's
     * event loop, from the triggers of the shipped server schema; only where the repository keeps
     * a session of its own (not in transaction pooling), never on SQLite.
     */
    void documentChanged(const QUuid &guid);

private:
    /** Turns the server's notifications of documents into documentChanged(). */
    void tellDocumentChanges();
    static void forEachRecord(const QSqlDatabase &database, const QString &sql,
                              std::function<void(QSqlRecord)> callback);
    int createNormativeEntity(unsigned char base, unsigned char kind, const NormativeEntity *entity,
                              bool includePrimaryKey) const;
    bool updateNormativeEntity(unsigned char base, unsigned char kind, const NormativeEntity *entity) const;
    bool insertNormativeParameter(unsigned char base, const QString &name, const QString &value) const;
    bool updateNormativeParameter(unsigned char base, const QString &name, const QString &value) const;

    QString m_connectionName;
    QSqlDatabase m_database;
    mutable QStringList m_log;
    bool m_registered = false;
    ServerSettings::PoolMode m_poolMode = ServerSettings::PoolMode::Session;
    std::unique_ptr<RepositoryConnection> m_connection;

    // Imports a document as one unit of the repository's connection.
    friend class DocumentTransfer;

    static Repository *m_instance;
};

#endif
