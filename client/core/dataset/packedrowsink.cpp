#include "packedrowsink.h"

#include "datasetfields.h"
#include "field.h"

#include <QDateTime>

PackedRowSink::PackedRowSink(const DatasetFields &fields) : m_fields(fields)
{
}

bool PackedRowSink::beginRow(qsizetype cells)
{
    if (cells != m_fields.dataCount())
        return false;
    m_row.emplace(m_fields.count());
    m_column = 0;
    return true;
}

void PackedRowSink::null()
{
    m_row->addNull();
    ++m_column;
}

void PackedRowSink::boolean(bool value)
{
    m_row->addBool(value);
    ++m_column;
}

void PackedRowSink::integer(qint64 value)
{
    m_row->addInteger(value);
    ++m_column;
}

void PackedRowSink::real(double value)
{
    m_row->addDouble(value);
    ++m_column;
}

void PackedRowSink::text(QByteArrayView utf8)
{
    m_row->addUtf8(utf8);
    ++m_column;
}

void PackedRowSink::value(const QVariant &value)
{
    // as DatasetFields::settleDates settles them
    if (m_fields.at(m_column).type() == FieldType::Date && value.typeId() == QMetaType::QDateTime)
        m_row->add(QVariant(value.toDateTime().date()));
    else
        m_row->add(value);
    ++m_column;
}

void PackedRowSink::endRow()
{
    m_rows.push_back(m_row->finish());
    m_row.reset();
}

void PackedRowSink::clear()
{
    m_rows.clear();
    m_row.reset();
}
