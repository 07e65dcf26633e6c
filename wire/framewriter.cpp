#include "framewriter.h"

#include "framereader.h"

#include <QtEndian>

namespace {
QByteArray header(qsizetype reserveBytes)
{
    QByteArray frame;
    frame.reserve(qMax<qsizetype>(reserveBytes, FrameReader::HeaderSize));
    frame.append(FrameReader::HeaderSize, '\0');
    return frame;
}

// QCborStreamWriter on a QByteArray writes from its start; the body belongs behind the header.
QBuffer *behindHeader(QBuffer *device)
{
    device->open(QIODevice::WriteOnly);
    device->seek(FrameReader::HeaderSize);
    return device;
}
}

FrameWriter::FrameWriter(qsizetype reserveBytes)
    : m_frame(header(reserveBytes)), m_device(&m_frame), m_writer(behindHeader(&m_device))
{
}

void FrameWriter::appendEncoded(QByteArrayView items)
{
    m_device.write(items.data(), items.size());
}

QByteArray FrameWriter::finish()
{
    qToBigEndian(quint32(m_frame.size() - FrameReader::HeaderSize), m_frame.data());
    return m_frame;
}
