#include "cborcellsink.h"

#include "rowstream.h"

#include <QCborStreamWriter>

void CborCellSink::null()
{
    m_writer.appendNull();
}

void CborCellSink::boolean(bool value)
{
    m_writer.append(value);
}

void CborCellSink::integer(qint64 value)
{
    m_writer.append(value);
}

void CborCellSink::real(double value)
{
    m_writer.append(value);
}

void CborCellSink::text(QByteArrayView utf8)
{
    RowStream::writeText(m_writer, utf8);
}

void CborCellSink::bytes(QByteArrayView value)
{
    m_writer.appendByteString(value.data(), value.size());
}

void CborCellSink::date(QDate value)
{
    RowStream::writeDateTime(m_writer, value, QTime(0, 0));
}

void CborCellSink::dateTime(QDate date, QTime time)
{
    RowStream::writeDateTime(m_writer, date, time);
}

void CborCellSink::value(const QVariant &value)
{
    RowStream::writeValue(m_writer, value);
}
