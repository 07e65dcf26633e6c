#include "directpacketreader.h"

#include "cborvaluereader.h"
#include "remoteerror.h"
#include "rowstream.h"
#include "utf8text.h"

#include <QCborStreamReader>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace {
// Thrown within this file only, to decline the answer.
struct Declined {};

class Bytes {
public:
    explicit Bytes(QByteArrayView body)
        : m_p(reinterpret_cast<const uchar *>(body.data())), m_begin(m_p), m_end(m_p + body.size())
    {
    }

    qsizetype offset() const { return m_p - m_begin; }
    qsizetype left() const { return m_end - m_p; }
    void skipTo(qsizetype offset) { m_p = m_begin + offset; }
    uchar peek() const
    {
        if (m_p == m_end)
            throw Declined();
        return *m_p;
    }
    uchar take()
    {
        const uchar byte = peek();
        ++m_p;
        return byte;
    }
    // The argument of a head whose initial byte was taken: definite forms only.
    quint64 argument(uchar initial)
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
    // A definite string of major type major, at most limit bytes.
    QByteArrayView string(uchar major, quint64 limit)
    {
        const uchar initial = take();
        if ((initial >> 5) != major)
            throw Declined();
        const quint64 size = argument(initial);
        if (size > limit || size > quint64(left()))
            throw Declined();
        const QByteArrayView text(reinterpret_cast<const char *>(m_p), qsizetype(size));
        m_p += size;
        return text;
    }
    qint64 integer()
    {
        const uchar initial = take();
        const quint64 value = argument(initial);
        if ((initial >> 5) > 1 || value > quint64(std::numeric_limits<qint64>::max()))
            throw Declined();
        return (initial >> 5) == 0 ? qint64(value) : -qint64(value) - 1;
    }
    bool boolean()
    {
        const uchar initial = take();
        if (initial != 0xf4 && initial != 0xf5)
            throw Declined();
        return initial == 0xf5;
    }

private:
    const uchar *m_p;
    const uchar *m_begin;
    const uchar *m_end;
};

// The limits of the careful reader's own fast paths, so that both give the same values.
constexpr quint64 MaxText = 1024;
constexpr quint64 MaxDateText = 64;

QVariant integerValue(qint64 value)
{
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return QVariant(int(value));
    return QVariant(qlonglong(value));
}

double realOf(Bytes &in, int size)
{
    if (in.left() < size)
        throw Declined();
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

// One cell into an empty QVariant.
void readCell(Bytes &in, FieldType type, QVariant *cell)
{
    const uchar initial = in.peek();
    switch (initial >> 5) {
    case 0:
    case 1: {
        // magnitudes past qint64 become doubles in the careful reader: left to it
        *cell = integerValue(in.integer());
        return;
    }
    case 2:
        *cell = QVariant(in.string(2, std::numeric_limits<qint64>::max()).toByteArray());
        return;
    case 3:
        *cell = QVariant(Utf8Text::decode(in.string(3, MaxText)));
        return;
    case 6: {
        if (initial != 0xc0) // tag 0, the date-time text; other tags are refused by the careful reader
            throw Declined();
        in.take();
        *cell = RowStream::wallClockValue(in.string(3, MaxDateText), type);
        return;
    }
    case 7:
        in.take();
        switch (initial) {
        case 0xf4: *cell = QVariant(false); return;
        case 0xf5: *cell = QVariant(true); return;
        case 0xf6:
        case 0xf7: return;
        case 0xfa: *cell = QVariant(realOf(in, 4)); return;
        case 0xfb: *cell = QVariant(realOf(in, 8)); return;
        default: throw Declined();
        }
    default:
        throw Declined(); // value lists, maps
    }
}

RowList readRows(Bytes &in, const QVector<FieldDescription> &fields)
{
    const uchar initial = in.take();
    if ((initial >> 5) != 4 || fields.isEmpty())
        throw Declined();
    const bool indefinite = initial == 0x9f;
    const quint64 announced = indefinite ? 0 : in.argument(initial);
    RowList rows;
    rows.reserve(qsizetype(qMin<quint64>(announced, Protocol::MaxPacketSize)));
    const quint64 columns = quint64(fields.size());
    const FieldDescription *field = fields.constData();
    for (quint64 n = 0; indefinite || n < announced; ++n) {
        if (indefinite && in.peek() == 0xff) {
            in.take();
            break;
        }
        const uchar head = in.take();
        if ((head >> 5) != 4 || (head & 0x1f) == 31 || in.argument(head) != columns)
            throw Declined();
        // every cell takes at least a byte: a row announced longer than the bytes left is not allocated
        if (quint64(in.left()) < columns)
            throw Declined();
        QVariantList row(fields.size());
        QVariant *cell = row.data();
        for (quint64 i = 0; i < columns; ++i) {
            if (in.peek() == 0xf6) { // most cells of a wide table are empty, and the row's cells start empty
                in.take();
                continue;
            }
            readCell(in, field[i].type, cell + i);
        }
        rows.append(std::move(row));
    }
    return rows;
}

// The fields array, through the careful reader of field descriptions.
QVector<FieldDescription> readFields(Bytes &in, QByteArrayView body)
{
    QCborStreamReader reader(body.data() + in.offset(), body.size() - in.offset());
    if (!reader.isArray())
        throw Declined();
    QVector<FieldDescription> fields;
    reader.enterContainer();
    while (reader.hasNext()) {
        QCborValue field;
        QString why;
        if (!CborValueReader::read(reader, body.size(), &field, &why))
            throw Declined();
        fields.append(FieldDescription::fromCbor(field));
    }
    if (reader.lastError() != QCborError::NoError)
        throw Declined();
    reader.leaveContainer();
    if (reader.lastError() != QCborError::NoError)
        throw Declined();
    in.skipTo(in.offset() + reader.currentOffset());
    return fields;
}
}

bool DirectPacketReader::read(QByteArrayView body, bool open, const QVector<FieldDescription> &fields, OpenResult *packet,
                              ResponseHead *head)
{
    try {
        Bytes in(body);
        const uchar initial = in.take();
        if ((initial >> 5) != 5 || (initial & 0x1f) == 31)
            throw Declined();
        const quint64 entries = in.argument(initial);
        bool haveId = false, haveOk = false, haveCursor = false, haveFields = !open, haveRows = false, haveEof = false;
        packet->fields = fields;
        for (quint64 n = 0; n < entries; ++n) {
            const QByteArrayView key = in.string(3, 16);
            if (key == "id" && head && !haveId) {
                head->id = in.integer();
                haveId = true;
            } else if (key == "ok" && head && !haveOk) {
                head->ok = in.boolean();
                if (!head->ok)
                    throw Declined();
                haveOk = true;
            } else if (key == "cursor" && open && !haveCursor) {
                packet->cursor = in.integer();
                haveCursor = true;
            } else if (key == "fields" && open && !haveFields) {
                packet->fields = readFields(in, body);
                haveFields = true;
            } else if (key == "rows" && haveFields && !haveRows) {
                packet->rows = readRows(in, packet->fields);
                haveRows = true;
            } else if (key == "eof" && !haveEof) {
                packet->eof = in.boolean();
                haveEof = true;
            } else {
                throw Declined();
            }
        }
        if (in.left() != 0 || !haveRows || !haveEof || (open && !haveCursor) || (head && (!haveId || !haveOk)))
            throw Declined();
        return true;
    } catch (const Declined &) {
        return false;
    } catch (const RemoteError &) {
        return false; // a date text that is no date: worded by the careful reader
    }
}
