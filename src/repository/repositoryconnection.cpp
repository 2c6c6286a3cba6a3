#include "repositoryconnection_p.h"

#include "libpq_p.h"
#include "serverstatement_p.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QThread>
#include <QVariant>

#include <deque>
#include <thread>

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace {
// SQLite's one function that may be called from another thread, from the library the driver loaded.
using SqliteInterrupt = void (*)(void *database);
SqliteInterrupt sqliteInterrupt()
{
#if defined(Q_OS_UNIX)
    static const SqliteInterrupt interrupt = [] {
        void *library = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD);
        // A Qt whose plugin carries SQLite inside exports no such symbol: statements then run unbounded.
        void *function = library ? dlsym(library, "sqlite3_interrupt") : dlsym(RTLD_DEFAULT, "sqlite3_interrupt");
        return reinterpret_cast<SqliteInterrupt>(function);
    }();
    return interrupt;
#else
    return nullptr;
#endif
}

// The server's "prepared statement does not exist": a kept statement the connection no longer
// knows (the host reopened the connection or dropped its statements, or a pooler ran the statement
// on another server connection). Nothing was run.
const auto UnknownStatement = QLatin1String("26000");
// The server's "prepared statement already exists".
const auto AlreadyKnownStatement = QLatin1String("42P05");

// A wait longer than this without a byte from the server is taken for a server that stopped
// answering, unless the host sets another limit.
const int DefaultResponseTimeout = 60000;
// An open that failed within this is a refusal (nothing listening, no such database) and may be
// tried again at once; one that took longer waited for a server that does not answer.
const qint64 SlowOpenMsecs = 1000;
const qint64 LongestOpenBackOffMsecs = 30000;

void *driverHandle(const QSqlDatabase &database, const char *type)
{
    const QSqlDriver *driver = database.driver();
    if (!driver)
        return nullptr;
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), type) != 0)
        return nullptr;
    return *static_cast<void *const *>(handle.constData());
}

const void *libpqConnection(const QSqlDatabase &database)
{
    return driverHandle(database, "PGconn*");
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
// The transaction's id before its COMMIT, and afterwards, on a new connection, what became of it.
const auto CurrentTransactionId = QStringLiteral("SELECT txid_current()");
const auto TransactionOutcome = QStringLiteral("SELECT txid_status(%1)");
const auto EndBackend = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid = %1");
// Which server process answers, and on which timeline of the server's history it writes (a
// standby that took over writes on a new one; a standby writes on none).
const auto ServerIdentity
    = QStringLiteral("SELECT pg_backend_pid(), CASE WHEN pg_is_in_recovery() THEN NULL ELSE "
                     "substr(pg_walfile_name(pg_current_wal_lsn()), 1, 8) END");
// A backend whose client has gone notices it while a statement runs, instead of running it to the
// end for nobody. Servers before 14 know no such setting and refuse it, which changes nothing.
const auto WatchForGoneClient = QStringLiteral("SET client_connection_check_interval = 10000");

RepositoryConnectionTesting::StatementHook statementHook = nullptr;
QByteArray forcedStatementTag;

const auto UnknownOutcomeText = QLatin1String("the connection to the server was lost while it ran the write: "
                                              "whether the write was applied is unknown");
const auto OtherServerText = QLatin1String("the connection to the server was lost at the commit, and the server "
                                            "reached again is another (a standby took over): whether the "
                                            "transaction was kept is unknown");
const auto StandbyText = QLatin1String("the server is a standby, which takes no writes: connect to the primary "
                                       "(with several hosts, target_session_attrs=read-write takes it)");
const auto ReadOnlyText = QLatin1String("the server takes no writes (default_transaction_read_only is on)");
const auto ReadOnlyState = QLatin1String("25006");

// No endless waits on a server that does not answer: a connect timeout unless PGCONNECT_TIMEOUT
// sets one, and keepalives that find a dead peer of an idle or waiting connection in about 90
// seconds instead of the system's two hours.
QList<QPair<QString, QString>> libraryOptions()
{
    QList<QPair<QString, QString>> options;
    if (!qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT"))
        options.append({QStringLiteral("connect_timeout"), QStringLiteral("10")});
    options.append({QStringLiteral("keepalives"), QStringLiteral("1")});
    options.append({QStringLiteral("keepalives_idle"), QStringLiteral("60")});
    options.append({QStringLiteral("keepalives_interval"), QStringLiteral("10")});
    options.append({QStringLiteral("keepalives_count"), QStringLiteral("3")});
    // Who a session is, for whoever finds it holding a document: the host's application name,
    // quoted for libpq (';' would split Qt's list of options).
    QString application = QCoreApplication::applicationName();
    application.remove(QLatin1Char(';')).replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    if (!application.isEmpty())
        options.append({QStringLiteral("application_name"), QLatin1Char('\'') + application + QLatin1Char('\'')});
    return options;
}

const auto LostText = QLatin1String("the connection to the server was lost: nothing more of this transaction or "
                                    "operation runs, and none of its changes are kept");
} // namespace

RepositoryConnection::RepositoryConnection(const QSqlDatabase &database, bool reopenWhenClosed,
                                           qint64 openWaitedMsecs, bool transactionPooling)
    : m_database(database)
    , m_server(database.driverName() == QLatin1String("QPSQL"))
    , m_ownsConnection(reopenWhenClosed)
    , m_transactionPooling(transactionPooling)
    , m_responseTimeout(DefaultResponseTimeout)
    , m_lost(m_server && reopenWhenClosed && !database.isOpen())
{
    if (m_lost)
        openFailed(openWaitedMsecs);
    else if (m_server && m_database.isOpen())
        sessionStarted();
}

QString RepositoryConnection::withLibraryOptions(const QString &given)
{
    QStringList options;
    QSet<QString> keys;
    for (const QString &option : given.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = option.trimmed();
        if (trimmed.isEmpty())
            continue;
        options.append(trimmed);
        keys.insert(trimmed.section(QLatin1Char('='), 0, 0).trimmed());
    }
    for (const auto &option : libraryOptions()) {
        if (!keys.contains(option.first))
            options.append(option.first + QLatin1Char('=') + option.second);
    }
    return options.join(QLatin1Char(';'));
}

void RepositoryConnection::sessionStarted()
{
    m_serverStatements.clear();
    m_statementTag = forcedStatementTag.isEmpty()
        ? QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0')
        : forcedStatementTag;
    const Libpq &libpq = Libpq::loaded();
    const void *connection = libpqConnection(m_database);
    QSqlQuery setup(m_database);
    m_backendPid = 0;
    m_serverIdentity.clear();
    if (setup.exec(ServerIdentity) && setup.next()) {
        m_backendPid = setup.value(0).toInt();
        if (!setup.value(1).isNull() && connection && libpq.host && libpq.port) {
            m_serverIdentity = QStringLiteral("%1:%2/%3").arg(QString::fromUtf8(libpq.host(connection)),
                                                              QString::fromUtf8(libpq.port(connection)),
                                                              setup.value(1).toString());
        }
    }
    setup.finish();
    // A pooler announces a process of its own, not the server's: the process that answered is then
    // not the client's to keep, and ending it could end another client's work.
    m_direct = connection && libpq.backendPid && m_backendPid != 0 && libpq.backendPid(connection) == m_backendPid;
    if (m_direct && m_ownsConnection && !m_transactionPooling)
        setup.exec(WatchForGoneClient);
    // Listening is the session's: a new connection listens anew, and a pooler that shares server
    // connections between transactions would deliver nothing.
    QSqlDriver *driver = m_database.driver();
    const QString channel = documentsChannel();
    if (!m_transactionPooling && !driver->subscribedToNotifications().contains(channel))
        driver->subscribeToNotification(channel);
}

void RepositoryConnection::openFailed(qint64 waitedMsecs)
{
    m_openError = m_database.lastError();
    m_retryOpenAfter = QDeadlineTimer(waitedMsecs >= SlowOpenMsecs ? std::min(waitedMsecs, LongestOpenBackOffMsecs) : 0);
}

bool RepositoryConnection::inTransaction()
{
    const Transaction state = transaction();
    if (state != Transaction::Unknown)
        m_knownInTransaction = state == Transaction::Open;
    return m_ownTransaction || m_hostTransaction || m_knownInTransaction;
}

RepositoryConnection::~RepositoryConnection() = default;

void RepositoryConnection::release()
{
    dropKeptStatements();
    m_database = QSqlDatabase();
}

void RepositoryConnection::dropKeptStatements(const QString &sql)
{
    // On a live connection the server's driver frees a statement as it goes (DEALLOCATE). On one
    // that is gone, or that was opened anew, there is nothing left to free, yet the driver would try
    // and warn; such statements are set aside instead of destroyed. They hold no result any more, and
    // only reconnections add to them.
    const auto retire = [this](const std::shared_ptr<QSqlQuery> &query) {
        if (!query)
            return;
        const bool gone = m_server
            && (m_lost || !m_database.isOpen() || query->lastError().nativeErrorCode() == UnknownStatement);
        if (!gone)
            return;
        query->finish();
        static std::deque<std::shared_ptr<QSqlQuery>> retired;
        retired.push_back(query);
        // A host that reconnects without end would otherwise grow this without end.
        if (retired.size() > 4096)
            retired.pop_front();
    };
    if (sql.isNull()) {
        for (const std::shared_ptr<QSqlQuery> &query : qAsConst(m_prepared))
            retire(query);
        m_prepared.clear();
    } else {
        retire(m_prepared.value(sql));
        m_prepared.remove(sql);
    }
}

void RepositoryConnection::fail(const QSqlError &error)
{
    if (!m_lastError.isValid())
        m_lastError = error;
}

QSqlError RepositoryConnection::lossError() const
{
    return QSqlError(LostText, m_lossError.databaseText(), QSqlError::ConnectionError, m_lossError.nativeErrorCode());
}

std::unique_ptr<StatementGuard::Watch> RepositoryConnection::watch()
{
    if (m_responseTimeout <= 0)
        return nullptr;
    if (m_server) {
        const Libpq &libpq = Libpq::loaded();
        void *connection = const_cast<void *>(libpqConnection(m_database));
        if (!connection || !libpq.socket)
            return nullptr;
        // Made here, on the connection's thread: libpq allows PQcancel on another thread only with
        // a cancel object made beforehand.
        if (m_cancelOpens != m_opens || !m_cancel) {
            m_cancel.reset(libpq.getCancel ? libpq.getCancel(connection) : nullptr, [](void *cancel) {
                if (cancel)
                    Libpq::loaded().freeCancel(cancel);
            });
            m_cancelOpens = m_opens;
        }
        const int socket = libpq.socket(connection);
        // Only a process that is this client's alone may be ended later (see sessionStarted()).
        const int backend = m_direct ? m_backendPid : 0;
        std::shared_ptr<void> cancel = m_cancel;
        return std::make_unique<StatementGuard::Watch>(
            m_guard, m_responseTimeout,
            [cancel] {
                // PQcancel waits for the server's answer without a limit of its own: on a network
                // that carries nothing it would hold the guard, which must still cut the connection.
                if (cancel && Libpq::loaded().cancel) {
                    std::thread([cancel] {
                        char error[256];
                        Libpq::loaded().cancel(cancel.get(), error, int(sizeof error));
                    }).detach();
                }
            },
            [this, socket, backend] {
                m_cutBackend = backend;
#ifdef Q_OS_UNIX
                // The connection is failed under libpq, which is waiting on it: its wait ends at once.
                if (socket >= 0)
                    ::shutdown(socket, SHUT_RDWR);
#else
                Q_UNUSED(socket)
#endif
            });
    }
    void *sqlite = driverHandle(m_database, "sqlite3*");
    const SqliteInterrupt interrupt = sqliteInterrupt();
    if (!sqlite || !interrupt)
        return nullptr;
    const auto stop = [sqlite, interrupt] { interrupt(sqlite); };
    return std::make_unique<StatementGuard::Watch>(m_guard, m_responseTimeout, stop, stop);
}

bool RepositoryConnection::runStatement(Effect effect, const std::function<Attempt()> &attempt)
{
    const Operation operation(*this);
    const QSqlError earlierError = m_lastError;
    for (bool firstAttempt = true;; firstAttempt = false) {
        if (firstAttempt && statementHook)
            statementHook(++m_statements);
        // The loss may only be found now, by the goodbye waiting on the idle connection.
        const bool open = ensureOpen();
        // A unit or a host transaction that lost its connection ends as a whole: nothing more of it
        // runs, on the dead connection or on a new one.
        if (m_unitLost || (m_hostTransaction && m_hostTransactionLost)) {
            m_statementError = lossError();
            fail(m_statementError);
            return false;
        }
        if (!open)
            return false;
        const bool transactionWasOpen = inTransaction();
        Attempt result;
        {
            const std::unique_ptr<StatementGuard::Watch> watching = watch();
            result = attempt();
        }
        if (result.ok)
            return true;
        const bool lost = noticeLoss(result.error, transactionWasOpen);
        // A write of its own (no transaction around it) that lost its connection after it was sent
        // may have been committed before the answer was lost; only a transaction's outcome can be
        // looked up afterwards. The failure says so rather than claim that nothing happened.
        m_statementError = lost && effect == Effect::Writes && result.reachedServer && !transactionWasOpen
            ? QSqlError(UnknownOutcomeText, result.error.databaseText(), QSqlError::ConnectionError,
                        result.error.nativeErrorCode())
            : explained(result.error);
        fail(m_statementError);
        if (!lost)
            return false;
        const bool repeatable = effect == Effect::Reads || !result.reachedServer;
        if (!firstAttempt || transactionWasOpen || !repeatable) {
            // Reopened now, so that what the host runs next, its commit or rollback included, meets
            // the new connection rather than the dead one; but not after the guard gave up on a
            // server that stopped answering, which would only add the connect timeout to the wait.
            if (m_cutBackend == 0)
                ensureOpen();
            return false;
        }
        // The failure that led here is not the operation's error if the second run succeeds.
        m_lastError = earlierError;
    }
}

QSqlError RepositoryConnection::explained(const QSqlError &error) const
{
    if (!m_server || error.nativeErrorCode() != ReadOnlyState)
        return error;
    const Libpq &libpq = Libpq::loaded();
    const void *connection = libpqConnection(m_database);
    if (!connection || !libpq.parameterStatus)
        return error;
    // Servers from 14 on tell both with every connection, so no statement is needed to ask.
    const auto on = [&](const char *parameter) { return qstrcmp(libpq.parameterStatus(connection, parameter), "on") == 0; };
    const QLatin1String reason = on("in_hot_standby") ? StandbyText
        : on("default_transaction_read_only")         ? ReadOnlyText
                                                      : QLatin1String();
    if (reason.size() == 0)
        return error;
    return QSqlError(reason, error.databaseText(), error.type(), error.nativeErrorCode());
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

bool RepositoryConnection::isOneStatement(const QString &sql)
{
    if (!m_server)
        return true;
    const Libpq &libpq = Libpq::loaded();
    if (!libpq.prepare || !libpq.canReadResults())
        return false;
    // Parsed as the protocol's unnamed statement, which the server refuses to hold more than one
    // statement; nothing runs, and the name is taken again by the next such parse.
    return runRead([&]() -> std::pair<bool, QSqlError> {
        void *connection = const_cast<void *>(libpqConnection(m_database));
        if (!connection)
            return {false, QSqlError(QString(), QStringLiteral("the database connection is not open"),
                                     QSqlError::ConnectionError)};
        void *result = libpq.prepare(connection, "", sql.toUtf8().constData(), 0, nullptr);
        const int status = result ? libpq.resultStatus(result) : Libpq::ResultFatalError;
        const bool one = status != Libpq::ResultFatalError && status != Libpq::ResultBadResponse;
        const QSqlError error = one ? QSqlError() : libpq.error(QStringLiteral("Unable to create query"), connection, result);
        if (result)
            libpq.clear(result);
        return {one, error};
    });
}

std::optional<QSqlError> RepositoryConnection::drainResults()
{
    const Libpq &libpq = Libpq::loaded();
    const void *connection = libpqConnection(m_database);
    if (!connection || !libpq.canReadResults())
        return std::nullopt;
    std::optional<QSqlError> failure;
    while (void *result = libpq.getResult(connection)) {
        const int status = libpq.resultStatus(result);
        if (!failure && (status == Libpq::ResultFatalError || status == Libpq::ResultBadResponse))
            failure = libpq.error(QStringLiteral("Unable to create query"), connection, result);
        libpq.clear(result);
    }
    // A connection that failed while its results were read gives no result at all, only its state.
    if (!failure && libpq.status && libpq.status(connection) == Libpq::ConnectionBad)
        failure = libpq.error(QStringLiteral("Unable to get result"), connection, nullptr);
    return failure;
}

const StatementText &RepositoryConnection::statementText(const QString &sql)
{
    std::shared_ptr<const StatementText> &text = m_texts[sql];
    if (!text)
        text = std::make_shared<const StatementText>(sql);
    return *text;
}

QByteArray RepositoryConnection::serverStatementName(const StatementText &text) const
{
    // "ostiv_", the connection's tag and the text's digest: unique to this connection among all
    // of a server's clients, and only ever standing for this very text.
    return QByteArrayLiteral("ostiv_") + m_statementTag + '_'
        + QCryptographicHash::hash(text.serverText(), QCryptographicHash::Md5).toHex();
}

std::optional<RepositoryConnection::Outcome> RepositoryConnection::runPrepared(const QString &sql, Effect effect,
                                                                               const Bind &bind)
{
    StatementValues values(statementText(sql));
    bind(values);
    std::optional<Outcome> outcome;
    const Libpq &libpq = Libpq::loaded();
    if (m_server && libpq.canRunStatements()) {
        runStatement(effect, [&]() -> Attempt {
            void *connection = const_cast<void *>(libpqConnection(m_database));
            if (!connection)
                return {false, false, QSqlError(QString(), QStringLiteral("the database connection is not open"),
                                                QSqlError::ConnectionError)};
            ServerStatement::Result result;
            for (int tries = 0; tries < 2; ++tries) {
                QByteArray name;
                bool preparedNow = false;
                if (!m_transactionPooling) {
                    name = m_serverStatements.value(sql);
                    if (name.isEmpty()) {
                        name = serverStatementName(values.text());
                        result = ServerStatement::prepare(connection, values.text(), name);
                        // A name of this connection's tag and this text's digest that the server
                        // knows already stands for this very text: prepared here before, on a
                        // server connection a pooler handed on.
                        if (!result.ok && result.error.nativeErrorCode() != AlreadyKnownStatement)
                            return {false, false, result.error};
                        m_serverStatements.insert(sql, name);
                        preparedNow = true;
                    }
                }
                result = ServerStatement::run(connection, values, name);
                // A kept statement the server no longer knows (the host or a pooler dropped it) ran
                // nothing: it is prepared again, and runs once more where no transaction was
                // aborted by its failure.
                if (result.ok || name.isEmpty() || result.error.nativeErrorCode() != UnknownStatement)
                    break;
                m_serverStatements.remove(sql);
                if (preparedNow || inTransaction())
                    break;
            }
            if (result.ok)
                outcome = Outcome {result.rowsAffected, result.firstRow};
            return {result.ok, result.reachedServer, result.error};
        });
        return outcome;
    }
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
            const QVector<QVariant> &byPosition = values.byPosition();
            for (int position = 0; position < byPosition.size(); ++position)
                query->bindValue(position, byPosition.at(position));
            if (query->exec())
                break;
            const QSqlError error = query->lastError();
            if (!kept || error.nativeErrorCode() != UnknownStatement)
                return {false, true, error};
            query.reset();
            dropKeptStatements(sql);
        }
        // The first row is all any caller takes; the query is finished after it, so that it holds
        // no lock (SQLite keeps the write transaction of a RETURNING statement open until then).
        const auto finish = qScopeGuard([&] { query->finish(); });
        Outcome result {query->numRowsAffected(), query->next() ? query->record() : QSqlRecord()};
        if (effect == Effect::Writes) {
            // A write is over only once its last result is in: the server reports a deferred
            // constraint, or a failed commit of the statement's own, after the rows it returned.
            // The driver's rows come one at a time, and on the server the rest of the results
            // after them: read to the end, libpq also knows the transaction's state again.
            std::optional<QSqlError> failure;
            if (query->isSelect()) {
                while (query->next()) { }
                if (query->lastError().isValid())
                    failure = query->lastError();
            }
            if (!failure && m_server)
                failure = drainResults();
            if (failure)
                return {false, true, *failure};
        }
        outcome = result;
        return {true, true, QSqlError()};
    });
    return outcome;
}

std::optional<bool> RepositoryConnection::inSavepoint(const QString &name, const std::function<bool()> &steps)
{
    QSqlQuery control(m_database);
    // A savepoint changes no data, so it may run again like a read.
    if (!run(control, QStringLiteral("SAVEPOINT ") + name, Effect::Reads))
        return std::nullopt;
    if (steps() && run(control, QStringLiteral("RELEASE SAVEPOINT ") + name, Effect::Writes))
        return true;
    // A savepoint lost with its connection has nothing left to take back.
    if (!m_unitLost && !m_hostTransactionLost) {
        control.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        control.exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    }
    return false;
}

bool RepositoryConnection::commitTransaction()
{
    if (!m_server) {
        if (m_database.commit())
            return true;
        m_statementError = m_database.lastError();
        fail(m_statementError);
        return false;
    }
    QSqlQuery query(m_database);
    if (!run(query, CurrentTransactionId, Effect::Reads) || !query.next())
        return false;
    const QString id = query.value(0).toString();
    const QString server = m_serverIdentity;
    query.finish();
    bool committed;
    {
        if (statementHook)
            statementHook(++m_statements);
        const std::unique_ptr<StatementGuard::Watch> watching = watch();
        committed = m_database.commit();
    }
    if (committed)
        return true;
    m_statementError = m_database.lastError();
    fail(m_statementError);
    if (!noticeLoss(m_statementError, false))
        return false;
    // The answer was lost with the connection: the commit may or may not have happened. A new
    // connection asks the server, which remembers every transaction's outcome.
    QString outcome;
    for (int tries = 0; tries < 50 && ensureOpen(); ++tries) {
        // Transaction ids are only known to the server that gave them: a standby that took over
        // may have given the same id to another transaction since.
        if (server.isEmpty() || server != m_serverIdentity) {
            m_statementError = QSqlError(OtherServerText, m_statementError.databaseText(), QSqlError::ConnectionError,
                                         m_statementError.nativeErrorCode());
            m_lastError = m_statementError;
            return false;
        }
        QSqlQuery status(m_database);
        if (!status.exec(TransactionOutcome.arg(id)) || !status.next())
            break;
        outcome = status.value(0).toString();
        // The old backend may not have finished ending yet.
        if (outcome != QLatin1String("in progress"))
            break;
        QThread::msleep(100);
    }
    if (outcome == QLatin1String("committed")) {
        m_lastError = QSqlError();
        return true;
    }
    return false;
}

bool RepositoryConnection::runAsUnit(const std::function<bool()> &steps)
{
    const auto notInTransaction = QLatin1String("25P01");

    const Operation operation(*this);
    if (!ensureOpen())
        return false;
    ++m_unitDepth;
    const auto unitEnds = qScopeGuard([this] {
        if (--m_unitDepth == 0)
            m_unitLost = false;
    });
    // A savepoint nests inside the caller's transaction on both engines, and on SQLite it also opens
    // a transaction when there is none. The server refuses one outside a transaction block, so
    // there the unit is a transaction of its own when libpq says none is open. BEGIN inside an open
    // transaction merely warns there, and our COMMIT would then end the caller's work.
    if (!m_server || m_hostTransaction || transaction() != Transaction::None) {
        const QSqlError earlierError = m_lastError;
        if (const std::optional<bool> kept = inSavepoint(QStringLiteral("ostiv_unit"), steps))
            return *kept;
        // Refused outside a transaction block: libpq could not tell, so the refusal did.
        if (m_statementError.nativeErrorCode() != notInTransaction)
            return false;
        m_lastError = earlierError;
    }
    QSqlQuery begin(m_database);
    if (!run(begin, BeginTransaction, Effect::Reads))
        return false;
    const int opens = m_opens;
    m_ownTransaction = true;
    const bool ran = steps();
    const bool kept = ran && !m_unitLost && commitTransaction();
    m_ownTransaction = false;
    // A transaction that went down with its connection has nothing left to roll back.
    if (!kept && opens == m_opens && !m_unitLost)
        m_database.rollback();
    if (!kept && !m_lastError.isValid())
        fail(m_database.lastError());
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

bool RepositoryConnection::beginHostTransaction()
{
    const Operation operation(*this);
    // Whatever the last transaction left, a new one starts clean on a live connection.
    m_hostTransactionLost = false;
    m_hostTransaction = false;
    QSqlQuery begin(m_database);
    if (!run(begin, BeginTransaction, Effect::Reads))
        return false;
    m_hostTransaction = true;
    return true;
}

bool RepositoryConnection::commitHostTransaction()
{
    const Operation operation(*this);
    // Looked at while the transaction is still the host's, so that a loss found now is its loss.
    const bool open = ensureOpen();
    const bool lost = m_hostTransaction && m_hostTransactionLost;
    m_hostTransaction = m_hostTransactionLost = false;
    if (lost) {
        m_statementError = lossError();
        fail(m_statementError);
        return false;
    }
    if (!open)
        return false;
    m_ownTransaction = true;
    const bool committed = commitTransaction();
    m_ownTransaction = false;
    if (!committed && !m_lost && !m_unitLost && transaction() == Transaction::Open)
        m_database.rollback();
    m_unitLost = false;
    return committed;
}

bool RepositoryConnection::rollbackHostTransaction()
{
    const Operation operation(*this);
    const bool lost = m_hostTransactionLost;
    m_hostTransaction = m_hostTransactionLost = false;
    // A transaction lost with its connection is rolled back already: the server never keeps one
    // whose client went away.
    if (lost || m_lost)
        return true;
    if (m_database.rollback())
        return true;
    const QSqlError error = m_database.lastError();
    if (noticeLoss(error, false))
        return true;
    m_statementError = error;
    fail(error);
    return false;
}

bool RepositoryConnection::ensureOpen()
{
    if (!m_lost && m_server && serverHungUp()) {
        markLost(QSqlError(QString(), QStringLiteral("the server closed the connection"), QSqlError::ConnectionError),
                 inTransaction());
    }
    if (m_lost) {
        // A server that let the last open wait long is not waited for again at once.
        if (!m_retryOpenAfter.isForever() && !m_retryOpenAfter.hasExpired()) {
            m_statementError = m_openError;
            fail(m_openError);
            return false;
        }
        // Dropped before the new connection exists: freeing them there could only fail, and inside
        // a transaction that failure would abort it.
        dropKeptStatements();
        m_database.close();
        // Options the host set since are merged with the library's, never left to replace them.
        if (m_ownsConnection)
            m_database.setConnectOptions(withLibraryOptions(m_database.connectOptions()));
        QElapsedTimer opening;
        opening.start();
        if (!m_database.open()) {
            openFailed(opening.elapsed());
            // The host learns of its lost transaction from this failure and from its commit on the
            // closed connection; a transaction put in its place later could never be ended.
            if (!m_hostTransaction)
                m_hostTransactionLost = false;
            // The operation's failure report tells of the open, not of the statement before it.
            m_statementError = m_openError;
            fail(m_openError);
            return false;
        }
        m_retryOpenAfter = QDeadlineTimer(0);
        m_lost = false;
        m_knownInTransaction = false;
        ++m_opens;
        const QString previousServer = m_serverIdentity;
        sessionStarted();
        QSqlQuery setup(m_database);
        // A backend given up for not answering may still hold the last statement, unread or half
        // done; ended now, it runs none of it when it wakes, so that the statement's failure is true.
        // Only on the server it ran on: elsewhere its number names some other process.
        const int stalled = m_cutBackend.exchange(0);
        if (stalled != 0 && !previousServer.isEmpty() && previousServer == m_serverIdentity)
            setup.exec(EndBackend.arg(stalled));
        // Only for a host that went on by Qt's own transaction calls, and only while the operation
        // that noticed the loss still runs: the host has not yet been able to end its transaction.
        if (m_hostTransactionLost && !m_hostTransaction) {
            if (m_lossOperation == m_operations) {
                setup.exec(BeginTransaction);
                setup.exec(AbortLostTransaction);
                m_knownInTransaction = true;
            }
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
    case Libpq::TransactionIdle:
        return Transaction::None;
    case Libpq::TransactionInBlock:
    case Libpq::TransactionFailedInBlock:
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
    pollfd waiting {socket, POLLIN, 0};
    if (::poll(&waiting, 1, 0) <= 0)
        return false;
    // Between statements the server has nothing to say but its goodbye, a notice, a notification
    // or a parameter report. Over TLS the bytes on the socket say nothing of which: libpq reads
    // them, keeps what is not a goodbye for the driver, and tells whether the connection failed.
    if (libpq.sslInUse && libpq.sslInUse(connection)) {
        if (!libpq.consumeInput || !libpq.status)
            return false;
        const bool failed = !libpq.consumeInput(connection) || libpq.status(connection) == Libpq::ConnectionBad;
        // A notification taken off the socket here would wait in libpq until the socket stirs
        // again; the driver is asked to look now.
        if (!failed && !m_database.driver()->subscribedToNotifications().isEmpty())
            QMetaObject::invokeMethod(m_database.driver(), "_q_handleNotification", Qt::QueuedConnection);
        return failed;
    }
    // In the clear, the first byte of the message names it: an error message before the server
    // closes the connection (the backend was terminated, the server shuts down), or the closed
    // socket itself. A notice, a notification or a parameter report ('N', 'A', 'S') is no goodbye.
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
        || (connection && libpq.status && libpq.status(connection) == Libpq::ConnectionBad);
    if (!lost)
        return false;
    markLost(error, transactionWasOpen);
    return true;
}

void RepositoryConnection::markLost(const QSqlError &error, bool transactionWasOpen)
{
    if (!m_lost || !m_lossError.isValid())
        m_lossError = error;
    m_lost = true;
    m_lossOperation = m_operations;
    if (m_unitDepth > 0 || m_ownTransaction)
        m_unitLost = true;
    if (transactionWasOpen && !m_ownTransaction)
        m_hostTransactionLost = true;
}

RepositoryConnection::Operation::Operation(RepositoryConnection &connection)
    : m_connection(connection)
{
    if (m_connection.m_operationDepth++ == 0) {
        m_connection.m_lastError = QSqlError();
        m_connection.m_statements = 0;
        ++m_connection.m_operations;
    }
}

RepositoryConnection::Operation::~Operation()
{
    --m_connection.m_operationDepth;
}

void RepositoryConnectionTesting::setStatementTag(const QByteArray &tag)
{
    forcedStatementTag = tag;
}

void RepositoryConnectionTesting::setStatementHook(StatementHook hook)
{
    statementHook = hook;
}
