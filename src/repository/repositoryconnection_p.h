#ifndef OSTIVSHARED_REPOSITORYCONNECTION_P_H
#define OSTIVSHARED_REPOSITORYCONNECTION_P_H

// Part of the repository's source files only; never installed.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QSqlQuery;

/**
 * The repository's connection as its operations use it: every statement runs through here, so that
 * the error of an operation is kept for Repository::lastError(), statements with values are
 * prepared once and kept, and a server connection that was lost is noticed and reopened.
 *
 * A lost connection (the backend was terminated, the server restarted) is noticed before a
 * statement is sent, when the server's goodbye waits unread on the idle connection, or by the
 * statement that fails on it; Qt still says isOpen(). The connection is then reopened, and a failed
 * statement runs once more on it when that cannot repeat a change: a read, or a write that never
 * reached the server. A write that failed while it was being executed is not run again, since it
 * may have been applied. Nor is anything run again when a transaction was open: the work before it
 * is gone with the old connection. A transaction of the host's that was lost is replaced by an
 * aborted one on the new connection, so that the host's commit fails instead of keeping half of its
 * work.
 */
class RepositoryConnection
{
public:
    enum class Effect { Reads, Writes };
    using Bind = std::function<void(QSqlQuery &)>;

    /** @p reopenWhenClosed: the repository opened the connection itself, so a failed open is retried too. */
    RepositoryConnection(const QSqlDatabase &database, bool reopenWhenClosed);
    ~RepositoryConnection();

    const QSqlDatabase &database() const { return m_database; }
    QSqlError lastError() const { return m_lastError; }
    /** The error of the last statement that failed, whichever operation it belonged to: for its failure report. */
    QSqlError statementError() const { return m_statementError; }
    /** Drops the kept statements and the handle, so that the named connection can be removed. */
    void release();

    /**
     * Executes @p sql directly on @p query. On failure the query's error is kept; when the
     * connection was lost, the query is replaced by one on the reopened connection, and the
     * statement may run once more (see the class).
     */
    bool run(QSqlQuery &query, const QString &sql, Effect effect);

    /**
     * Runs the statement with values @p sql: prepared on first use and kept for this connection
     * (a statement that fails to prepare is not kept), then bound by @p bind and executed.
     * @return the kept query, positioned before its first row, or null on failure (lastError()
     * tells why). A caller that reads rows calls finish() on it when done, so that it holds no lock.
     */
    QSqlQuery *runPrepared(const QString &sql, Effect effect, const Bind &bind);

    /**
     * Runs a read that the caller sends itself, under the same rules as run(): the connection is
     * reopened when it was lost, and the read runs once more when that cannot repeat anything.
     * @p attempt answers whether the read succeeded, and the error it met when it did not.
     */
    bool runRead(const std::function<std::pair<bool, QSqlError>()> &attempt);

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
    /**
     * Runs @p steps inside the savepoint @p name: kept when they answer true, taken back otherwise.
     * @return whether they were kept, or nothing when the savepoint itself was refused.
     */
    std::optional<bool> inSavepoint(const QString &name, const std::function<bool()> &steps);
    bool ensureOpen();
    /** Drops the kept statement @p sql, or every one when it is null. */
    void dropKeptStatements(const QString &sql = QString());
    Transaction transaction() const;
    bool serverHungUp() const;
    bool noticeLoss(const QSqlError &error, bool transactionWasOpen);

    QSqlDatabase m_database;
    const bool m_server; // only a server connection can be lost, or be inside a transaction libpq tells of
    QSqlError m_lastError;
    QSqlError m_statementError;
    int m_operationDepth = 0;
    int m_opens = 0;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_prepared;
    bool m_ownTransaction = false;
    bool m_lost = false;
    bool m_hostTransactionLost = false;
};

#endif
