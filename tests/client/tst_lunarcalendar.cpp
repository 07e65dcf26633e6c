/*
 * Checks LunarCalendar conversions between civil and lunar dates in both directions, the text
 * forms of days, months and birthdays, and the rule for when a lunar birthday falls on a civil
 * day. One table of known lunar dates feeds two tests: one in the workstation's own zone and one
 * under a ZoneScope for America/New_York. Each row is checked through fromCivil, through label,
 * and by a round trip through toCivil.
 */
#include "lunarcalendar.h"
#include "testrunner.h"
#include "zonescope.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lunar dates against the Hong Kong Observatory's Gregorian–Lunar calendar conversion tables
// (https://www.hko.gov.hk/en/gts/time/conversion.htm, years 2020–2025): new years, the leap months of 2020
// (闰四月), 2023 (闰二月) and 2025 (闰六月), months of 29 and 30 days, festivals.
class TestLunarCalendar : public QObject {
    Q_OBJECT

    static void almanacRows()
    {
        // Each row pairs a civil date with its lunar month, day, leap flag and label; the label is
        // 农历, an optional 闰, then month and day as digits with spaces.
        QTest::addColumn<QDate>("civil");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<QString>("label");
        QTest::newRow("2020 new year") << QDate(2020, 1, 25) << 1 << 1 << false << u"农历 1 月 1 日"_s;
        // An ordinary month and the leap month of the same number differ only by the leap flag.
        QTest::newRow("2020 闰四月初一") << QDate(2020, 5, 23) << 4 << 1 << true << u"农历闰 4 月 1 日"_s;
        QTest::newRow("2020 四月廿九") << QDate(2020, 5, 21) << 4 << 29 << false << u"农历 4 月 29 日"_s;
        QTest::newRow("2020 五月初一") << QDate(2020, 6, 21) << 5 << 1 << false << u"农历 5 月 1 日"_s;
        // A month of 30 days, ending its lunar year.
        QTest::newRow("2021 除夕, 腊月三十") << QDate(2021, 2, 11) << 12 << 30 << false << u"农历 12 月 30 日"_s;
        QTest::newRow("2023 二月初一") << QDate(2023, 2, 20) << 2 << 1 << false << u"农历 2 月 1 日"_s;
        QTest::newRow("2023 闰二月初一") << QDate(2023, 3, 22) << 2 << 1 << true << u"农历闰 2 月 1 日"_s;
        QTest::newRow("2023 闰二月廿九") << QDate(2023, 4, 19) << 2 << 29 << true << u"农历闰 2 月 29 日"_s;
        QTest::newRow("2023 三月初一") << QDate(2023, 4, 20) << 3 << 1 << false << u"农历 3 月 1 日"_s;
        QTest::newRow("2023 中秋") << QDate(2023, 9, 29) << 8 << 15 << false << u"农历 8 月 15 日"_s;
        QTest::newRow("2024 new year") << QDate(2024, 2, 10) << 1 << 1 << false << u"农历 1 月 1 日"_s;
        QTest::newRow("2024 龙抬头") << QDate(2024, 3, 11) << 2 << 2 << false << u"农历 2 月 2 日"_s;
        // A leap day of the civil calendar needs no special case.
        QTest::newRow("2024 leap day") << QDate(2024, 2, 29) << 1 << 20 << false << u"农历 1 月 20 日"_s;
        QTest::newRow("2024 腊月初一") << QDate(2024, 12, 31) << 12 << 1 << false << u"农历 12 月 1 日"_s;
        QTest::newRow("2025 腊月廿九") << QDate(2025, 1, 28) << 12 << 29 << false << u"农历 12 月 29 日"_s;
        QTest::newRow("2025 new year") << QDate(2025, 1, 29) << 1 << 1 << false << u"农历 1 月 1 日"_s;
        QTest::newRow("2025 闰六月初一") << QDate(2025, 7, 25) << 6 << 1 << true << u"农历闰 6 月 1 日"_s;
    }

    static void checkAlmanac()
    {
        QFETCH(QDate, civil);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, leap);
        QFETCH(QString, label);
        const LunarCalendar::Date lunar = LunarCalendar::fromCivil(civil);
        QCOMPARE(lunar.month, month);
        QCOMPARE(lunar.day, day);
        QCOMPARE(lunar.leap, leap);
        QCOMPARE(LunarCalendar::label(civil), label);
        // Converting back with the same year, month, leap flag and day must give the starting
        // civil date.
        QCOMPARE(LunarCalendar::toCivil(lunar.year, month, leap, day), civil);
    }

private Q_SLOTS:
    // The same rows feed both the plain and the New York test.
    void almanac_data() { almanacRows(); }
    void almanac() { checkAlmanac(); }

    // The civil day is the day, whatever the workstation's zone (a day's midnight there is another day in China).
    void almanacInNewYork_data() { almanacRows(); }
    void almanacInNewYork()
    {
        ZoneScope zone("America/New_York");
        checkAlmanac();
    }

    void monthLengthsAndLeapMonths()
    {
        QCOMPARE(LunarCalendar::fromCivil(QDate(2025, 1, 28)).daysInMonth, 29);
        QCOMPARE(LunarCalendar::fromCivil(QDate(2021, 2, 11)).daysInMonth, 30);
        // The lunar year number comes from a conversion rather than being written in, so the test
        // does not depend on how years are numbered.
        const int year2023 = LunarCalendar::fromCivil(QDate(2023, 6, 1)).year;
        QVERIFY(LunarCalendar::hasLeapMonth(year2023, 2));
        QVERIFY(!LunarCalendar::hasLeapMonth(year2023, 4));
        const int year2024 = LunarCalendar::fromCivil(QDate(2024, 6, 1)).year;
        // Consecutive lunar years differ by one.
        QCOMPARE(year2024, year2023 + 1);
        // No month of that year has a leap month.
        for (int month = 1; month <= 12; ++month)
            QVERIFY(!LunarCalendar::hasLeapMonth(year2024, month));
        // a day that is not there: 三十 of a month of 29 days, a leap month the year lacks
        QVERIFY(!LunarCalendar::toCivil(year2024, 12, false, 30).isValid());
        QVERIFY(!LunarCalendar::toCivil(year2024, 2, true, 1).isValid());
        // An invalid civil date gives an invalid lunar date and an empty label.
        QVERIFY(!LunarCalendar::fromCivil(QDate()).isValid());
        QVERIFY(LunarCalendar::label(QDate()).isEmpty());
    }

    void names_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("name");
        // Days 1 to 9 take 初, 11 to 19 十 and 21 to 29 廿; 10, 20 and 30 have their own names, and
        // 31 has none.
        QTest::newRow("1") << 1 << u"初一"_s;
        QTest::newRow("10") << 10 << u"初十"_s;
        QTest::newRow("11") << 11 << u"十一"_s;
        QTest::newRow("20") << 20 << u"二十"_s;
        QTest::newRow("21") << 21 << u"廿一"_s;
        QTest::newRow("29") << 29 << u"廿九"_s;
        QTest::newRow("30") << 30 << u"三十"_s;
        QTest::newRow("31") << 31 << QString();
    }
    void names()
    {
        QFETCH(int, day);
        QFETCH(QString, name);
        QCOMPARE(LunarCalendar::dayName(day), name);
    }

    void monthNamesAndBirthdayTexts()
    {
        QCOMPARE(LunarCalendar::monthName(1, false), u"正月"_s);
        // Months 11 and 12 use their own names, and a leap month gets 闰 in front.
        QCOMPARE(LunarCalendar::monthName(11, false), u"冬月"_s);
        QCOMPARE(LunarCalendar::monthName(12, false), u"腊月"_s);
        QCOMPARE(LunarCalendar::monthName(2, true), u"闰二月"_s);
        // Birthday text drops the 农历 and the spaces of the label but keeps 闰 for a leap month.
        QCOMPARE(LunarCalendar::birthdayText(LunarCalendar::fromCivil(QDate(2023, 4, 5))), u"闰2月15日"_s);
        QCOMPARE(LunarCalendar::birthdayText(LunarCalendar::fromCivil(QDate(2021, 2, 11))), u"12月30日"_s);
    }

    void birthdays_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("birthday");
        // 腊月三十 falls on 廿九 when 腊月 has 29 days, and only then
        QTest::newRow("30th in a month of 29") << QDate(2021, 2, 11) << QDate(2025, 1, 28) << true;
        QTest::newRow("30th, not the 28th") << QDate(2021, 2, 11) << QDate(2025, 1, 27) << false;
        // A birthday on the 29th also falls on that 廿九.
        QTest::newRow("29th in a month of 29") << QDate(2020, 1, 23) << QDate(2025, 1, 28) << true;
        // 闰四月初一 of 2020: 四月初一 in 2023, which has no 闰四月
        QTest::newRow("leap born, year without") << QDate(2020, 5, 23) << QDate(2023, 5, 19) << true;
        QTest::newRow("leap born, its own day") << QDate(2020, 5, 23) << QDate(2020, 5, 23) << true;
        // In a year that has the leap month, the birthday of a leap-born child falls in the leap
        // month only.
        QTest::newRow("leap born, ordinary month of a leap year") << QDate(2020, 5, 23) << QDate(2020, 4, 23) << false;
        // 闰二月初六 of 2023 falls on 二月初六 in 2024; 二月初六 of 2023 keeps to the ordinary month
        QTest::newRow("leap born, next year") << QDate(2023, 3, 27) << QDate(2024, 3, 15) << true;
        QTest::newRow("ordinary born, the leap month") << QDate(2023, 2, 25) << QDate(2023, 3, 27) << false;
        QTest::newRow("ordinary born, ordinary month") << QDate(2023, 2, 25) << QDate(2024, 3, 15) << true;
        // The day after is not the birthday.
        QTest::newRow("another day") << QDate(2023, 2, 25) << QDate(2024, 3, 16) << false;
    }
    void birthdays()
    {
        QFETCH(QDate, born);
        QFETCH(QDate, day);
        QFETCH(bool, birthday);
        // isBirthday takes the lunar birth date and a civil day.
        QCOMPARE(LunarCalendar::isBirthday(LunarCalendar::fromCivil(born), day), birthday);
    }

    // Once a lunar year: in any civil year the birthday of a leap-month child comes once.
    void onceALunarYear()
    {
        const LunarCalendar::Date birth = LunarCalendar::fromCivil(QDate(2020, 5, 23));
        int days = 0;
        // The loop covers one lunar year, from one new year's day up to, but not including, the
        // next.
        for (QDate d(2023, 1, 22); d < QDate(2024, 2, 10); d = d.addDays(1))
            days += LunarCalendar::isBirthday(birth, d) ? 1 : 0;
        QCOMPARE(days, 1);
    }
};

LUMO_TEST(TestLunarCalendar)
#include "tst_lunarcalendar.moc"
