/*
 * Walks one CBOR map key by key on a shared QCborStreamReader and throws through
 * Protocol::malformed on anything outside the protocol. The constructor enters the map, and next
 * reads each key into a fixed 32-byte buffer, leaving the map after the last one. Between two
 * calls of next, the caller must use up exactly one value, with a typed reader or with skip.
 * RowStream::check is given the reader before each malformed call.
 */
#include "mapreader.h"

#include "rowstream.h"

#include <limits>

using Protocol::malformed;

MapReader::MapReader(QCborStreamReader &reader, const char *what) : m_reader(reader), m_what(what)
{
    if (!m_reader.isMap()) {
        RowStream::check(m_reader, what);
        malformed(QStringLiteral("%1 must be a map").arg(QLatin1String(what)));
    }
    m_reader.enterContainer();
}

bool MapReader::next()
{
    // At the end the reader stands after the map, so the caller's next read starts at whatever
    // follows it.
    if (!m_reader.hasNext()) {
        RowStream::check(m_reader, m_what);
        m_reader.leaveContainer();
        RowStream::check(m_reader, m_what);
        return false;
    }
    if (!m_reader.isString()) {
        RowStream::check(m_reader, m_what);
        malformed(QStringLiteral("a key of %1 must be text").arg(QLatin1String(m_what)));
    }
    // the protocol's keys are short; a longer one is no key of ours and is read only to be passed over
    if (m_reader.isLengthKnown() && m_reader.length() <= sizeof(m_buffer)) {
        // A key that fits is read in one chunk, and a second zero-length read must then report
        // EndOfString; anything else means the text is cut short or broken.
        const auto chunk = m_reader.readStringChunk(m_buffer, sizeof(m_buffer));
        if (chunk.status != QCborStreamReader::Ok
            || m_reader.readStringChunk(m_buffer, 0).status != QCborStreamReader::EndOfString) {
            RowStream::check(m_reader, m_what);
            malformed(QStringLiteral("a key of %1 ends early").arg(QLatin1String(m_what)));
        }
        // m_key points into m_buffer, so it stays valid only until the next call of next
        // overwrites the buffer.
        m_key = QLatin1String(m_buffer, chunk.data);
    } else {
        RowStream::readText(m_reader);
        // The empty key matches none of the protocol's non-empty keys, so the caller's checks fail
        // and it passes the value over.
        m_key = QLatin1String();
    }
    return true;
}

void MapReader::refuse(const char *must) const
{
    RowStream::check(m_reader, m_what);
    malformed(QStringLiteral("\"%1\" %2").arg(m_key, QLatin1String(must)));
}

bool MapReader::readBool()
{
    if (!m_reader.isBool())
        refuse("must be a boolean");
    const bool value = m_reader.toBool();
    m_reader.next();
    return value;
}

qint64 MapReader::readInteger()
{
    qint64 value = 0;
    if (m_reader.isUnsignedInteger()) {
        const quint64 number = m_reader.toUnsignedInteger();
        if (number > quint64(std::numeric_limits<qint64>::max()))
            refuse("is out of range");
        value = qint64(number);
    } else if (m_reader.isNegativeInteger()) {
        // the reader gives the magnitude; 0 stands for 2^64
        const quint64 magnitude = quint64(m_reader.toNegativeInteger());
        if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            refuse("is out of range");
        // Example: -1 arrives as magnitude 1 and gives -qint64(0) - 1 = -1. The lowest value,
        // -2^63, arrives as magnitude 2^63 and gives -(2^63 - 1) - 1 without ever negating 2^63.
        value = -qint64(magnitude - 1) - 1;
    } else {
        refuse("must be an integer");
    }
    m_reader.next();
    return value;
}

int MapReader::readInt()
{
    const qint64 value = readInteger();
    // The full qint64 is read first, so a value such as 2^40 is refused as out of range rather
    // than cut down to an int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        refuse("is out of range");
    return int(value);
}

QString MapReader::readText()
{
    if (!m_reader.isString())
        refuse("must be text");
    return RowStream::readText(m_reader);
}

QStringList MapReader::readNames()
{
    if (!m_reader.isArray())
        refuse("must be an array");
    QStringList names;
    m_reader.enterContainer();
    while (m_reader.hasNext()) {
        if (!m_reader.isString())
            refuse("must hold names");
        names.append(RowStream::readText(m_reader));
    }
    RowStream::check(m_reader, m_what);
    m_reader.leaveContainer();
    return names;
}

QVariantList MapReader::readValues()
{
    if (!m_reader.isArray())
        refuse("must be an array");
    QVariantList values;
    if (m_reader.isLengthKnown())
        values.reserve(qsizetype(qMin<quint64>(m_reader.length(), 4096)));
    m_reader.enterContainer();
    while (m_reader.hasNext())
        values.append(RowStream::readValue(m_reader));
    RowStream::check(m_reader, m_what);
    m_reader.leaveContainer();
    return values;
}

QVector<bool> MapReader::readFlags()
{
    if (!m_reader.isArray())
        refuse("must be an array");
    QVector<bool> flags;
    m_reader.enterContainer();
    while (m_reader.hasNext()) {
        if (!m_reader.isBool())
            refuse("must hold booleans");
        flags.append(m_reader.toBool());
        m_reader.next();
    }
    RowStream::check(m_reader, m_what);
    m_reader.leaveContainer();
    return flags;
}

void MapReader::skip()
{
    // next passes over the whole value, nested containers included; check runs afterwards because
    // the reader can stop on a broken item.
    m_reader.next();
    RowStream::check(m_reader, m_what);
}
