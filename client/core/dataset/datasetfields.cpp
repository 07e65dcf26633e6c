/*
 * Owns the fields of one dataset in one vector, data fields first and calculated ones after, with
 * a lower-case name index that reindex rebuilds after every change of the vector, also writing
 * each field's index. bind, on open, matches the server's description to the fields defined
 * before, reusing their objects so their settings survive; dropDynamic, on close, removes those
 * not marked persistent. The remaining methods check or adjust rows of values by data field
 * position, so m_dataCount must always equal the number of leading data fields.
 */
#include "datasetfields.h"

#include "dataseterror.h"
#include "field.h"
#include "protocol.h"

#include <QDateTime>

#include <algorithm>

DatasetFields::DatasetFields(ClientDataset *dataset)
    : m_dataset(dataset)
{
}

DatasetFields::~DatasetFields() = default;

QList<Field *> DatasetFields::list() const
{
    QList<Field *> list;
    list.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields)
        list << f.get();
    return list;
}

Field *DatasetFields::find(const QString &name) const
{
    const int index = indexOf(name);
    return index < 0 ? nullptr : m_fields.at(std::size_t(index)).get();
}

Field &DatasetFields::byName(const QString &name) const
{
    Field *f = find(name);
    if (!f)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

QStringList DatasetFields::dataNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataCount; ++i)
        names << m_fields.at(std::size_t(i))->name();
    return names;
}

Field &DatasetFields::add(const QString &name, bool active)
{
    if (Field *existing = find(name)) {
        // Defining a field that already exists keeps it over close instead of adding a second one.
        existing->m_persistent = true;
        return *existing;
    }
    // An open dataset's data fields come only from the server's description.
    if (active)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    // Text is only a placeholder here; bind later sets the server's type.
    auto field = std::unique_ptr<Field>(new Field(m_dataset, name, FieldType::Text, Field::Kind::Data));
    field->m_persistent = true;
    // data fields stay ahead of calculated ones
    auto at = std::find_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return f->isCalculated(); });
    m_fields.insert(at, std::move(field));
    ++m_dataCount;
    reindex();
    // Found again through the rebuilt index, since the local pointer was moved into the vector.
    return *find(name);
}

Field &DatasetFields::addCalculated(const QString &name, FieldType type, bool active)
{
    if (active)
        throw DatasetError(QStringLiteral("Cannot add the calculated field '%1' to an open dataset").arg(name));
    if (find(name))
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto field = std::unique_ptr<Field>(new Field(m_dataset, name, type, Field::Kind::Calculated));
    field->m_persistent = true;
    field->m_readOnly = true;
    m_fields.push_back(std::move(field));
    reindex();
    return *m_fields.back();
}

void DatasetFields::reindex()
{
    m_index.clear();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_index.insert(m_fields[i]->name().toLower(), int(i));
    }
}

void DatasetFields::bind(const QVector<FieldDescription> &descriptions, const std::function<void(Field &)> &setup)
{
    auto described = [&](const QString &name) {
        return std::any_of(descriptions.begin(), descriptions.end(),
                           [&](const FieldDescription &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    // Checked before anything moves, so a throw leaves the fields exactly as they were.
    for (const auto &f : m_fields) {
        if (!f->isCalculated() && !described(f->name()))
            throw DatasetError(QStringLiteral("Field '%1' not found").arg(f->name()));
    }
    // Old fields are moved out so that each description can take over a matching object; taken
    // slots become null, which is why every candidate is tested for null.
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    std::vector<Field *> fresh;
    for (const FieldDescription &d : descriptions) {
        std::unique_ptr<Field> field;
        for (auto &candidate : old) {
            if (candidate && !candidate->isCalculated()
                && candidate->name().compare(d.name, Qt::CaseInsensitive) == 0) {
                field = std::move(candidate);
                break;
            }
        }
        const bool made = !field;
        if (made)
            field.reset(new Field(m_dataset, d.name, d.type, Field::Kind::Data));
        // The read-only flag follows the server unless it was chosen on the field itself.
        if (!field->m_readOnlyChosen)
            field->m_readOnly = d.readOnly;
        field->m_type = d.type;
        field->m_size = d.size;
        field->m_providerFlags = d.flags;
        if (made)
            fresh.push_back(field.get());
        m_fields.push_back(std::move(field));
    }
    // Every field pushed so far came from one description, so the count equals the number of
    // descriptions.
    m_dataCount = int(m_fields.size());
    // Calculated fields follow the data fields again, in their old order.
    for (auto &candidate : old) {
        if (candidate && candidate->isCalculated())
            m_fields.push_back(std::move(candidate));
    }
    reindex();
    // once the fields are whole again, so that a setup that throws leaves nothing half bound
    if (setup) {
        for (Field *f : fresh)
            setup(*f);
    }
}

void DatasetFields::dropDynamic()
{
    std::erase_if(m_fields, [](const auto &f) { return !f->m_persistent; });
    m_dataCount =
        int(std::count_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return !f->isCalculated(); }));
    reindex();
}

QVector<int> DatasetFields::keyFields() const
{
    QVector<int> keys;
    // Key flags are tried first and the search stops once keys holds anything, so where fields
    // count only when no field is a key. E.g. Where on field 0 and Key on field 2: keys is {2}.
    for (int flag : {int(FieldDescription::Key), int(FieldDescription::Where)}) {
        for (int i = 0; i < m_dataCount && keys.isEmpty(); ++i) {
            if (at(i).providerFlags() & flag) {
                for (int j = i; j < m_dataCount; ++j) {
                    if (at(j).providerFlags() & flag)
                        keys << j;
                }
            }
        }
    }
    // Without either flag, every data field except memo and blob; with no data fields the list
    // stays empty.
    if (keys.isEmpty()) {
        for (int i = 0; i < m_dataCount; ++i) {
            if (at(i).type() != FieldType::Memo && at(i).type() != FieldType::Blob)
                keys << i;
        }
    }
    return keys;
}

void DatasetFields::requireValues(const QVariantList &values) const
{
    for (int i = 0; i < m_dataCount; ++i) {
        const Field &f = at(i);
        const QVariant &v = values.at(i);
        // Empty text counts as missing, like null; values of other types only when null.
        if (f.isRequired() && (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())))
            throw DatasetError(QStringLiteral("Field '%1' must have a value").arg(f.displayLabel()));
    }
}

void DatasetFields::requireWidth(const QVariantList &row) const
{
    if (row.size() != m_dataCount)
        throw DatasetError(
            QStringLiteral("A record of %1 values arrived for %2 fields").arg(row.size()).arg(m_dataCount));
}

bool DatasetFields::describedBy(const QVector<FieldDescription> &descriptions) const
{
    if (descriptions.size() != m_dataCount)
        return false;
    for (int i = 0; i < m_dataCount; ++i) {
        // Names are compared with case here, unlike find; a difference of case or order counts as
        // another description.
        if (descriptions.at(i).name != m_fields[std::size_t(i)]->name())
            return false;
    }
    return true;
}

void DatasetFields::settleDates(QVariantList &row) const
{
    // Only QDateTime values are touched, and the loop stops at the shorter of the row and the data
    // fields.
    for (int i = 0; i < m_dataCount && i < row.size(); ++i) {
        if (row.at(i).typeId() == QMetaType::QDateTime)
            row[i] = settled(i, row.at(i));
    }
}

QVariant DatasetFields::settled(int index, const QVariant &value) const
{
    // A Date field's date-time loses its time part; other fields, and values of other types, come
    // back unchanged.
    if (m_fields[std::size_t(index)]->type() == FieldType::Date && value.typeId() == QMetaType::QDateTime)
        return QVariant(value.toDateTime().date());
    return value;
}
