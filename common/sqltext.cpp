/*
 * Turns values into SQL and Jet literal text: quoted strings with doubled quotes, #-delimited
 * dates and typed literals for QVariant values. Dates are formatted by WallClock into a stack
 * buffer, with Qt's string formatting only when that refuses. As a result, storedDateText, the
 * literal functions and ScriptLiteral share one date spelling.
 */
#include "sqltext.h"

#include "wallclock.h"

#include <QLocale>
#include <QTime>

#include <stdexcept>

QString SqlText::quoted(const QString &text)
{
    // Counting quotes first sizes the result exactly and lets quote-free text be copied in one
    // append.
    const qsizetype quotes = text.count(QLatin1Char('\''));
    QString out;
    out.reserve(text.size() + quotes + 2);
    out += QLatin1Char('\'');
    if (quotes == 0) {
        out += text;
    } else {
        for (QChar c : text) {
            if (c == QLatin1Char('\''))
                out += QLatin1Char('\'');
            out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

void SqlText::appendQuoted(QByteArray &out, QByteArrayView utf8)
{
    out += '\'';
    // Copies each run up to and including a quote, then adds one more quote: it's -> 'it''s'.
    for (qsizetype from = 0;;) {
        const qsizetype quote = utf8.indexOf('\'', from);
        if (quote < 0) {
            out.append(utf8.sliced(from));
            break;
        }
        out.append(utf8.sliced(from, quote + 1 - from));
        out += '\'';
        from = quote + 1;
    }
    out += '\'';
}

QString SqlText::dateLiteral(const QDate &date)
{
    return QLatin1Char('#') + storedDateText(date) + QLatin1Char('#');
}

// Written by hand rather than through QDate::toString, whose locale machinery costs more than the statement that
// carries the date; years without four digits take the long way.
QString SqlText::storedDateText(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    char text[WallClock::MaxTextSize];
    // Milliseconds are dropped so the text is at most 19 characters.
    const QTime seconds(time.hour(), time.minute(), time.second());
    const qsizetype size = WallClock::format(date, seconds, ' ', text);
    // format refuses an invalid date or time and years outside 0..9999; those take Qt's toString
    // instead.
    if (size == 0) {
        if (time == QTime(0, 0))
            return date.toString(QStringLiteral("yyyy-MM-dd"));
        return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    // Midnight keeps only the ten date characters.
    return QString::fromLatin1(text, time == QTime(0, 0) ? 10 : 19);
}

QString SqlText::storedDateText(const QDate &date)
{
    char text[WallClock::MaxTextSize];
    if (WallClock::format(date, QTime(0, 0), ' ', text) == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return QString::fromLatin1(text, 10);
}

QString SqlText::dateTimeLiteral(const QDateTime &dateTime)
{
    return QLatin1Char('#') + storedDateText(dateTime) + QLatin1Char('#');
}

QString SqlText::literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    // Unsigned types are read through toLongLong as well.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // 'g' with shortest digits may use exponent form, such as 1e+20, unlike numberText's fixed
        // form.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString:
        return quoted(*static_cast<const QString *>(value.constData()));
    case QMetaType::QDate:
        return dateLiteral(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeLiteral(value.toDateTime());
    case QMetaType::QByteArray:
        // Bytes become 0x followed by lowercase hex, two digits per byte.
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        // Any other type is refused rather than guessed, so callers must be ready to catch.
        throw std::invalid_argument(std::string("no SQL literal for a value of type ") + value.typeName());
    }
}
