/*
 * Turns a received byte stream into CBOR map messages, and maps into frames. feed passes each
 * chunk to a FrameReader, which splits off whole bodies; each body is decoded into a QCborMap and
 * queued for takeMessage. A body that fails to decode leaves the codec in error until reset, just
 * as an over-long length does.
 */
#include "framecodec.h"

#include "cborvaluereader.h"
#include "framewriter.h"

#include <QCborStreamReader>
#include <QCborValue>

FrameCodec::FrameCodec(qint64 maxFrameSize) : m_reader(maxFrameSize) {}

QByteArray FrameCodec::encode(const QCborMap &message)
{
    FrameWriter frame;
    message.toCborValue().toCbor(frame.cbor());
    return frame.finish();
}

bool FrameCodec::decode(QByteArrayView body, QCborMap *message, QString *error)
{
    QCborStreamReader reader(body.data(), body.size());
    QCborValue value;
    QString why;
    if (!CborValueReader::read(reader, body.size(), &value, &why)) {
        *error = QStringLiteral("Frame body is not valid CBOR: %1").arg(why);
        return false;
    }
    if (!value.isMap()) {
        *error = QStringLiteral("Frame body is not a CBOR map");
        return false;
    }
    // The value reader stops after the first item, so bytes left after it are checked here;
    // otherwise a body of two maps would pass as its first map.
    if (reader.currentOffset() != body.size()) {
        *error = QStringLiteral("Frame holds %1 bytes after its map").arg(body.size() - reader.currentOffset());
        return false;
    }
    *message = value.toMap();
    return true;
}

bool FrameCodec::feed(const QByteArray &bytes)
{
    if (hasError())
        return false;
    const bool framed = m_reader.feed(bytes);
    while (m_reader.hasBody()) {
        QCborMap message;
        if (!decode(m_reader.takeBody(), &message, &m_error)) {
            // The reader's buffered bytes and queued bodies are dropped, while messages already
            // queued stay available.
            m_reader.reset();
            return false;
        }
        m_messages.enqueue(message);
    }
    // Bodies completed before an over-long length are still decoded and queued before the error is
    // reported.
    if (!framed) {
        m_error = m_reader.errorString();
        return false;
    }
    return true;
}

void FrameCodec::reset()
{
    m_reader.reset();
    m_messages.clear();
    m_error.clear();
}
