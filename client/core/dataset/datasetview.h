#pragma once
// The records a dataset shows, as rows: those not deleted that pass the filter (while filtering), in the order of
// the sort keys or else in the order they arrived. Keeps the sums of numeric fields over the rows until a row or
// a value changes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <vector>

class ClientDataset;
class DatasetRecord;
struct StoredRecord;

class DatasetView {
public:
    struct SortKey {
        QString field;
        bool descending = false;
    };
    using FilterPredicate = std::function<bool(const DatasetRecord &record)>;

    // Both outlive the view; records grow, but a record keeps its index.
    DatasetView(const ClientDataset &dataset, const std::vector<StoredRecord> &records);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    // The index in the records of a visible row.
    std::size_t recordAt(int row) const { return std::size_t(m_rows[std::size_t(row)]); }
    quint32 idAt(int row) const;
    // The stored values of a visible row, packed.
    const QByteArray &valuesAt(int row) const;
    // -1 when the record is not visible.
    int rowOf(quint32 recordId) const;
    // The first row whose fields hold the values as stored; -1 when there is none.
    int rowWith(const QVector<int> &fields, const QVariantList &values) const;

    const QList<SortKey> &sort() const { return m_sort; }
    bool isSorted() const { return !m_sort.isEmpty(); }
    // Takes effect on the next rebuild.
    void setSort(const QList<SortKey> &keys) { m_sort = keys; }
    const FilterPredicate &filter() const { return m_filter; }
    void setFilter(FilterPredicate predicate) { m_filter = std::move(predicate); }
    bool isFiltered() const { return m_filtered; }
    void setFiltered(bool filtered) { m_filtered = filtered; }

    bool passes(const StoredRecord &record) const;
    // Every record that passes, sorted.
    void rebuild();
    // Records that arrived and pass, after the last row (unsorted, as a packet comes in).
    void append(const std::vector<int> &records);
    void insert(int row, int record);
    void remove(int row);
    void clear();

    // Over the visible rows as stored (posted values); fields by index.
    double sum(int field) const;
    void touchSums() { m_sumsValid = false; }

private:
    void sortRows();

    const ClientDataset &m_dataset;
    const std::vector<StoredRecord> &m_records;
    std::vector<int> m_rows; // indices into m_records
    QList<SortKey> m_sort;
    FilterPredicate m_filter;
    bool m_filtered = false;
    mutable QHash<int, double> m_sums;
    mutable bool m_sumsValid = false;
};
