/*
 * Tests DateRanges against a fixed "today": the named ranges, the default range taken from the
 * CurrentWork section of System/SystemSet.ini, the first and last days of months, and the
 * end-of-day literal used in SQL date bounds. TodayIs swaps in a clock that returns one chosen
 * date, and it must be built before any DateRanges call that depends on the current day. Tests
 * that read settings point ProgramFolder at a QTemporaryDir first. They reset it right after the
 * call and before any comparison, so a failing QCOMPARE, which returns early, cannot leave the
 * path on a removed folder. The last test runs the end-of-day value through JetDatabase over an
 * in-memory SQLite engine.
 */
#include "configfiles.h"
#include "dateranges.h"
#include "jetdatabase.h"
#include "programfolder.h"
#include "sqlitedatabase.h"
#include "testrunner.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {
// Today fixed for one test.
class TodayIs {
public:
    // The lambda captures the date by value, so the clock keeps returning it after the
    // constructor's argument is gone.
    explicit TodayIs(QDate today) { DateRanges::setClock([today] { return today; }); }
    // Replaces the fixed-day function with an empty one when the test's scope ends, so the chosen
    // day does not carry into later tests.
    ~TodayIs() { DateRanges::setClock({}); }
};
}

class TestDateRanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The names mean today, yesterday, the day before yesterday, this week, last week, this month,
    // last month, this year and last year. Weeks run Monday to Sunday, so Wednesday 2026-12-09
    // gives 7 to 13 December.
    void namedRange_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate wed(2026, 12, 9); // a Wednesday
        QTest::newRow("今天") << wed << "今天" << wed << wed;
        QTest::newRow("昨天") << wed << "昨天" << QDate(2026, 12, 8) << QDate(2026, 12, 8);
        QTest::newRow("前天") << wed << "前天" << QDate(2026, 12, 7) << QDate(2026, 12, 7);
        QTest::newRow("昨天 on the first of the year")
            << QDate(2026, 1, 1) << "昨天" << QDate(2025, 12, 31) << QDate(2025, 12, 31);
        // 2024 is a leap year, so two days before 1 March is 28 February, with 29 February in
        // between.
        QTest::newRow("前天 on the first of March, leap year")
            << QDate(2024, 3, 1) << "前天" << QDate(2024, 2, 28) << QDate(2024, 2, 28);
        QTest::newRow("本周 from a Wednesday") << wed << "本周" << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("本周 on a Monday") << QDate(2026, 12, 7) << "本周" << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        QTest::newRow("本周 on a Sunday is the week begun Monday")
            << QDate(2026, 12, 13) << "本周" << QDate(2026, 12, 7) << QDate(2026, 12, 13);
        // 1 January 2026 is a Thursday, so its week starts on Monday 29 December 2025 and spans
        // the year change.
        QTest::newRow("本周 across the year") << QDate(2026, 1, 1) << "本周" << QDate(2025, 12, 29) << QDate(2026, 1, 4);
        QTest::newRow("上周") << wed << "上周" << QDate(2026, 11, 30) << QDate(2026, 12, 6);
        QTest::newRow("上周 on a Sunday") << QDate(2026, 12, 13) << "上周" << QDate(2026, 11, 30) << QDate(2026, 12, 6);
        // This week for 2 January 2026 starts on 29 December, so last week is the seven days
        // before it, 22 to 28 December.
        QTest::newRow("上周 in early January")
            << QDate(2026, 1, 2) << "上周" << QDate(2025, 12, 22) << QDate(2025, 12, 28);
        QTest::newRow("本月") << wed << "本月" << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("本月 February of a leap year") << QDate(2024, 2, 10) << "本月" << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("上月") << wed << "上月" << QDate(2026, 11, 1) << QDate(2026, 11, 30);
        QTest::newRow("上月 on the first of January")
            << QDate(2026, 1, 1) << "上月" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("上月 on the last of January")
            << QDate(2026, 1, 31) << "上月" << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        // Last month from 31 March gives the whole of February (28 days in 2026), not a
        // day-for-day shift back.
        QTest::newRow("上月 on the 31st of March") << QDate(2026, 3, 31) << "上月" << QDate(2026, 2, 1) << QDate(2026, 2, 28);
        QTest::newRow("本年") << wed << "本年" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("上年") << QDate(2026, 1, 1) << "上年" << QDate(2025, 1, 1) << QDate(2025, 12, 31);
    }
    void namedRange()
    {
        QFETCH(QDate, today);
        QFETCH(QString, name);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        TodayIs clock(today);
        QDate gotFrom, gotTo;
        // NamedRange returns true for a known name and writes both out parameters.
        QVERIFY(DateRanges::NamedRange(name, gotFrom, gotTo));
        QCOMPARE(gotFrom, from);
        QCOMPARE(gotTo, to);
    }

    void unknownNameLeavesDates()
    {
        TodayIs clock(QDate(2026, 12, 9));
        // The dates are seeded with unrelated values so that any write by a failed lookup would
        // show in the comparisons below.
        QDate from(2020, 1, 2), to(2020, 3, 4);
        QVERIFY(!DateRanges::NamedRange(QStringLiteral("明天"), from, to));
        QVERIFY(!DateRanges::NamedRange(QString(), from, to));
        QCOMPARE(from, QDate(2020, 1, 2));
        QCOMPARE(to, QDate(2020, 3, 4));
    }

    // ItemIndex picks the mode: 0 today, 1 this month, 2 today and Day days back, 3 an accounting
    // period starting on day KJQJ, and 4 (all) the same as 1. The index column is what
    // DefaultRange returns.
    void defaultRange_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("ini"); // CurrentWork section lines; empty: no file
        QTest::addColumn<int>("index");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        const QDate day(2026, 12, 9);
        QTest::newRow("no file: today") << day << "" << 0 << day << day;
        QTest::newRow("0 当日") << day << "ItemIndex=0" << 0 << day << day;
        QTest::newRow("1 当月") << day << "ItemIndex=1" << 1 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // 2026-12-09 minus 10 days is 2026-11-29, so the range covers eleven days including today.
        QTest::newRow("2 当日前") << day << "ItemIndex=2\nDay=10" << 2 << QDate(2026, 11, 29) << day;
        QTest::newRow("2 without days is today") << day << "ItemIndex=2" << 2 << day << day;
        QTest::newRow("2 back into last year") << QDate(2026, 1, 3) << "ItemIndex=2\nDay=5" << 2 << QDate(2025, 12, 29)
                                              << QDate(2026, 1, 3);
        QTest::newRow("3 from the first") << day << "ItemIndex=3\nKJQJ=1" << 3 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("3 without KJQJ") << day << "ItemIndex=3" << 3 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // Today (the 9th) is before the 26th, so the period began on 26 November and ends on 25
        // December, the day before the next start.
        QTest::newRow("3 period from the 26th") << day << "ItemIndex=3\nKJQJ=26" << 3 << QDate(2026, 11, 26)
                                               << QDate(2026, 12, 25);
        QTest::newRow("3 in January starts in December")
            << QDate(2026, 1, 15) << "ItemIndex=3\nKJQJ=26" << 3 << QDate(2025, 12, 26) << QDate(2026, 1, 25);
        // A start on 30 February does not exist and is cut to 28 February. The period ends on 29
        // March, the day before 30 March.
        QTest::newRow("3 first day cut to a short month")
            << QDate(2026, 3, 10) << "ItemIndex=3\nKJQJ=30" << 3 << QDate(2026, 2, 28) << QDate(2026, 3, 29);
        // The period started on 31 January. The next start, 31 February, is cut to the 28th, so
        // the period ends on the 27th.
        QTest::newRow("3 period ending in February")
            << QDate(2026, 2, 10) << "ItemIndex=3\nKJQJ=31" << 3 << QDate(2026, 1, 31) << QDate(2026, 2, 27);
        // A KJQJ that is not a number is read as 1, making the period the calendar month.
        QTest::newRow("3 unreadable KJQJ as the first")
            << day << "ItemIndex=3\nKJQJ=abc" << 3 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        QTest::newRow("4 所有 as 当月") << day << "ItemIndex=4" << 4 << QDate(2026, 12, 1) << QDate(2026, 12, 31);
        // An unknown index falls back to mode 0, and 0 is what is returned.
        QTest::newRow("unknown index as 当日") << day << "ItemIndex=9" << 0 << day << day;
    }
    void defaultRange()
    {
        QFETCH(QDate, today);
        QFETCH(QString, ini);
        QFETCH(int, index);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        // An empty ini column writes no file at all, which covers the case of missing settings.
        if (!ini.isEmpty()) {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("System"))));
            QFile file(dir.filePath(QStringLiteral("System/SystemSet.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile is destroyed, closing and flushing the file, when this block ends and
            // before DefaultRange reads it.
            file.write(QStringLiteral("[CurrentWork]\n%1\n").arg(ini).toUtf8());
        }
        TodayIs clock(today);
        QDateEdit fromEdit, toEdit;
        fromEdit.setObjectName(QStringLiteral("dtpFrom"));
        toEdit.setObjectName(QStringLiteral("dtpTo"));
        // DefaultRange sets both editors' dates and returns the mode it used.
        const int got = DateRanges::DefaultRange(&fromEdit, &toEdit);
        ProgramFolder::setPath(QString());
        QCOMPARE(got, index);
        QCOMPARE(fromEdit.date(), from);
        QCOMPARE(toEdit.date(), to);
    }

    // What the settings dialog writes is what the range reads.
    void settingWrittenThenRead()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        // KJQJ is written as the text "15" but comes back in Setting as the integer 15, and Day
        // comes back as days.
        QVERIFY(ConfigFiles::write(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("ItemIndex"), 2));
        QVERIFY(ConfigFiles::write(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("Day"), 3));
        QVERIFY(ConfigFiles::write(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("KJQJ"),
                                   QStringLiteral("15")));
        const DateRanges::Setting setting = DateRanges::readSetting();
        ProgramFolder::setPath(QString());
        QCOMPARE(setting.itemIndex, 2);
        QCOMPARE(setting.days, 3);
        QCOMPARE(setting.firstDay, 15);
    }

    // 2100 is divisible by 100 but not by 400, so it is a common year and its February ends on the
    // 28th.
    void monthEdges_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("firstOfYear");
        QTest::addColumn<QDate>("firstOfMonth");
        QTest::addColumn<QDate>("lastOfMonth");
        QTest::newRow("mid-month") << QDate(2026, 7, 15) << QDate(2026, 1, 1) << QDate(2026, 7, 1) << QDate(2026, 7, 31);
        QTest::newRow("leap February") << QDate(2024, 2, 29) << QDate(2024, 1, 1) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("common February") << QDate(2100, 2, 3) << QDate(2100, 1, 1) << QDate(2100, 2, 1) << QDate(2100, 2, 28);
        QTest::newRow("April") << QDate(2026, 4, 30) << QDate(2026, 1, 1) << QDate(2026, 4, 1) << QDate(2026, 4, 30);
        QTest::newRow("first of January") << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
    }
    void monthEdges()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, firstOfYear);
        QFETCH(QDate, firstOfMonth);
        QFETCH(QDate, lastOfMonth);
        QCOMPARE(DateRanges::FirstOfYear(date), firstOfYear);
        QCOMPARE(DateRanges::FirstOfMonth(date), firstOfMonth);
        QCOMPARE(DateRanges::LastOfMonth(date), lastOfMonth);
    }

    // The result is a #…# date literal padded to two-digit month and day. Any time of day in the
    // input is dropped and replaced by 23:59:59.
    void endOfDayValue_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("value");
        QTest::newRow("date") << "2026-01-31" << "#2026-01-31 23:59:59#";
        QTest::newRow("one-digit month and day") << "2026-2-3" << "#2026-02-03 23:59:59#";
        QTest::newRow("date with time") << "2026-12-09 08:30:00" << "#2026-12-09 23:59:59#";
    }
    void endOfDayValue()
    {
        QFETCH(QString, date);
        QFETCH(QString, value);
        QCOMPARE(DateRanges::EndOfDayValue(date), value);
    }

    void endOfDayValueRefused()
    {
        // Each input is refused: an impossible day, empty text, and a day.month.year order.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DateRanges::EndOfDayValue(QStringLiteral("2026-02-30")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DateRanges::EndOfDayValue(QStringLiteral("")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DateRanges::EndOfDayValue(QStringLiteral("31.01.2026")));
    }

    // "RQ <= " + the value takes in the whole day and nothing of the next, as the server stores dates.
    void endOfDayOnTheEngine()
    {
        JetDatabase db(SqliteDatabase::openMemory());
        // The table is created straight through the engine, while the inserts and the query go
        // through JetDatabase using #…# literals.
        db.engine().execute(QStringLiteral("create table Bill(ID integer, RQ datetime)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (1,#2026-01-30#)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (2,#2026-01-31#)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (3,#2026-01-31 12:00:00#)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (4,#2026-01-31 23:59:59#)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (5,#2026-02-01#)"));
        db.execute(QStringLiteral("insert into Bill(ID,RQ) values (6,#2026-02-01 00:00:01#)"));
        const QString sql = QStringLiteral("select ID from Bill where RQ >= #2026-01-31# and RQ <= %1 order by ID")
                                .arg(DateRanges::EndOfDayValue(QStringLiteral("2026-01-31")));
        auto rows = db.query(sql);
        QList<int> ids;
        while (rows->next())
            ids << rows->value(0).toInt();
        // Rows 2 to 4 fall on 31 January, and row 4 at exactly 23:59:59 is kept by the <=. Row 1
        // is below the lower bound, and rows 5 and 6 fall on 1 February.
        QCOMPARE(ids, (QList<int>{2, 3, 4}));
    }
};

LUMO_TEST(TestDateRanges)
#include "tst_dateranges.moc"
