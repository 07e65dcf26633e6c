/*
 * Builds a frame by writing CBOR straight into a QByteArray that starts with four zero bytes,
 * which finish then overwrites with the body length.
 */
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
}

FrameWriter::Sink::Sink(QByteArray &bytes) : m_bytes(bytes)
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 FrameWriter::Sink::writeData(const char *data, qint64 size)
{
    m_bytes.append(data, qsizetype(size));
    return size;
}

FrameWriter::FrameWriter(qsizetype reserveBytes)
    : m_frame(header(reserveBytes)), m_device(m_frame), m_writer(&m_device)
{
}

void FrameWriter::appendEncoded(QByteArrayView items)
{
    m_device.write(items.data(), items.size());
}

QByteArray FrameWriter::finish()
{
    // The length leaves out the header: a 10-byte map makes a 14-byte frame whose first four bytes
    // read 10, big-endian.
    qToBigEndian(quint32(m_frame.size() - FrameReader::HeaderSize), m_frame.data());
    return m_frame;
}
