/*
 * Writes an open or fetch answer as one frame in two halves: the constructor writes the envelope
 * and leaves the rows array open, callers append rows through rows(), and finish closes that array
 * and adds the remaining keys.
 */
#include "packetwriter.h"

namespace Key = Protocol::Key;

PacketWriter::PacketWriter(Answer answer, qint64 id, const QVector<FieldDescription> &fields, qsizetype reserveBytes)
    : m_answer(answer), m_frame(reserveBytes)
{
    QCborStreamWriter &out = m_frame.cbor();
    // Open holds six pairs (id, ok, fields, rows, eof, cursor); fetch holds four, without fields
    // and cursor.
    out.startMap(answer == Answer::Open ? 6 : 4);
    out.append(Key::Id);
    out.append(id);
    out.append(Key::Ok);
    out.append(true);
    if (answer == Answer::Open) {
        out.append(Key::Fields);
        out.startArray(quint64(fields.size()));
        for (const FieldDescription &field : fields)
            field.write(out);
        out.endArray();
    }
    out.append(Key::Rows);
    // the server learns the row count only as it reads
    out.startArray();
}

QByteArray PacketWriter::finish(bool eof, qint64 cursor)
{
    QCborStreamWriter &out = m_frame.cbor();
    out.endArray();
    out.append(Key::Eof);
    out.append(eof);
    if (m_answer == Answer::Open) {
        out.append(Key::Cursor);
        out.append(cursor);
    }
    out.endMap();
    return m_frame.finish();
}
