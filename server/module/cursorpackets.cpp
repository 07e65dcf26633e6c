/*
 * Encodes a cursor's rows as wire values into packets, either straight from the cursor or from
 * rows read ahead in idle time. readAhead fills one Ahead buffer with encoded rows and each row's
 * end offset. writeRows drains that buffer: it cuts it at a row end when the client asks for fewer
 * rows and tops it up from the cursor when the client asks for more. A failure met while reading
 * ahead is stored and thrown by the next writeRows.
 */
#include "cursorpackets.h"

#include "cborcellsink.h"
#include "dberror.h"
#include "packetwriter.h"
#include "remoteerror.h"

#include <exception>

CursorPackets::CursorPackets(std::unique_ptr<Cursor> cursor, int packetSize)
    : m_cursor(std::move(cursor))
    , m_packetSize(packetSize)
    , m_aheadRows(packetSize)
    , m_columns(int(m_cursor->columns().size()))
{
}

bool CursorPackets::stream(int count, QByteArray &out, QVector<qsizetype> *ends)
{
    CborCellSink sink(out);
    for (int n = 0; n < count; ++n) {
        // At the cursor's end, the rows already written stay in out, and true reports eof even
        // when fewer than count rows were written.
        if (!m_cursor->next())
            return true;
        sink.startRow(m_columns);
        for (int i = 0; i < m_columns; ++i)
            m_cursor->write(i, sink);
        if (ends)
            ends->append(sink.size());
    }
    return false;
}

bool CursorPackets::streamInto(int count, PacketWriter &packet)
{
    m_scratch.truncate(0);
    const bool eof = stream(count, m_scratch);
    packet.appendEncodedRows(m_scratch);
    return eof;
}

bool CursorPackets::writeRows(int count, PacketWriter &packet)
{
    m_aheadRows = count;
    if (!m_ahead.valid)
        return streamInto(count, packet);
    if (m_ahead.failed) {
        const QString error = m_ahead.error;
        m_ahead = Ahead();
        throw DbError(error);
    }
    // Example: 100 rows wait and count is 40. taken is 40, the first 40 rows' bytes are sent, and
    // the 60 remaining ends shift down by that byte count.
    const qsizetype taken = qMin<qsizetype>(count, m_ahead.ends.size());
    if (taken < m_ahead.ends.size()) {
        // a smaller packet than the one read ahead: the rest waits for the next fetch
        const qsizetype end = m_ahead.ends.at(taken - 1);
        packet.appendEncodedRows(QByteArrayView(m_ahead.rows).first(end));
        m_ahead.rows.remove(0, end);
        m_ahead.ends.remove(0, taken);
        for (qsizetype &e : m_ahead.ends)
            e -= end;
        return false;
    }
    packet.appendEncodedRows(m_ahead.rows);
    const bool eof = m_ahead.eof;
    m_ahead = Ahead();
    if (eof || taken == count)
        return eof;
    return streamInto(count - int(taken), packet);
}

void CursorPackets::readAhead()
{
    if (m_ahead.valid)
        return;
    Ahead ahead;
    ahead.valid = true;
    ahead.rows.reserve(m_lastPacketBytes);
    ahead.ends.reserve(m_aheadRows);
    try {
        ahead.eof = stream(m_aheadRows, ahead.rows, &ahead.ends);
    } catch (const DbError &e) {
        ahead.failed = true;
        ahead.error = e.message();
    } catch (const RemoteError &e) {
        ahead.failed = true;
        ahead.error = e.message();
    } catch (const std::exception &e) {
        ahead.failed = true;
        ahead.error = QString::fromUtf8(e.what());
    }
    m_ahead = std::move(ahead);
}
