#pragma once
// One record of a dataset as a filter predicate or a calculated-field handler sees it, by field name or index,
// without moving the dataset's cursor. Only the calculated-field handler may write, and only calculated fields.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

class ClientDataset;

class DatasetRecord {
public:
    // A stored record, read-only.
    DatasetRecord(const ClientDataset &dataset, const QByteArray &packed);
    // Values of every field; calculated fields writable when calculating.
    DatasetRecord(const ClientDataset &dataset, QVariantList &values, bool calculating);

    const ClientDataset &dataset() const { return m_dataset; }

    QVariant value(int field) const;
    // Throws DatasetError for an unknown name.
    QVariant value(const QString &name) const;
    bool isNull(const QString &name) const { return value(name).isNull(); }
    QString asString(const QString &name) const;
    int asInteger(const QString &name) const;
    double asFloat(const QString &name) const;
    QDateTime asDateTime(const QString &name) const;
    bool asBoolean(const QString &name) const;

    // Throws DatasetError unless calculating and the field is calculated.
    void setValue(const QString &name, const QVariant &value);

private:
    int indexOf(const QString &name) const;

    const ClientDataset &m_dataset;
    const QByteArray *m_packed = nullptr;
    QVariantList *m_values = nullptr;
    bool m_calculating = false;
};
