/*
 * Holds the values of the record under edit from begin or beginNew until post hands them to the
 * change log; set converts each value to its field's type and reruns the calculated fields.
 */
#include "dataseteditbuffer.h"

#include "datasetchangelog.h"
#include "datasetfields.h"
#include "datasetrecords.h"
#include "field.h"
#include "fieldvalue.h"
#include "packedrow.h"

DatasetEditBuffer::DatasetEditBuffer(const DatasetFields &fields, DatasetRecords &records)
    : m_fields(fields)
    , m_records(records)
{
}

void DatasetEditBuffer::begin(const QByteArray &packed)
{
    m_values = PackedRow::unpack(packed);
    m_modified = false;
}

std::size_t DatasetEditBuffer::beginNew()
{
    m_modified = false;
    return m_records.addNew(m_values);
}

void DatasetEditBuffer::set(int field, const QVariant &value)
{
    // The list must already hold every field from begin or beginNew, since the slot is written in
    // place, not appended.
    m_values[field] = FieldValue::coerce(value, m_fields.at(field).type());
    m_modified = true;
    m_records.calculate(m_values);
}

void DatasetEditBuffer::post(StoredRecord &record, bool inserted, DatasetChangeLog &changes)
{
    // Checked before logging, so a missing required value leaves record and log untouched and the
    // buffer still filled.
    m_fields.requireValues(m_values);
    if (inserted)
        changes.logInsert(record, m_values);
    else
        changes.logUpdate(record, m_values, m_fields.dataCount());
    clear();
}

void DatasetEditBuffer::clear()
{
    m_values.clear();
    m_modified = false;
}
