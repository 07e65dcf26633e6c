/*
 * Writes one Values(...) entry straight onto a UTF-8 buffer, choosing per call between a quick
 * spelling and TableScript::valueText. Each typed entry point writes directly only when the column
 * type last given to setType usually holds that kind. Any other pairing goes through general,
 * which converts by way of valueText, so both ways give the same bytes. So do invalid UTF-8, text
 * with a line break and a date that WallClock::format refuses. The type is state shared across
 * calls, so setType must come before each column's value.
 */
#include "scriptliteral.h"

#include "sqltext.h"
#include "tablescript.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QDateTime>
#include <QLocale>

#include <climits>
#include <cmath>

namespace {
// The QVariant an engine's cursor gives for an integer cell.
QVariant integerVariant(qint64 value)
{
    // Matches the cursor's typing: 5 becomes an int QVariant, 3000000000 a qlonglong, so valueText
    // sees the same type either way.
    return (value >= INT_MIN && value <= INT_MAX) ? QVariant(int(value)) : QVariant(qlonglong(value));
}

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}

// Kinds whose text valueText trims of blanks and control characters before quoting it.
bool trimsText(FieldType type)
{
    return type == FieldType::Text || type == FieldType::FixedText || isDateType(type);
}

bool hasLineBreak(QByteArrayView utf8)
{
    return utf8.contains('\r') || utf8.contains('\n');
}

// Bytes up to 0x20 are whole characters in UTF-8, the same ones valueText trims.
QByteArrayView trimmedBlanks(QByteArrayView utf8)
{
    qsizetype begin = 0;
    qsizetype end = utf8.size();
    while (begin < end && quint8(utf8.at(begin)) <= 0x20)
        ++begin;
    while (end > begin && quint8(utf8.at(end - 1)) <= 0x20)
        --end;
    // Example: " ab\t" gives begin 1 and end 3, so "ab"; an all-blank input gives an empty view.
    return utf8.sliced(begin, end - begin);
}
}

bool ScriptLiteral::takesText() const
{
    // Booleans and blobs have spellings of their own, so text for those columns must go through
    // valueText.
    return m_type != FieldType::Boolean && m_type != FieldType::Blob;
}

void ScriptLiteral::null()
{
    m_out += "Null";
}

void ScriptLiteral::boolean(bool value)
{
    if (m_type != FieldType::Boolean)
        return general(QVariant(value));
    m_out += value ? "True" : "False";
}

void ScriptLiteral::integer(qint64 value)
{
    switch (m_type) {
    case FieldType::Boolean:
        // Any nonzero integer counts as true, as QVariant::toBool would have it in valueText.
        m_out += value != 0 ? "True" : "False";
        return;
    case FieldType::Blob:
        return general(integerVariant(value));
    case FieldType::Text:
    case FieldType::FixedText:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        // Text and date columns quote the digits, as textLiteral quotes the number's string: 42
        // becomes '42'.
        m_out += '\'';
        m_out += QByteArray::number(value);
        m_out += '\'';
        return;
    default:
        // Remaining column types take the digits bare, as numberText's toString does.
        m_out += QByteArray::number(value);
    }
}

void ScriptLiteral::real(double value)
{
    if (!FieldTypes::isNumeric(m_type))
        return general(QVariant(value));
    // Infinity and NaN become Null, matching numberText.
    if (!std::isfinite(value))
        return null();
    // Fixed notation with the shortest round-trip digits: 0.1 stays 0.1, and 1e20 is written out
    // in full without an exponent.
    m_out += QByteArray::number(value, 'f', QLocale::FloatingPointShortest);
}

void ScriptLiteral::text(QByteArrayView utf8)
{
    // Columns without a text spelling, and invalid bytes, go the general way, where decoding puts
    // U+FFFD in place of the bad bytes.
    if (!takesText() || !Utf8Text::isValid(utf8))
        return general(Utf8Text::decode(utf8));
    const QByteArrayView shown = trimsText(m_type) ? trimmedBlanks(utf8) : utf8;
    // A line break needs the Chr() terms that only textLiteral builds; testing after the trim lets
    // a break at either end, which trimming removes, still take the quick way.
    if (hasLineBreak(shown))
        return general(Utf8Text::decode(utf8));
    SqlText::appendQuoted(m_out, shown);
}

void ScriptLiteral::bytes(QByteArrayView value)
{
    if (m_type != FieldType::Blob)
        return general(value.toByteArray());
    m_out += "0x";
    m_out += value.toByteArray().toHex();
}

void ScriptLiteral::date(QDate value)
{
    char text[WallClock::MaxTextSize];
    if (!isDateType(m_type) || WallClock::format(value, QTime(0, 0), ' ', text) == 0)
        return general(value);
    // Only the first ten characters, the date part, are quoted, as storedDateText writes a QDate.
    SqlText::appendQuoted(m_out, QByteArrayView(text, 10));
}

void ScriptLiteral::dateTime(QDate date, QTime time)
{
    char text[WallClock::MaxTextSize];
    // stored to the second, as SqlText::storedDateText writes it
    if (!isDateType(m_type) || !time.isValid()
        || WallClock::format(date, QTime(time.hour(), time.minute(), time.second()), ' ', text) == 0)
        return general(WallClock::dateTime(date, time));
    // Midnight keeps the 10-character date alone, any other time the 19-character date and time;
    // milliseconds were dropped above.
    SqlText::appendQuoted(m_out, QByteArrayView(text, time == QTime(0, 0) ? 10 : 19));
}

void ScriptLiteral::value(const QVariant &value)
{
    if (value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return integer(value.toLongLong());
    case QMetaType::Double:
        return real(value.toDouble());
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QByteArray:
        return bytes(*static_cast<const QByteArray *>(value.constData()));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A date-time for a column that is not a date, or an invalid one, goes through valueText
        // as it is.
        if (!isDateType(m_type) || !dateTime.isValid())
            return general(value);
        return this->dateTime(dateTime.date(), dateTime.time());
    }
    case QMetaType::QString: {
        if (!takesText())
            return general(value);
        // The same trim and line-break test as text(), on the string's UTF-8, so both entry points
        // agree.
        const QByteArray utf8 = static_cast<const QString *>(value.constData())->toUtf8();
        const QByteArrayView shown = trimsText(m_type) ? trimmedBlanks(utf8) : QByteArrayView(utf8);
        if (hasLineBreak(shown))
            return general(value);
        return SqlText::appendQuoted(m_out, shown);
    }
    default:
        return general(value);
    }
}

void ScriptLiteral::general(const QVariant &value)
{
    // The slow way: valueText builds a QString, which is converted to UTF-8 here.
    m_out += TableScript::valueText(value, m_type).toUtf8();
}
