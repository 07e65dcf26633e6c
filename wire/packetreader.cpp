/*
 * Reads an open or fetch answer by trying DirectPacketReader first and, when it declines, walking
 * the map key by key with QCborStreamReader. The envelope keys are read only when a head is asked
 * for, and cursor and fields only for an open answer. Rows are decoded against the fields known
 * when they are met; rows that come before the fields have their offset kept, and a second reader
 * decodes them afterwards. Missing keys are reported only after the whole map and its trailing
 * bytes have been checked.
 */
#include "packetreader.h"

#include "cborvaluereader.h"
#include "directpacketreader.h"
#include "rowstream.h"

#include <QCborStreamReader>

namespace Key = Protocol::Key;
using Protocol::malformed;

namespace {
bool readBool(QCborStreamReader &reader, QLatin1String key)
{
    if (!reader.isBool())
        malformed(QStringLiteral("\"%1\" must be a boolean").arg(key));
    const bool value = reader.toBool();
    reader.next();
    return value;
}

qint64 readInteger(QCborStreamReader &reader, QLatin1String key)
{
    if (!reader.isUnsignedInteger() && !reader.isNegativeInteger())
        malformed(QStringLiteral("\"%1\" must be an integer").arg(key));
    const qint64 value = reader.toInteger();
    reader.next();
    return value;
}

// size: of the whole body. Qt's own QCborValue::fromCbor can leave a map cut short half-built, and looking a key
// up in that crashes; CborValueReader refuses it.
QVector<FieldDescription> readFields(QCborStreamReader &reader, qsizetype size)
{
    if (!reader.isArray())
        malformed(QStringLiteral("\"fields\" must be an array"));
    QVector<FieldDescription> fields;
    reader.enterContainer();
    while (reader.hasNext()) {
        QCborValue field;
        QString why;
        if (!CborValueReader::read(reader, size, &field, &why))
            malformed(QStringLiteral("the fields are not valid CBOR: %1").arg(why));
        fields.append(FieldDescription::fromCbor(field));
    }
    RowStream::check(reader, "the fields");
    reader.leaveContainer();
    return fields;
}
}

PacketReader::PacketReader(Answer answer, const QVector<FieldDescription> &fields) : m_answer(answer), m_fields(fields)
{
}

OpenResult PacketReader::readAnswer(QByteArrayView body, ResponseHead *head, RowSink *sink) const
{
    return read(body, head, sink);
}

OpenResult PacketReader::readBody(QByteArrayView body) const
{
    return read(body, nullptr);
}

OpenResult PacketReader::read(QByteArrayView body, ResponseHead *head, RowSink *sink) const
{
    const bool open = m_answer == Answer::Open;
    OpenResult packet;
    if (DirectPacketReader::read(body, open, m_fields, &packet, head, sink))
        return packet;
    // When the fast path declines, it leaves packet and head in an unknown state, so both are
    // reset before the careful read.
    packet = OpenResult();
    if (head)
        *head = ResponseHead();
    // A fetch answer carries no fields of its own and uses the cursor's; an open answer replaces
    // these when its "fields" key is read.
    packet.fields = m_fields;
    bool haveId = false, haveOk = false, haveError = false;
    // haveFields starts true for a fetch answer because its fields are known from the start, so
    // its rows can be decoded as soon as they are met.
    bool haveCursor = false, haveFields = !open, haveEof = false;
    bool rowsRead = false;
    qint64 rowsOffset = -1;

    QCborStreamReader reader(body.data(), body.size());
    if (!reader.isMap()) {
        RowStream::check(reader, "the answer");
        malformed(QStringLiteral("the answer must be a map"));
    }
    reader.enterContainer();
    while (reader.hasNext()) {
        if (!reader.isString()) {
            RowStream::check(reader, "the answer");
            malformed(QStringLiteral("a key of the answer must be text"));
        }
        // The key is read as a whole QString, not into a fixed buffer as MapReader does, so a key
        // of any length passes.
        const QString key = RowStream::readText(reader);
        if (head && key == Key::Id) {
            head->id = readInteger(reader, Key::Id);
            haveId = true;
        } else if (head && key == Key::Ok) {
            head->ok = readBool(reader, Key::Ok);
            haveOk = true;
        } else if (head && key == Key::Error) {
            if (!reader.isString())
                malformed(QStringLiteral("\"error\" must be text"));
            head->error = RowStream::readText(reader);
            haveError = true;
        } else if (open && key == Key::Cursor) {
            packet.cursor = readInteger(reader, Key::Cursor);
            haveCursor = true;
        } else if (open && key == Key::Fields) {
            packet.fields = readFields(reader, body.size());
            haveFields = true;
        } else if (key == Key::Rows && haveFields) {
            rowsOffset = reader.currentOffset();
            // Rows read on this path always land in packet.rows, never in a sink.
            packet.rows = RowStream::readRows(reader, packet.fields);
            rowsRead = true;
        } else if (key == Key::Rows) {
            // Example: an open answer ordered rows, fields, cursor, eof has its rows skipped here
            // and decoded after the loop with the fields that came later.
            rowsOffset = reader.currentOffset(); // read again once the fields are known
            reader.next();
        } else if (key == Key::Eof) {
            packet.eof = readBool(reader, Key::Eof);
            haveEof = true;
        } else {
            // Unknown keys end up here, as do the envelope keys when no head is given, and cursor
            // and fields in a fetch answer.
            reader.next();
        }
        // Qt's reader can stay on a broken item without moving on
        RowStream::check(reader, "the answer");
    }
    RowStream::check(reader, "the answer");
    reader.leaveContainer();
    RowStream::check(reader, "the answer");
    if (reader.currentOffset() != body.size())
        malformed(QStringLiteral("%1 bytes after the answer").arg(body.size() - reader.currentOffset()));
    if (head) {
        if (!haveId)
            malformed(QStringLiteral("\"id\" must be an integer"));
        if (!haveOk)
            malformed(QStringLiteral("\"ok\" must be a boolean"));
        if (!head->ok && !haveError)
            malformed(QStringLiteral("\"error\" must be text"));
        // A refusal returns before any body key is required, so a refused answer need carry no
        // cursor, fields or rows.
        if (!head->ok)
            return OpenResult();
    }
    if (open && !haveCursor)
        malformed(QStringLiteral("\"cursor\" must be an integer"));
    if (!haveFields)
        malformed(QStringLiteral("\"fields\" must be an array"));
    if (!rowsRead) {
        if (rowsOffset < 0)
            malformed(QStringLiteral("\"rows\" must be an array"));
        // The second reader starts at the kept offset, where the rows array begins, and runs to
        // the end of the body.
        QCborStreamReader rows(body.data() + rowsOffset, body.size() - rowsOffset);
        packet.rows = RowStream::readRows(rows, packet.fields);
    }
    if (!haveEof)
        malformed(QStringLiteral("\"eof\" must be a boolean"));
    return packet;
}
