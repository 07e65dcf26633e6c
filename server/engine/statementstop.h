#pragma once
// Stops the statements of one connection thread from another thread, so that a stopping server ends within
// seconds whatever its clients are running. A connection thread attaches its stop; every database opened on that
// thread answers to it: stop() interrupts the statements running then (sqlite3_interrupt, PQcancel), and SQLite
// gives up any later statement that runs long enough to ask.
#include <QHash>
#include <QMutex>

#include <atomic>
#include <functional>

class StatementStop {
public:
    StatementStop() = default;
    ~StatementStop();
    StatementStop(const StatementStop &) = delete;
    StatementStop &operator=(const StatementStop &) = delete;

    // The stop of the calling thread; null on threads that attached none (lumoadmin, the program's own thread).
    static StatementStop *current();
    // Both on the connection's own thread.
    void attach();
    void detach();

    // From any thread.
    void stop();
    bool isStopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // For engines: interrupt runs from stop(), on the stopping thread, under a lock that remove() takes too,
    // so that it never runs once remove() has returned (the connection may close then).
    void add(const void *database, std::function<void()> interrupt);
    void remove(const void *database);

private:
    QMutex m_mutex;
    QHash<const void *, std::function<void()>> m_interrupts;
    std::atomic<bool> m_stopped{false};
};
