#include "statementguard_p.h"

#include <algorithm>

namespace {
using Clock = StatementGuard::Clock;
// The cancel goes out this long before the timeout, so that the whole wait stays within it: a
// server that works answers a cancel within moments; one that does not is not answering at all.
std::chrono::milliseconds graceAfterCancel(std::chrono::milliseconds timeout)
{
    const auto grace = std::min(std::max(timeout / 4, std::chrono::milliseconds(250)), std::chrono::milliseconds(10000));
    return std::min(grace, timeout / 2);
}
} // namespace

StatementGuard::StatementGuard() = default;

StatementGuard::~StatementGuard()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StatementGuard::arm(int timeoutMsecs, std::function<void()> cancel, std::function<void()> cut)
{
    if (timeoutMsecs <= 0)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancel = std::move(cancel);
        m_cut = std::move(cut);
        // A thread waiting for an earlier statement wakes by its deadline, which is never later
        // than this statement's unless the timeout was shortened; only then, or when the thread is
        // idle, it needs waking.
        const bool wake = m_idle || std::chrono::milliseconds(timeoutMsecs) < m_timeout;
        m_timeout = std::chrono::milliseconds(timeoutMsecs);
        m_armedAt = Clock::now();
        m_armed = true;
        ++m_generation;
        // Started on first use only: a host whose statements are never bounded gets no thread.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        if (!wake)
            return;
    }
    m_changed.notify_all();
}

void StatementGuard::disarm()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_armed)
        return;
    m_armed = false;
    ++m_generation;
    m_cancel = nullptr;
    m_cut = nullptr;
    // Not notified: the watching thread finds the statement gone when it wakes, and a notify per
    // statement would cost more than that late wake-up.
}

void StatementGuard::watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stopping) {
        if (!m_armed) {
            m_idle = true;
            m_changed.wait(lock);
            m_idle = false;
            continue;
        }
        const quint64 generation = m_generation;
        quint64 seen = m_progress.load(std::memory_order_relaxed);
        bool cancelled = false;
        Clock::time_point deadline = m_armedAt + m_timeout - graceAfterCancel(m_timeout);
        while (!m_stopping && m_armed && m_generation == generation) {
            if (m_changed.wait_until(lock, deadline) != std::cv_status::timeout)
                continue;
            const quint64 now = m_progress.load(std::memory_order_relaxed);
            if (now != seen) {
                seen = now;
                cancelled = false;
                deadline = Clock::now() + m_timeout - graceAfterCancel(m_timeout);
                continue;
            }
            // Called without the lock, so that the connection's thread can go on to its next
            // statement meanwhile; a call that comes late finds a connection that is merely idle.
            if (!cancelled) {
                cancelled = true;
                deadline = Clock::now() + graceAfterCancel(m_timeout);
                const std::function<void()> cancel = m_cancel;
                lock.unlock();
                if (cancel)
                    cancel();
                lock.lock();
                continue;
            }
            const std::function<void()> cut = m_cut;
            // Once cut, the statement fails by itself; nothing more to do for it.
            m_armed = false;
            lock.unlock();
            if (cut)
                cut();
            lock.lock();
        }
    }
}
