#pragma once
// The fields of one dataset: data fields in the server's order, then calculated ones, found by name without
// regard to case. Fields defined before open are kept with their settings; the others are made when the server
// describes the data and dropped on close.
#include "fieldtype.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class ClientDataset;
class Field;
struct FieldDescription;

class DatasetFields {
public:
    explicit DatasetFields(ClientDataset *dataset);
    ~DatasetFields();
    DatasetFields(const DatasetFields &) = delete;
    DatasetFields &operator=(const DatasetFields &) = delete;

    int count() const { return int(m_fields.size()); }
    // Data fields come first: indices below dataCount.
    int dataCount() const { return m_dataCount; }
    Field &at(int index) const { return *m_fields.at(std::size_t(index)); }
    QList<Field *> list() const;
    Field *find(const QString &name) const;
    // Throws DatasetError "Field 'X' not found".
    Field &byName(const QString &name) const;
    int indexOf(const QString &name) const { return m_index.value(name.toLower(), -1); }
    QStringList dataNames() const;

    // An open dataset takes no new fields (active); an existing one becomes persistent.
    Field &add(const QString &name, bool active);
    Field &addCalculated(const QString &name, FieldType type, bool active);
    // Matches the fields to what the server describes: fields defined before keep their settings and take the
    // server's type, size and flags; a defined data field the server lacks throws. setup settles each new field
    // once all are bound.
    void bind(const QVector<FieldDescription> &descriptions, const std::function<void(Field &)> &setup);
    void dropDynamic();
    // The fields that find a record again: the provider's key fields, else its where fields, else every data
    // field that is no memo or blob.
    QVector<int> keyFields() const;
    // Throws DatasetError for the first required data field whose value is null or empty text.
    void requireValues(const QVariantList &values) const;
    // Throws DatasetError for a row of data values whose width is not the data fields'.
    void requireWidth(const QVariantList &row) const;
    // Whether the server's description names the data fields, in their order.
    bool describedBy(const QVector<FieldDescription> &descriptions) const;
    // Date fields read without their field types arrive as midnights.
    void settleDates(QVariantList &row) const;
    // One value of data field index, settled as settleDates settles it.
    QVariant settled(int index, const QVariant &value) const;

private:
    void reindex();

    ClientDataset *m_dataset;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_index; // lower-case name -> index
    int m_dataCount = 0;
};
