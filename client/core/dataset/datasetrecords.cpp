/*
 * Keeps the records of an open dataset as packed rows, each stamped with an id from a counter that
 * only grows. Incoming rows are checked for width, then packed: dates settled, widened to every
 * field, calculated fields filled by the calc handler. Each store asks the view whether the new
 * record shows, and the indices of those that do are returned for the view to append. New records
 * go through the same packing with every value null.
 */
#include "datasetrecords.h"

#include "clientdataset.h"
#include "dataseterror.h"
#include "datasetevents.h"
#include "datasetfields.h"
#include "datasetrecord.h"
#include "datasetview.h"
#include "packedrow.h"
#include "storedrecord.h"

DatasetRecords::DatasetRecords(const ClientDataset &dataset, const DatasetFields &fields, const DatasetEvents &events)
    : m_dataset(dataset)
    , m_fields(fields)
    , m_events(events)
{
}

std::size_t DatasetRecords::size() const
{
    return m_records.size();
}

StoredRecord &DatasetRecords::operator[](std::size_t index)
{
    return m_records[index];
}

const StoredRecord &DatasetRecords::operator[](std::size_t index) const
{
    return m_records[index];
}

bool DatasetRecords::store(QByteArray &&values, const DatasetView &view)
{
    StoredRecord record;
    record.values = std::move(values);
    // Post-increment: the first record gets id 1, and clear does not reset the counter.
    record.id = m_nextId++;
    m_records.push_back(std::move(record));
    // Asked after push_back, so the predicate reads the bytes as stored.
    return view.passes(m_records.back());
}

std::vector<int> DatasetRecords::append(QVector<QVariantList> &&rows, const DatasetView &view)
{
    std::vector<int> added;
    m_records.reserve(m_records.size() + std::size_t(rows.size()));
    for (QVariantList &row : rows) {
        m_fields.requireWidth(row);
        if (store(pack(row), view))
            added.push_back(int(m_records.size() - 1));
        // Each source row is emptied as soon as it is stored, so the packet's memory is released
        // row by row.
        row = QVariantList();
    }
    return added;
}

bool DatasetRecords::takesPackedRows() const
{
    // Packed rows never pass through calculate, so they are taken only when there is no handler or
    // no calculated field.
    return !m_events.calcHandler() || m_fields.dataCount() == m_fields.count();
}

std::vector<int> DatasetRecords::appendPacked(std::vector<QByteArray> &&rows, const DatasetView &view)
{
    std::vector<int> added;
    m_records.reserve(m_records.size() + rows.size());
    for (QByteArray &row : rows) {
        if (store(std::move(row), view))
            added.push_back(int(m_records.size() - 1));
    }
    rows.clear();
    return added;
}

std::size_t DatasetRecords::addNew(QVariantList &values)
{
    // Starts from an empty list, which pack widens to every field, all null, before the calc
    // handler runs.
    values = QVariantList();
    StoredRecord record;
    record.values = pack(values);
    record.id = m_nextId++;
    record.status = RecordStatus::Inserted;
    m_records.push_back(std::move(record));
    return m_records.size() - 1;
}

QByteArray DatasetRecords::pack(QVariantList &values) const
{
    m_fields.settleDates(values);
    values.resize(m_fields.count());
    calculate(values);
    return PackedRow::pack(values);
}

void DatasetRecords::calculate(QVariantList &values) const
{
    const DatasetEvents::CalcHandler &calc = m_events.calcHandler();
    if (!calc || m_fields.dataCount() == m_fields.count())
        return;
    // Calculated fields start null, so the handler never sees a stale value.
    for (int i = m_fields.dataCount(); i < m_fields.count(); ++i)
        values[i] = QVariant();
    DatasetRecord record(m_dataset, values, true);
    calc(record);
}

void DatasetRecords::clear()
{
    m_records.clear();
    m_records.shrink_to_fit();
}
