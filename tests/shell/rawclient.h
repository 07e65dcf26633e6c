#pragma once
// A client that speaks raw bytes to a transport on 127.0.0.1, for what a well-behaved client never sends.
#include "framecodec.h"

#include <QByteArray>
#include <QCborMap>
#include <QTcpSocket>

class RawClient {
public:
    static constexpr int WaitMs = 5000;

    explicit RawClient(quint16 port);
    bool connected();
    // Waits until the bytes are sent (or the server has stopped taking them for WaitMs).
    void send(const QByteArray &bytes);
    // Leaves the bytes to go out while the event loop runs.
    void queue(const QByteArray &bytes);
    // The next answer, or an empty map when none comes within waitMs.
    QCborMap receive(int waitMs = WaitMs);
    // True once the server has closed the connection.
    bool closedByServer(int waitMs = WaitMs);
    // Sends nothing more, but goes on reading.
    void halfClose();
    void abort() { m_socket.abort(); }

    // The 4-byte big-endian length that starts a frame.
    static QByteArray header(quint32 length);

private:
    QTcpSocket m_socket;
    FrameCodec m_decoder;
};
