#ifndef OSTIVSHARED_STATEMENTGUARD_P_H
#define OSTIVSHARED_STATEMENTGUARD_P_H

// Part of the repository's source files only; never installed.

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

/**
 * Bounds the wait for one statement: the connection's thread is blocked inside the driver, so the
 * guard watches from a thread of its own. When the engine has given nothing (no answer, no row) for
 * most of the timeout, the guard calls the armed cancel, which asks the engine to stop the
 * statement (the server cancels it, SQLite interrupts it); when even that goes unanswered until the
 * timeout (a server that has stopped answering altogether), it calls cut, which ends the
 * connection under the driver so that the statement fails as a lost connection. Both are called on the guard's thread
 * and must be safe there: libpq's PQcancel, shutdown() of a socket, sqlite3_interrupt.
 */
class StatementGuard
{
public:
    using Clock = std::chrono::steady_clock;

    StatementGuard();
    ~StatementGuard();
    StatementGuard(const StatementGuard &) = delete;
    StatementGuard &operator=(const StatementGuard &) = delete;

    /** Watches from now on, until disarm(); a timeout of 0 or less watches nothing. */
    void arm(int timeoutMsecs, std::function<void()> cancel, std::function<void()> cut);
    void disarm();
    /** The engine gave something (a row): the wait starts again. Cheap, called for every row. */
    void progress() { m_progress.fetch_add(1, std::memory_order_relaxed); }

    /** Armed for the lifetime of the object. */
    class Watch
    {
    public:
        Watch(StatementGuard &guard, int timeoutMsecs, std::function<void()> cancel, std::function<void()> cut)
            : m_guard(guard)
        {
            m_guard.arm(timeoutMsecs, std::move(cancel), std::move(cut));
        }
        ~Watch() { m_guard.disarm(); }
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

    private:
        StatementGuard &m_guard;
    };

private:
    void watch();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    std::atomic<quint64> m_progress {0};
    std::function<void()> m_cancel;
    std::function<void()> m_cut;
    std::chrono::milliseconds m_timeout {0};
    Clock::time_point m_armedAt;
    quint64 m_generation = 0; // a new statement, or none
    bool m_armed = false;
    bool m_stopping = false;
    bool m_idle = false;
};

#endif
