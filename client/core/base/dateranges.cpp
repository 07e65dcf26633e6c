/*
 * Computes date ranges from a today() that a test can replace: the named quick-pick ranges, and a
 * workstation's default range taken from the CurrentWork keys of SystemSet.ini. readSetting feeds
 * defaultRange, and DefaultRange puts that result into two date pickers. The remaining helpers
 * give the bounds of a month and a year, parse a "YYYY-MM-DD" text, and turn it into an end-of-day
 * literal through WallClock and SqlText.
 */
#include "dateranges.h"

#include "configfiles.h"
#include "sqltext.h"
#include "wallclock.h"

#include <QDateEdit>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {
// A function-local static, so the clock exists on first use; it stays empty until setClock is
// called.
std::function<QDate()> &todayClock()
{
    static std::function<QDate()> function;
    return function;
}

DateRanges::Range weekOf(const QDate &day)
{
    // A Sunday (7) steps back 6 days to its Monday; a Monday stays where it is.
    const QDate monday = day.addDays(1 - day.dayOfWeek()); // Qt: Monday is 1
    return {monday, monday.addDays(6)};
}

DateRanges::Range monthOf(const QDate &day)
{
    return {DateRanges::FirstOfMonth(day), DateRanges::LastOfMonth(day)};
}

// Day of the month, cut to the month's length.
QDate dayOfMonth(const QDate &anyDayOfMonth, int day)
{
    // Day 31 in February 2024 gives 29 February.
    return QDate(anyDayOfMonth.year(), anyDayOfMonth.month(), std::clamp(day, 1, anyDayOfMonth.daysInMonth()));
}
}

QDate DateRanges::today()
{
    return todayClock() ? todayClock()() : QDate::currentDate();
}

void DateRanges::setClock(std::function<QDate()> function)
{
    todayClock() = std::move(function);
}

std::optional<DateRanges::Range> DateRanges::namedRange(const QString &name)
{
    const QDate now = today();
    if (name == u"今天")
        return Range{now, now};
    if (name == u"昨天")
        return Range{now.addDays(-1), now.addDays(-1)};
    if (name == u"前天")
        return Range{now.addDays(-2), now.addDays(-2)};
    if (name == u"本周")
        return weekOf(now);
    if (name == u"上周")
        return weekOf(now.addDays(-7));
    if (name == u"本月")
        return monthOf(now);
    // The step back starts from the 1st, so it always lands in the month before: from 31 March it
    // gives 1 February, and the range is 1 to 29 February in 2024.
    if (name == u"上月")
        return monthOf(FirstOfMonth(now).addMonths(-1));
    if (name == u"本年")
        return Range{FirstOfYear(now), QDate(now.year(), 12, 31)};
    if (name == u"上年")
        return Range{QDate(now.year() - 1, 1, 1), QDate(now.year() - 1, 12, 31)};
    return std::nullopt;
}

bool DateRanges::NamedRange(const QString &name, QDate &from, QDate &to)
{
    const std::optional<Range> range = namedRange(name);
    if (!range)
        return false;
    from = range->from;
    to = range->to;
    return true;
}

DateRanges::Setting DateRanges::readSetting()
{
    const QString section = QStringLiteral("CurrentWork");
    Setting setting;
    setting.itemIndex = ConfigFiles::readInt(ConfigFiles::SystemSet, section, QStringLiteral("ItemIndex"), 0);
    setting.days = ConfigFiles::readInt(ConfigFiles::SystemSet, section, QStringLiteral("Day"), 0);
    setting.firstDay = ConfigFiles::readInt(ConfigFiles::SystemSet, section, QStringLiteral("KJQJ"), 1);
    return setting;
}

DateRanges::DefaultResult DateRanges::defaultRange(const Setting &setting)
{
    const QDate now = today();
    switch (setting.itemIndex) {
    case 1:
    case 4:
        // Index 4 (所有) also gets this month's dates; the index tells callers not to filter by date
        // at all.
        return {setting.itemIndex, monthOf(now)};
    case 2:
        // The range runs back by setting.days and ends today: 7 days on 10 May gives 3 May to 10
        // May, and 0 days gives today alone.
        return {2, {now.addDays(-qint64(setting.days)), now}};
    case 3: {
        // an accounting period from day KJQJ of last month to the day before day KJQJ of this month
        if (setting.firstDay <= 1)
            return {3, {FirstOfMonth(now), dayOfMonth(now, 1).addMonths(1).addDays(-1)}};
        const QDate from = dayOfMonth(FirstOfMonth(now).addMonths(-1), setting.firstDay);
        // With KJQJ 26 and today 10 May, the range is 26 April to 25 May. Only today's month
        // counts, not whether today falls before day 26. A first day past the month's end is cut
        // to its last day.
        return {3, {from, dayOfMonth(now, setting.firstDay).addDays(-1)}};
    }
    default:
        // 0, and an index no setting dialog writes
        return {0, {now, now}};
    }
}

int DateRanges::DefaultRange(QDateEdit *from, QDateEdit *to)
{
    const DefaultResult result = defaultRange(readSetting());
    // A null picker is skipped; the index is still returned.
    if (from)
        from->setDate(result.range.from);
    if (to)
        to->setDate(result.range.to);
    return result.itemIndex;
}

QDate DateRanges::FirstOfYear(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QDate DateRanges::FirstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate DateRanges::LastOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate DateRanges::dateFromText(const QString &dateText)
{
    // Accepts "2024-5-7", "2024-05-07 08:30" and "2024-05-07T08:30"; any time part is ignored.
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T].*)?$)"));
    const QRegularExpressionMatch m = form.match(dateText);
    if (!m.hasMatch())
        return QDate();
    // Parts that match the pattern but make no date, such as 2024-02-30 or month 13, give an
    // invalid QDate.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString DateRanges::EndOfDayValue(const QString &dateText)
{
    const QDate date = dateFromText(dateText);
    if (!date.isValid())
        throw std::invalid_argument(QStringLiteral("'%1' is no date").arg(dateText).toStdString());
    return SqlText::dateTimeLiteral(WallClock::dateTime(date, QTime(23, 59, 59)));
}
