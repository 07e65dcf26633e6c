/*
 * Converts one field value between QVariant and a whole QCborValue tree, with the same rules as
 * RowStream's streaming writer and reader. Invalid values become null, integers are widened to
 * qint64 and narrowed back to int when they fit, and dates and date-times become tag-0 wall-clock
 * text. Lists are converted element by element through encodeList and decodeList. Both decode
 * paths send date-time text back through RowStream::wallClockValue.
 */
#include "valuecodec.h"

#include "protocol.h"
#include "remoteerror.h"
#include "rowstream.h"
#include "wallclock.h"

#include <QCborArray>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <limits>

namespace {
QCborValue wallClockText(QDate date, QTime time)
{
    char text[WallClock::MaxTextSize];
    // A result of 0 means the date cannot be written, and it is refused as a Protocol error;
    // otherwise the Latin-1 text is wrapped in tag 0.
    const qsizetype size = WallClock::format(date, time, 'T', text);
    if (size == 0)
        throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("The date %1 cannot cross the wire").arg(date.toString()));
    return QCborValue(QCborKnownTags::DateTimeString, QString::fromLatin1(text, size));
}
}

QCborValue ValueCodec::encode(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QCborValue(QCborValue::Null);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QCborValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Unsigned values above qint64's maximum throw instead of wrapping to a negative number.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("Integer %1 is too large for the wire").arg(number));
        return QCborValue(qint64(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QCborValue(value.toDouble());
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    case QMetaType::QDate:
        // An invalid date is sent as null; a valid one is sent as that day at 00:00 wall clock.
        if (!value.toDate().isValid())
            return QCborValue(QCborValue::Null);
        return wallClockText(value.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return QCborValue(QCborValue::Null);
        // no zone suffix: the wall clock is the value
        return wallClockText(dateTime.date(), dateTime.time());
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return encodeList(value.toList());
    default:
        throw RemoteError(RemoteError::Kind::Protocol,
                          QStringLiteral("A value of type %1 cannot cross the wire").arg(QLatin1String(value.typeName())));
    }
}

QVariant ValueCodec::decode(const QCborValue &value, FieldType type)
{
    switch (value.type()) {
    case QCborValue::Null:
    case QCborValue::Undefined:
        return QVariant();
    case QCborValue::False:
    case QCborValue::True:
        return QVariant(value.toBool());
    case QCborValue::Integer: {
        const qint64 number = value.toInteger();
        // An int when the integer fits, else a qlonglong, matching the stream reader; e.g.
        // 2147483648 gives a qlonglong.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return QVariant(int(number));
        return QVariant(qlonglong(number));
    }
    case QCborValue::Double:
        return QVariant(value.toDouble());
    case QCborValue::String:
        return QVariant(value.toString());
    case QCborValue::ByteArray:
        return QVariant(value.toByteArray());
    case QCborValue::DateTime:
        // Qt has already recognised tag 0 here; its text is parsed again so that the wall clock,
        // not Qt's instant, is the value, and a Date field gives a QDate.
        return RowStream::wallClockValue(value.taggedValue().toString().toLatin1(), type);
    case QCborValue::Array:
        return QVariant(decodeList(value));
    default:
        // Qt leaves a date-time it cannot place in the local zone as a plain tag, text and all
        if (value.isTag() && value.tag() == QCborTag(QCborKnownTags::DateTimeString) && value.taggedValue().isString())
            return RowStream::wallClockValue(value.taggedValue().toString().toLatin1(), type);
        Protocol::malformed(QStringLiteral("a value of CBOR type %1 is not a field value").arg(int(value.type())));
    }
}

QCborArray ValueCodec::encodeList(const QVariantList &values)
{
    QCborArray array;
    for (const QVariant &value : values)
        array.append(encode(value));
    return array;
}

QVariantList ValueCodec::decodeList(const QCborValue &array)
{
    // decodeList is also called directly, so the array check lives here rather than in decode.
    if (!array.isArray())
        Protocol::malformed(QStringLiteral("a value list must be an array"));
    QVariantList values;
    const QCborArray items = array.toArray();
    values.reserve(items.size());
    for (const QCborValue &item : items)
        values.append(decode(item, FieldType::DateTime));
    return values;
}
