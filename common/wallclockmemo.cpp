/*
 * Each thread keeps a chain of open memos through one thread-local pointer. A constructor makes
 * itself the innermost memo, and its destructor restores the memo it found, so memos must end in
 * the reverse order they began. Each memo is a 64-entry table in which a new reading replaces
 * whatever shared its slot.
 */
#include "wallclockmemo.h"

namespace {
thread_local WallClockMemo *innermost = nullptr;
}

WallClockMemo::WallClockMemo() : m_outer(innermost)
{
    innermost = this;
}

WallClockMemo::~WallClockMemo()
{
    innermost = m_outer;
}

WallClockMemo *WallClockMemo::current()
{
    return innermost;
}

qsizetype WallClockMemo::slot(qint64 day, int msecs)
{
    // days and whole seconds both spread over the slots
    const quint64 mixed = quint64(day) * 0x9e3779b97f4a7c15ull ^ quint64(msecs / 1000) * 0xc2b2ae3d27d4eb4full;
    // The top six bits of the mixed value give a slot from 0 to 63, one for each of the 64
    // entries.
    return qsizetype(mixed >> 58);
}

const QDateTime *WallClockMemo::find(QDate date, QTime time) const
{
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    const Entry &e = m_entries[size_t(slot(day, msecs))];
    // An unused entry holds msecs -1, which no valid time gives, so an unused slot always answers
    // nullptr.
    return e.msecs == msecs && e.day == day ? &e.reading : nullptr;
}

void WallClockMemo::keep(QDate date, QTime time, const QDateTime &reading)
{
    const qint64 day = date.toJulianDay();
    const int msecs = time.msecsSinceStartOfDay();
    Entry &e = m_entries[size_t(slot(day, msecs))];
    e.day = day;
    e.msecs = msecs;
    e.reading = reading;
}
