/*
 * Reads typed text into a field value, or refuses it with a message for the clerk. parse branches
 * on the field type. Text is only length-checked, and numbers go through NumberFormat with the
 * field's edit or display format and then integer limits. Dates and date-times take fixed
 * yyyy-MM-dd patterns, and booleans a fixed word list. refuse sets the optional error and returns
 * no value, so a caller has nothing to write on failure.
 */
#include "fieldinput.h"

#include "field.h"
#include "fieldvalue.h"
#include "numberformat.h"
#include "wallclock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <limits>

namespace {
std::optional<QVariant> refuse(QString *error, const QString &message)
{
    // error may be null when the caller wants only the verdict.
    if (error)
        *error = message;
    return std::nullopt;
}

bool isInteger(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoNumber;
}

// Date and time read apart and joined on the wall clock, so that an hour a change to summer time skips
// still reads as typed.
QDateTime readDateTime(const QString &text)
{
    // Everything before the first space is the date and the rest is the time, so text with no
    // space is all date and leaves an empty time part.
    const QString datePart = text.section(QLatin1Char(' '), 0, 0);
    const QString timePart = text.section(QLatin1Char(' '), 1).trimmed();
    const QDate date = QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QDateTime();
    // With no time part the value falls at midnight.
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, QStringLiteral("HH:mm:ss"));
        // Seconds are optional: HH:mm:ss is tried first, then HH:mm.
        if (!time.isValid())
            time = QTime::fromString(timePart, QStringLiteral("HH:mm"));
        if (!time.isValid())
            return QDateTime();
    }
    return WallClock::dateTime(date, time);
}
}

std::optional<QVariant> FieldInput::parse(const Field &field, const QString &text, QString *error)
{
    const FieldType type = field.type();
    const QString label = field.displayLabel();
    if (FieldTypes::isText(type)) {
        // Memo fields and fields of size 0 or less are never length-checked; the text is not
        // trimmed here, so spaces count toward the size.
        if (type != FieldType::Memo && field.size() > 0 && text.size() > field.size())
            return refuse(error, QStringLiteral("“%1”最多%2个字，请重新输入！").arg(label).arg(field.size()));
        return QVariant(text);
    }
    // Empty or all-space text in a non-text field gives null, not an error.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    if (FieldTypes::isNumeric(type)) {
        // The edit format wins over the display format, the same choice FieldFormatter makes when
        // it writes an editor's text, so that text reads back.
        QString pattern = field.editFormat();
        if (pattern.isEmpty())
            pattern = field.displayFormat();
        const std::optional<double> number = NumberFormat::parse(trimmed, pattern);
        // Infinity and NaN are refused with the same message as unreadable text.
        if (!number || !std::isfinite(*number))
            return refuse(error, QStringLiteral("“%1”不是有效的数字：%2").arg(label, trimmed));
        if (isInteger(type)) {
            // SmallInt is bounded by 32767 and the other integer types by int's maximum. The test
            // is on the absolute value, so SmallInt takes -32767 to 32767.
            const double limit = type == FieldType::SmallInt ? 32767.0 : double(std::numeric_limits<int>::max());
            // A value such as 2.5 fails here with the integer message, before any range test.
            if (*number != std::floor(*number))
                return refuse(error, QStringLiteral("“%1”应是整数：%2").arg(label, trimmed));
            if (std::fabs(*number) > limit)
                return refuse(error,
                              QStringLiteral("“%1”超出范围（%3至%4）：%2")
                                  .arg(label, trimmed)
                                  .arg(qint64(-limit))
                                  .arg(qint64(limit)));
            // This line is reached only within the limit, so the cast to int stays in range.
            return QVariant(int(*number));
        }
        return QVariant(*number);
    }
    if (type == FieldType::Date) {
        const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            return refuse(error, QStringLiteral("“%1”不是有效的日期（格式 yyyy-MM-dd）：%2").arg(label, trimmed));
        return QVariant(date);
    }
    if (type == FieldType::DateTime) {
        const QDateTime value = readDateTime(trimmed);
        if (!value.isValid())
            return refuse(error,
                          QStringLiteral("“%1”不是有效的时间（格式 yyyy-MM-dd HH:mm:ss）：%2").arg(label, trimmed));
        return QVariant(value);
    }
    if (type == FieldType::Boolean) {
        // Matching is case-insensitive on the trimmed text, so " TRUE " reads as true.
        static const QStringList yes = {QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("是")};
        static const QStringList no = {QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("否")};
        if (yes.contains(trimmed, Qt::CaseInsensitive))
            return QVariant(true);
        if (no.contains(trimmed, Qt::CaseInsensitive))
            return QVariant(false);
        return refuse(error, QStringLiteral("“%1”只能是“是”或“否”：%2").arg(label, trimmed));
    }
    // Any type not handled above cannot be entered as text at all.
    return refuse(error, QStringLiteral("“%1”不能以文字录入").arg(label));
}
