#pragma once
// Splits a received byte stream into frame bodies (a 4-byte big-endian length, then the body) and leaves their
// decoding to the caller: answers that carry rows are read by a stream reader, not parsed into a QCborMap first.
#include <QByteArray>
#include <QByteArrayView>
#include <QQueue>
#include <QString>

class FrameReader {
public:
    static constexpr qint64 DefaultMaxFrameSize = 64 * 1024 * 1024;
    static constexpr int HeaderSize = 4;

    explicit FrameReader(qint64 maxFrameSize = DefaultMaxFrameSize);

    // The largest body accepted; a longer announced length is refused as soon as the header is in.
    qint64 maxFrameSize() const { return m_maxFrameSize; }
    void setMaxFrameSize(qint64 bytes) { m_maxFrameSize = bytes; }

    // Takes any chunk of received bytes. False once a length is over the limit: the reader then stays in error
    // and ignores further bytes. Bodies complete before that stay available.
    bool feed(const QByteArray &bytes);

    bool hasBody() const { return !m_bodies.isEmpty(); }
    QByteArray takeBody() { return m_bodies.dequeue(); }

    bool hasError() const { return !m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }

    // Bytes of an incomplete frame still waiting for the rest, and the frame as far as it has come (header first).
    qsizetype pendingBytes() const { return m_buffer.size(); }
    QByteArrayView pendingFrame() const { return m_buffer; }

    void reset();

private:
    qint64 m_maxFrameSize;
    QByteArray m_buffer;
    QQueue<QByteArray> m_bodies;
    QString m_error;
};
