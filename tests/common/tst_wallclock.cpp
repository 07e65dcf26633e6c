/*
 * Tests WallClock. parse reads a date, optionally followed by a caller-chosen separator and a time
 * with optional milliseconds, and leaves its outputs untouched when it refuses. format writes the
 * same form into a caller's buffer and returns 0 for what it cannot write. dateTime builds a
 * QDateTime: readings the local zone skips keep their fields instead of turning invalid, and
 * ordinary ones stay in local time. A WallClockMemo lives for a scope on one thread and must
 * answer exactly as dateTime does without it, and pinProcessZone fixes TZ without changing the
 * zone in effect.
 */
#include "testrunner.h"
#include "wallclock.h"
#include "wallclockmemo.h"
#include "zonescope.h"

#include <QThread>
#include <QTest>

class TestWallClock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTheStoredAndSentForms_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("separator");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("date alone is midnight") << QByteArray("2024-05-31") << ' ' << true << QDate(2024, 5, 31) << QTime(0, 0);
        QTest::newRow("stored date-time") << QByteArray("2024-05-31 08:30:15") << ' ' << true << QDate(2024, 5, 31) << QTime(8, 30, 15);
        QTest::newRow("sent date-time") << QByteArray("2024-05-31T08:30:15") << 'T' << true << QDate(2024, 5, 31) << QTime(8, 30, 15);
        QTest::newRow("milliseconds") << QByteArray("1999-12-31T23:59:59.125") << 'T' << true << QDate(1999, 12, 31) << QTime(23, 59, 59, 125);
        QTest::newRow("leap day") << QByteArray("2024-02-29") << ' ' << true << QDate(2024, 2, 29) << QTime(0, 0);
        QTest::newRow("year 1") << QByteArray("0001-01-01") << ' ' << true << QDate(1, 1, 1) << QTime(0, 0);
        QTest::newRow("no such day") << QByteArray("2023-02-29") << ' ' << false << QDate() << QTime();
        QTest::newRow("no such hour") << QByteArray("2024-05-31 24:00:00") << ' ' << false << QDate() << QTime();
        // The separator must be the one asked for: the sent form with 'T' fails when the stored
        // form's space is expected.
        QTest::newRow("other separator") << QByteArray("2024-05-31T08:30:15") << ' ' << false << QDate() << QTime();
        // A zone suffix makes the whole text invalid, since these readings carry no offset.
        QTest::newRow("with a zone") << QByteArray("2024-05-31T08:30:15+08:00") << 'T' << false << QDate() << QTime();
        QTest::newRow("slashes") << QByteArray("2024/05/31") << ' ' << false << QDate() << QTime();
        QTest::newRow("letters") << QByteArray("2024-O5-31") << ' ' << false << QDate() << QTime();
        QTest::newRow("minutes only") << QByteArray("2024-05-31 08:30") << ' ' << false << QDate() << QTime();
        QTest::newRow("empty") << QByteArray() << ' ' << false << QDate() << QTime();
    }
    void parsesTheStoredAndSentForms()
    {
        QFETCH(QByteArray, text);
        QFETCH(char, separator);
        QFETCH(bool, valid);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        // The outputs start at values no row expects, so a refused parse that wrote anything, even
        // a default, would show.
        QDate gotDate(1900, 1, 1);
        QTime gotTime(1, 1);
        QCOMPARE(WallClock::parse(text, separator, &gotDate, &gotTime), valid);
        if (valid) {
            QCOMPARE(gotDate, date);
            QCOMPARE(gotTime, time);
        } else {
            // a refused text leaves the outputs alone
            QCOMPARE(gotDate, QDate(1900, 1, 1));
            QCOMPARE(gotTime, QTime(1, 1));
        }
    }

    void formatsWhatParseReads_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QByteArray>("text");
        // Zero milliseconds add no fraction, while nonzero ones are written as three digits: 7 ms
        // becomes .007, as the next rows show.
        QTest::newRow("midnight") << QDate(2024, 5, 31) << QTime(0, 0) << QByteArray("2024-05-31T00:00:00");
        QTest::newRow("padded fields") << QDate(987, 1, 2) << QTime(3, 4, 5) << QByteArray("0987-01-02T03:04:05");
        QTest::newRow("milliseconds") << QDate(1999, 12, 31) << QTime(23, 59, 59, 7) << QByteArray("1999-12-31T23:59:59.007");
        QTest::newRow("last year there is") << QDate(9999, 12, 31) << QTime(0, 0) << QByteArray("9999-12-31T00:00:00");
        // Years outside 1 to 9999 have no four-digit form, so format returns size 0, which the
        // test reads as an empty text.
        QTest::newRow("five-digit year") << QDate(10000, 1, 1) << QTime(0, 0) << QByteArray();
        QTest::newRow("before year 1") << QDate(-1, 1, 1) << QTime(0, 0) << QByteArray();
        QTest::newRow("invalid date") << QDate() << QTime(0, 0) << QByteArray();
        QTest::newRow("invalid time") << QDate(2024, 5, 31) << QTime() << QByteArray();
    }
    void formatsWhatParseReads()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QByteArray, text);
        // The caller owns the buffer, sized by WallClock::MaxTextSize, and reads back only the
        // number of bytes format returns.
        char out[WallClock::MaxTextSize];
        const qsizetype size = WallClock::format(date, time, 'T', out);
        QCOMPARE(QByteArray(out, size), text);
        if (size == 0)
            return;
        QDate backDate;
        QTime backTime;
        // Whatever format writes, parse must read back to the same date and time with the same
        // separator.
        QVERIFY(WallClock::parse(QByteArrayView(out, size), 'T', &backDate, &backTime));
        QCOMPARE(backDate, date);
        QCOMPARE(backTime, time);
    }

    void keepsReadingsTheLocalZoneSkips_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("New York spring forward") << QByteArray("America/New_York") << QDate(2024, 3, 10) << QTime(2, 30);
        QTest::newRow("Sao Paulo skipped midnight") << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4) << QTime(0, 0);
        QTest::newRow("Shanghai summer time of 1988") << QByteArray("Asia/Shanghai") << QDate(1988, 4, 17) << QTime(2, 15);
    }
    void keepsReadingsTheLocalZoneSkips()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        ZoneScope scope(zone.constData());
        // The test needs a reading that the zone data here really skips; if a plain local
        // QDateTime for it is valid, there is nothing to check.
        if (QDateTime(date, time).isValid())
            QSKIP("the zone data on this machine does not skip that reading");
        // dateTime must still return a valid value that shows the date and time the clerk entered,
        // not one shifted past the gap.
        const QDateTime kept = WallClock::dateTime(date, time);
        QVERIFY(kept.isValid());
        QCOMPARE(kept.date(), date);
        QCOMPARE(kept.time(), time);
        // an hour later the zone is back to normal, and so is the value
        const QDateTime later = WallClock::dateTime(date, time.addSecs(3600));
        QCOMPARE(later.timeSpec(), Qt::LocalTime);
        QCOMPARE(later, QDateTime(date, time.addSecs(3600)));
    }

    void ordinaryReadingsStayLocal()
    {
        ZoneScope scope("Asia/Shanghai");
        const QDateTime value = WallClock::dateTime(QDate(2024, 5, 31), QTime(8, 30));
        QCOMPARE(value.timeSpec(), Qt::LocalTime);
        QCOMPARE(value, QDateTime(QDate(2024, 5, 31), QTime(8, 30)));
        QVERIFY(!WallClock::dateTime(QDate(), QTime(8, 30)).isValid());
    }

    // Readings asked for twice, and readings that share a day, a time or a slot, come back as without the memo:
    // offset, spec and the skipped reading kept in UTC included.
    void memoAnswersAsWithout_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
    }
    void memoAnswersAsWithout()
    {
        QFETCH(QByteArray, zone);
        ZoneScope scope(zone.constData());
        // Forty weekly dates from 1 March 2024, at four times each that include a pair one
        // millisecond apart, so the memo must not mix up readings that share a day or nearly share
        // a time.
        QVector<QPair<QDate, QTime>> readings;
        for (int day = 0; day < 40; ++day) {
            const QDate date = QDate(2024, 3, 1).addDays(day * 7);
            for (const QTime time : {QTime(0, 0), QTime(2, 30), QTime(2, 30, 0, 1), QTime(23, 59, 59, 999)})
                readings.append({date, time});
        }
        // The weekly dates step from 8 to 15 March, past the skipped day, so that reading is added
        // by hand, along with an invalid date and an invalid time.
        readings.append({QDate(2024, 3, 10), QTime(2, 30)}); // skipped in New York
        readings.append({QDate(1988, 4, 17), QTime(2, 15)}); // skipped in Shanghai
        readings.append({QDate(), QTime(8, 30)});
        readings.append({QDate(2024, 5, 31), QTime()});
        // The expected answers are taken before any memo exists, so they are what dateTime gives
        // without one.
        QVector<QDateTime> expected;
        for (const auto &[date, time] : readings)
            expected.append(WallClock::dateTime(date, time));
        const WallClockMemo memo;
        // The first pass fills the memo and the second is answered from it; both passes must match
        // the expected answers.
        for (int pass = 0; pass < 2; ++pass) {
            for (qsizetype i = 0; i < readings.size(); ++i) {
                const QDateTime got = WallClock::dateTime(readings.at(i).first, readings.at(i).second);
                QCOMPARE(got, expected.at(i));
                // QDateTime equality compares only the instant, so spec and offset are checked on
                // their own, to catch a memo that returns the right moment in the wrong form.
                QCOMPARE(got.timeSpec(), expected.at(i).timeSpec());
                QCOMPARE(got.offsetFromUtc(), expected.at(i).offsetFromUtc());
            }
        }
    }

    // A memo answers only while it lives, only on its own thread, and the innermost one answers.
    void memoEndsWithItsScope()
    {
        const QDate date(2024, 7, 1);
        const QTime noon(12, 0);
        {
            ZoneScope zone("America/New_York");
            const WallClockMemo outer;
            QCOMPARE(WallClockMemo::current(), &outer);
            // This call is made under the outer memo and is remembered there, which the find calls
            // below rely on.
            QCOMPARE(WallClock::dateTime(date, noon).offsetFromUtc(), -4 * 3600);
            {
                const WallClockMemo inner;
                QCOMPARE(WallClockMemo::current(), &inner);
                // The inner memo starts empty and does not answer from the outer one, even though
                // the outer still holds this reading.
                QVERIFY(!inner.find(date, noon));
                QVERIFY(outer.find(date, noon));
            }
            QCOMPARE(WallClockMemo::current(), &outer);
            bool otherHasNone = false;
            // wait() returns only after the lambda has run, so otherHasNone is set before it is
            // read.
            QThread *other = QThread::create([&] { otherHasNone = !WallClockMemo::current(); });
            other->start();
            other->wait();
            delete other;
            QVERIFY(otherHasNone);
        }
        // Once the scope has closed, no memo is current, so the Shanghai answer below cannot be
        // the New York offset remembered above.
        QVERIFY(!WallClockMemo::current());
        ZoneScope zone("Asia/Shanghai");
        QCOMPARE(WallClock::dateTime(date, noon).offsetFromUtc(), 8 * 3600);
    }

    void pinningKeepsAnyZoneSetAlready_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<bool>("set");
        QTest::addColumn<QByteArray>("pinned");
        // With TZ unset, pinning names the system's local zone file, which is the zone already in
        // use.
        QTest::newRow("unset becomes the system file") << QByteArray() << false << QByteArray(":/etc/localtime");
        QTest::newRow("named zone stays") << QByteArray("America/New_York") << true << QByteArray("America/New_York");
        // An empty TZ stands for UTC and is kept as it is, not replaced by the system file.
        QTest::newRow("empty means UTC and stays") << QByteArray() << true << QByteArray();
    }
    void pinningKeepsAnyZoneSetAlready()
    {
        QFETCH(QByteArray, zone);
        QFETCH(bool, set);
        QFETCH(QByteArray, pinned);
        ZoneScope scope(set ? zone.constData() : nullptr);
        const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0));
        const QDateTime winter(QDate(2024, 1, 1), QTime(12, 0));
        // The offsets are taken before pinning, in both summer and winter, so a change of zone
        // would show in either season.
        const int summerOffset = summer.offsetFromUtc();
        const int winterOffset = winter.offsetFromUtc();
        WallClock::pinProcessZone();
        QVERIFY(qEnvironmentVariableIsSet("TZ"));
        QCOMPARE(qgetenv("TZ"), pinned);
        // the zone itself is the same as before
        QCOMPARE(QDateTime(summer.date(), summer.time()).offsetFromUtc(), summerOffset);
        QCOMPARE(QDateTime(winter.date(), winter.time()).offsetFromUtc(), winterOffset);
    }
};
LUMO_TEST(TestWallClock)
#include "tst_wallclock.moc"
