#include "datasetrowsource.h"

#include "clientdataset.h"

bool DatasetRowSource::open(const QString &selectSql)
{
    m_dataset.close();
    m_dataset.setCommandText(selectSql);
    m_dataset.open();
    m_dataset.fetchAll();
    m_row = -1;
    return m_dataset.isActive();
}

QVector<ScriptRowSource::Field> DatasetRowSource::fields() const
{
    QVector<Field> fields;
    for (const ::Field *f : m_dataset.fields()) {
        if (!f->isCalculated())
            fields.append({f->name(), f->type()});
    }
    return fields;
}

bool DatasetRowSource::next()
{
    if (m_row + 1 >= m_dataset.recordCount())
        return false;
    ++m_row;
    return true;
}

QVariant DatasetRowSource::value(int field) const
{
    return m_dataset.valueAt(m_row, field);
}
