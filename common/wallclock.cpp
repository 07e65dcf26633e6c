/*
 * Converts between stored date text (YYYY-MM-DD, optionally followed by the time and milliseconds)
 * and QDate and QTime, and builds local QDateTimes. dateTime consults a WallClockMemo, when one is
 * current, to reuse the QDateTime of a repeated reading. format and parse work on fixed character
 * positions without locale calls.
 */
#include "wallclock.h"

#include "wallclockmemo.h"

#include <QByteArray>
#include <ctime>

namespace {
// The number in text[from, from + count); -1 when a character is no digit.
int number(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text.at(i);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void put(char *out, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        // Fills right to left with leading zeros: put(out, 7, 2) writes "07".
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}
}

QDateTime WallClock::dateTime(QDate date, QTime time)
{
    WallClockMemo *memo = date.isValid() && time.isValid() ? WallClockMemo::current() : nullptr;
    if (memo) {
        if (const QDateTime *kept = memo->find(date, time))
            return *kept;
    }
    QDateTime local(date, time);
    // A local time that does not exist, such as one skipped by a clock change, falls back to the
    // same reading in UTC rather than staying invalid.
    if (!local.isValid() && date.isValid() && time.isValid())
        local = QDateTime(date, time, Qt::UTC);
    if (memo)
        memo->keep(date, time, local);
    return local;
}

bool WallClock::parse(QByteArrayView text, char separator, QDate *date, QTime *time)
{
    const qsizetype size = text.size();
    // Only three lengths are accepted: date (10), date and time (19), and with milliseconds (23).
    if ((size != 10 && size != 19 && size != 23) || text.at(4) != '-' || text.at(7) != '-')
        return false;
    // A non-digit in the month or day gives -1, which makes the QDate invalid.
    const QDate d(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
    if (!d.isValid())
        return false;
    QTime t(0, 0);
    if (size > 10) {
        if (text.at(10) != separator || text.at(13) != ':' || text.at(16) != ':' || (size == 23 && text.at(19) != '.'))
            return false;
        t = QTime(number(text, 11, 2), number(text, 14, 2), number(text, 17, 2), size == 23 ? number(text, 20, 3) : 0);
        if (!t.isValid())
            return false;
    }
    *date = d;
    *time = t;
    return true;
}

qsizetype WallClock::format(QDate date, QTime time, char separator, char *out)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day); // one calendar computation rather than three
    // Only years 0..9999 fit the four-digit field.
    if (!date.isValid() || year < 0 || year > 9999 || !time.isValid())
        return 0;
    put(out, year, 4);
    out[4] = '-';
    put(out + 5, month, 2);
    out[7] = '-';
    put(out + 8, day, 2);
    out[10] = separator;
    put(out + 11, time.hour(), 2);
    out[13] = ':';
    put(out + 14, time.minute(), 2);
    out[16] = ':';
    put(out + 17, time.second(), 2);
    // Whole seconds give 19 characters, and milliseconds add ".mmm" for 23, so out must hold
    // MaxTextSize bytes.
    if (time.msec() == 0)
        return 19;
    out[19] = '.';
    put(out + 20, time.msec(), 3);
    return 23;
}

void WallClock::pinProcessZone()
{
    // TZ set but empty means UTC to glibc: only an absent TZ is pinned
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}
