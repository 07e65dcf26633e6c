#pragma once
// The record being edited or inserted: a value for every field, and whether one was set since the edit began.
// The values reach the stored record only when posted; until then views read them from here.
#include <QByteArray>
#include <QVariant>
#include <QVariantList>

#include <cstddef>

class DatasetChangeLog;
class DatasetFields;
class DatasetRecords;
struct StoredRecord;

class DatasetEditBuffer {
public:
    // Both outlive the buffer.
    DatasetEditBuffer(const DatasetFields &fields, DatasetRecords &records);

    bool isModified() const { return m_modified; }
    // Values set by the new-record handler alone do not make a record worth keeping.
    void forgetModified() { m_modified = false; }
    QVariant value(int field) const { return m_values.value(field); }

    // Editing a stored record.
    void begin(const QByteArray &packed);
    // A new record, added to the records as inserted and edited here; its index.
    std::size_t beginNew();
    // Converted to the field's type; the calculated fields follow.
    void set(int field, const QVariant &value);
    // Throws DatasetError for a required field without a value, else logs the values into the record and empties.
    void post(StoredRecord &record, bool inserted, DatasetChangeLog &changes);
    void clear();

private:
    const DatasetFields &m_fields;
    DatasetRecords &m_records;
    QVariantList m_values;
    bool m_modified = false;
};
