#ifndef OSTIVSHARED_REPOSITORYCONNECTION_P_H
#define OSTIVSHARED_REPOSITORYCONNECTION_P_H

// Part of the repository's source files only; never installed.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>

class QSqlQuery;

/**
 * The repository's connection as its operations use it: every statement runs through here, so that
 * the error of an operation is kept for Repository::lastError() and a server connection that was
 * lost is noticed and reopened.
 *
 * A lost connection (the backend was terminated, the server restarted) shows as a failed statement
 * after which libpq calls the connection bad; Qt still says isOpen(). The connection is then reopened
 * before the next statement, and the failed statement runs once more on it when that cannot repeat
 * a change: a read, or a write whose preparation failed, so that it never reached the server. A
 * write that failed while it was being executed is not run again, since it may have been applied.
 * Nor is anything run again when a transaction was open: the work before it is gone with the old
 * connection. A transaction of the host's that was lost is replaced by an aborted one on the new
 * connection, so that the host's commit fails instead of keeping half of its work.
 */
class RepositoryConnection
{
public:
    enum class Effect { Reads, Writes };
    using Bind = std::function<void(QSqlQuery &)>;

    /** @p reopenWhenClosed: the repository opened the connection itself, so a failed open is retried too. */
    RepositoryConnection(const QSqlDatabase &database, bool reopenWhenClosed);

    const QSqlDatabase &database() const { return m_database; }
    QSqlError lastError() const { return m_lastError; }
    /** Drops the handle, so that the named connection can be removed. */
    void release();

    /**
     * Runs @p sql on @p query: directly, or prepared and then bound by @p bind when it is given. On
     * failure the query's error is kept; when the connection was lost, the query is replaced by one
     * on the reopened connection, and the statement may run once more (see the class).
     */
    bool run(QSqlQuery &query, const QString &sql, Effect effect, const Bind &bind = nullptr);

    /** Keeps @p error as the operation's error, unless an earlier statement of it already failed. */
    void fail(const QSqlError &error);

    /**
     * Runs @p steps as one unit: they all stay or none does. Inside a transaction the caller has
     * open, the unit is a savepoint, so that transaction is neither committed nor ended here;
     * otherwise it is a transaction of its own.
     */
    bool runAsUnit(const std::function<bool()> &steps);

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
    bool ensureOpen();
    bool transactionOpen() const;
    bool noticeLoss(const QSqlError &error, bool transactionWasOpen);

    QSqlDatabase m_database;
    const bool m_server; // only a server connection can be lost, or be inside a transaction libpq tells of
    QSqlError m_lastError;
    int m_operationDepth = 0;
    int m_opens = 0;
    bool m_ownTransaction = false;
    bool m_lost = false;
    bool m_hostTransactionLost = false;
};

#endif
