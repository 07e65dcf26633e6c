/*
 * Encodes CBOR items by writing bytes straight into a QByteArray that is grown ahead of need;
 * m_size counts the bytes written, and the destructor cuts the array back to it. Each item gets
 * its space from room, head writes the shortest head, and the typed methods build on both. Texts
 * are measured with utf8Size and then encoded in place. Texts with lone surrogates, malformed
 * UTF-8 and the less common variant types go through Qt's encoder or RowStream::writeValue
 * instead.
 */
#include "cborbytewriter.h"

#include "remoteerror.h"
#include "rowstream.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QCborStreamWriter>
#include <QDateTime>
#include <QVariant>
#include <QtEndian>

#include <cstring>

namespace {
constexpr quint8 UnsignedMajor = 0;
constexpr quint8 NegativeMajor = 1;
constexpr quint8 BytesMajor = 2;
constexpr quint8 TextMajor = 3;
constexpr char DateTimeTag = char(0xc0);
constexpr char False = char(0xf4);
constexpr char True = char(0xf5);
constexpr char Null = char(0xf6);
constexpr char Double = char(0xfb);

// The UTF-8 length of text; -1 for a lone surrogate, whose spelling is left to Qt's encoder.
qsizetype utf8Size(QStringView text)
{
    // One byte below U+0080, two below U+0800, four for a surrogate pair, three otherwise: "aé€"
    // is 1 + 2 + 3 = 6.
    qsizetype size = 0;
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    for (; p != end; ++p) {
        const char16_t c = *p;
        if (c < 0x80) {
            size += 1;
        } else if (c < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(c) && p + 1 != end && QChar::isLowSurrogate(p[1])) {
            size += 4;
            ++p;
        } else if (QChar::isSurrogate(c)) {
            return -1;
        } else {
            size += 3;
        }
    }
    return size;
}

// Needs text that utf8Size measured as non-negative, with out holding that many bytes: a high
// surrogate is taken to be followed by its low one.
void encodeUtf8(QStringView text, char *out)
{
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    for (; p != end; ++p) {
        char32_t c = *p;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c)) {
            c = QChar::surrogateToUcs4(char16_t(c), p[1]);
            ++p;
            *out++ = char(0xf0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3f));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        }
    }
}
}

CborByteWriter::CborByteWriter(QByteArray &out)
    : m_out(out)
    , m_size(out.size())
{
    // At least 4096 spare bytes from the start, so small items need no growth; the bytes after
    // m_size are scratch until written.
    m_out.resize(qMax(m_out.capacity(), m_size + 4096));
    m_data = m_out.data();
}

CborByteWriter::~CborByteWriter()
{
    // Until here out's size runs past what was written; this leaves exactly the written bytes.
    m_out.resize(m_size);
}

char *CborByteWriter::room(qsizetype bytes)
{
    // Growth at least doubles the array, so appends cost amortized constant time. m_data is
    // refreshed because resize may move the buffer, so a pointer from an earlier room call must
    // not be used after a later one.
    if (m_out.size() - m_size < bytes) {
        m_out.resize(qMax(2 * m_out.size(), m_size + bytes + 4096));
        m_data = m_out.data();
    }
    char *at = m_data + m_size;
    m_size += bytes;
    return at;
}

void CborByteWriter::head(quint8 major, quint64 argument)
{
    const char type = char(major << 5);
    // 23 fits the initial byte; 24 to 255 take one more byte (0x18 then 0xff for 255 in major 0),
    // up to 65535 two, up to 2^32 - 1 four, and anything larger eight.
    if (argument < 24) {
        put(char(type | char(argument)));
    } else if (argument <= 0xff) {
        char *at = room(2);
        at[0] = char(type | 24);
        at[1] = char(argument);
    } else if (argument <= 0xffff) {
        char *at = room(3);
        at[0] = char(type | 25);
        qToBigEndian(quint16(argument), at + 1);
    } else if (argument <= 0xffffffffu) {
        char *at = room(5);
        at[0] = char(type | 26);
        qToBigEndian(quint32(argument), at + 1);
    } else {
        char *at = room(9);
        at[0] = char(type | 27);
        qToBigEndian(argument, at + 1);
    }
}

void CborByteWriter::null()
{
    put(Null);
}

void CborByteWriter::boolean(bool value)
{
    put(value ? True : False);
}

void CborByteWriter::integer(qint64 value)
{
    if (value >= 0)
        head(UnsignedMajor, quint64(value));
    else
        head(NegativeMajor, ~quint64(value)); // -1 - value, without overflow at the smallest value
}

void CborByteWriter::real(double value)
{
    // Each real takes the 9-byte double form, even one a float would hold exactly.
    char *at = room(9);
    at[0] = Double;
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToBigEndian(bits, at + 1);
}

void CborByteWriter::text(QStringView value)
{
    const qsizetype size = utf8Size(value);
    // With a lone surrogate, Qt's toUtf8 chooses the bytes, and the head carries their actual
    // count.
    if (size < 0) {
        const QByteArray spelled = value.toUtf8();
        head(TextMajor, quint64(spelled.size()));
        encoded(spelled);
        return;
    }
    head(TextMajor, quint64(size));
    encodeUtf8(value, room(size));
}

void CborByteWriter::text(QLatin1String value)
{
    // ASCII is already UTF-8 and is copied as is; any byte from 0x80 up takes two UTF-8 bytes, so
    // such text is converted through QString.
    for (const char c : value) {
        if (uchar(c) >= 0x80)
            return text(QString(value));
    }
    head(TextMajor, quint64(value.size()));
    encoded(QByteArrayView(value.data(), value.size()));
}

void CborByteWriter::utf8(QByteArrayView value)
{
    if (!Utf8Text::isValid(value))
        return text(Utf8Text::decode(value));
    head(TextMajor, quint64(value.size()));
    encoded(value);
}

void CborByteWriter::bytes(QByteArrayView value)
{
    head(BytesMajor, quint64(value.size()));
    encoded(value);
}

void CborByteWriter::dateTime(QDate date, QTime time)
{
    char text[WallClock::MaxTextSize];
    const qsizetype size = WallClock::format(date, time, 'T', text);
    // format gives 0 for a date without a text form; this is thrown rather than sent as an empty
    // text.
    if (size == 0)
        throw RemoteError(RemoteError::Kind::Protocol,
                          QStringLiteral("The date %1 cannot cross the wire").arg(date.toString()));
    put(DateTimeTag);
    head(TextMajor, quint64(size));
    encoded(QByteArrayView(text, size));
}

void CborByteWriter::value(const QVariant &value)
{
    // An invalid or null variant of any type becomes CBOR null.
    if (!value.isValid() || value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return integer(value.toLongLong());
    case QMetaType::Double:
        return real(value.toDouble());
    case QMetaType::QString:
        return text(*static_cast<const QString *>(value.constData()));
    case QMetaType::QByteArray:
        return bytes(*static_cast<const QByteArray *>(value.constData()));
    case QMetaType::QDate: {
        const auto *date = static_cast<const QDate *>(value.constData());
        // A date is sent as midnight of its day; an invalid date or date-time becomes null.
        return date->isValid() ? dateTime(*date, QTime(0, 0)) : null();
    }
    case QMetaType::QDateTime: {
        const auto *dateTime = static_cast<const QDateTime *>(value.constData());
        return dateTime->isValid() ? this->dateTime(dateTime->date(), dateTime->time()) : null();
    }
    default: {
        // the other integers, value lists and what cannot cross: as the stream writer has it
        QByteArray items;
        // Encoded by Qt's stream writer into its own array and then copied, so the bytes match
        // what RowStream writes to a stream.
        QCborStreamWriter writer(&items);
        RowStream::writeValue(writer, value);
        encoded(items);
    }
    }
}

void CborByteWriter::encoded(QByteArrayView items)
{
    // Empty input is skipped, so room is never asked for zero bytes and memcpy never gets a view
    // with no data.
    if (!items.isEmpty())
        std::memcpy(room(items.size()), items.data(), size_t(items.size()));
}
