#include "repositoryconnection_p.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariant>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace {
// Qt does not tell whether a server connection is still alive or inside a transaction; libpq does,
// without a round trip. Its functions are taken from the very libpq the PostgreSQL driver loaded
// (never a second copy, whose idea of a connection could differ), so nothing is linked for it and
// an SQLite-only host needs no libpq at all. Without it, lost connections are simply not noticed.
struct Libpq
{
    using Status = int (*)(const void *connection);
    Status status = nullptr; // PQstatus: CONNECTION_OK 0, CONNECTION_BAD 1
    Status transactionStatus = nullptr; // PQtransactionStatus: IDLE 0, ACTIVE 1, INTRANS 2, INERROR 3, UNKNOWN 4
    Status socket = nullptr; // PQsocket: the connection's socket, -1 without one

    /** Looked up once, on the first use, which only comes once a server connection exists. */
    static const Libpq &loaded()
    {
        static const Libpq libpq {reinterpret_cast<Status>(symbol("PQstatus")),
                                  reinterpret_cast<Status>(symbol("PQtransactionStatus")),
                                  reinterpret_cast<Status>(symbol("PQsocket"))};
        return libpq;
    }

private:
    static void *symbol(const char *name)
    {
#if defined(Q_OS_WIN)
        const HMODULE library = GetModuleHandleW(L"libpq.dll");
        return library ? reinterpret_cast<void *>(GetProcAddress(library, name)) : nullptr;
#else
#if defined(Q_OS_MACOS)
        const char *fileName = "libpq.5.dylib";
#else
        const char *fileName = "libpq.so.5";
#endif
        // RTLD_NOLOAD finds the library only if the driver loaded it; the reference it takes is kept
        // on purpose, so that the functions stay valid for the life of the process.
        void *library = dlopen(fileName, RTLD_LAZY | RTLD_NOLOAD);
        return library ? dlsym(library, name) : nullptr;
#endif
    }
};

enum { ConnectionBad = 1 };
enum { TransactionIdle = 0, TransactionInBlock = 2, TransactionFailedInBlock = 3 };

// The server's "prepared statement does not exist": a kept statement the connection no longer
// knows, because the host closed and opened it again. Nothing was run.
const auto UnknownStatement = QLatin1String("26000");

const void *libpqConnection(const QSqlDatabase &database)
{
    const QSqlDriver *driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "PGconn*") != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}

// SQLite's driver finalizes every statement when the connection is closed, also one a repository
// keeps; run again, it would do nothing and report success.
bool statementGone(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    return qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0 && !*static_cast<void *const *>(handle.constData());
}

// What a new connection runs when the host's transaction went down with the old one: the host's
// COMMIT then answers ROLLBACK, which Qt reports as a failed commit, and its ROLLBACK ends it.
const auto BeginTransaction = QStringLiteral("BEGIN");
const auto AbortLostTransaction
    = QStringLiteral("DO $$BEGIN RAISE EXCEPTION 'the connection to the server was lost inside a transaction: its "
                     "changes are gone; roll it back'; END$$");
} // namespace

RepositoryConnection::RepositoryConnection(const QSqlDatabase &database, bool reopenWhenClosed)
    : m_database(database)
    , m_server(database.driverName() == QLatin1String("QPSQL"))
    , m_lost(m_server && reopenWhenClosed && !database.isOpen())
{
}

RepositoryConnection::~RepositoryConnection() = default;

void RepositoryConnection::release()
{
    dropKeptStatements();
    m_database = QSqlDatabase();
}

void RepositoryConnection::dropKeptStatements(const QString &sql)
{
    // The server's driver frees each statement as it goes (DEALLOCATE), and warns when it cannot:
    // on a connection that is gone or was opened anew, or inside an aborted transaction, that is
    // expected and nothing is left to free. The warning is kept off the host's log; every other
    // message passes.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (!message.startsWith(QLatin1String("Unable to free statement")))
            passOn(type, context, message);
    });
    if (sql.isNull())
        m_prepared.clear();
    else
        m_prepared.remove(sql);
    qInstallMessageHandler(passOn);
}

void RepositoryConnection::fail(const QSqlError &error)
{
    if (!m_lastError.isValid())
        m_lastError = error;
}

bool RepositoryConnection::runStatement(Effect effect, const std::function<Attempt()> &attempt)
{
    const Operation operation(*this);
    const QSqlError earlierError = m_lastError;
    for (bool firstAttempt = true;; firstAttempt = false) {
        if (!ensureOpen())
            return false;
        const bool transactionWasOpen = m_ownTransaction || transaction() == Transaction::Open;
        const Attempt result = attempt();
        if (result.ok)
            return true;
        m_statementError = result.error;
        fail(result.error);
        if (!noticeLoss(result.error, transactionWasOpen))
            return false;
        const bool repeatable = effect == Effect::Reads || !result.reachedServer;
        if (!firstAttempt || transactionWasOpen || !repeatable) {
            // Reopened now, so that what the host runs next, its commit or rollback included, meets
            // the new connection rather than the dead one.
            ensureOpen();
            return false;
        }
        // The failure that led here is not the operation's error if the second run succeeds.
        m_lastError = earlierError;
    }
}

bool RepositoryConnection::run(QSqlQuery &query, const QString &sql, Effect effect)
{
    int opens = m_opens;
    return runStatement(effect, [&]() -> Attempt {
        // A query made before the connection was reopened belongs to the old one.
        if (opens != m_opens) {
            const bool forwardOnly = query.isForwardOnly();
            query = QSqlQuery(m_database);
            query.setForwardOnly(forwardOnly);
            opens = m_opens;
        }
        const bool ok = query.exec(sql);
        return {ok, true, ok ? QSqlError() : query.lastError()};
    });
}

bool RepositoryConnection::runRead(const std::function<std::pair<bool, QSqlError>()> &attempt)
{
    return runStatement(Effect::Reads, [&]() -> Attempt {
        const std::pair<bool, QSqlError> result = attempt();
        return {result.first, true, result.second};
    });
}

QSqlQuery *RepositoryConnection::runPrepared(const QString &sql, Effect effect, const Bind &bind)
{
    QSqlQuery *result = nullptr;
    runStatement(effect, [&]() -> Attempt {
        std::shared_ptr<QSqlQuery> query = m_prepared.value(sql);
        if (query && statementGone(*query)) {
            query.reset();
            dropKeptStatements(sql);
        }
        for (bool kept = bool(query);; kept = false) {
            if (!query) {
                query = std::make_shared<QSqlQuery>(m_database);
                query->setForwardOnly(true);
                if (!query->prepare(sql))
                    return {false, false, query->lastError()};
                m_prepared.insert(sql, query);
            }
            bind(*query);
            if (query->exec()) {
                result = query.get();
                return {true, true, QSqlError()};
            }
            const QSqlError error = query->lastError();
            if (!kept || error.nativeErrorCode() != UnknownStatement)
                return {false, true, error};
            query.reset();
            dropKeptStatements(sql);
        }
    });
    return result;
}

std::optional<bool> RepositoryConnection::inSavepoint(const QString &name, const std::function<bool()> &steps)
{
    QSqlQuery control(m_database);
    // A savepoint changes no data, so it may run again like a read.
    if (!run(control, QStringLiteral("SAVEPOINT ") + name, Effect::Reads))
        return std::nullopt;
    if (steps() && run(control, QStringLiteral("RELEASE SAVEPOINT ") + name, Effect::Writes))
        return true;
    control.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    control.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    return false;
}

bool RepositoryConnection::runAsUnit(const std::function<bool()> &steps)
{
    const auto notInTransaction = QLatin1String("25P01");

    const Operation operation(*this);
    if (!ensureOpen())
        return false;
    // A savepoint nests inside the caller's transaction on both engines, and on SQLite it also opens
    // a transaction when there is none. The server refuses one outside a transaction block, so
    // there the unit is a transaction of its own when libpq says none is open. BEGIN inside an open
    // transaction merely warns there, and our COMMIT would then end the caller's work.
    if (!m_server || transaction() != Transaction::None) {
        const QSqlError earlierError = m_lastError;
        if (const std::optional<bool> kept = inSavepoint(QStringLiteral("ostiv_unit"), steps))
            return *kept;
        // Refused outside a transaction block: libpq could not tell, so the refusal did.
        if (m_statementError.nativeErrorCode() != notInTransaction)
            return false;
        m_lastError = earlierError;
    }
    if (!m_database.transaction()) {
        fail(m_database.lastError());
        return false;
    }
    const int opens = m_opens;
    m_ownTransaction = true;
    const bool kept = steps() && m_database.commit();
    m_ownTransaction = false;
    if (!kept) {
        fail(m_database.lastError());
        // A transaction that went down with its connection has nothing left to roll back.
        if (opens == m_opens)
            m_database.rollback();
    }
    return kept;
}

bool RepositoryConnection::runAlone(const std::function<bool()> &step)
{
    // SQLite takes back a failed statement alone and the transaction goes on; the server aborts the
    // whole transaction, unless the statement ran inside a savepoint of its own.
    if (!failureAbortsTransaction())
        return step();
    return inSavepoint(QStringLiteral("ostiv_step"), step).value_or(false);
}

bool RepositoryConnection::ensureOpen()
{
    if (!m_lost && m_server && serverHungUp()) {
        m_lost = true;
        m_hostTransactionLost = transaction() == Transaction::Open && !m_ownTransaction;
    }
    if (m_lost) {
        // Dropped before the new connection exists: freeing them there could only fail, and inside
        // a transaction that failure would abort it.
        dropKeptStatements();
        m_database.close();
        if (!m_database.open()) {
            fail(m_database.lastError());
            return false;
        }
        m_lost = false;
        ++m_opens;
        if (m_hostTransactionLost) {
            QSqlQuery abort(m_database);
            abort.exec(BeginTransaction);
            abort.exec(AbortLostTransaction);
            m_hostTransactionLost = false;
        }
    }
    if (!m_database.isOpen()) {
        fail(m_database.lastError().isValid()
                 ? m_database.lastError()
                 : QSqlError(QString(), QStringLiteral("the database connection is not open"),
                             QSqlError::ConnectionError));
        return false;
    }
    return true;
}

RepositoryConnection::Transaction RepositoryConnection::transaction() const
{
    if (!m_server)
        return Transaction::Unknown;
    const void *connection = libpqConnection(m_database);
    const Libpq &libpq = Libpq::loaded();
    if (!connection || !libpq.transactionStatus)
        return Transaction::Unknown;
    // A command in progress (the rest of a result not read yet) says nothing of a transaction block.
    switch (libpq.transactionStatus(connection)) {
    case TransactionIdle:
        return Transaction::None;
    case TransactionInBlock:
    case TransactionFailedInBlock:
        return Transaction::Open;
    default:
        return Transaction::Unknown;
    }
}

bool RepositoryConnection::serverHungUp() const
{
#ifdef Q_OS_UNIX
    const void *connection = libpqConnection(m_database);
    const Libpq &libpq = Libpq::loaded();
    if (!connection || !libpq.socket)
        return false;
    const int socket = libpq.socket(connection);
    if (socket < 0)
        return true;
    // Between statements the server has nothing to say but its goodbye: an error message before it
    // closes the connection (the backend was terminated, the server shuts down), or the closed
    // socket itself. A notice, a notification or a parameter report ('N', 'A', 'S') is no goodbye.
    pollfd waiting {socket, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0)
        return false;
    char first = 0;
    const ssize_t peeked = ::recv(socket, &first, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked <= 0 || (first != 'N' && first != 'A' && first != 'S');
#else
    return false;
#endif
}

bool RepositoryConnection::noticeLoss(const QSqlError &error, bool transactionWasOpen)
{
    if (!m_server)
        return false;
    // The driver closes the connection itself when a statement finds it bad. Before that, the
    // server's own word that it ends the session (the backend was terminated, the server shuts down:
    // class 57P) or a connection failure (class 08) arrives before libpq has seen the socket close.
    const void *connection = libpqConnection(m_database);
    const Libpq &libpq = Libpq::loaded();
    const QString state = error.nativeErrorCode();
    const bool lost = !m_database.isOpen() || state.startsWith(QLatin1String("57P"))
        || state.startsWith(QLatin1String("08"))
        || (connection && libpq.status && libpq.status(connection) == ConnectionBad);
    if (!lost)
        return false;
    m_lost = true;
    if (transactionWasOpen && !m_ownTransaction)
        m_hostTransactionLost = true;
    return true;
}

RepositoryConnection::Operation::Operation(RepositoryConnection &connection)
    : m_connection(connection)
{
    if (m_connection.m_operationDepth++ == 0)
        m_connection.m_lastError = QSqlError();
}

RepositoryConnection::Operation::~Operation()
{
    --m_connection.m_operationDepth;
}
