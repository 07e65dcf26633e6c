/*
 * Wraps a blocking QTcpSocket around a FrameCodec. Bytes are written exactly as given, and receive
 * feeds whatever arrives into the decoder until one whole message is ready.
 */
#include "rawclient.h"

#include <QHostAddress>
#include <QtEndian>

#include <sys/socket.h>

RawClient::RawClient(quint16 port)
{
    // a client that reads slowly: what the server sends stays in the network until it is asked for
    m_socket.setReadBufferSize(64 * 1024);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
}

bool RawClient::connected()
{
    return m_socket.waitForConnected(WaitMs);
}

void RawClient::queue(const QByteArray &bytes)
{
    m_socket.write(bytes);
}

void RawClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    // Loops while bytes remain and each wait succeeds. A server that stops reading makes a wait
    // fail after WaitMs, which ends the loop with bytes still unsent.
    while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(WaitMs)) {
    }
}

QCborMap RawClient::receive(int waitMs)
{
    while (!m_decoder.hasMessage()) {
        // Waits only when nothing is buffered, because waitForReadyRead would otherwise wait for
        // new bytes while old ones sit unread.
        if (m_socket.bytesAvailable() == 0 && !m_socket.waitForReadyRead(waitMs))
            return QCborMap();
        // If the decoder rejects the bytes, the answer is also an empty map.
        if (!m_decoder.feed(m_socket.readAll()))
            return QCborMap();
    }
    return m_decoder.takeMessage();
}

bool RawClient::closedByServer(int waitMs)
{
    if (m_socket.state() == QAbstractSocket::UnconnectedState)
        return true;
    return m_socket.waitForDisconnected(waitMs);
}

void RawClient::halfClose()
{
    ::shutdown(int(m_socket.socketDescriptor()), SHUT_WR);
}

QByteArray RawClient::header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    // For example, length 5 gives the bytes 00 00 00 05.
    qToBigEndian(length, bytes.data());
    return bytes;
}
