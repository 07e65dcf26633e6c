#pragma once
// While one lives on a thread, WallClock::dateTime answers a reading it was asked for before from memory. A local
// date-time costs a conversion through the zone (mktime), and the date-times of one change set or answer repeat a
// lot (a month's dates, the same day on every line of a bill). Open one only around work during which the zone
// cannot change, such as reading one request or one answer; the innermost one of a thread answers.
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <array>

class WallClockMemo {
public:
    WallClockMemo();
    ~WallClockMemo();
    WallClockMemo(const WallClockMemo &) = delete;
    WallClockMemo &operator=(const WallClockMemo &) = delete;

    // The memo open on this thread, nullptr when none is.
    static WallClockMemo *current();

    // The reading kept for date and time, nullptr when there is none; both must be valid.
    const QDateTime *find(QDate date, QTime time) const;
    void keep(QDate date, QTime time, const QDateTime &reading);

private:
    struct Entry {
        qint64 day = 0;
        int msecs = -1; // none kept
        QDateTime reading;
    };
    static qsizetype slot(qint64 day, int msecs);

    std::array<Entry, 64> m_entries;
    WallClockMemo *m_outer;
};
