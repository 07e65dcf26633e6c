/*
 * Packs a row of field values into one byte array and reads values back out of it. The layout is a
 * two-byte count in host byte order, one tag byte per value, then the payloads in value order;
 * null and booleans carry no payload. Builder writes the array piece by piece, setting tag bytes
 * in place while payloads are appended. pack is a Builder fed from a list. Reading one value walks
 * the payloads of every earlier value through skip, while unpack walks the row once.
 */
#include "packedrow.h"

#include "dataseterror.h"
#include "utf8text.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstring>
#include <limits>

namespace {
// These numbers are the tag bytes written into rows; the Builder presets every tag to Null, so
// values never added read back as null.
enum Tag : quint8 { Null, False, True, Int32, Int64, Double, Date, DateTime, Latin1, Utf16, Bytes };

// The header is the quint16 count of values.
constexpr int HeaderSize = 2;

template<typename T>
void put(QByteArray &out, T value)
{
    // Raw bytes in host byte order; get reads them back with memcpy, so payloads need no
    // alignment.
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

template<typename T>
T get(const char *at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

void putLength(QByteArray &out, quint64 length)
{
    // Lengths take seven bits per byte, low bits first, and a set high bit means another byte
    // follows: 300 is written as 0xAC 0x02.
    while (length >= 0x80) {
        out.append(char(quint8(length) | 0x80));
        length >>= 7;
    }
    out.append(char(length));
}

// at is moved past the length bytes, so the caller lands on the payload.
quint64 getLength(const char *&at)
{
    quint64 length = 0;
    int shift = 0;
    quint8 byte;
    do {
        byte = quint8(*at++);
        length |= quint64(byte & 0x7f) << shift;
        shift += 7;
    } while (byte & 0x80);
    return length;
}

// Only text whose every UTF-16 unit is at most 0xFF can take one byte per character.
bool isLatin1(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

quint8 packText(QByteArray &payload, const QString &text)
{
    if (isLatin1(text)) {
        // For Latin-1 the length counts characters, which here equal bytes.
        putLength(payload, quint64(text.size()));
        const qsizetype at = payload.size();
        payload.resize(at + text.size());
        char *out = payload.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
        return Latin1;
    }
    // For UTF-16 the length counts code units, and the payload is twice that many bytes.
    putLength(payload, quint64(text.size()));
    payload.append(reinterpret_cast<const char *>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
    return Utf16;
}

quint8 packOne(QByteArray &payload, const QVariant &value)
{
    if (value.isNull())
        return Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? True : False;
    // Types that fit 32 bits take four bytes; UInt goes to Int64 because its upper half does not
    // fit qint32.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        put<qint32>(payload, value.toInt());
        return Int32;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        put<qint64>(payload, value.toLongLong());
        return Int64;
    case QMetaType::ULongLong:
        // A ULongLong above qint64's maximum throws. Smaller ones are stored as Int64 and read
        // back as qlonglong.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw DatasetError(QStringLiteral("The number %1 is too large for a field").arg(value.toULongLong()));
        put<qint64>(payload, value.toLongLong());
        return Int64;
    case QMetaType::Double:
    case QMetaType::Float:
        // Float is widened and reads back as a double.
        put<double>(payload, value.toDouble());
        return Double;
    case QMetaType::QDate:
        // Invalid dates and date-times are stored as Null with no payload.
        if (!value.toDate().isValid())
            return Null;
        put<qint64>(payload, value.toDate().toJulianDay());
        return Date;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid())
            return Null;
        // Julian day plus milliseconds since midnight make the 12-byte payload skip expects. No
        // time zone is stored, and reading rebuilds local time.
        put<qint64>(payload, dateTime.date().toJulianDay());
        put<qint32>(payload, dateTime.time().msecsSinceStartOfDay());
        return DateTime;
    }
    case QMetaType::QString:
        return packText(payload, value.toString());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        putLength(payload, quint64(bytes.size()));
        payload.append(bytes);
        return Bytes;
    }
    default:
        throw DatasetError(
            QStringLiteral("A value of type %1 cannot be kept in a field").arg(QString::fromLatin1(value.typeName())));
    }
}

// Past the payload of one value.
const char *skip(quint8 tag, const char *at)
{
    // Null, False and True have no payload, so the default case leaves at where it is.
    switch (tag) {
    case Int32:
        return at + 4;
    case Int64:
    case Double:
    case Date:
        return at + 8;
    case DateTime:
        return at + 12;
    case Latin1:
    case Bytes: {
        const quint64 length = getLength(at);
        return at + length;
    }
    case Utf16: {
        const quint64 length = getLength(at);
        return at + length * sizeof(char16_t);
    }
    default:
        return at;
    }
}

// Where the payload of value index begins.
const char *payloadOf(const QByteArray &row, int index)
{
    // Payloads begin right after the tag bytes, whose number the header gives.
    const char *tags = row.constData() + HeaderSize;
    const char *at = tags + PackedRow::count(row);
    // This costs one skip per earlier value, so reading the last of n values walks n-1 payloads.
    for (int i = 0; i < index; ++i)
        at = skip(quint8(tags[i]), at);
    return at;
}

QVariant unpackOne(quint8 tag, const char *at)
{
    switch (tag) {
    case False:
        return QVariant(false);
    case True:
        return QVariant(true);
    case Int32:
        return QVariant(int(get<qint32>(at)));
    case Int64:
        return QVariant(qlonglong(get<qint64>(at)));
    case Double:
        return QVariant(get<double>(at));
    case Date:
        return QVariant(QDate::fromJulianDay(get<qint64>(at)));
    case DateTime: {
        const QDate date = QDate::fromJulianDay(get<qint64>(at));
        const QTime time = QTime::fromMSecsSinceStartOfDay(get<qint32>(at + 8));
        QDateTime local(date, time);
        // a reading the local zone skips stays the reading it was
        return QVariant(local.isValid() ? local : QDateTime(date, time, Qt::UTC));
    }
    case Latin1: {
        const quint64 length = getLength(at);
        return QVariant(QString::fromLatin1(at, qsizetype(length)));
    }
    case Utf16: {
        const quint64 length = getLength(at);
        // The string is left uninitialized and memcpy then fills exactly its length in units.
        QString text(qsizetype(length), Qt::Uninitialized);
        std::memcpy(text.data(), at, length * sizeof(char16_t));
        return QVariant(text);
    }
    case Bytes: {
        const quint64 length = getLength(at);
        return QVariant(QByteArray(at, qsizetype(length)));
    }
    default:
        // Null and any unknown tag read as null.
        return QVariant();
    }
}
}

QByteArray PackedRow::pack(const QVariantList &values)
{
    // The size is clamped to int; the Builder itself refuses more than 65535 values.
    Builder row(int(qMin<qsizetype>(values.size(), std::numeric_limits<int>::max())));
    for (const QVariant &value : values)
        row.add(value);
    return row.finish();
}

// Tags in place (null until set), payloads appended behind them; one buffer, trimmed at the end.
PackedRow::Builder::Builder(int width) : m_width(width)
{
    // The count must fit the quint16 header, so a row holds 65535 values at most.
    if (width > std::numeric_limits<quint16>::max())
        throw DatasetError(QStringLiteral("A record of %1 fields is too wide").arg(width));
    // Reserves nine bytes per value, a tag plus an eight-byte payload, so typical rows append
    // without reallocating.
    m_row.reserve(HeaderSize + width * 9);
    m_row.resize(HeaderSize + width);
    const quint16 count = quint16(width);
    std::memcpy(m_row.data(), &count, HeaderSize);
    // Every tag starts as Null, which is why addNull only has to move on.
    std::memset(m_row.data() + HeaderSize, Null, std::size_t(width));
}

void PackedRow::Builder::claim()
{
    // m_next counts the values claimed so far, so a fourth add into a Builder(3) throws.
    if (m_next >= m_width)
        throw DatasetError(QStringLiteral("More values than the %1 fields of a record").arg(m_width));
}

void PackedRow::Builder::tag(quint8 tag)
{
    // The tag region is fixed right after the header; only this and addNull advance m_next.
    m_row.data()[HeaderSize + m_next++] = char(tag);
}

void PackedRow::Builder::add(const QVariant &value)
{
    claim();
    tag(packOne(m_row, value));
}

void PackedRow::Builder::addNull()
{
    claim();
    ++m_next;
}

void PackedRow::Builder::addBool(bool value)
{
    claim();
    tag(value ? True : False);
}

void PackedRow::Builder::addInteger(qint64 value)
{
    claim();
    // The same split as an int or qlonglong QVariant gets through packOne.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
        put<qint32>(m_row, qint32(value));
        tag(Int32);
    } else {
        put<qint64>(m_row, value);
        tag(Int64);
    }
}

void PackedRow::Builder::addDouble(double value)
{
    claim();
    put<double>(m_row, value);
    tag(Double);
}

void PackedRow::Builder::addUtf8(QByteArrayView utf8)
{
    claim();
    // ASCII, most of a wide table's texts, is its own Latin-1
    for (const char c : utf8) {
        if (quint8(c) >= 0x80) {
            tag(packText(m_row, Utf8Text::decode(utf8)));
            return;
        }
    }
    putLength(m_row, quint64(utf8.size()));
    m_row.append(utf8.data(), utf8.size());
    tag(Latin1);
}

QByteArray PackedRow::Builder::finish()
{
    // squeeze drops the capacity reserved in the constructor; moving m_row out leaves the builder
    // spent.
    m_row.squeeze();
    return std::move(m_row);
}

int PackedRow::count(const QByteArray &row)
{
    // An array too short for a header counts as an empty row.
    if (row.size() < HeaderSize)
        return 0;
    return get<quint16>(row.constData());
}

QVariant PackedRow::value(const QByteArray &row, int index)
{
    // An index out of range reads as null.
    if (index < 0 || index >= count(row))
        return QVariant();
    const quint8 tag = quint8(row.constData()[HeaderSize + index]);
    if (tag == Null)
        return QVariant();
    return unpackOne(tag, payloadOf(row, index));
}

QVariantList PackedRow::unpack(const QByteArray &row)
{
    const int n = count(row);
    QVariantList values;
    values.reserve(n);
    const char *tags = row.constData() + HeaderSize;
    const char *at = tags + n;
    for (int i = 0; i < n; ++i) {
        const quint8 tag = quint8(tags[i]);
        values.append(unpackOne(tag, at));
        // Skipping right after unpacking keeps the walk over the row to one pass.
        at = skip(tag, at);
    }
    return values;
}

double PackedRow::number(const QByteArray &row, int index)
{
    if (index < 0 || index >= count(row))
        return 0;
    const quint8 tag = quint8(row.constData()[HeaderSize + index]);
    switch (tag) {
    case Int32:
        return get<qint32>(payloadOf(row, index));
    case Int64:
        return double(get<qint64>(payloadOf(row, index)));
    case Double:
        return get<double>(payloadOf(row, index));
    // True reads as 1; False, null, text, dates and bytes read as 0.
    case True:
        return 1;
    default:
        return 0;
    }
}
