#pragma once
// One open cursor of a client and the packets cut from it. While the client decodes a packet, the next one can be
// read ahead (readAhead, from the instance's idle time) into encoded rows kept with their row boundaries, so that
// a later fetch of any count takes exactly the rows it asks for: first those read ahead, then from the cursor.
#include "database.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <memory>

class PacketWriter;

class CursorPackets {
public:
    CursorPackets(std::unique_ptr<Cursor> cursor, int packetSize);

    const QVector<ColumnInfo> &columns() const { return m_cursor->columns(); }
    int packetSize() const { return m_packetSize; }
    // The expected size of the next frame: as large as the last one.
    qsizetype lastPacketBytes() const { return m_lastPacketBytes; }
    void setLastPacketBytes(qsizetype bytes) { m_lastPacketBytes = bytes; }

    // Writes up to count rows into the packet, those read ahead first; true once the cursor has no more rows.
    // A failure met while reading ahead is thrown here, by the fetch that would have met it.
    bool writeRows(int count, PacketWriter &packet);
    // Reads the next packet's rows now, when none are waiting: as many as the last packet asked for. A failure is
    // kept for the next writeRows.
    void readAhead();

private:
    // Encodes up to count rows straight from the engine onto out; true once the cursor has no more rows.
    bool stream(int count, QByteArray &out, QVector<qsizetype> *ends = nullptr);
    bool streamInto(int count, PacketWriter &packet);

    struct Ahead {
        bool valid = false;
        QByteArray rows;         // encoded rows, one after the other
        QVector<qsizetype> ends; // where each row ends in rows
        bool eof = false;        // the cursor ran out while reading them
        bool failed = false;
        QString error; // what reading them failed with
    };

    std::unique_ptr<Cursor> m_cursor;
    int m_packetSize;
    int m_aheadRows; // the size of the last packet asked for
    int m_columns;
    qsizetype m_lastPacketBytes = 0;
    Ahead m_ahead;
    QByteArray m_scratch; // rows of a packet not read ahead, kept for its capacity
};
