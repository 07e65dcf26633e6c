/*
 * Converts QVariant values between the forms field types keep and the types callers ask for, and
 * compares them. coerce dispatches on the field type to the to* readers. Those readers accept
 * null, numbers, booleans and trimmed text, and throw DatasetError through notA when a value
 * cannot be read. same and compare put numbers of any width on one scale and dates with date-times
 * on one timeline. toText is the textual form shared by coerce, compare and the formatters.
 */
#include "fieldvalue.h"

#include "dataseterror.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
// Char, SChar and UChar count as numbers, so such a value converts and compares by its code.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Integral means a number that is neither Double nor Float; such values compare through toLongLong
// without passing through double.
bool isIntegral(const QVariant &value)
{
    return isNumber(value) && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float;
}

bool isDateValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime;
}

// Null or text of only whitespace; coerce turns both into null for non-text types.
bool blank(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

QString numberText(double value)
{
    // The C locale gives a dot decimal point and no grouping whatever the system locale.
    // FloatingPointShortest gives the fewest digits that read back to the same double, so 0.1
    // prints as "0.1".
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

[[noreturn]] void notA(const QVariant &value, const char *what)
{
    throw DatasetError(QStringLiteral("'%1' is not a valid %2 value").arg(value.toString(), QLatin1String(what)));
}

// Values within int's range become int and wider ones qlonglong, so 5 stays int and 3000000000
// becomes qlonglong.
QVariant integerValue(qint64 number)
{
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return QVariant(int(number));
    return QVariant(qlonglong(number));
}

QDateTime parsedDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first valid parse wins; the T forms read ISO-style
    // text with or without milliseconds.
    for (const char *format :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime dateTime = QDateTime::fromString(t, QLatin1String(format));
        if (dateTime.isValid())
            return dateTime;
    }
    // Date-only text becomes the start of that day.
    const QDate date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date.startOfDay();
    return QDateTime();
}

QDateTime asDateTime(const QVariant &value)
{
    // A QDate becomes the start of its day, so it can be compared with a QDateTime.
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    return value.toDateTime();
}
}

QVariant FieldValue::coerce(const QVariant &value, FieldType type)
{
    // Null stays null for every type, text included.
    if (value.isNull())
        return QVariant();
    // Text fields take the textual form before the blank test, so empty text stays an empty string
    // for them alone.
    if (FieldTypes::isText(type))
        return QVariant(toText(value, type));
    if (blank(value))
        return QVariant();
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoNumber:
        // toInteger rounds fractions, so a double 2.5 becomes 3, and text such as "2.5" throws.
        return integerValue(toInteger(value));
    case FieldType::Float:
    case FieldType::Decimal:
        return QVariant(toFloat(value));
    case FieldType::Boolean:
        return QVariant(toBoolean(value));
    case FieldType::Date: {
        const QDateTime dateTime = toDateTime(value);
        // A Date field drops the time of day. Only an invalid date value reaches the null branch,
        // because unreadable text has already thrown in toDateTime.
        return dateTime.isValid() ? QVariant(dateTime.date()) : QVariant();
    }
    case FieldType::DateTime: {
        const QDateTime dateTime = toDateTime(value);
        return dateTime.isValid() ? QVariant(dateTime) : QVariant();
    }
    case FieldType::Blob:
        return QVariant(toBytes(value));
    default:
        // Any other type keeps the value as given.
        return value;
    }
}

QString FieldValue::toText(const QVariant &value, FieldType type)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // In a Date field, or at exactly midnight, a date-time prints as its date only.
        if (type == FieldType::Date || dateTime.time() == QTime(0, 0))
            return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        // Bytes are read as UTF-8, the reverse of what toBytes does with a string.
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

qint64 FieldValue::toInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (isIntegral(value))
        return value.toLongLong();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Doubles beyond about ±9.2e18 cannot be held in qint64 and are refused, as are NaN and
        // infinity.
        if (!std::isfinite(number) || std::fabs(number) > 9.2e18)
            notA(value, "integer");
        return qRound64(number);
    }
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Empty text reads as 0, like null; coerce never passes it here, since blank values have
        // already become null.
        if (text.isEmpty())
            return 0;
        bool ok = false;
        // toLongLong takes plain digits with an optional sign, so "1.5" or "1,000" throw.
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            notA(value, "integer");
        return number;
    }
    default:
        notA(value, "integer");
    }
}

double FieldValue::toFloat(const QVariant &value)
{
    if (value.isNull())
        return 0;
    if (isNumber(value))
        return value.toDouble();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        // display texts with group separators are the editors' to read, through the field's format
        QLocale c = QLocale::c();
        // With group separators rejected, "1,234.5" throws here while "1234.5" reads.
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double number = c.toDouble(text, &ok);
        if (!ok)
            notA(value, "floating point");
        return number;
    }
    default:
        notA(value, "floating point");
    }
}

QDateTime FieldValue::toDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (isDateValue(value))
        return asDateTime(value);
    if (value.typeId() == QMetaType::QString) {
        if (value.toString().trimmed().isEmpty())
            return QDateTime();
        // Text matching none of parsedDateTime's formats throws rather than giving an invalid
        // value.
        const QDateTime dateTime = parsedDateTime(value.toString());
        if (!dateTime.isValid())
            notA(value, "date and time");
        return dateTime;
    }
    notA(value, "date and time");
}

bool FieldValue::toBoolean(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any nonzero number is true, including 0.5.
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        for (const char *yes : {"true", "t", "yes", "y", "1"}) {
            if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return true;
        }
        // The empty entry catches whitespace-only text, since the text was trimmed first.
        for (const char *no : {"false", "f", "no", "n", "0", ""}) {
            if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
                return false;
        }
    }
    // Reached by text outside both lists, such as "maybe", and by every other type.
    notA(value, "boolean");
}

QByteArray FieldValue::toBytes(const QVariant &value)
{
    if (value.isNull())
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.typeId() == QMetaType::QString)
        return value.toString().toUtf8();
    notA(value, "binary");
}

bool FieldValue::same(const QVariant &a, const QVariant &b)
{
    // Null equals only null.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (isNumber(a) && isNumber(b)) {
        // Two integral values are compared as 64-bit integers, so large ones keep their precision.
        if (isIntegral(a) && isIntegral(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    if (isDateValue(a) && isDateValue(b))
        return a.typeId() == b.typeId() && asDateTime(a) == asDateTime(b);
    // Every other pair needs the same type, so the int 1 and the text "1" differ.
    return a.typeId() == b.typeId() && a == b;
}

int FieldValue::compare(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    if (isNumber(a) && isNumber(b)) {
        if (isIntegral(a) && isIntegral(b)) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateValue(a) && isDateValue(b)) {
        const QDateTime x = asDateTime(a), y = asDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // false sorts before true.
    if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
        return int(a.toBool()) - int(b.toBool());
    // Everything else, including mixed pairs such as a number against text, compares through its
    // text, case-sensitively by UTF-16 code unit.
    const QString x = toText(a, FieldType::Text), y = toText(b, FieldType::Text);
    const int c = x.compare(y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
