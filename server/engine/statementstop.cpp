/*
 * A thread_local pointer records the stop attached on each thread. stop() raises the flag first
 * and then calls every registered interrupt, under the mutex that add() and remove() also take.
 */
#include "statementstop.h"

#include <QMutexLocker>

namespace {
thread_local StatementStop *threadStop = nullptr;
}

StatementStop::~StatementStop()
{
    // The pointer is cleared only when it is this stop, so destroying a stop never detaches
    // another stop from the thread.
    if (threadStop == this)
        threadStop = nullptr;
}

StatementStop *StatementStop::current()
{
    return threadStop;
}

void StatementStop::attach()
{
    threadStop = this;
}

void StatementStop::detach()
{
    if (threadStop == this)
        threadStop = nullptr;
}

void StatementStop::stop()
{
    m_stopped.store(true, std::memory_order_relaxed);
    QMutexLocker lock(&m_mutex);
    // The interrupts run on the thread that called stop().
    for (const auto &interrupt : std::as_const(m_interrupts))
        interrupt();
}

void StatementStop::add(const void *database, std::function<void()> interrupt)
{
    QMutexLocker lock(&m_mutex);
    m_interrupts.insert(database, std::move(interrupt));
}

void StatementStop::remove(const void *database)
{
    QMutexLocker lock(&m_mutex);
    m_interrupts.remove(database);
}
