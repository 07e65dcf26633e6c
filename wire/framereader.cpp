#include "framereader.h"

#include <QtEndian>

FrameReader::FrameReader(qint64 maxFrameSize) : m_maxFrameSize(maxFrameSize) {}

bool FrameReader::feed(const QByteArray &bytes)
{
    if (hasError())
        return false;
    if (m_buffer.isEmpty())
        m_buffer = bytes;
    else
        m_buffer.append(bytes);
    while (m_buffer.size() >= HeaderSize) {
        const qint64 length = qFromBigEndian<quint32>(m_buffer.constData());
        if (length > m_maxFrameSize) {
            m_error = QStringLiteral("Frame of %1 bytes exceeds the limit of %2 bytes").arg(length).arg(m_maxFrameSize);
            m_buffer.clear();
            return false;
        }
        const qsizetype frameSize = HeaderSize + qsizetype(length);
        if (m_buffer.size() < frameSize) {
            // a large answer arrives in many chunks: grow once rather than at every chunk
            if (m_buffer.capacity() < frameSize)
                m_buffer.reserve(frameSize);
            break;
        }
        if (m_buffer.size() == frameSize) {
            // the usual case: the buffer is one whole frame, whose body is handed over without a copy
            QByteArray body = std::move(m_buffer);
            m_buffer = QByteArray();
            body.remove(0, HeaderSize);
            m_bodies.enqueue(body);
            break;
        }
        m_bodies.enqueue(m_buffer.sliced(HeaderSize, length));
        // removing from the front only moves the start of the data
        m_buffer.remove(0, frameSize);
    }
    return true;
}

void FrameReader::reset()
{
    m_buffer.clear();
    m_bodies.clear();
    m_error.clear();
}
