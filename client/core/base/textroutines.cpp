/*
 * Implements the TextRoutines names, handing numeric text to NumberFormat. Two helpers decide how
 * a QVariant is read: numberOf turns numeric types, bools and numeric text into a double, and
 * isWholeNumber picks integer types so they can skip the double path and keep their exact value.
 */
#include "textroutines.h"

#include "numberformat.h"

#include <cmath>
#include <optional>

namespace {
std::optional<double> numberOf(const QVariant &value)
{
    // Invalid and null variants give nothing, which the callers turn into 0 or "0".
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    case QMetaType::Bool:
        // A bool counts as a number: true gives 1, so VariantToInt64 returns 1 and VariantToText
        // formats 1.0.
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        // Trimmed text is parsed with no pattern, so grouping commas and a leading minus are
        // accepted.
        return NumberFormat::parse(text);
    }
    default:
        return std::nullopt;
    }
}

bool isWholeNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}
}

QString TextRoutines::ChineseDigit(const QString &digit)
{
    static const QString digits = QStringLiteral("一二三四五六七八九");
    // Only a single character '1' to '9' maps by offset: "3" gives index 2, "三"; " 3" or "03" fall
    // through to "0".
    if (digit.size() == 1 && digit.at(0) >= QLatin1Char('1') && digit.at(0) <= QLatin1Char('9'))
        return QString(digits.at(digit.at(0).unicode() - '1'));
    // ten audit levels are allowed, and the tenth is named like the others
    if (digit == QLatin1String("10"))
        return QStringLiteral("十");
    return QStringLiteral("0");
}

QString TextRoutines::ZeroPad(int width, qint64 number)
{
    // The magnitude is taken as unsigned so the minimum qint64 negates without overflow;
    // ZeroPad(5, -42) gives "-0042", the sign counting toward width.
    const QString digits = QString::number(number < 0 ? -quint64(number) : quint64(number));
    const QString sign = number < 0 ? QStringLiteral("-") : QString();
    const int zeros = width - int(sign.size() + digits.size());
    return sign + QString(std::max(zeros, 0), QLatin1Char('0')) + digits;
}

QStringList TextRoutines::SplitText(const QString &text, const QString &separator)
{
    if (text.isEmpty() || separator.isEmpty())
        return {};
    QStringList pieces = text.split(separator);
    // split keeps empty pieces, so "a,,b," gives a, "", b, "" and only that final empty one is
    // dropped.
    if (pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

bool TextRoutines::IsZeroText(const QString &text)
{
    return NumberFormat::isZeroText(text);
}

double TextRoutines::TextToFloat(const QString &text)
{
    return NumberFormat::textToFloat(text);
}

qint64 TextRoutines::VariantToInt64(const QVariant &value)
{
    // Integer types other than ULongLong convert exactly; ULongLong goes through the double path,
    // so values past the qint64 range give 0 instead of wrapping.
    if (isWholeNumber(value) && value.metaType().id() != QMetaType::ULongLong)
        return value.toLongLong();
    const std::optional<double> number = numberOf(value);
    if (!number || !std::isfinite(*number))
        return 0;
    const double rounded = std::round(*number); // half away from zero
    // 2^63 itself does not fit
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return 0;
    return qint64(rounded);
}

QString TextRoutines::VariantToText(const QVariant &value)
{
    // Whole-number types keep their exact digits, even beyond the 2^53 a double holds exactly.
    if (isWholeNumber(value))
        return value.toString();
    const std::optional<double> number = numberOf(value);
    // Infinity and NaN also give "0".
    if (!number || !std::isfinite(*number))
        return QStringLiteral("0");
    return NumberFormat::format(*number, QString());
}

QString TextRoutines::StripCR(const QString &text)
{
    return QString(text).remove(QLatin1Char('\r'));
}
