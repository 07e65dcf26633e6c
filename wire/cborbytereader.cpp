/*
 * Reads CBOR heads, strings, integers and field values straight from a byte pointer, and throws
 * Declined on anything outside the definite, plain forms it handles. argument decodes a head's
 * value from its low five bits; container, string, integer and boolean first take the initial byte
 * and check it, and the first three read the rest through argument. Both cell overloads dispatch
 * on the peeked major type: one fills a QVariant, the other hands common values straight to a
 * RowSink and sends the rest through the QVariant path.
 */
#include "cborbytereader.h"

#include "remoteerror.h"
#include "rowsink.h"
#include "rowstream.h"
#include "utf8text.h"

#include <QVariant>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {
// The limits of the careful reader's own fast paths, so that both give the same values.
constexpr quint64 MaxText = 1024;
// A tag 0 date-time text longer than this is declined like any other form this reader does not
// take.
constexpr quint64 MaxDateText = 64;

// Values within int's range become int QVariants, the rest qlonglong: 3000000000 is above
// 2147483647 and stays qlonglong.
QVariant integerValue(qint64 value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return QVariant(int(value));
    return QVariant(qlonglong(value));
}

// Reads a big-endian float (size 4) or double (size 8) whose initial byte was already taken; a
// float is widened to double. Short input is declined before any byte is taken.
double realOf(CborByteReader &in, int size)
{
    if (in.left() < size)
        throw CborByteReader::Declined();
    char raw[8];
    for (int i = 0; i < size; ++i)
        raw[i] = char(in.take());
    if (size == 4) {
        float value;
        const quint32 bits = qFromBigEndian<quint32>(raw);
        std::memcpy(&value, &bits, sizeof value);
        return double(value);
    }
    double value;
    const quint64 bits = qFromBigEndian<quint64>(raw);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
}

// Low bits below 24 are the value itself; 24 to 27 announce 1, 2, 4 or 8 big-endian bytes that
// follow, so 0x19 0x01 0x00 gives 256. 28 to 31, the reserved and indefinite forms, are declined.
quint64 CborByteReader::argument(uchar initial)
{
    const uchar info = initial & 0x1f;
    if (info < 24)
        return info;
    const int size = info == 24 ? 1 : info == 25 ? 2 : info == 26 ? 4 : info == 27 ? 8 : 0;
    if (size == 0 || left() < size)
        throw Declined();
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | m_p[i];
    m_p += size;
    return value;
}

qint64 CborByteReader::container(uchar major)
{
    const uchar initial = take();
    if ((initial >> 5) != major)
        throw Declined();
    // Low bits 31 mark an indefinite container, which has no count to read.
    if ((initial & 0x1f) == 31)
        return -1;
    const quint64 count = argument(initial);
    // every item takes at least a byte: a count beyond the bytes left is no container of this message
    if (count > quint64(left()))
        throw Declined();
    return qint64(count);
}

bool CborByteReader::atBreak()
{
    if (peek() != 0xff)
        return false;
    ++m_p;
    return true;
}

// The view points into the message's own bytes, so it is valid only as long as they are.
QByteArrayView CborByteReader::string(uchar major, quint64 limit)
{
    const uchar initial = take();
    if ((initial >> 5) != major)
        throw Declined();
    const quint64 size = argument(initial);
    // Both the caller's limit and the bytes left bound the size, so the view never runs past the
    // end.
    if (size > limit || size > quint64(left()))
        throw Declined();
    const QByteArrayView text(reinterpret_cast<const char *>(m_p), qsizetype(size));
    m_p += size;
    return text;
}

QString CborByteReader::text(quint64 limit)
{
    bool valid = true;
    QString text = Utf8Text::decode(string(3, limit), &valid);
    if (!valid)
        throw Declined();
    return text;
}

// Major 0 gives the value, major 1 gives -1 - value: 0x20 is -1, and 0x38 0x63 is -99 - 1 = -100.
// Any other major type, and magnitudes above qint64's maximum, are declined.
qint64 CborByteReader::integer()
{
    const uchar initial = take();
    const quint64 value = argument(initial);
    if ((initial >> 5) > 1 || value > quint64(std::numeric_limits<qint64>::max()))
        throw Declined();
    return (initial >> 5) == 0 ? qint64(value) : -qint64(value) - 1;
}

int CborByteReader::smallInteger()
{
    const qint64 value = integer();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw Declined();
    return int(value);
}

bool CborByteReader::boolean()
{
    const uchar initial = take();
    if (initial != 0xf4 && initial != 0xf5)
        throw Declined();
    return initial == 0xf5;
}

void CborByteReader::cell(FieldType type, QVariant *cell, BadText badText)
{
    // Only peeked: integer and string take the initial byte themselves, while the tag and simple
    // cases take it below.
    const uchar initial = peek();
    switch (initial >> 5) {
    case 0:
    case 1:
        // magnitudes past qint64 become doubles in the careful reader: left to it
        *cell = integerValue(integer());
        return;
    case 2:
        *cell = QVariant(string(2, std::numeric_limits<qint64>::max()).toByteArray());
        return;
    case 3:
        // well-formed UTF-8 of any length decodes as the careful reader's long path gives it, U+FEFF put back
        *cell = QVariant(badText == BadText::Decline ? text(quint64(left())) : Utf8Text::decode(string(3, MaxText)));
        return;
    case 6: {
        if (initial != 0xc0) // tag 0, the date-time text; other tags are refused by the careful reader
            throw Declined();
        take();
        // a text that is no date-time is worded by the careful reader
        try {
            *cell = RowStream::wallClockValue(string(3, MaxDateText), type);
        } catch (const RemoteError &) {
            throw Declined();
        }
        return;
    }
    case 7:
        take();
        switch (initial) {
        case 0xf4:
            *cell = QVariant(false);
            return;
        case 0xf5:
            *cell = QVariant(true);
            return;
        // Null and undefined leave the cell as the empty QVariant it came in as.
        case 0xf6:
        case 0xf7:
            return;
        case 0xfa:
            *cell = QVariant(realOf(*this, 4));
            return;
        case 0xfb:
            *cell = QVariant(realOf(*this, 8));
            return;
        default:
            throw Declined();
        }
    default:
        throw Declined(); // value lists, maps
    }
}

// Integers, texts of at most MaxText bytes, booleans, nulls and reals reach the sink's typed calls
// without a QVariant; a longer text is declined. Byte strings, tags, value lists and maps go to
// the QVariant overload with Repair, and its Declined passes through.
void CborByteReader::cell(FieldType type, RowSink &sink)
{
    const uchar initial = peek();
    switch (initial >> 5) {
    case 0:
    case 1:
        sink.integer(integer());
        return;
    case 3:
        sink.text(string(3, MaxText));
        return;
    case 7:
        switch (initial) {
        case 0xf4:
        case 0xf5:
            take();
            sink.boolean(initial == 0xf5);
            return;
        case 0xf6:
        case 0xf7:
            take();
            sink.null();
            return;
        case 0xfa:
        case 0xfb:
            take();
            sink.real(realOf(*this, initial == 0xfa ? 4 : 8));
            return;
        default:
            throw Declined();
        }
    default: {
        QVariant value;
        cell(type, &value);
        sink.value(value);
        return;
    }
    }
}
