/*
 * Formats doubles by a pattern of 0 and # placeholders, a point, commas and quoted or plain
 * literal text, and parses such text back. format reads the pattern into a Layout, then takes the
 * value's 15 significant digits as strings. It rounds half up on those digit strings, trims or
 * pads them to the layout, and adds the sign, prefix, grouping and suffix. parse removes a sign,
 * the pattern's prefix and suffix and a currency sign, accepts only digits, commas and one point,
 * and converts the rest in the C locale. isZeroText and textToFloat wrap parse and treat empty
 * text as zero.
 */
#include "numberformat.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {
const QChar CurrencySign(0xFFE5); // ￥
const QChar YenSign(0x00A5);      // ¥, what a clerk may type for it

// prefix is the literal text before the first placeholder and suffix the text after the last; the
// counts come from 0 and # on each side of the point.
struct Layout {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

Layout layoutOf(const QString &pattern)
{
    Layout layout;
    bool seenDigit = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // "#,0.00" gives grouping, one minimum integer digit, and exactly two decimals.
        if (c == u'0' || c == u'#') {
            seenDigit = true;
            layout.suffix.clear(); // text between placeholders belongs to neither end
            if (afterPoint) {
                ++layout.maxDecimals;
                // "0.0#" gives minDecimals 1 and maxDecimals 2.
                if (c == u'0')
                    layout.minDecimals = layout.maxDecimals;
            } else if (c == u'0') {
                ++layout.minIntegerDigits;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',') {
            // A comma anywhere turns grouping on; its position does not matter.
            layout.grouping = true;
        } else {
            QString literal(c);
            // Quoted text is taken whole without its quotes; a quote that is never closed takes
            // the rest of the pattern.
            if (c == u'"' || c == u'\'') {
                const qsizetype end = pattern.indexOf(c, i + 1);
                literal = pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
                i = end < 0 ? pattern.size() : end;
            }
            (seenDigit ? layout.suffix : layout.prefix) += literal;
        }
    }
    return layout;
}

// The value's decimal digits as a clerk reads them: the 15 significant digits a double holds, so that 1.005
// rounds as written rather than as its binary neighbour 1.00499999999999989.
void decimalDigits(double magnitude, QString &integerPart, QString &fraction)
{
    if (magnitude == 0) {
        integerPart = QStringLiteral("0");
        fraction.clear();
        return;
    }
    // 1234.5 gives "1.23450000000000e+03": the digits are "123450000000000", the exponent is 3 and
    // integerLength is 4, so the parts are "1234" and "50000000000".
    const QString scientific = QString::number(magnitude, 'e', 14); // d.ddddddddddddddde±XX
    const QString digits = scientific.at(0) + scientific.mid(2, 14);
    // The exponent starts at index 17, after one digit, the point, 14 digits and "e"; toInt reads
    // its sign, so "-05" gives -5.
    const int integerLength = scientific.mid(17).toInt() + 1;
    // 0.0012 has exponent -3 and integerLength -2: the integer part is empty and the fraction is
    // "00" followed by "12000…".
    if (integerLength <= 0) {
        integerPart.clear();
        fraction = QString(-integerLength, u'0') + digits;
    } else if (integerLength >= digits.size()) {
        integerPart = digits + QString(integerLength - digits.size(), u'0');
        fraction.clear();
    } else {
        integerPart = digits.left(integerLength);
        fraction = digits.mid(integerLength);
    }
}

void roundTo(int decimals, QString &integerPart, QString &fraction)
{
    if (fraction.size() <= decimals)
        return;
    // Half up on the first digit dropped: 1.005 to two decimals has fraction "00500…", and '5'
    // rounds it to "01".
    const bool up = fraction.at(decimals) >= u'5';
    fraction.truncate(decimals);
    if (!up)
        return;
    QString all = integerPart + fraction;
    qsizetype i = all.size() - 1;
    // The carry runs left through the 9s: 9.996 to two decimals gives "999", then "1000", split
    // into "10" and "00".
    for (; i >= 0 && all.at(i) == u'9'; --i)
        all[i] = u'0';
    if (i < 0)
        all.prepend(u'1');
    else
        all[i] = QChar(all.at(i).unicode() + 1);
    integerPart = all.left(all.size() - fraction.size());
    fraction = all.right(fraction.size());
}

QString grouped(const QString &digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Commas fall every three digits counted from the right, so "1234567" becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits.at(i);
    }
    return out;
}

bool isPlainNumber(const QString &text)
{
    bool digit = false;
    bool point = false;
    for (const QChar c : text) {
        // Only ASCII digits count, and a comma may only come before the point: "1,2.5" passes and
        // "1.2,5" fails.
        if (c.isDigit() && c.unicode() < 128)
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else if (c != u',' || point)
            return false;
    }
    // At least one digit is needed, so "." or "," on its own fails.
    return digit;
}
}

QString NumberFormat::format(double value, const QString &pattern)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (pattern.isEmpty())
        return value == 0 ? QStringLiteral("0") : QString::number(value, 'g', 15);

    const Layout layout = layoutOf(pattern);
    QString integerPart;
    QString fraction;
    decimalDigits(std::fabs(value), integerPart, fraction);
    roundTo(layout.maxDecimals, integerPart, fraction);

    // Trailing zeros are dropped down to minDecimals: 1.5 with "0.0#" shows "1.5", and 2 with
    // "#.##" shows "2".
    while (fraction.size() > layout.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    if (fraction.size() < layout.minDecimals)
        fraction += QString(layout.minDecimals - fraction.size(), u'0');
    qsizetype leadingZeros = 0;
    // Leading zeros are stripped and then padded back to minIntegerDigits, so 0.5 with "#.##"
    // shows ".5".
    while (leadingZeros < integerPart.size() && integerPart.at(leadingZeros) == u'0')
        ++leadingZeros;
    integerPart.remove(0, leadingZeros);
    if (integerPart.size() < layout.minIntegerDigits)
        integerPart.prepend(QString(layout.minIntegerDigits - integerPart.size(), u'0'));

    // a value that rounds to zero shows no sign
    const QString shown = integerPart + fraction;
    // -0.004 with "0.00" shows "0.00", not "-0.00".
    const bool negative = value < 0 && std::any_of(shown.begin(), shown.end(), [](QChar c) { return c != u'0'; });
    // The sign comes before the prefix: -5 with a "￥0" pattern gives "-￥5".
    QString text = negative ? QStringLiteral("-") : QString();
    text += layout.prefix;
    text += layout.grouping ? grouped(integerPart) : integerPart;
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    text += layout.suffix;
    return text;
}

std::optional<double> NumberFormat::parse(const QString &text, const QString &pattern)
{
    const Layout layout = pattern.isEmpty() ? Layout() : layoutOf(pattern);
    QString t = text.trimmed();
    bool negative = false;
    // A sign is taken at most once, either before or after the prefix and currency sign, so "-￥5"
    // and "￥-5" both parse; a second sign then fails in isPlainNumber.
    auto takeSign = [&] {
        if (!negative && (t.startsWith(u'-') || t.startsWith(u'+'))) {
            negative = t.startsWith(u'-');
            t = t.mid(1).trimmed();
        }
    };
    takeSign();
    if (!layout.prefix.isEmpty() && t.startsWith(layout.prefix))
        t = t.mid(layout.prefix.size()).trimmed();
    if (!layout.suffix.isEmpty() && t.endsWith(layout.suffix))
        t = t.chopped(layout.suffix.size()).trimmed();
    // ￥ and ¥ are accepted even when the pattern has neither.
    if (t.startsWith(CurrencySign) || t.startsWith(YenSign))
        t = t.mid(1).trimmed();
    takeSign();
    if (!isPlainNumber(t))
        return std::nullopt;
    // Commas are removed only after the check, which has already made sure none stands after the
    // point.
    t.remove(u',');
    bool ok = false;
    // The C locale always takes '.' as the decimal point, whatever the workstation's language.
    const double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

QString NumberFormat::editFormat(const QString &displayFormat)
{
    QString edit = displayFormat;
    // "#,0.00" becomes "0.00", so the edited text carries no grouping.
    edit.remove(u',');
    return edit;
}

bool NumberFormat::isZeroText(const QString &text)
{
    const QString digits = QString(text).remove(u',').trimmed();
    if (digits.isEmpty())
        return true;
    // parse gets no pattern here, so text with a prefix or suffix other than a currency sign or a
    // sign fails and does not count as zero.
    const std::optional<double> value = parse(digits);
    return value && *value == 0;
}

double NumberFormat::textToFloat(const QString &text)
{
    const QString digits = QString(text).remove(u',').trimmed();
    if (digits.isEmpty())
        return 0;
    const std::optional<double> value = parse(digits);
    // The message quotes the text as given, commas included.
    if (!value)
        throw std::invalid_argument(QStringLiteral("'%1'不是有效的数值").arg(text).toStdString());
    return *value;
}
