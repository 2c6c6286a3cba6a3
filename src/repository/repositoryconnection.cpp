#include "repositoryconnection_p.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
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

    static const Libpq &loaded()
    {
        static Libpq libpq;
        if (!libpq.status || !libpq.transactionStatus) {
            libpq.status = reinterpret_cast<Status>(symbol("PQstatus"));
            libpq.transactionStatus = reinterpret_cast<Status>(symbol("PQtransactionStatus"));
        }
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
enum { TransactionIdle = 0, TransactionUnknown = 4 };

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

void RepositoryConnection::release()
{
    m_database = QSqlDatabase();
}

void RepositoryConnection::fail(const QSqlError &error)
{
    if (!m_lastError.isValid())
        m_lastError = error;
}

bool RepositoryConnection::run(QSqlQuery &query, const QString &sql, Effect effect, const Bind &bind)
{
    const Operation operation(*this);
    const QSqlError earlierError = m_lastError;
    for (bool firstAttempt = true;; firstAttempt = false) {
        const int opens = m_opens;
        if (!ensureOpen())
            return false;
        // A query made before the connection was reopened belongs to the old one.
        if (!firstAttempt || opens != m_opens) {
            const bool forwardOnly = query.isForwardOnly();
            query = QSqlQuery(m_database);
            query.setForwardOnly(forwardOnly);
        }
        const bool transactionWasOpen = m_ownTransaction || transactionOpen();
        bool executed = false; // a write that was executed may have been applied, whatever the answer
        bool ok = false;
        if (bind) {
            if (query.prepare(sql)) {
                bind(query);
                executed = true;
                ok = query.exec();
            }
        } else {
            executed = true;
            ok = query.exec(sql);
        }
        if (ok)
            return true;
        fail(query.lastError());
        if (!noticeLoss(query.lastError(), transactionWasOpen))
            return false;
        const bool repeatable = effect == Effect::Reads || !executed;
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

bool RepositoryConnection::runAsUnit(const std::function<bool()> &steps)
{
    // A savepoint nests inside the caller's transaction on both engines, and on SQLite it also opens
    // a transaction when there is none. PostgreSQL refuses it outside a transaction block (SQLSTATE
    // 25P01), and only that refusal means the unit may open a transaction of its own: BEGIN inside
    // an open transaction merely warns there, and our COMMIT would then end the caller's work.
    const auto savepoint = QStringLiteral("SAVEPOINT ostiv_unit");
    const auto release = QStringLiteral("RELEASE SAVEPOINT ostiv_unit");
    const auto rollBack = QStringLiteral("ROLLBACK TO SAVEPOINT ostiv_unit");
    const auto notInTransaction = QLatin1String("25P01");

    const Operation operation(*this);
    const QSqlError earlierError = m_lastError;
    QSqlQuery control(m_database);
    // A savepoint changes no data, so it may run again like a read.
    if (run(control, savepoint, Effect::Reads)) {
        if (steps() && run(control, release, Effect::Writes))
            return true;
        control.exec(rollBack);
        control.exec(release);
        return false;
    }
    if (control.lastError().nativeErrorCode() != notInTransaction)
        return false;
    m_lastError = earlierError;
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

bool RepositoryConnection::ensureOpen()
{
    if (m_lost) {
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

bool RepositoryConnection::transactionOpen() const
{
    if (!m_server)
        return false;
    const void *connection = libpqConnection(m_database);
    const Libpq &libpq = Libpq::loaded();
    if (!connection || !libpq.transactionStatus)
        return false;
    const int status = libpq.transactionStatus(connection);
    return status != TransactionIdle && status != TransactionUnknown;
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
