#pragma once
// The records of one open dataset: those that arrived, in arrival order, then those made here, in the order they
// were made. A record keeps its index until the dataset closes (a record given up stays, out of every view), so
// that the view and the change log, which share this store, point at records by index. Values are kept packed,
// dates settled and calculated fields computed on the way in.
#include <QByteArray>
#include <QVariantList>
#include <QVector>

#include <vector>

class ClientDataset;
class DatasetEvents;
class DatasetFields;
class DatasetView;
struct StoredRecord;

class DatasetRecords {
public:
    // All three outlive the store.
    DatasetRecords(const ClientDataset &dataset, const DatasetFields &fields, const DatasetEvents &events);

    // The store the view and the change log read and write.
    std::vector<StoredRecord> &list() { return m_records; }
    std::size_t size() const;
    StoredRecord &operator[](std::size_t index);
    const StoredRecord &operator[](std::size_t index) const;

    // Stores a packet's rows and gives the indices of those the view shows. Throws DatasetError for a row whose
    // width is not the data fields'.
    std::vector<int> append(QVector<QVariantList> &&rows, const DatasetView &view);
    // Rows packed as they were read (PackedRowSink), which only a dataset without a calc handler takes.
    bool takesPackedRows() const;
    std::vector<int> appendPacked(std::vector<QByteArray> &&rows, const DatasetView &view);
    // A new record (Inserted): values become its edit buffer, every field null but what the calc handler sets.
    std::size_t addNew(QVariantList &values);
    // A row of data values as the store keeps it: dates settled, widened to every field, calculated.
    QByteArray pack(QVariantList &values) const;
    // Fills the calculated fields of a row of every field's values.
    void calculate(QVariantList &values) const;
    // The memory goes back; ids go on counting, so that a bookmark of before never names a record of after.
    void clear();

private:
    // Stores a row as packed; whether the view shows it.
    bool store(QByteArray &&values, const DatasetView &view);

    const ClientDataset &m_dataset;
    const DatasetFields &m_fields;
    const DatasetEvents &m_events;
    std::vector<StoredRecord> m_records;
    quint32 m_nextId = 1;
};
