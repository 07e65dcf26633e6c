/*
 * Builds a whole QCborValue from a QCborStreamReader, recursing through arrays, maps and tags, so
 * that a malformed message is refused with a worded error. Reader keeps the first failure's text
 * in m_error and falls back to the stream reader's own error; each step returns false on failure,
 * and its callers stop at once. Nesting is capped at CborValueReader::MaxDepth. Each string
 * chunk's announced size is checked against the item's total size before anything is allocated for
 * it.
 */
#include "cborvaluereader.h"

#include "utf8text.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamReader>

#include <limits>

namespace {
class Reader {
public:
    Reader(QCborStreamReader &reader, qint64 size) : m_reader(reader), m_size(size) {}

    bool item(QCborValue *value, int depth);
    QString error() const
    {
        if (!m_error.isEmpty())
            return m_error;
        return m_reader.lastError().toString();
    }

private:
    // Always returns false, so a caller can return fail(...) directly.
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }
    // Holds only when neither this reader nor the stream reader has recorded an error.
    bool ok() const { return m_error.isEmpty() && m_reader.lastError() == QCborError::NoError; }
    bool bytes(QByteArray *out);
    bool container(QCborValue *value, int depth);

    QCborStreamReader &m_reader;
    qint64 m_size; // of the whole item's bytes, so that no announced length is allocated beyond them
    QString m_error;
};

// Every chunk of a byte or text string as sent.
bool Reader::bytes(QByteArray *out)
{
    QCborStreamReader::StringResult<qsizetype> chunk;
    do {
        const qsizetype size = m_reader.currentStringChunkSize();
        // A chunk larger than the bytes still left is refused before the resize, so an announced
        // length cannot force an allocation beyond the message.
        if (size < 0 || size > m_size - m_reader.currentOffset())
            return ok() ? fail(QStringLiteral("string ends early")) : false;
        const qsizetype had = out->size();
        out->resize(had + size);
        chunk = m_reader.readStringChunk(out->data() + had, size);
        // Qt's reader can stay on a broken chunk without moving on
        if (chunk.status == QCborStreamReader::Error || !ok())
            return ok() ? fail(QStringLiteral("string ends early")) : false;
        // Cut back to the bytes the chunk actually held; the loop goes on until the reader stops
        // reporting Ok, at the string's end.
        out->truncate(had + chunk.data);
    } while (chunk.status == QCborStreamReader::Ok);
    return ok();
}

bool Reader::container(QCborValue *value, int depth)
{
    if (depth >= CborValueReader::MaxDepth)
        return fail(QStringLiteral("nested deeper than %1 levels").arg(CborValueReader::MaxDepth));
    const bool map = m_reader.isMap();
    if (!m_reader.enterContainer())
        return false;
    QCborArray array;
    QCborMap entries;
    while (m_reader.hasNext()) {
        QCborValue first;
        if (!item(&first, depth + 1))
            return false;
        if (!map) {
            array.append(first);
            continue;
        }
        // A map whose items end right after a key is refused here.
        if (!m_reader.hasNext())
            return ok() ? fail(QStringLiteral("map key without a value")) : false;
        QCborValue second;
        if (!item(&second, depth + 1))
            return false;
        // A repeated key keeps its last value, since QCborMap::insert replaces an existing entry.
        entries.insert(first, second);
    }
    if (!ok() || !m_reader.leaveContainer())
        return false;
    *value = map ? QCborValue(entries) : QCborValue(array);
    return true;
}

bool Reader::item(QCborValue *value, int depth)
{
    switch (m_reader.type()) {
    case QCborStreamReader::UnsignedInteger: {
        const quint64 number = m_reader.toUnsignedInteger();
        // Unsigned values above qint64's maximum become doubles: 2^63 becomes
        // 9223372036854775808.0.
        const bool fits = number <= quint64(std::numeric_limits<qint64>::max());
        *value = fits ? QCborValue(qint64(number)) : QCborValue(double(number));
        break;
    }
    case QCborStreamReader::NegativeInteger: {
        // the reader gives -value; 0 stands for 2^64
        const quint64 magnitude = quint64(m_reader.toNegativeInteger());
        // Magnitude 1 (CBOR -1) gives -qint64(0) - 1 = -1, and 2^63 gives qint64's minimum without
        // overflow. Larger magnitudes, and 0 for 2^64, become doubles.
        if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            *value = QCborValue(magnitude == 0 ? -18446744073709551616.0 : -double(magnitude));
        else
            *value = QCborValue(-qint64(magnitude - 1) - 1);
        break;
    }
    case QCborStreamReader::ByteArray: {
        QByteArray data;
        if (!bytes(&data))
            return false;
        *value = QCborValue(data);
        // No next() here: reading the last chunk already moved the reader past the string.
        return true;
    }
    case QCborStreamReader::String: {
        QByteArray data;
        if (!bytes(&data))
            return false;
        bool valid = false;
        const QString text = Utf8Text::decode(data, &valid);
        if (!valid)
            return fail(QStringLiteral("text string is not UTF-8"));
        *value = QCborValue(text);
        return true;
    }
    case QCborStreamReader::Array:
    case QCborStreamReader::Map:
        return container(value, depth);
    case QCborStreamReader::Tag: {
        // Tags count toward the depth as well, so a chain of tags cannot recurse without bound.
        if (depth >= CborValueReader::MaxDepth)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(CborValueReader::MaxDepth));
        const QCborTag tag = m_reader.toTag();
        if (!m_reader.next())
            return false;
        QCborValue tagged;
        if (!item(&tagged, depth + 1))
            return false;
        // as fromCbor: known tags become their extended types (a date-time, a URL, …)
        *value = QCborValue(tag, tagged);
        return true;
    }
    case QCborStreamReader::SimpleType:
        *value = QCborValue(m_reader.toSimpleType());
        break;
    case QCborStreamReader::Float16:
        *value = QCborValue(double(float(m_reader.toFloat16())));
        break;
    case QCborStreamReader::Float:
        *value = QCborValue(double(m_reader.toFloat()));
        break;
    case QCborStreamReader::Double:
        *value = QCborValue(m_reader.toDouble());
        break;
    default:
        return ok() ? fail(QStringLiteral("no data item")) : false;
    }
    // Scalars step past themselves here, and the stream's error state is checked after the step.
    return m_reader.next() && ok();
}
}

bool CborValueReader::read(QCborStreamReader &reader, qint64 size, QCborValue *value, QString *error)
{
    Reader r(reader, size);
    if (r.item(value, 0))
        return true;
    *error = r.error();
    return false;
}
