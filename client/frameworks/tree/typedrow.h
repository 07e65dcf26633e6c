#pragma once
// A row as the clerk typed it, kept while it is sent, so that it can be put back into the editors when the server
// refuses it and the dataset has dropped the change.
#include <QString>
#include <QVariant>
#include <QVariantList>

class ClientDataset;

class TypedRow {
public:
    TypedRow() = default;
    // The dataset's current row: its values, whether it is new, and its key as read from the server.
    static TypedRow of(const ClientDataset &dataset, const QString &keyField);

    bool isEmpty() const { return m_values.isEmpty(); }
    // Appends the row again, or edits the row of its key, and writes every stored field as typed; nothing when
    // the row of its key is gone.
    void restore(ClientDataset &dataset, const QString &keyField) const;

private:
    QVariantList m_values;
    bool m_new = false;
    QVariant m_key;
};
