/*
 * Maps visible rows to indices in the dataset's record store, holding only the index list, the
 * sort keys, the filter and a cache of field sums. rebuild walks the store in index order through
 * passes and then sorts; append adds a packet's passing records at the end without sorting; insert
 * and remove change single rows. Sums are computed per field on first request and dropped by
 * touchSums, while append adds its records to sums already cached.
 */
#include "datasetview.h"

#include "clientdataset.h"
#include "datasetrecord.h"
#include "field.h"
#include "fieldvalue.h"
#include "packedrow.h"
#include "storedrecord.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QVariant>

#include <algorithm>
#include <optional>

DatasetView::DatasetView(const ClientDataset &dataset, const std::vector<StoredRecord> &records)
    : m_dataset(dataset)
    , m_records(records)
{
}

quint32 DatasetView::idAt(int row) const
{
    return m_records[recordAt(row)].id;
}

const QByteArray &DatasetView::valuesAt(int row) const
{
    return m_records[recordAt(row)].values;
}

int DatasetView::rowOf(quint32 recordId) const
{
    // Linear in the number of rows; a record hidden by the filter or by deletion is not found.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_records[std::size_t(m_rows[row])].id == recordId)
            return int(row);
    }
    return -1;
}

int DatasetView::rowWith(const QVector<int> &fields, const QVariantList &values) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const QByteArray &packed = m_records[std::size_t(m_rows[row])].values;
        bool same = true;
        // With an empty field list every row matches, so the first row is returned.
        for (qsizetype k = 0; k < fields.size() && same; ++k)
            same = FieldValue::same(PackedRow::value(packed, fields.at(k)), values.at(k));
        if (same)
            return int(row);
    }
    return -1;
}

bool DatasetView::passes(const StoredRecord &record) const
{
    // Deleted and discarded records stay hidden even when no filter is active.
    if (record.status == RecordStatus::Deleted || record.status == RecordStatus::Discarded)
        return false;
    // The filter applies only while filtering is on and a predicate is set.
    if (!m_filtered || !m_filter)
        return true;
    return m_filter(DatasetRecord(m_dataset, record.values));
}

void DatasetView::rebuild()
{
    m_rows.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (passes(m_records[i]))
            m_rows.push_back(int(i));
    }
    sortRows();
    touchSums();
}

void DatasetView::append(const std::vector<int> &records)
{
    m_rows.insert(m_rows.end(), records.begin(), records.end());
    // Only valid cached sums are extended; otherwise the next sum call recomputes over all rows.
    if (m_sumsValid) {
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            for (int index : records)
                it.value() += PackedRow::number(m_records[std::size_t(index)].values, it.key());
        }
    }
}

void DatasetView::insert(int row, int record)
{
    m_rows.insert(m_rows.begin() + row, record);
}

void DatasetView::remove(int row)
{
    m_rows.erase(m_rows.begin() + row);
    touchSums();
}

void DatasetView::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    touchSums();
}

void DatasetView::sortRows()
{
    if (m_sort.isEmpty() || m_rows.size() < 2)
        return;
    struct Column {
        int field;
        bool descending;
        bool text;
        std::vector<QVariant> values;
        std::vector<std::optional<QCollatorSortKey>> keys; // text: none for null
    };
    // Text columns collate by Chinese locale rules, ignoring case.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Column> columns;
    for (const SortKey &key : m_sort) {
        const Field &f = m_dataset.fieldByName(key.field);
        Column c{f.index(), key.descending, FieldTypes::isText(f.type()), {}, {}};
        // Each column's values or collation keys are read once per row, indexed by row position,
        // so the comparator never unpacks stored data.
        for (int index : m_rows) {
            const QVariant v = PackedRow::value(m_records[std::size_t(index)].values, c.field);
            if (c.text)
                c.keys.push_back(v.isNull() ? std::nullopt : std::optional(collator.sortKey(v.toString())));
            else
                c.values.push_back(v);
        }
        columns.push_back(std::move(c));
    }
    // A permutation of row positions is sorted; stable_sort keeps the earlier order for rows equal
    // on every key.
    std::vector<int> order(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Column &c : columns) {
            int result;
            if (c.text) {
                const auto &x = c.keys[std::size_t(a)];
                const auto &y = c.keys[std::size_t(b)];
                // A null text sorts before any text: x null and y set gives 0 - 1 = -1, and two
                // nulls give 0.
                result = (!x || !y) ? int(bool(x)) - int(bool(y)) : x->compare(*y);
            } else {
                result = FieldValue::compare(c.values[std::size_t(a)], c.values[std::size_t(b)]);
            }
            if (result != 0)
                return c.descending ? result > 0 : result < 0;
        }
        return false;
    });
    std::vector<int> sorted(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = m_rows[std::size_t(order[i])];
    m_rows = std::move(sorted);
}

double DatasetView::sum(int field) const
{
    // A stale cache is emptied and marked valid again, then filled field by field as each sum is
    // asked for.
    if (!m_sumsValid) {
        m_sums.clear();
        m_sumsValid = true;
    }
    const auto cached = m_sums.constFind(field);
    if (cached != m_sums.constEnd())
        return *cached;
    double total = 0;
    for (int record : m_rows)
        total += PackedRow::number(m_records[std::size_t(record)].values, field);
    m_sums.insert(field, total);
    return total;
}
