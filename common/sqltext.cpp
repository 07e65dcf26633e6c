#include "sqltext.h"

#include <QLocale>
#include <QTime>

#include <stdexcept>

QString SqlText::quoted(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString SqlText::dateLiteral(const QDate &date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('#');
}

QString SqlText::storedDateText(const QDateTime &dateTime)
{
    if (dateTime.time() == QTime(0, 0))
        return dateTime.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString:
        return quoted(value.toString());
    case QMetaType::QDate:
        return dateLiteral(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeLiteral(value.toDateTime());
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex());
    default:
        throw std::invalid_argument(std::string("no SQL literal for a value of type ") + value.typeName());
    }
}
