#pragma once
// Date ranges of bill lists and reports, counted from today. Weeks begin on Monday. Today comes from a clock
// that tests replace.
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QDateEdit;

class DateRanges {
public:
    struct Range {
        QDate from;
        QDate to;
    };
    // The workstation's default range setting ("System/SystemSet.ini", section CurrentWork).
    struct Setting {
        int itemIndex = 0; // 0 当日, 1 当月, 2 当日前, 3 时间由上月, 4 所有
        int days = 0;      // for 2
        int firstDay = 1;  // KJQJ, for 3
    };
    struct DefaultResult {
        int itemIndex = 0; // 4 means: no date filter
        Range range;
    };

    static QDate today();
    // Replaces the clock; an empty function goes back to the system date.
    static void setClock(std::function<QDate()> clock);

    // 今天, 昨天, 前天, 本周, 上周, 本月, 上月, 本年, 上年; any other name gives nothing.
    static std::optional<Range> namedRange(const QString &name);
    // The routine as forms call it: sets from and to for a known name, leaves both unchanged otherwise.
    static bool NamedRange(const QString &name, QDate &from, QDate &to);

    // Missing or unreadable keys take the defaults (index 0, 0 days, first day 1).
    static Setting readSetting();
    static DefaultResult defaultRange(const Setting &setting);
    // Sets both pickers from the workstation's setting and answers its index.
    static int DefaultRange(QDateEdit *from, QDateEdit *to);

    static QDate FirstOfYear(const QDate &date);
    static QDate FirstOfMonth(const QDate &date);
    static QDate LastOfMonth(const QDate &date);
    // That day's 23:59:59 as a Jet date literal, for "RQ <= " comparisons. Takes "YYYY-MM-DD" (month and day
    // may have one digit; a time after the date is ignored); throws std::invalid_argument for other text.
    static QString EndOfDayValue(const QString &dateText);
    // A date text as the client writes them; an invalid QDate for other text.
    static QDate dateFromText(const QString &dateText);
};
