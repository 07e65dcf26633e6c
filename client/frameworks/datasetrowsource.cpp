/*
 * Feeds table-script rows from a ClientDataset. open() reruns the dataset with the select and
 * fetches every row. next() then steps a row cursor, and value() reads a field at that row.
 */
#include "datasetrowsource.h"

#include "clientdataset.h"

DatasetRowSource::DatasetRowSource(ClientDataset &dataset)
    : m_dataset(dataset)
{
}

bool DatasetRowSource::open(const QString &selectSql)
{
    m_row = -1;
    m_dataset.close();
    m_dataset.setCommandText(selectSql);
    m_dataset.open(); // failures reach the caller: a script that leaves a table out must not pass as done
    m_dataset.fetchAll();
    return m_dataset.isActive();
}

QVector<ScriptRowSource::Field> DatasetRowSource::fields() const
{
    QVector<Field> result;
    for (int i = 0; i < m_dataset.fieldCount(); ++i)
        result.append({m_dataset.field(i).name(), m_dataset.field(i).type()});
    return result;
}

bool DatasetRowSource::next()
{
    // m_row starts at -1, so the first next() moves to row 0, and an empty result returns false at
    // once.
    if (m_row + 1 >= m_dataset.recordCount())
        return false;
    ++m_row;
    return true;
}

QVariant DatasetRowSource::value(int field) const
{
    return m_dataset.valueAt(m_row, field);
}
