#ifndef OSTIVSHARED_REPOSITORYCONNECTION_P_H
#define OSTIVSHARED_REPOSITORYCONNECTION_P_H

// Part of the repository's source files only; never installed.

#include "autotestexport_p.h"
#include "serverstatement_p.h"
#include "statementguard_p.h"

#include <QDeadlineTimer>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSqlQuery;

/**
 * The repository's connection as its operations use it: every statement runs through here, so that
 * the error of an operation is kept for Repository::lastError(), statements with values are
 * prepared once and kept under names no other client of the server can meet (with transaction
 * pooling, not kept at all), and a server connection that was lost is noticed and reopened.
 *
 * A lost connection (the backend was terminated, the server restarted) is noticed before a
 * statement is sent, when the server's goodbye waits unread on the idle connection, or by the
 * statement that fails on it; Qt still says isOpen(). The connection is then reopened, and a failed
 * statement runs once more on it when that cannot repeat a change: a read, or a write that never
 * reached the server. A write that failed while it was being executed is not run again, since it
 * may have been applied.
 *
 * Nothing of a transaction or of a unit is ever finished on a new connection: once the connection
 * is lost inside one, every further statement of it fails at once, with the loss as the error,
 * until it ends. A transaction the host opened through beginHostTransaction() then fails its
 * commit; one it opened through Qt directly is replaced by an aborted one on the new connection,
 * so that its commit fails too instead of keeping half of its work.
 *
 * Waits are bounded: a statement that the server does not answer within responseTimeout() is
 * cancelled, and the connection dropped when even that goes unanswered (see StatementGuard); an
 * open that failed after a long wait is not tried again for as long, so that a host calling often
 * does not wait the connect timeout on every call.
 */
class RepositoryConnection
{
public:
    enum class Effect { Reads, Writes };
    /** Fills the values of a statement's placeholders. */
    using Bind = std::function<void(StatementValues &)>;
    /** What a statement with values came to. */
    struct Outcome
    {
        int rowsAffected;
        QSqlRecord firstRow; // empty when it gave no row
    };
    /** How a read that streams its rows to the caller ended. */
    enum class ReadEnd { Whole, Failed };

    /**
     * @p reopenWhenClosed: the repository opened the connection itself, so a failed open is retried
     * too; @p openWaitedMsecs is how long that first open took.
     */
    RepositoryConnection(const QSqlDatabase &database, bool reopenWhenClosed, qint64 openWaitedMsecs = 0,
                         bool transactionPooling = false);
    /**
     * The libpq options @p given (Qt's "key=value;..." form) with the library's own added where
     * @p given has no option of the same key: the connect timeout and the keepalives.
     */
    static QString withLibraryOptions(const QString &given);
    /** The channel the shipped server schema's triggers tell documents' changes on; every server connection listens. */
    static QString documentsChannel() { return QStringLiteral("ostiv_documents"); }
    ~RepositoryConnection();

    const QSqlDatabase &database() const { return m_database; }
    /** Whether this is a server connection (PostgreSQL) rather than an embedded file. */
    bool isServer() const { return m_server; }
    QSqlError lastError() const { return m_lastError; }
    /** The error of the last statement that failed, whichever operation it belonged to: for its failure report. */
    QSqlError statementError() const { return m_statementError; }
    /** Drops the kept statements and the handle, so that the named connection can be removed. */
    void release();

    /** The longest wait for the server's answer to one statement, in milliseconds; 0 waits without end. */
    int responseTimeout() const { return m_responseTimeout; }
    void setResponseTimeout(int msecs) { m_responseTimeout = msecs; }

    /**
     * Executes @p sql directly on @p query. On failure the query's error is kept; when the
     * connection was lost, the query is replaced by one on the reopened connection, and the
     * statement may run once more (see the class).
     */
    bool run(QSqlQuery &query, const QString &sql, Effect effect);

    /**
     * Runs the statement with values @p sql, its placeholders filled by @p bind: prepared on first
     * use and kept for this connection (a statement that fails to prepare is not kept). On the
     * server it is kept under a name of this connection's own (see serverStatementName()), or,
     * with transaction pooling, sent as the protocol's unnamed statement, which nothing outlives
     * (see ServerStatement).
     * A write is read to its end before this answers, so that an error the server raises after the
     * statement's rows (a deferred constraint, the statement's own commit) is its failure.
     * @return the rows it changed and its first row, or nothing on failure (lastError() tells why).
     */
    std::optional<Outcome> runPrepared(const QString &sql, Effect effect, const Bind &bind);

    /**
     * Runs a read that the caller sends and reads itself, under the same rules as run(): the
     * connection is reopened when it was lost, and the read runs once more when that cannot repeat
     * anything (the caller then starts its rows afresh). @p attempt answers whether the read
     * succeeded, and the error it met when it did not.
     */
    bool runRead(const std::function<std::pair<bool, QSqlError>()> &attempt);
    /** A read's row arrived: the statement is alive, and its wait for the next one starts again. */
    void rowArrived() { m_guard.progress(); }

    /**
     * Whether @p sql is one statement and nothing more, as the server parses it: a read carrying
     * host text must never run a second statement, and Qt's driver sends reads by the protocol
     * that runs every statement of a text. Always true on SQLite, whose driver refuses a second one.
     * On refusal the server's error is kept as the operation's.
     */
    bool isOneStatement(const QString &sql);

    /** Keeps @p error as the operation's error, unless an earlier statement of it already failed. */
    void fail(const QSqlError &error);

    /**
     * Runs @p steps as one unit: they all stay or none does. Inside a transaction the caller has
     * open, the unit is a savepoint, so that transaction is neither committed nor ended here;
     * otherwise it is a transaction of its own.
     */
    bool runAsUnit(const std::function<bool()> &steps);

    /**
     * Runs @p step inside a savepoint of its own within a unit, so that its failure takes back its
     * own changes only and the unit goes on. @return what @p step answered.
     */
    bool runAlone(const std::function<bool()> &step);
    /**
     * Whether a failed statement aborts the transaction it ran in (the server's way) rather than
     * being taken back alone (SQLite's).
     */
    bool failureAbortsTransaction() const { return m_server; }

    /** @name The host's own transaction, see Repository::transaction() */
    ///@{
    bool beginHostTransaction();
    bool commitHostTransaction();
    bool rollbackHostTransaction();
    ///@}

    /**
     * Marks one operation of several statements (or of none): lastError() then tells about the first
     * of them that failed, and is invalid when none did. A statement outside any operation is one.
     */
    class Operation
    {
    public:
        explicit Operation(RepositoryConnection &connection);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        RepositoryConnection &m_connection;
    };

private:
    /** What one try of a statement came to. */
    struct Attempt
    {
        bool ok;
        bool reachedServer; // a write that reached the server may have been applied, whatever the answer
        QSqlError error;
    };
    enum class Transaction { None, Open, Unknown };

    bool runStatement(Effect effect, const std::function<Attempt()> &attempt);
    /** The guard armed for one statement on this connection; null when nothing can bound it. */
    std::unique_ptr<StatementGuard::Watch> watch();
    /** The rest of a write's results on the server, read and checked; see runPrepared(). */
    std::optional<QSqlError> drainResults();
    /**
     * Runs @p steps inside the savepoint @p name: kept when they answer true, taken back otherwise.
     * @return whether they were kept, or nothing when the savepoint itself was refused.
     */
    std::optional<bool> inSavepoint(const QString &name, const std::function<bool()> &steps);
    /**
     * Commits the open transaction. On the server, a commit whose answer was lost with the
     * connection is looked up by the transaction's id on the new one, so that its outcome is known.
     */
    bool commitTransaction();
    bool ensureOpen();
    /**
     * A server connection was opened: learns which server and process answer it, and sets up the
     * session where the connection is the client's alone.
     */
    void sessionStarted();
    /** @p error, with the reason when the server refused a write for taking none. */
    QSqlError explained(const QSqlError &error) const;
    /** Keeps why the open failed, and holds further opens back when it waited @p waitedMsecs long. */
    void openFailed(qint64 waitedMsecs);
    /**
     * Whether a transaction is open: the library's own or the host's, or one libpq tells of (the
     * last state it told is kept for when it cannot tell, as on a connection that just broke).
     */
    bool inTransaction();
    /** The name under which @p text is kept on this server connection. */
    QByteArray serverStatementName(const StatementText &text) const;
    /** @p sql taken apart, once per text. */
    const StatementText &statementText(const QString &sql);
    /** Drops the kept statements, or the one of @p sql. */
    void dropKeptStatements(const QString &sql = QString());
    Transaction transaction() const;
    bool serverHungUp() const;
    /** Whether @p error says the connection was lost; if so, marks it lost (see markLost()). */
    bool noticeLoss(const QSqlError &error, bool transactionWasOpen);
    /** The connection is gone: reopened before the next statement, and what it held is lost with it. */
    void markLost(const QSqlError &error, bool transactionWasOpen);
    /** The loss that ended the current unit or host transaction, as its statements report it. */
    QSqlError lossError() const;

    QSqlDatabase m_database;
    const bool m_server; // only a server connection can be lost, or be inside a transaction libpq tells of
    const bool m_ownsConnection; // registered by the repository: its options are the library's to complete
    const bool m_transactionPooling; // nothing may outlive a transaction on the server
    bool m_direct = false; // no pooler between: the server process is this connection's alone
    int m_backendPid = 0;
    QString m_serverIdentity; // host, port and timeline of a primary; empty when unknown
    QSqlError m_lastError;
    QSqlError m_statementError;
    QSqlError m_lossError;
    QSqlError m_openError;
    QDeadlineTimer m_retryOpenAfter;
    int m_operationDepth = 0;
    quint64 m_operations = 0;
    quint64 m_lossOperation = 0;
    int m_opens = 0;
    int m_statements = 0; // sent by the current operation, for the test hook
    int m_unitDepth = 0;
    int m_responseTimeout;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared; // SQLite's, and the server's without libpq
    QHash<QString, std::shared_ptr<const StatementText>> m_texts;
    QHash<QString, QByteArray> m_serverStatements; // the statements kept on this server connection, by text
    QByteArray m_statementTag; // drawn anew for every server connection
    std::atomic<int> m_cutBackend {0}; // the server process of a connection the guard cut, set on its thread
    StatementGuard m_guard;
    std::shared_ptr<void> m_cancel; // libpq's PGcancel of the connection opened m_cancelOpens-th
    int m_cancelOpens = -1;
    bool m_ownTransaction = false;
    bool m_hostTransaction = false;
    bool m_lost = false;
    bool m_unitLost = false;
    bool m_hostTransactionLost = false;
    bool m_knownInTransaction = false;
};

namespace RepositoryConnectionTesting {
/**
 * Called before every statement a repository sends (its own COMMITs included) with its number
 * within the current operation, from 1: where a test ends the connection between two statements.
 */
using StatementHook = void (*)(int statement);
/** Sets the hook; null removes it. */
OSTIVSHARED_AUTOTEST_EXPORT void setStatementHook(StatementHook hook);
/**
 * Gives every server connection opened from now on @p tag in the names of its kept statements
 * instead of a random one, so that a test can make two connections' names meet; empty restores
 * the random tags.
 */
OSTIVSHARED_AUTOTEST_EXPORT void setStatementTag(const QByteArray &tag);
} // namespace RepositoryConnectionTesting

#endif
