#pragma once
// The Chinese lunar calendar of a civil date (ICU's Chinese calendar, reckoned in China's time as the almanacs
// are, so the answer is the same in every time zone), its texts, and the lunar birthday rule of the reminders.
#include <QDate>
#include <QString>

class LunarCalendar {
public:
    struct Date {
        int year = 0;  // the extended year of ICU's Chinese calendar (a lunar year, counted on)
        int month = 0; // 1 … 12
        int day = 0;   // 1 … 30
        bool leap = false;
        int daysInMonth = 0;
        bool isValid() const { return month > 0; }
    };

    // An invalid date gives an invalid result.
    static Date fromCivil(const QDate &date);
    // The civil date of a lunar day; invalid when that month (a leap month) or day does not exist that year.
    static QDate toCivil(int year, int month, bool leap, int day);
    static bool hasLeapMonth(int year, int month);

    // "农历 %d 月 %d 日", or "农历闰 %d 月 %d 日" in a leap month; empty for an invalid date.
    static QString label(const QDate &date);
    // 初一 … 初十, 十一 … 二十, 廿一 … 廿九, 三十.
    static QString dayName(int day);
    // 正月 … 十月, 冬月, 腊月, with 闰 before a leap month.
    static QString monthName(int month, bool leap);
    // "闰2月15日", "12月30日": a lunar birthday as the reminder list shows it.
    static QString birthdayText(const Date &birth);

    // Whether day is the civil day of the lunar birthday of someone born on birth: the same lunar month and day,
    // a 30th falling on the 29th of a month of 29 days; born in a leap month, that leap month in the years that
    // have it and the ordinary month of that number otherwise; born in an ordinary month, that month only.
    static bool isBirthday(const Date &birth, const QDate &day);
};
