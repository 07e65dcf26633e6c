/*
 * Converts between civil dates and ICU's Chinese calendar, and builds texts from lunar dates. Each
 * call creates a new ICU calendar whose zone is GMT. A civil day goes in as its noon in
 * milliseconds since 1970, and an instant comes back out by floor division into days. toCivil
 * checks its answer by converting back through fromCivil, and hasLeapMonth and isBirthday are
 * built on those two.
 */
#include "lunarcalendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace {
constexpr qint64 DayMillis = 86400000;
const QDate Epoch(1970, 1, 1);

// The calendar's own zone is UTC and a civil day is taken at its noon, so the workstation's zone never shifts the
// day; the calendar itself reckons new moons in China's time.
std::unique_ptr<icu::Calendar> chineseCalendar()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
    if (U_FAILURE(status))
        return nullptr;
    return calendar;
}

UDate noonOf(const QDate &date)
{
    // 1970-01-02 becomes 86400000 + 43200000 = 129600000 ms.
    return UDate(Epoch.daysTo(date) * DayMillis + DayMillis / 2);
}

QDate civilOf(UDate instant)
{
    // Floor division for instants before 1970: -1 ms gives day -1 (1969-12-31), where plain
    // division would give day 0.
    return Epoch.addDays(qint64(instant) / DayMillis - (instant < 0 && qint64(instant) % DayMillis != 0 ? 1 : 0));
}
} // namespace

LunarCalendar::Date LunarCalendar::fromCivil(const QDate &date)
{
    Date result;
    const auto calendar = chineseCalendar();
    if (!date.isValid() || !calendar)
        return result;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(noonOf(date), status);
    // The extended year keeps counting on, where UCAL_YEAR restarts within each 60-year cycle.
    result.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // UCAL_MONTH counts from 0, so 1 is added to give 1 … 12.
    result.month = calendar->get(UCAL_MONTH, status) + 1;
    result.day = calendar->get(UCAL_DATE, status);
    result.leap = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    result.daysInMonth = calendar->getActualMaximum(UCAL_DATE, status);
    // A failure in any of the gets above leaves status failed and gives an invalid Date.
    return U_FAILURE(status) ? Date() : result;
}

QDate LunarCalendar::toCivil(int year, int month, bool leap, int day)
{
    const auto calendar = chineseCalendar();
    // Months outside 1 … 12 and days outside 1 … 30 are rejected before the calendar is asked.
    if (!calendar || month < 1 || month > 12 || day < 1 || day > 30)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // Clearing first keeps any field left over from the creation time out of the date being set.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month - 1);
    calendar->set(UCAL_IS_LEAP_MONTH, leap ? 1 : 0);
    calendar->set(UCAL_DATE, 1);
    // Noon, so that civilOf lands on the intended civil day.
    calendar->set(UCAL_HOUR_OF_DAY, 12);
    const UDate first = calendar->getTime(status);
    if (U_FAILURE(status))
        return {};
    const QDate start = civilOf(first);
    // the lenient calendar moves a missing leap month or day on; such a date is not there
    const Date check = fromCivil(start.addDays(day - 1));
    // The round trip must give back every part, or the lunar date does not exist.
    if (check.year != year || check.month != month || check.leap != leap || check.day != day)
        return {};
    return start.addDays(day - 1);
}

bool LunarCalendar::hasLeapMonth(int year, int month)
{
    // A year has that leap month exactly when the leap month's 1st converts.
    return toCivil(year, month, true, 1).isValid();
}

QString LunarCalendar::label(const QDate &date)
{
    const Date lunar = fromCivil(date);
    if (!lunar.isValid())
        return {};
    return QString::asprintf(lunar.leap ? "农历闰 %d 月 %d 日" : "农历 %d 月 %d 日", lunar.month, lunar.day);
}

QString LunarCalendar::dayName(int day)
{
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (day < 1 || day > 30)
        return {};
    // Day 3 gives 初三.
    if (day <= 10)
        return QStringLiteral("初") + digits.at(day - 1);
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    const QString tens = day < 20 ? QStringLiteral("十") : QStringLiteral("廿");
    // Day 15 gives 十五, and 21 gives 廿一.
    return tens + digits.at(day % 10 - 1);
}

QString LunarCalendar::monthName(int month, bool leap)
{
    static const QStringList names{QStringLiteral("正"), QStringLiteral("二"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                   QStringLiteral("七"), QStringLiteral("八"), QStringLiteral("九"),
                                   QStringLiteral("十"), QStringLiteral("冬"), QStringLiteral("腊")};
    if (month < 1 || month > 12)
        return {};
    // Month 11 is 冬月 and month 12 is 腊月.
    return (leap ? QStringLiteral("闰") : QString()) + names.at(month - 1) + QStringLiteral("月");
}

QString LunarCalendar::birthdayText(const Date &birth)
{
    if (!birth.isValid())
        return {};
    return (birth.leap ? QStringLiteral("闰") : QString()) + QStringLiteral("%1月%2日").arg(birth.month).arg(birth.day);
}

bool LunarCalendar::isBirthday(const Date &birth, const QDate &day)
{
    if (!birth.isValid())
        return false;
    const Date lunar = fromCivil(day);
    if (!lunar.isValid() || lunar.month != birth.month)
        return false;
    // Someone born in 闰4月 matches the leap 4th month in years that have one, and the ordinary 4th
    // month in all other years.
    const bool wantLeap = birth.leap && hasLeapMonth(lunar.year, birth.month);
    if (lunar.leap != wantLeap)
        return false;
    // A 30th birthday falls on the 29th in a month of 29 days.
    return lunar.day == std::min(birth.day, lunar.daysInMonth);
}
