#pragma once
// An open or fetch answer written straight into its frame: the caller streams the rows in as it reads them, so a
// packet of thousands of rows never exists as a tree of values on the way out.
#include "framewriter.h"
#include "protocol.h"

class PacketWriter {
public:
    enum class Answer { Open, Fetch };

    // fields: an open answer's. reserveBytes: the expected frame size, such as the cursor's previous packet.
    PacketWriter(Answer answer, qint64 id, const QVector<FieldDescription> &fields = {}, qsizetype reserveBytes = 0);

    // Where the rows go, each one array (RowStream::writeRow); the array holding them stays open until finish.
    QCborStreamWriter &rows() { return m_frame.cbor(); }
    // Rows encoded earlier, each one array, put among the rows as they are.
    void appendEncodedRows(QByteArrayView rows) { m_frame.appendEncoded(rows); }
    // cursor: an open answer's, 0 when there is nothing more to fetch.
    QByteArray finish(bool eof, qint64 cursor = 0);

private:
    Answer m_answer;
    FrameWriter m_frame;
};
