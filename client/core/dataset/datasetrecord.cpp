/*
 * Reads one record's values by field index or by name, either from a stored packed row or from a
 * caller's list of every field's values. Name lookups go through the dataset's fields, and the
 * typed readers convert through FieldValue. Writes go only into the caller's list, in place.
 */
#include "datasetrecord.h"

#include "clientdataset.h"
#include "dataseterror.h"
#include "field.h"
#include "fieldvalue.h"
#include "packedrow.h"

DatasetRecord::DatasetRecord(const ClientDataset &dataset, const QByteArray &packed)
    : m_dataset(dataset)
    , m_packed(&packed)
{
}

DatasetRecord::DatasetRecord(const ClientDataset &dataset, QVariantList &values, bool calculating)
    : m_dataset(dataset)
    , m_values(&values)
    , m_calculating(calculating)
{
}

int DatasetRecord::indexOf(const QString &name) const
{
    return m_dataset.fieldByName(name).index();
}

QVariant DatasetRecord::value(int field) const
{
    // A value list, when given, is read before any packed row; QVariantList::value gives a null
    // QVariant for an index past its end.
    if (m_values)
        return m_values->value(field);
    return PackedRow::value(*m_packed, field);
}

QVariant DatasetRecord::value(const QString &name) const
{
    return value(indexOf(name));
}

QString DatasetRecord::asString(const QString &name) const
{
    const Field &f = m_dataset.fieldByName(name);
    return FieldValue::toText(value(f.index()), f.type());
}

int DatasetRecord::asInteger(const QString &name) const
{
    // The 64-bit integer FieldValue gives is narrowed to int.
    return int(FieldValue::toInteger(value(name)));
}

double DatasetRecord::asFloat(const QString &name) const
{
    return FieldValue::toFloat(value(name));
}

QDateTime DatasetRecord::asDateTime(const QString &name) const
{
    return FieldValue::toDateTime(value(name));
}

bool DatasetRecord::asBoolean(const QString &name) const
{
    return FieldValue::toBoolean(value(name));
}

void DatasetRecord::setValue(const QString &name, const QVariant &value)
{
    const Field &f = m_dataset.fieldByName(name);
    // The check comes before any write, so a refused value leaves the list as it was; an accepted
    // one is coerced to the field's type first.
    if (!m_calculating || !f.isCalculated())
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(f.name()));
    (*m_values)[f.index()] = FieldValue::coerce(value, f.type());
}
