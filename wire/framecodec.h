#pragma once
// Frames on the wire: a 4-byte big-endian body length, then one CBOR map.
#include <QByteArray>
#include <QCborMap>
#include <QQueue>
#include <QString>

class FrameCodec {
public:
    static constexpr qint64 DefaultMaxFrameSize = 64 * 1024 * 1024;
    static constexpr int HeaderSize = 4;

    explicit FrameCodec(qint64 maxFrameSize = DefaultMaxFrameSize);

    // The largest body accepted; a longer announced length puts the decoder in error before the body arrives.
    qint64 maxFrameSize() const { return m_maxFrameSize; }
    void setMaxFrameSize(qint64 bytes) { m_maxFrameSize = bytes; }

    static QByteArray encode(const QCborMap &message);

    // Takes any chunk of received bytes; complete frames become messages. False once the stream is bad:
    // the decoder then stays in error and ignores further bytes.
    bool feed(const QByteArray &bytes);

    bool hasMessage() const { return !m_messages.isEmpty(); }
    QCborMap takeMessage() { return m_messages.dequeue(); }

    bool hasError() const { return !m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }

    // Bytes of an incomplete frame still waiting for the rest.
    qsizetype pendingBytes() const { return m_buffer.size(); }

    void reset();

private:
    bool decodeBody(const QByteArray &body);

    qint64 m_maxFrameSize;
    QByteArray m_buffer;
    QQueue<QCborMap> m_messages;
    QString m_error;
};
