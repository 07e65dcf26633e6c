#pragma once
// Frames on the wire: a 4-byte big-endian body length, then one CBOR map, decoded as it arrives.
#include "framereader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QQueue>
#include <QString>

class FrameCodec {
public:
    static constexpr qint64 DefaultMaxFrameSize = FrameReader::DefaultMaxFrameSize;
    static constexpr int HeaderSize = FrameReader::HeaderSize;

    explicit FrameCodec(qint64 maxFrameSize = DefaultMaxFrameSize);

    // The largest body accepted; a longer announced length puts the decoder in error before the body arrives.
    qint64 maxFrameSize() const { return m_reader.maxFrameSize(); }
    void setMaxFrameSize(qint64 bytes) { m_reader.setMaxFrameSize(bytes); }

    static QByteArray encode(const QCborMap &message);
    // One body: false with the reason when it is not exactly one valid CBOR map.
    static bool decode(QByteArrayView body, QCborMap *message, QString *error);

    // Takes any chunk of received bytes; complete frames become messages. False once the stream is bad:
    // the decoder then stays in error and ignores further bytes.
    bool feed(const QByteArray &bytes);

    bool hasMessage() const { return !m_messages.isEmpty(); }
    QCborMap takeMessage() { return m_messages.dequeue(); }

    bool hasError() const { return !m_error.isEmpty(); }
    const QString &errorString() const { return m_error; }

    // Bytes of an incomplete frame still waiting for the rest, and the frame as far as it has come (header first).
    qsizetype pendingBytes() const { return m_reader.pendingBytes(); }
    QByteArrayView pendingFrame() const { return m_reader.pendingFrame(); }

    void reset();

private:
    FrameReader m_reader;
    QQueue<QCborMap> m_messages;
    QString m_error;
};
