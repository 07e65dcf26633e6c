#include "framecodec.h"

#include <QCborStreamReader>
#include <QCborValue>
#include <QtEndian>

FrameCodec::FrameCodec(qint64 maxFrameSize) : m_maxFrameSize(maxFrameSize) {}

QByteArray FrameCodec::encode(const QCborMap &message)
{
    const QByteArray body = message.toCborValue().toCbor();
    QByteArray frame(HeaderSize, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

bool FrameCodec::feed(const QByteArray &bytes)
{
    if (hasError())
        return false;
    m_buffer.append(bytes);
    qsizetype pos = 0;
    while (m_buffer.size() - pos >= HeaderSize) {
        const qint64 length = qFromBigEndian<quint32>(m_buffer.constData() + pos);
        if (length > m_maxFrameSize) {
            m_error = QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameSize);
            m_buffer.clear();
            return false;
        }
        if (m_buffer.size() - pos - HeaderSize < length)
            break;
        const bool good = decodeBody(m_buffer.mid(pos + HeaderSize, length));
        pos += HeaderSize + length;
        if (!good) {
            m_buffer.clear();
            return false;
        }
    }
    // one removal per chunk keeps many small frames in one chunk linear
    m_buffer.remove(0, pos);
    return true;
}

bool FrameCodec::decodeBody(const QByteArray &body)
{
    QCborStreamReader reader(body);
    const QCborValue value = QCborValue::fromCbor(reader);
    if (reader.lastError() != QCborError::NoError) {
        m_error = QStringLiteral("Frame body is not valid CBOR: %1").arg(reader.lastError().toString());
        return false;
    }
    if (!value.isMap()) {
        m_error = QStringLiteral("Frame body is not a CBOR map");
        return false;
    }
    if (reader.currentOffset() != body.size()) {
        m_error = QStringLiteral("Frame holds %1 bytes after its map").arg(body.size() - reader.currentOffset());
        return false;
    }
    m_messages.enqueue(value.toMap());
    return true;
}

void FrameCodec::reset()
{
    m_buffer.clear();
    m_messages.clear();
    m_error.clear();
}
