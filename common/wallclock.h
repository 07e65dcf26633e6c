#pragma once
// Dates and date-times are the wall clock they show: the engines store them without a zone and the wire carries
// none, so no value may move with the zone of the machine that reads it.
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace WallClock {
// The local date-time that shows date and time. A reading the local zone skips (the hour a change to summer time
// leaves out) would make an invalid local value; that reading is kept in UTC instead, so it is not lost.
QDateTime dateTime(QDate date, QTime time);

// Reads "YYYY-MM-DD", or that, separator and "HH:MM:SS" with optional ".zzz"; false for any other text.
bool parse(QByteArrayView text, char separator, QDate *date, QTime *time);

inline constexpr qsizetype MaxTextSize = 23;
// Writes "YYYY-MM-DD", separator, "HH:MM:SS" and ".zzz" when there are milliseconds into out (MaxTextSize chars)
// and returns the length; 0 for an invalid date or a year outside 0..9999, which has no such form.
qsizetype format(QDate date, QTime time, char separator, char *out);

// Call first thing in main, before any thread starts. Without TZ, glibc looks at /etc/localtime again on every
// local-time conversion (a stat under a process-wide lock, which also serialises threads); naming that same file
// keeps the machine's zone and reads it once. A zone changed while the program runs is seen after a restart.
void pinProcessZone();
}
