#include "directpacketreader.h"

#include "cborbytereader.h"
#include "remoteerror.h"
#include "rowsink.h"

namespace {
using Declined = CborByteReader::Declined;

// Reads the rows array, each row handed to row(cells) once its head is read: into QVariant lists or a sink.
// begin(rows) learns how many rows a definite array announces.
template<typename Begin, typename ReadRow>
void readRows(CborByteReader &in, const QVector<FieldDescription> &fields, Begin begin, ReadRow row)
{
    const uchar initial = in.take();
    if ((initial >> 5) != 4 || fields.isEmpty())
        throw Declined();
    const bool indefinite = initial == 0x9f;
    const quint64 announced = indefinite ? 0 : in.argument(initial);
    begin(announced);
    const quint64 columns = quint64(fields.size());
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
        row(qsizetype(columns));
    }
}

RowList readRows(CborByteReader &in, const QVector<FieldDescription> &fields)
{
    RowList rows;
    const FieldDescription *field = fields.constData();
    const auto begin = [&rows](quint64 announced) {
        rows.reserve(qsizetype(qMin<quint64>(announced, Protocol::MaxPacketSize)));
    };
    readRows(in, fields, begin, [&](qsizetype columns) {
        QVariantList row(columns);
        QVariant *cell = row.data();
        for (qsizetype i = 0; i < columns; ++i) {
            if (in.peek() == 0xf6) { // most cells of a wide table are empty, and the row's cells start empty
                in.take();
                continue;
            }
            in.cell(field[i].type, cell + i);
        }
        rows.append(std::move(row));
    });
    return rows;
}

void readRows(CborByteReader &in, const QVector<FieldDescription> &fields, RowSink &sink)
{
    const FieldDescription *field = fields.constData();
    readRows(in, fields, [](quint64) {}, [&](qsizetype columns) {
        if (!sink.beginRow(columns))
            throw Declined();
        for (qsizetype i = 0; i < columns; ++i)
            in.cell(field[i].type, sink);
        sink.endRow();
    });
}

// One field description as FieldDescription::write gives it: the keys in any order, size, read-only and flags
// optional; whatever else, and every fault, is left to the careful reader, which words it.
FieldDescription readField(CborByteReader &in)
{
    const qint64 entries = in.container(5);
    if (entries < 0)
        throw Declined();
    FieldDescription field;
    int seen = 0;
    const auto once = [&seen](int bit) {
        if (seen & bit)
            throw Declined();
        seen |= bit;
    };
    for (qint64 n = 0; n < entries; ++n) {
        const QByteArrayView key = in.string(3, 16);
        if (key == "name") {
            once(1);
            field.name = in.text(quint64(in.left()));
        } else if (key == "type") {
            once(2);
            if (!FieldTypes::fromName(QUtf8StringView(in.string(3, 32)), &field.type))
                throw Declined();
        } else if (key == "size") {
            once(4);
            field.size = in.smallInteger();
        } else if (key == "readOnly") {
            once(8);
            field.readOnly = in.boolean();
        } else if (key == "flags") {
            once(16);
            field.flags = in.smallInteger();
        } else {
            throw Declined();
        }
    }
    if ((seen & 3) != 3)
        throw Declined();
    return field;
}

// The fields array, which an open answer sends in full every time: as costly to read as a packet of small rows
// through the careful reader.
QVector<FieldDescription> readFields(CborByteReader &in)
{
    const qint64 count = in.container(4);
    if (count < 0)
        throw Declined();
    QVector<FieldDescription> fields;
    fields.reserve(count);
    for (qint64 n = 0; n < count; ++n)
        fields.append(readField(in));
    return fields;
}
}

bool DirectPacketReader::read(QByteArrayView body, bool open, const QVector<FieldDescription> &fields, OpenResult *packet,
                              ResponseHead *head, RowSink *sink)
{
    const auto decline = [sink] {
        if (sink)
            sink->clear();
        return false;
    };
    try {
        CborByteReader in(body);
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
                packet->fields = readFields(in);
                haveFields = true;
            } else if (key == "rows" && haveFields && !haveRows) {
                if (sink)
                    readRows(in, packet->fields, *sink);
                else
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
        return decline();
    } catch (const RemoteError &) {
        return decline(); // a date text that is no date: worded by the careful reader
    }
}
