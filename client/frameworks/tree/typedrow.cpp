/*
 * Copies the dataset's current row into a TypedRow and later writes it back. restore() either
 * appends a new row or finds the row by its key and edits it.
 */
#include "typedrow.h"

#include "clientdataset.h"

TypedRow TypedRow::of(const ClientDataset &dataset, const QString &keyField)
{
    TypedRow row;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        row.m_values << dataset.fieldValue(i);
    row.m_new = dataset.updateStatus() == ClientDataset::UpdateStatus::Inserted;
    // The key's old value is the one the server had, so locate still finds the row even after the
    // clerk edited the key.
    row.m_key = dataset.fieldByName(keyField).oldValue();
    return row;
}

void TypedRow::restore(ClientDataset &dataset, const QString &keyField) const
{
    if (m_new) {
        dataset.append();
    } else {
        if (!dataset.locate(keyField, {m_key}))
            return;
        dataset.edit();
    }
    // Stops at the shorter count. Calculated fields are left for the dataset to fill in.
    for (int i = 0; i < dataset.fieldCount() && i < m_values.size(); ++i) {
        if (!dataset.field(i).isCalculated())
            dataset.setFieldValue(i, m_values.at(i));
    }
}
