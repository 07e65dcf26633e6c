/*
 * Receives one row's cells at a time from a reader and packs them through a Builder into m_rows.
 * beginRow must come first and endRow last for each row. A row whose cell count differs from
 * dataCount is refused, and the Builder spans every field, so fields past the data cells stay
 * null.
 */
#include "packedrowsink.h"

#include "datasetfields.h"

PackedRowSink::PackedRowSink(const DatasetFields &fields) : m_fields(fields)
{
}

bool PackedRowSink::beginRow(qsizetype cells)
{
    if (cells != m_fields.dataCount())
        return false;
    m_row.emplace(m_fields.count());
    return true;
}

void PackedRowSink::value(const QVariant &value)
{
    // added() is the index of the cell now arriving, so settled sees the field it belongs to.
    m_row->add(m_fields.settled(m_row->added(), value));
}

void PackedRowSink::endRow()
{
    m_rows.push_back(m_row->finish());
    // Reset so that a value arriving outside a row finds no builder.
    m_row.reset();
}

void PackedRowSink::clear()
{
    m_rows.clear();
    m_row.reset();
}
