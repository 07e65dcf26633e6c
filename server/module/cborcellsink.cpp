/*
 * Writes query cells straight into a byte array as CBOR, bypassing QCborStreamWriter for the
 * common kinds. The constructor grows out ahead of time, and m_size marks the end of the real
 * data. room reserves bytes past that end, growing the array when needed, and the destructor trims
 * out back to m_size, so out holds padding until the sink is gone. head writes the initial byte
 * and argument that every integer, string and array starts with.
 */
#include "cborcellsink.h"

#include "remoteerror.h"
#include "rowstream.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QCborStreamWriter>
#include <QtEndian>

#include <cstring>

namespace {
constexpr quint8 UnsignedMajor = 0;
constexpr quint8 NegativeMajor = 1;
constexpr quint8 BytesMajor = 2;
constexpr quint8 TextMajor = 3;
constexpr quint8 ArrayMajor = 4;
constexpr char DateTimeTag = char(0xc0);
constexpr char False = char(0xf4);
constexpr char True = char(0xf5);
constexpr char Null = char(0xf6);
constexpr char Double = char(0xfb);
}

CborCellSink::CborCellSink(QByteArray &out)
    : m_out(out)
    , m_size(out.size())
{
    // Example: an out of size 10 and capacity 0 becomes 4106 bytes long, while m_size stays 10.
    m_out.resize(qMax(m_out.capacity(), m_size + 4096));
    m_data = m_out.data();
}

CborCellSink::~CborCellSink()
{
    m_out.resize(m_size);
}

char *CborCellSink::room(qsizetype bytes)
{
    if (m_out.size() - m_size < bytes) {
        // Growth at least doubles, so repeated small puts cost amortised constant time. m_data
        // must be refreshed because the resize may move the buffer, which also invalidates any
        // pointer an earlier room returned.
        m_out.resize(qMax(2 * m_out.size(), m_size + bytes + 4096));
        m_data = m_out.data();
    }
    char *at = m_data + m_size;
    m_size += bytes;
    return at;
}

void CborCellSink::put(char byte)
{
    *room(1) = byte;
}

void CborCellSink::put(const char *bytes, qsizetype size)
{
    if (size > 0)
        std::memcpy(room(size), bytes, size_t(size));
}

void CborCellSink::head(quint8 major, quint64 argument)
{
    const char type = char(major << 5);
    // Example: argument 300 under major 0 needs the two-byte form, written as 0x19 then 0x01 0x2C,
    // three bytes in all.
    if (argument < 24) {
        put(char(type | char(argument)));
        return;
    }
    char bytes[9];
    qsizetype size;
    if (argument <= 0xff) {
        bytes[0] = char(type | 24);
        bytes[1] = char(argument);
        size = 2;
    } else if (argument <= 0xffff) {
        bytes[0] = char(type | 25);
        qToBigEndian(quint16(argument), bytes + 1);
        size = 3;
    } else if (argument <= 0xffffffffu) {
        bytes[0] = char(type | 26);
        qToBigEndian(quint32(argument), bytes + 1);
        size = 5;
    } else {
        bytes[0] = char(type | 27);
        qToBigEndian(argument, bytes + 1);
        size = 9;
    }
    put(bytes, size);
}

void CborCellSink::startRow(int columns)
{
    head(ArrayMajor, quint64(columns));
}

void CborCellSink::null()
{
    put(Null);
}

void CborCellSink::boolean(bool value)
{
    put(value ? True : False);
}

void CborCellSink::integer(qint64 value)
{
    // Example: -1 is written as major 1 with argument 0, the single byte 0x20.
    if (value >= 0)
        head(UnsignedMajor, quint64(value));
    else
        head(NegativeMajor, ~quint64(value)); // -1 - value, without overflow at the smallest value
}

void CborCellSink::real(double value)
{
    char bytes[9];
    bytes[0] = Double;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, bytes + 1);
    put(bytes, sizeof bytes);
}

void CborCellSink::text(QByteArrayView utf8)
{
    if (!Utf8Text::isValid(utf8)) {
        // repaired rather than sent, since the peer would refuse the packet
        const QByteArray repaired = Utf8Text::decode(utf8).toUtf8();
        // The length comes from the repaired bytes, which can differ in size from the original.
        head(TextMajor, quint64(repaired.size()));
        put(repaired.constData(), repaired.size());
        return;
    }
    head(TextMajor, quint64(utf8.size()));
    put(utf8.data(), utf8.size());
}

void CborCellSink::bytes(QByteArrayView value)
{
    head(BytesMajor, quint64(value.size()));
    put(value.data(), value.size());
}

void CborCellSink::date(QDate value)
{
    dateTime(value, QTime(0, 0));
}

void CborCellSink::dateTime(QDate date, QTime time)
{
    char text[WallClock::MaxTextSize];
    const qsizetype size = WallClock::format(date, time, 'T', text);
    // A zero size means WallClock could not format the date. The cell cannot be sent, so the whole
    // row fails as a protocol error.
    if (size == 0)
        throw RemoteError(RemoteError::Kind::Protocol,
                          QStringLiteral("The date %1 cannot cross the wire").arg(date.toString()));
    put(DateTimeTag);
    head(TextMajor, quint64(size));
    put(text, size);
}

void CborCellSink::value(const QVariant &value)
{
    // a writer of its own: one on m_out would not know of the bytes appended behind its back
    QByteArray encoded;
    QCborStreamWriter writer(&encoded);
    RowStream::writeValue(writer, value);
    put(encoded.constData(), encoded.size());
}
