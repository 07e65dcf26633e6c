#include "clientdataset.h"

#include "datasetabort.h"
#include "dataseterror.h"
#include "fieldvalue.h"
#include "packedrow.h"
#include "remoteconnection.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>

#include <algorithm>
#include <optional>

enum class ClientDataset::Status : quint8 { Unmodified, Modified, Inserted, Deleted, Discarded };

struct ClientDataset::Record {
    QByteArray values; // packed, calculated fields included
    quint32 id = 0;
    Status status = Status::Unmodified;
};

namespace {
QStringList splitNames(const QString &names)
{
    QStringList result;
    for (const QString &part : names.split(QLatin1Char(';'))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result << name;
    }
    return result;
}

ClientDataset::ReconcileHandler &processReconcileHandler()
{
    static ClientDataset::ReconcileHandler handler;
    return handler;
}
}

ClientDataset::ClientDataset(QObject *parent) : QObject(parent) {}

ClientDataset::ClientDataset(RemoteConnection *connection, const QString &providerName, QObject *parent)
    : QObject(parent), m_connection(connection), m_provider(providerName)
{
}

// The server forgets this client's cursors with its connection; the connection may be gone already.
ClientDataset::~ClientDataset() = default;

// ---- fields ----

Field &ClientDataset::addField(const QString &name)
{
    if (Field *existing = findField(name)) {
        existing->m_persistent = true;
        return *existing;
    }
    if (isActive())
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    auto field = std::unique_ptr<Field>(new Field(this, name, FieldType::Text, Field::Kind::Data));
    field->m_persistent = true;
    // data fields stay ahead of calculated ones
    auto at = std::find_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return f->isCalculated(); });
    m_fields.insert(at, std::move(field));
    ++m_dataFields;
    reindexFields();
    return *findField(name);
}

Field &ClientDataset::addCalculatedField(const QString &name, FieldType type)
{
    if (isActive())
        throw DatasetError(QStringLiteral("Cannot add the calculated field '%1' to an open dataset").arg(name));
    if (findField(name))
        throw DatasetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    auto field = std::unique_ptr<Field>(new Field(this, name, type, Field::Kind::Calculated));
    field->m_persistent = true;
    field->m_readOnly = true;
    m_fields.push_back(std::move(field));
    reindexFields();
    return *m_fields.back();
}

QList<Field *> ClientDataset::fields() const
{
    QList<Field *> list;
    list.reserve(qsizetype(m_fields.size()));
    for (const auto &f : m_fields)
        list << f.get();
    return list;
}

Field *ClientDataset::findField(const QString &name) const
{
    const int index = m_fieldIndex.value(name.toLower(), -1);
    return index < 0 ? nullptr : m_fields.at(std::size_t(index)).get();
}

Field &ClientDataset::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DatasetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

int ClientDataset::fieldIndex(const QString &name) const
{
    return m_fieldIndex.value(name.toLower(), -1);
}

ClientDataset::FieldSetup ClientDataset::setFieldSetup(FieldSetup setup)
{
    std::swap(m_fieldSetup, setup);
    return setup;
}

QStringList ClientDataset::dataFieldNames() const
{
    QStringList names;
    for (int i = 0; i < m_dataFields; ++i)
        names << m_fields.at(std::size_t(i))->name();
    return names;
}

void ClientDataset::reindexFields()
{
    m_fieldIndex.clear();
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        m_fields[i]->m_index = int(i);
        m_fieldIndex.insert(m_fields[i]->name().toLower(), int(i));
    }
}

void ClientDataset::bindFields(const QVector<FieldDescription> &descriptions)
{
    auto described = [&](const QString &name) {
        return std::any_of(descriptions.begin(), descriptions.end(),
                           [&](const FieldDescription &d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    for (const auto &f : m_fields) {
        if (!f->isCalculated() && !described(f->name()))
            throw DatasetError(QStringLiteral("Field '%1' not found").arg(f->name()));
    }
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    std::vector<Field *> fresh;
    for (const FieldDescription &d : descriptions) {
        std::unique_ptr<Field> field;
        for (auto &candidate : old) {
            if (candidate && !candidate->isCalculated() && candidate->name().compare(d.name, Qt::CaseInsensitive) == 0) {
                field = std::move(candidate);
                break;
            }
        }
        const bool made = !field;
        if (made)
            field.reset(new Field(this, d.name, d.type, Field::Kind::Data));
        if (!field->m_readOnlyChosen)
            field->m_readOnly = d.readOnly;
        field->m_type = d.type;
        field->m_size = d.size;
        field->m_providerFlags = d.flags;
        if (made)
            fresh.push_back(field.get());
        m_fields.push_back(std::move(field));
    }
    m_dataFields = int(m_fields.size());
    for (auto &candidate : old) {
        if (candidate && candidate->isCalculated())
            m_fields.push_back(std::move(candidate));
    }
    reindexFields();
    // once the fields are whole again, so that a setup that throws leaves nothing half bound
    if (m_fieldSetup) {
        for (Field *f : fresh)
            m_fieldSetup(*f);
    }
}

void ClientDataset::dropDynamicFields()
{
    std::erase_if(m_fields, [](const auto &f) { return !f->m_persistent; });
    m_dataFields = int(std::count_if(m_fields.begin(), m_fields.end(), [](const auto &f) { return !f->isCalculated(); }));
    reindexFields();
}

// ---- server ----

void ClientDataset::open()
{
    if (isActive())
        return;
    fire(Event::BeforeOpen);
    if (!m_connection)
        throw DatasetError(QStringLiteral("%1: no connection to the server").arg(m_provider));
    if (m_provider.isEmpty())
        throw DatasetError(QStringLiteral("Missing provider name"));
    OpenResult result = m_connection->open(m_provider, m_commandText, PacketRecords);
    m_cursor = result.eof ? 0 : result.cursor;
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    try {
        bindFields(result.fields);
        m_state = State::Browse;
        appendRows(std::move(result.rows), false);
        if (!m_sort.isEmpty()) {
            while (m_cursor)
                fetchPacket(false);
            rebuildView(false);
        }
        while (m_view.empty() && m_cursor)
            fetchPacket(false);
    } catch (...) {
        closeCursor();
        clearRecords();
        dropDynamicFields();
        m_state = State::Inactive;
        if (announce)
            Q_EMIT reset();
        throw;
    }
    m_current = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (announce) {
        Q_EMIT reset();
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentChanged(m_current);
    }
    fire(Event::AfterOpen);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::close()
{
    if (!isActive())
        return;
    closeCursor();
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    clearRecords();
    dropDynamicFields();
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    if (announce) {
        Q_EMIT reset();
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentChanged(m_current);
    }
}

void ClientDataset::closeCursor()
{
    const qint64 cursor = m_cursor;
    m_cursor = 0;
    if (!cursor || !m_connection)
        return;
    try {
        m_connection->close(cursor);
    } catch (const RemoteError &) {
        // a lost connection has taken the cursor with it
    }
}

void ClientDataset::clearRecords()
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_view.clear();
    m_view.shrink_to_fit();
    m_original.clear();
    m_changeOrder.clear();
    m_buffer.clear();
    m_modified = false;
    touchSums();
}

int ClientDataset::execute()
{
    if (!m_connection)
        throw DatasetError(QStringLiteral("%1: no connection to the server").arg(m_provider));
    return m_connection->execute(m_provider, m_commandText);
}

CallResult ClientDataset::call(const QString &method, const QVariantList &args)
{
    if (!m_connection)
        throw DatasetError(QStringLiteral("No connection to the server"));
    return m_connection->call(method, args);
}

void ClientDataset::refresh()
{
    requireActive();
    checkBrowseMode();
    if (changeCount() > 0)
        throw DatasetError(QStringLiteral("Must apply updates before refreshing data"));
    const QVector<int> keys = keyFields();
    QVariantList currentKey;
    if (m_current >= 0) {
        for (int k : keys)
            currentKey << valueAt(m_current, k);
    }
    const int oldRow = m_current;
    const std::size_t hadRecords = m_records.size();
    closeCursor();
    OpenResult result = m_connection->open(m_provider, m_commandText, PacketRecords);
    m_cursor = result.eof ? 0 : result.cursor;
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    clearRecords();
    try {
        QStringList names;
        for (const FieldDescription &d : result.fields)
            names << d.name;
        if (names != dataFieldNames())
            bindFields(result.fields);
        appendRows(std::move(result.rows), false);
        while (m_cursor && (m_records.size() < hadRecords || !m_sort.isEmpty()))
            fetchPacket(false);
    } catch (...) {
        m_current = -1;
        rebuildView(false);
        if (announce)
            Q_EMIT reset();
        throw;
    }
    rebuildView(false);
    int row = -1;
    if (!currentKey.isEmpty()) {
        for (int r = 0; r < int(m_view.size()) && row < 0; ++r) {
            bool same = true;
            for (int k = 0; k < keys.size() && same; ++k)
                same = FieldValue::same(valueAt(r, keys.at(k)), currentKey.at(k));
            if (same)
                row = r;
        }
    }
    if (row < 0 && !m_view.empty())
        row = std::clamp(oldRow, 0, int(m_view.size()) - 1);
    m_current = row;
    viewReset(announce);
}

int ClientDataset::fetchMore()
{
    requireActive();
    return fetchPacket(true);
}

void ClientDataset::fetchAll()
{
    requireActive();
    while (m_cursor)
        fetchPacket(true);
}

int ClientDataset::fetchPacket(bool announce)
{
    if (!m_cursor)
        return 0;
    FetchResult result;
    try {
        result = m_connection->fetch(m_cursor);
    } catch (...) {
        // the server has dropped the cursor with its error
        m_cursor = 0;
        throw;
    }
    if (result.eof)
        m_cursor = 0;
    return appendRows(std::move(result.rows), announce);
}

int ClientDataset::appendRows(RowList &&rows, bool announce)
{
    std::vector<int> added;
    m_records.reserve(m_records.size() + std::size_t(rows.size()));
    for (QVariantList &row : rows) {
        if (row.size() != m_dataFields)
            throw DatasetError(QStringLiteral("A record of %1 values arrived for %2 fields").arg(row.size()).arg(m_dataFields));
        for (int i = 0; i < m_dataFields; ++i) {
            // date fields read without their field types arrive as midnights
            if (m_fields[std::size_t(i)]->type() == FieldType::Date && row.at(i).typeId() == QMetaType::QDateTime)
                row[i] = QVariant(row.at(i).toDateTime().date());
        }
        Record record;
        record.values = packRow(row);
        record.id = m_nextId++;
        m_records.push_back(std::move(record));
        if (passes(m_records.back()))
            added.push_back(int(m_records.size() - 1));
        row = QVariantList();
    }
    if (added.empty())
        return 0;
    const int first = int(m_view.size());
    const int last = first + int(added.size()) - 1;
    announce = announce && notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(first, last);
    m_view.insert(m_view.end(), added.begin(), added.end());
    if (m_sumsValid) {
        for (auto it = m_sums.begin(); it != m_sums.end(); ++it) {
            for (int index : added)
                it.value() += PackedRow::number(m_records[std::size_t(index)].values, it.key());
        }
    }
    if (announce)
        Q_EMIT recordsInserted(first, last);
    if (m_current < 0 && m_state == State::Browse) {
        m_current = 0;
        m_bof = true;
        m_eof = false;
        if (announce)
            Q_EMIT currentChanged(m_current);
    }
    return int(added.size());
}

QByteArray ClientDataset::packRow(QVariantList &values) const
{
    values.resize(fieldCount());
    calculate(values);
    return PackedRow::pack(values);
}

void ClientDataset::calculate(QVariantList &values) const
{
    if (!m_calc || m_dataFields == fieldCount())
        return;
    for (int i = m_dataFields; i < fieldCount(); ++i)
        values[i] = QVariant();
    DatasetRecord record(*this, values, true);
    m_calc(record);
}

bool ClientDataset::passes(const Record &record) const
{
    if (record.status == Status::Deleted || record.status == Status::Discarded)
        return false;
    if (!m_filtered || !m_filter)
        return true;
    return m_filter(DatasetRecord(*this, record.values));
}

void ClientDataset::rebuildView(bool keepCurrent)
{
    const quint32 currentId = keepCurrent && m_current >= 0 && m_current < recordCount()
                                  ? m_records[std::size_t(m_view[std::size_t(m_current)])].id
                                  : 0;
    const int oldRow = m_current;
    m_view.clear();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (passes(m_records[i]))
            m_view.push_back(int(i));
    }
    sortView();
    touchSums();
    if (!keepCurrent)
        return;
    m_current = -1;
    for (std::size_t r = 0; r < m_view.size() && currentId; ++r) {
        if (m_records[std::size_t(m_view[r])].id == currentId)
            m_current = int(r);
    }
    if (m_current < 0 && !m_view.empty())
        m_current = std::clamp(oldRow, 0, recordCount() - 1);
}

void ClientDataset::sortView()
{
    if (m_sort.isEmpty() || m_view.size() < 2)
        return;
    struct Column {
        int field;
        bool descending;
        bool text;
        std::vector<QVariant> values;
        std::vector<std::optional<QCollatorSortKey>> keys; // text: none for null
    };
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<Column> columns;
    for (const SortKey &key : m_sort) {
        const Field &f = fieldByName(key.field);
        Column c{f.index(), key.descending, FieldTypes::isText(f.type()), {}, {}};
        for (int index : m_view) {
            const QVariant v = PackedRow::value(m_records[std::size_t(index)].values, c.field);
            if (c.text)
                c.keys.push_back(v.isNull() ? std::nullopt : std::optional(collator.sortKey(v.toString())));
            else
                c.values.push_back(v);
        }
        columns.push_back(std::move(c));
    }
    std::vector<int> order(m_view.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Column &c : columns) {
            int result;
            if (c.text) {
                const auto &x = c.keys[std::size_t(a)];
                const auto &y = c.keys[std::size_t(b)];
                result = (!x || !y) ? int(bool(x)) - int(bool(y)) : x->compare(*y);
            } else {
                result = FieldValue::compare(c.values[std::size_t(a)], c.values[std::size_t(b)]);
            }
            if (result != 0)
                return c.descending ? result > 0 : result < 0;
        }
        return false;
    });
    std::vector<int> sorted(m_view.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        sorted[i] = m_view[std::size_t(order[i])];
    m_view = std::move(sorted);
}

// ---- cursor ----

void ClientDataset::requireActive() const
{
    if (!isActive())
        throw DatasetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void ClientDataset::requireModifiable() const
{
    if (m_readOnly)
        throw DatasetError(QStringLiteral("Cannot modify a read-only dataset"));
}

void ClientDataset::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    Q_EMIT updatingRecord();
    if (m_modified)
        post();
    else
        cancel();
}

bool ClientDataset::notifying()
{
    if (m_disabled > 0) {
        m_missedSignals = true;
        return false;
    }
    return true;
}

void ClientDataset::enableControls()
{
    if (m_disabled == 0 || --m_disabled > 0 || !m_missedSignals)
        return;
    m_missedSignals = false;
    Q_EMIT aboutToReset();
    Q_EMIT reset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
    fireDataChange(nullptr);
}

void ClientDataset::fire(Event event)
{
    const Handler handler = m_handlers.value(int(event));
    if (handler)
        handler(*this);
}

void ClientDataset::fireDataChange(Field *field)
{
    if (m_disabled > 0) {
        m_missedSignals = true;
        return;
    }
    if (m_dataChange) {
        const DataChangeHandler handler = m_dataChange;
        handler(*this, field);
    }
}

void ClientDataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (notifying())
        Q_EMIT stateChanged(state);
}

void ClientDataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    if (notifying())
        Q_EMIT currentChanged(row);
}

void ClientDataset::scrollTo(int row, bool fetching)
{
    fire(Event::BeforeScroll);
    if (fetching) {
        while (row >= recordCount() && m_cursor)
            fetchPacket(true);
    }
    if (m_view.empty()) {
        m_bof = m_eof = true;
    } else if (row >= recordCount()) {
        setCurrent(recordCount() - 1);
        m_bof = false;
        m_eof = true;
    } else if (row < 0) {
        setCurrent(0);
        m_bof = true;
        m_eof = false;
    } else {
        setCurrent(row);
        m_bof = m_eof = false;
    }
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::moveTo(int row)
{
    requireActive();
    checkBrowseMode();
    if (row == m_current && row >= 0)
        return;
    scrollTo(row, true);
}

void ClientDataset::moveBy(int distance)
{
    requireActive();
    checkBrowseMode();
    scrollTo(m_current + distance, distance > 0);
}

void ClientDataset::first()
{
    requireActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    setCurrent(m_view.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_view.empty();
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::last()
{
    requireActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    while (m_cursor)
        fetchPacket(true);
    setCurrent(recordCount() - 1);
    m_bof = m_view.empty();
    m_eof = true;
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::next()
{
    moveBy(1);
}

void ClientDataset::prior()
{
    moveBy(-1);
}

// ---- editing ----

void ClientDataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_view.empty()) {
        insert();
        return;
    }
    requireModifiable();
    fire(Event::BeforeEdit);
    m_buffer = PackedRow::unpack(m_records[std::size_t(m_view[std::size_t(m_current)])].values);
    m_modified = false;
    setState(State::Edit);
}

void ClientDataset::insert()
{
    beginInsert(false);
}

void ClientDataset::append()
{
    beginInsert(true);
}

void ClientDataset::beginInsert(bool appending)
{
    requireActive();
    requireModifiable();
    checkBrowseMode();
    if (appending) {
        while (m_cursor)
            fetchPacket(true);
    }
    fire(Event::BeforeScroll);
    const int row = appending || m_current < 0 ? recordCount() : m_current;
    m_buffer = QVariantList();
    Record record;
    record.values = packRow(m_buffer);
    record.id = m_nextId++;
    record.status = Status::Inserted;
    m_records.push_back(std::move(record));
    const bool announce = notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(row, row);
    m_view.insert(m_view.begin() + row, int(m_records.size() - 1));
    if (announce)
        Q_EMIT recordsInserted(row, row);
    m_current = row;
    if (announce)
        Q_EMIT currentChanged(row);
    m_bof = m_eof = false;
    m_modified = false;
    setState(State::Insert);
    try {
        fire(Event::NewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    // defaults alone do not make a record worth keeping when the cursor moves on
    m_modified = false;
    fire(Event::AfterInsert);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

QVariant ClientDataset::fieldValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.value(field);
    if (m_current < 0 || m_current >= recordCount())
        return QVariant();
    return PackedRow::value(m_records[std::size_t(m_view[std::size_t(m_current)])].values, field);
}

void ClientDataset::setFieldValue(int field, const QVariant &value)
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    Field &f = this->field(field);
    if (f.isCalculated())
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(f.name()));
    m_buffer[field] = FieldValue::coerce(value, f.type());
    m_modified = true;
    calculate(m_buffer);
    if (notifying())
        Q_EMIT recordChanged(m_current);
    fireDataChange(&f);
}

QVariant ClientDataset::oldFieldValue(int field) const
{
    if (m_current < 0 || m_current >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const Record &record = m_records[std::size_t(m_view[std::size_t(m_current)])];
    if (record.status == Status::Inserted)
        return QVariant();
    const auto original = m_original.constFind(record.id);
    return PackedRow::value(original != m_original.constEnd() ? *original : record.values, field);
}

void ClientDataset::post()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    Q_EMIT updatingRecord();
    fire(Event::BeforePost);
    for (int i = 0; i < m_dataFields; ++i) {
        const Field &f = field(i);
        const QVariant &v = m_buffer.at(i);
        if (f.isRequired() && (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())))
            throw DatasetError(QStringLiteral("Field '%1' must have a value").arg(f.displayLabel()));
    }
    Record &record = m_records[std::size_t(m_view[std::size_t(m_current)])];
    if (m_state == State::Insert) {
        record.values = PackedRow::pack(m_buffer);
        logChange(record);
    } else {
        const QVariantList stored = PackedRow::unpack(record.values);
        bool changed = false;
        for (int i = 0; i < m_dataFields && !changed; ++i)
            changed = !FieldValue::same(stored.at(i), m_buffer.at(i));
        if (changed) {
            if (record.status == Status::Unmodified) {
                m_original.insert(record.id, record.values);
                record.status = Status::Modified;
            }
            record.values = PackedRow::pack(m_buffer);
            logChange(record);
        }
    }
    m_buffer.clear();
    m_modified = false;
    touchSums();
    setState(State::Browse);
    if (notifying())
        Q_EMIT recordChanged(m_current);
    if (!passes(record))
        removeFromView(m_current);
    fire(Event::AfterPost);
}

void ClientDataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    m_buffer.clear();
    m_modified = false;
    if (inserting) {
        m_records[std::size_t(m_view[std::size_t(m_current)])].status = Status::Discarded;
        setState(State::Browse);
        removeFromView(m_current);
    } else {
        setState(State::Browse);
        if (notifying())
            Q_EMIT recordChanged(m_current);
    }
    if (notifying())
        Q_EMIT editCancelled();
    fire(Event::AfterCancel);
    if (inserting)
        fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::deleteRecord()
{
    requireActive();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    requireModifiable();
    fire(Event::BeforeDelete);
    fire(Event::BeforeScroll);
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
    }
    Record &record = m_records[std::size_t(m_view[std::size_t(m_current)])];
    switch (record.status) {
    case Status::Unmodified:
        m_original.insert(record.id, record.values);
        record.status = Status::Deleted;
        logChange(record);
        break;
    case Status::Modified:
        record.status = Status::Deleted;
        break;
    default:
        record.status = Status::Discarded;
        forgetChange(record.id);
        break;
    }
    removeFromView(m_current);
    m_eof = m_view.empty();
    m_bof = m_current <= 0;
    touchSums();
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::removeFromView(int row)
{
    const bool announce = notifying();
    if (announce)
        Q_EMIT recordsAboutToBeRemoved(row, row);
    m_view.erase(m_view.begin() + row);
    if (announce)
        Q_EMIT recordsRemoved(row, row);
    touchSums();
    if (m_current > row) {
        setCurrent(m_current - 1);
    } else if (m_current == row) {
        // the record under the cursor is another one now, even where its row is the same
        m_current = std::min(row, recordCount() - 1);
        if (notifying())
            Q_EMIT currentChanged(m_current);
    }
}

// ---- locate and bookmarks ----

int ClientDataset::findRow(const QString &fields, const QVariantList &values, LocateOptions options)
{
    const QStringList names = splitNames(fields);
    if (names.isEmpty() || names.size() != values.size())
        throw DatasetError(QStringLiteral("Locate needs one value for each of the fields '%1'").arg(fields));
    struct Wanted {
        int field;
        bool text;
        QVariant value;
    };
    std::vector<Wanted> wanted;
    for (int i = 0; i < names.size(); ++i) {
        const Field &f = fieldByName(names.at(i));
        const bool text = FieldTypes::isText(f.type());
        wanted.push_back({f.index(), text, FieldValue::coerce(values.at(i), f.type())});
    }
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options.testFlag(PartialKey);
    auto matches = [&](int row) {
        const QByteArray &packed = m_records[std::size_t(m_view[std::size_t(row)])].values;
        for (const Wanted &w : wanted) {
            const QVariant v = PackedRow::value(packed, w.field);
            if (w.value.isNull() || v.isNull()) {
                if (w.value.isNull() != v.isNull())
                    return false;
                continue;
            }
            if (w.text) {
                const QString have = v.toString();
                const QString want = w.value.toString();
                if (partial ? !have.startsWith(want, cs) : have.compare(want, cs) != 0)
                    return false;
            } else if (!FieldValue::same(v, w.value)) {
                return false;
            }
        }
        return true;
    };
    for (int row = 0;; ++row) {
        while (row >= recordCount() && m_cursor)
            fetchPacket(true);
        if (row >= recordCount())
            return -1;
        // the record being inserted has no stored values yet
        if ((m_state == State::Insert && row == m_current))
            continue;
        if (matches(row))
            return row;
    }
}

bool ClientDataset::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireActive();
    checkBrowseMode();
    const int row = findRow(fields, values, options);
    if (row < 0)
        return false;
    fire(Event::BeforeScroll);
    setCurrent(row);
    m_bof = m_eof = false;
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
    return true;
}

QVariant ClientDataset::lookup(const QString &fields, const QVariantList &values, const QString &resultField)
{
    requireActive();
    const int result = fieldByName(resultField).index();
    const int row = findRow(fields, values, {});
    return row < 0 ? QVariant() : valueAt(row, result);
}

DatasetBookmark ClientDataset::bookmark() const
{
    return bookmarkAt(m_current);
}

DatasetBookmark ClientDataset::bookmarkAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return DatasetBookmark();
    return DatasetBookmark(this, m_records[std::size_t(m_view[std::size_t(row)])].id);
}

int ClientDataset::rowOf(const DatasetBookmark &bookmark) const
{
    if (bookmark.m_owner != this)
        return -1;
    for (std::size_t row = 0; row < m_view.size(); ++row) {
        if (m_records[std::size_t(m_view[row])].id == bookmark.m_record)
            return int(row);
    }
    return -1;
}

bool ClientDataset::gotoBookmark(const DatasetBookmark &bookmark)
{
    requireActive();
    checkBrowseMode();
    const int row = rowOf(bookmark);
    if (row < 0)
        return false;
    fire(Event::BeforeScroll);
    setCurrent(row);
    m_bof = m_eof = false;
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
    return true;
}

// ---- rows for models ----

QVariant ClientDataset::valueAt(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer.value(field);
    return PackedRow::value(m_records[std::size_t(m_view[std::size_t(row)])].values, field);
}

QString ClientDataset::displayTextAt(int row, int field) const
{
    if (field < 0 || field >= fieldCount())
        return QString();
    return this->field(field).text(valueAt(row, field), true);
}

ClientDataset::UpdateStatus ClientDataset::updateStatusAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    switch (m_records[std::size_t(m_view[std::size_t(row)])].status) {
    case Status::Modified: return UpdateStatus::Modified;
    case Status::Inserted: return UpdateStatus::Inserted;
    case Status::Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
    }
}

// ---- change log ----

void ClientDataset::logChange(Record &record)
{
    if (!m_changeOrder.contains(record.id))
        m_changeOrder.insert(record.id, m_nextChange++);
}

void ClientDataset::forgetChange(quint32 id)
{
    m_changeOrder.remove(id);
    m_original.remove(id);
}

std::vector<std::pair<quint64, int>> ClientDataset::loggedRecords() const
{
    std::vector<std::pair<quint64, int>> logged;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const auto order = m_changeOrder.constFind(m_records[i].id);
        if (order != m_changeOrder.constEnd())
            logged.emplace_back(*order, int(i));
    }
    std::sort(logged.begin(), logged.end());
    return logged;
}

QVector<Change> ClientDataset::pendingChanges() const
{
    const std::vector<std::pair<quint64, int>> logged = loggedRecords();
    QVector<Change> changes;
    changes.reserve(qsizetype(logged.size()));
    for (const auto &[order, index] : logged) {
        const Record &record = m_records[std::size_t(index)];
        Change change;
        QVariantList current = PackedRow::unpack(record.values);
        current.resize(m_dataFields);
        switch (record.status) {
        case Status::Inserted:
            change.kind = Change::Kind::Insert;
            change.newValues = current;
            break;
        case Status::Modified: {
            change.kind = Change::Kind::Update;
            change.oldValues = PackedRow::unpack(m_original.value(record.id));
            change.oldValues.resize(m_dataFields);
            change.newValues = current;
            for (int i = 0; i < m_dataFields; ++i)
                change.changed << !FieldValue::same(change.oldValues.at(i), current.at(i));
            break;
        }
        default:
            change.kind = Change::Kind::Delete;
            change.oldValues = PackedRow::unpack(m_original.value(record.id));
            change.oldValues.resize(m_dataFields);
            break;
        }
        changes << change;
    }
    return changes;
}

void ClientDataset::revertAt(std::size_t index)
{
    Record &record = m_records[index];
    switch (record.status) {
    case Status::Modified:
    case Status::Deleted:
        record.values = m_original.value(record.id);
        record.status = Status::Unmodified;
        break;
    case Status::Inserted:
        record.status = Status::Discarded;
        break;
    default:
        break;
    }
    forgetChange(record.id);
}

void ClientDataset::cancelUpdates()
{
    requireActive();
    cancel();
    if (m_changeOrder.isEmpty())
        return;
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_changeOrder.contains(m_records[i].id))
            revertAt(i);
    }
    rebuildView(true);
    viewReset(announce);
}

void ClientDataset::revertRecord()
{
    requireActive();
    cancel();
    if (m_current < 0)
        return;
    const std::size_t index = std::size_t(m_view[std::size_t(m_current)]);
    if (!m_changeOrder.contains(m_records[index].id))
        return;
    const bool inserted = m_records[index].status == Status::Inserted;
    revertAt(index);
    touchSums();
    if (inserted)
        removeFromView(m_current);
    else if (notifying())
        Q_EMIT recordChanged(m_current);
    fireDataChange(nullptr);
}

void ClientDataset::mergeApplied(Record &record, const QVariantList &values)
{
    forgetChange(record.id);
    if (record.status == Status::Deleted) {
        record.status = Status::Discarded;
        return;
    }
    QVariantList merged = PackedRow::unpack(record.values);
    merged.resize(m_dataFields);
    if (values.size() == m_dataFields) {
        for (int i = 0; i < m_dataFields; ++i) {
            QVariant v = values.at(i);
            if (field(i).type() == FieldType::Date && v.typeId() == QMetaType::QDateTime)
                v = QVariant(v.toDateTime().date());
            merged[i] = v;
        }
    }
    record.values = packRow(merged);
    record.status = Status::Unmodified;
}

int ClientDataset::applyUpdates(int maxErrors)
{
    const ApplyRequest request = prepareApply(maxErrors);
    if (request.changes.isEmpty()) {
        fire(Event::AfterApply);
        return 0;
    }
    if (!m_connection)
        throw DatasetError(QStringLiteral("%1: no connection to the server").arg(m_provider));
    return takeApplyResult(request, m_connection->apply(request));
}

ApplyRequest ClientDataset::prepareApply(int maxErrors)
{
    requireActive();
    checkBrowseMode();
    ApplyRequest request;
    request.provider = m_provider;
    request.sql = m_commandText;
    request.maxErrors = maxErrors;
    request.fields = dataFieldNames();
    request.changes = pendingChanges();
    return request;
}

int ClientDataset::takeApplyResult(const ApplyRequest &request, const ApplyResult &result)
{
    const std::vector<std::pair<quint64, int>> logged = loggedRecords();
    if (std::size_t(request.changes.size()) != logged.size())
        throw DatasetError(QStringLiteral("%1: the changes were not the ones sent").arg(m_provider));

    // what becomes of each refused change is decided first, so that the records change in one go
    enum class Outcome { Keep, Merge, Revert };
    std::vector<Outcome> outcomes(logged.size(), Outcome::Keep);
    const ReconcileHandler handler = m_reconcile ? m_reconcile : processReconcileHandler();
    bool reconciling = true;
    for (std::size_t i = 0; i < logged.size() && i < std::size_t(result.results.size()); ++i) {
        const ChangeResult &one = result.results.at(qsizetype(i));
        if (one.ok) {
            if (result.applied)
                outcomes[i] = Outcome::Merge;
            continue;
        }
        if (!reconciling || !handler)
            continue;
        const Change &change = request.changes.at(qsizetype(i));
        ReconcileError error{change.kind, one.error, request.fields, change.oldValues, change.newValues};
        switch (handler(*this, error)) {
        case ReconcileAction::Skip: break;
        case ReconcileAction::Cancel: outcomes[i] = Outcome::Revert; break;
        case ReconcileAction::Abort: reconciling = false; break;
        }
    }

    bool reshaped = false; // records come back (deletions given up) or go (insertions given up)
    for (std::size_t i = 0; i < logged.size(); ++i) {
        const Status status = m_records[std::size_t(logged[i].second)].status;
        if (outcomes[i] == Outcome::Revert && (status == Status::Inserted || status == Status::Deleted))
            reshaped = true;
    }
    const bool announce = notifying();
    if (reshaped && announce)
        Q_EMIT aboutToReset();
    std::vector<int> rowOfRecord;
    if (!reshaped) {
        rowOfRecord.assign(m_records.size(), -1);
        for (std::size_t row = 0; row < m_view.size(); ++row)
            rowOfRecord[std::size_t(m_view[row])] = int(row);
    }
    for (std::size_t i = 0; i < logged.size(); ++i) {
        const std::size_t index = std::size_t(logged[i].second);
        if (outcomes[i] == Outcome::Merge)
            mergeApplied(m_records[index], result.results.at(qsizetype(i)).values);
        else if (outcomes[i] == Outcome::Revert)
            revertAt(index);
        else
            continue;
        if (!reshaped && announce && rowOfRecord[index] >= 0)
            Q_EMIT recordChanged(rowOfRecord[index]);
    }
    touchSums();
    if (reshaped) {
        rebuildView(true);
        viewReset(announce, false);
    }
    fire(Event::AfterApply);
    fireDataChange(nullptr);
    return result.errorCount;
}

QVector<int> ClientDataset::keyFields() const
{
    QVector<int> keys;
    for (int flag : {int(FieldDescription::Key), int(FieldDescription::Where)}) {
        for (int i = 0; i < m_dataFields && keys.isEmpty(); ++i) {
            if (field(i).providerFlags() & flag) {
                for (int j = i; j < m_dataFields; ++j) {
                    if (field(j).providerFlags() & flag)
                        keys << j;
                }
            }
        }
    }
    if (keys.isEmpty()) {
        for (int i = 0; i < m_dataFields; ++i) {
            if (field(i).type() != FieldType::Memo && field(i).type() != FieldType::Blob)
                keys << i;
        }
    }
    return keys;
}

// ---- sort, filter, sums ----

void ClientDataset::setSort(const QList<SortKey> &keys)
{
    // before open the fields may not be known yet; open checks them
    if (!isActive()) {
        m_sort = keys;
        return;
    }
    for (const SortKey &key : keys)
        fieldByName(key.field);
    checkBrowseMode();
    if (!keys.isEmpty()) {
        while (m_cursor)
            fetchPacket(true);
    }
    m_sort = keys;
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    rebuildView(true);
    if (announce) {
        Q_EMIT reset();
        Q_EMIT currentChanged(m_current);
    }
}

void ClientDataset::setFilter(FilterPredicate predicate)
{
    m_filter = std::move(predicate);
    if (m_filtered && isActive()) {
        m_filtered = false;
        setFiltered(true);
    }
}

void ClientDataset::setFiltered(bool filtered)
{
    if (filtered == m_filtered)
        return;
    m_filtered = filtered;
    if (!isActive())
        return;
    checkBrowseMode();
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    rebuildView(true);
    while (m_view.empty() && m_cursor)
        fetchPacket(false);
    if (m_current < 0 && !m_view.empty())
        m_current = 0;
    viewReset(announce);
}

double ClientDataset::sum(const QString &name) const
{
    const int index = fieldByName(name).index();
    if (!m_sumsValid) {
        m_sums.clear();
        m_sumsValid = true;
    }
    const auto cached = m_sums.constFind(index);
    if (cached != m_sums.constEnd())
        return *cached;
    double total = 0;
    for (int record : m_view)
        total += PackedRow::number(m_records[std::size_t(record)].values, index);
    m_sums.insert(index, total);
    return total;
}

// ---- events ----

ClientDataset::Handler ClientDataset::handler(Event event) const
{
    return m_handlers.value(int(event));
}

ClientDataset::Handler ClientDataset::setHandler(Event event, Handler handler)
{
    Handler previous = m_handlers.value(int(event));
    if (handler)
        m_handlers.insert(int(event), std::move(handler));
    else
        m_handlers.remove(int(event));
    return previous;
}

ClientDataset::DataChangeHandler ClientDataset::setDataChangeHandler(DataChangeHandler handler)
{
    std::swap(m_dataChange, handler);
    return handler;
}

ClientDataset::CalcHandler ClientDataset::setCalcHandler(CalcHandler handler)
{
    std::swap(m_calc, handler);
    return handler;
}

ClientDataset::ReconcileHandler ClientDataset::setReconcileHandler(ReconcileHandler handler)
{
    std::swap(m_reconcile, handler);
    return handler;
}

ClientDataset::ReconcileHandler ClientDataset::defaultReconcileHandler()
{
    return processReconcileHandler();
}

ClientDataset::ReconcileHandler ClientDataset::setDefaultReconcileHandler(ReconcileHandler handler)
{
    std::swap(processReconcileHandler(), handler);
    return handler;
}

void ClientDataset::viewReset(bool announce, bool notifyData)
{
    m_bof = m_current <= 0;
    m_eof = m_view.empty();
    if (announce) {
        Q_EMIT reset();
        Q_EMIT currentChanged(m_current);
    }
    if (notifyData)
        fireDataChange(nullptr);
}
