#include "clientdataset.h"

#include "dataseterror.h"
#include "fieldvalue.h"
#include "packedrow.h"
#include "protocol.h"
#include "reconcileerror.h"
#include "recordmatch.h"
#include "storedrecord.h"

#include <algorithm>

static_assert(ClientDataset::PacketRecords == Protocol::MaxPacketSize);

ClientDataset::ClientDataset(QObject *parent) : ClientDataset(nullptr, QString(), parent) {}

ClientDataset::ClientDataset(RemoteConnection *connection, const QString &providerName, QObject *parent)
    : QObject(parent), m_link(connection, providerName), m_fields(this), m_view(*this, m_records), m_changes(m_records)
{
}

// The server forgets this client's cursors with its connection; the connection may be gone already.
ClientDataset::~ClientDataset() = default;

// ---- fields ----

Field &ClientDataset::addField(const QString &name)
{
    return m_fields.add(name, isActive());
}

Field &ClientDataset::addCalculatedField(const QString &name, FieldType type)
{
    return m_fields.addCalculated(name, type, isActive());
}

// ---- server ----

void ClientDataset::open()
{
    if (isActive())
        return;
    fire(Event::BeforeOpen);
    OpenResult result = m_link.open(PacketRecords);
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    try {
        m_fields.bind(result.fields, m_events.fieldSetup());
        m_state = State::Browse;
        appendRows(std::move(result.rows), false);
        if (m_view.isSorted()) {
            while (m_link.hasMore())
                fetchPacket(false);
            rebuildView(false);
        }
        while (m_view.isEmpty() && m_link.hasMore())
            fetchPacket(false);
    } catch (...) {
        m_link.closeCursor();
        clearRecords();
        m_fields.dropDynamic();
        m_state = State::Inactive;
        if (announce)
            Q_EMIT reset();
        throw;
    }
    m_current = m_view.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.isEmpty();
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
    m_link.closeCursor();
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    clearRecords();
    m_fields.dropDynamic();
    m_state = State::Inactive;
    m_current = -1;
    m_bof = m_eof = true;
    if (announce) {
        Q_EMIT reset();
        Q_EMIT stateChanged(m_state);
        Q_EMIT currentChanged(m_current);
    }
}

void ClientDataset::clearRecords()
{
    m_records.clear();
    m_records.shrink_to_fit();
    m_view.clear();
    m_changes.clear();
    m_buffer.clear();
    m_modified = false;
}

CallResult ClientDataset::call(const QString &method, const QVariantList &args)
{
    return m_link.call(method, args);
}

void ClientDataset::refresh()
{
    requireActive();
    checkBrowseMode();
    if (changeCount() > 0)
        throw DatasetError(QStringLiteral("Must apply updates before refreshing data"));
    const QVector<int> keys = m_fields.keyFields();
    QVariantList currentKey;
    if (m_current >= 0) {
        for (int k : keys)
            currentKey << valueAt(m_current, k);
    }
    const int oldRow = m_current;
    const std::size_t hadRecords = m_records.size();
    m_link.closeCursor();
    OpenResult result = m_link.open(PacketRecords);
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    clearRecords();
    try {
        QStringList names;
        for (const FieldDescription &d : result.fields)
            names << d.name;
        if (names != dataFieldNames())
            m_fields.bind(result.fields, m_events.fieldSetup());
        appendRows(std::move(result.rows), false);
        while (m_link.hasMore() && (m_records.size() < hadRecords || m_view.isSorted()))
            fetchPacket(false);
    } catch (...) {
        m_current = -1;
        rebuildView(false);
        if (announce)
            Q_EMIT reset();
        throw;
    }
    rebuildView(false);
    int row = currentKey.isEmpty() ? -1 : m_view.rowWith(keys, currentKey);
    if (row < 0 && !m_view.isEmpty())
        row = std::clamp(oldRow, 0, recordCount() - 1);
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
    while (m_link.hasMore())
        fetchPacket(true);
}

QVector<QVariantList> ClientDataset::fetchPassing()
{
    requireActive();
    if (!m_link.hasMore())
        return {};
    QVector<QVariantList> rows = m_link.fetch();
    const int dataFields = m_fields.dataCount();
    for (QVariantList &row : rows) {
        if (row.size() != dataFields)
            throw DatasetError(QStringLiteral("A record of %1 values arrived for %2 fields").arg(row.size()).arg(dataFields));
        m_fields.settleDates(row);
    }
    return rows;
}

int ClientDataset::fetchPacket(bool announce)
{
    return m_link.hasMore() ? appendRows(m_link.fetch(), announce) : 0;
}

int ClientDataset::appendRows(QVector<QVariantList> &&rows, bool announce)
{
    std::vector<int> added;
    const int dataFields = m_fields.dataCount();
    m_records.reserve(m_records.size() + std::size_t(rows.size()));
    for (QVariantList &row : rows) {
        if (row.size() != dataFields)
            throw DatasetError(QStringLiteral("A record of %1 values arrived for %2 fields").arg(row.size()).arg(dataFields));
        m_fields.settleDates(row);
        StoredRecord record;
        record.values = packRow(row);
        record.id = m_nextId++;
        m_records.push_back(std::move(record));
        if (m_view.passes(m_records.back()))
            added.push_back(int(m_records.size() - 1));
        row = QVariantList();
    }
    if (added.empty())
        return 0;
    const int first = recordCount();
    const int last = first + int(added.size()) - 1;
    announce = announce && notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(first, last);
    m_view.append(added);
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
    const CalcHandler &calc = m_events.calcHandler();
    if (!calc || m_fields.dataCount() == fieldCount())
        return;
    for (int i = m_fields.dataCount(); i < fieldCount(); ++i)
        values[i] = QVariant();
    DatasetRecord record(*this, values, true);
    calc(record);
}

StoredRecord &ClientDataset::recordAt(int row)
{
    return m_records[m_view.recordAt(row)];
}

const StoredRecord &ClientDataset::recordAt(int row) const
{
    return m_records[m_view.recordAt(row)];
}

void ClientDataset::rebuildView(bool keepCurrent)
{
    const quint32 currentId = keepCurrent && m_current >= 0 && m_current < recordCount() ? recordAt(m_current).id : 0;
    const int oldRow = m_current;
    m_view.rebuild();
    if (!keepCurrent)
        return;
    m_current = currentId ? m_view.rowOf(currentId) : -1;
    if (m_current < 0 && !m_view.isEmpty())
        m_current = std::clamp(oldRow, 0, recordCount() - 1);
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

void ClientDataset::enableControls()
{
    if (!m_events.thaw())
        return;
    Q_EMIT aboutToReset();
    Q_EMIT reset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_current);
    fireDataChange(nullptr);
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
        while (row >= recordCount() && m_link.hasMore())
            fetchPacket(true);
    }
    if (m_view.isEmpty())
        arrive(m_current, true, true);
    else if (row >= recordCount())
        arrive(recordCount() - 1, false, true);
    else if (row < 0)
        arrive(0, true, false);
    else
        arrive(row, false, false);
}

void ClientDataset::arrive(int row, bool bof, bool eof)
{
    setCurrent(row);
    m_bof = bof;
    m_eof = eof;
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
    arrive(m_view.isEmpty() ? -1 : 0, true, m_view.isEmpty());
}

void ClientDataset::last()
{
    requireActive();
    checkBrowseMode();
    fire(Event::BeforeScroll);
    while (m_link.hasMore())
        fetchPacket(true);
    arrive(recordCount() - 1, m_view.isEmpty(), true);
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
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    requireModifiable();
    fire(Event::BeforeEdit);
    m_buffer = PackedRow::unpack(recordAt(m_current).values);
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
        while (m_link.hasMore())
            fetchPacket(true);
    }
    fire(Event::BeforeScroll);
    const int row = appending || m_current < 0 ? recordCount() : m_current;
    m_buffer = QVariantList();
    StoredRecord record;
    record.values = packRow(m_buffer);
    record.id = m_nextId++;
    record.status = RecordStatus::Inserted;
    m_records.push_back(std::move(record));
    const bool announce = notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(row, row);
    m_view.insert(row, int(m_records.size() - 1));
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
    return PackedRow::value(recordAt(m_current).values, field);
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
    const StoredRecord &record = recordAt(m_current);
    if (record.status == RecordStatus::Inserted)
        return QVariant();
    return PackedRow::value(m_changes.originalValues(record), field);
}

void ClientDataset::post()
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    Q_EMIT updatingRecord();
    fire(Event::BeforePost);
    m_fields.requireValues(m_buffer);
    StoredRecord &record = recordAt(m_current);
    if (m_state == State::Insert)
        m_changes.logInsert(record, m_buffer);
    else
        m_changes.logUpdate(record, m_buffer, m_fields.dataCount());
    m_buffer.clear();
    m_modified = false;
    m_view.touchSums();
    setState(State::Browse);
    if (notifying())
        Q_EMIT recordChanged(m_current);
    if (!m_view.passes(record))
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
        recordAt(m_current).status = RecordStatus::Discarded;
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
    if (m_view.isEmpty())
        throw DatasetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    requireModifiable();
    fire(Event::BeforeDelete);
    fire(Event::BeforeScroll);
    if (m_state == State::Edit) {
        m_buffer.clear();
        m_modified = false;
        setState(State::Browse);
    }
    m_changes.logDelete(recordAt(m_current));
    removeFromView(m_current);
    m_eof = m_view.isEmpty();
    m_bof = m_current <= 0;
    m_view.touchSums();
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::removeFromView(int row)
{
    const bool announce = notifying();
    if (announce)
        Q_EMIT recordsAboutToBeRemoved(row, row);
    m_view.remove(row);
    if (announce)
        Q_EMIT recordsRemoved(row, row);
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
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const RecordMatch match(m_fields, fields, values, cs, options.testFlag(PartialKey));
    for (int row = 0;; ++row) {
        while (row >= recordCount() && m_link.hasMore())
            fetchPacket(true);
        if (row >= recordCount())
            return -1;
        // the record being inserted has no stored values yet
        if ((m_state == State::Insert && row == m_current))
            continue;
        if (match.matches(recordAt(row).values))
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
    arrive(row, false, false);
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
    return DatasetBookmark(this, recordAt(row).id);
}

int ClientDataset::rowOf(const DatasetBookmark &bookmark) const
{
    return bookmark.m_owner == this ? m_view.rowOf(bookmark.m_record) : -1;
}

bool ClientDataset::gotoBookmark(const DatasetBookmark &bookmark)
{
    requireActive();
    checkBrowseMode();
    const int row = rowOf(bookmark);
    if (row < 0)
        return false;
    fire(Event::BeforeScroll);
    arrive(row, false, false);
    return true;
}

// ---- rows for models ----

QVariant ClientDataset::valueAt(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_buffer.value(field);
    return PackedRow::value(recordAt(row).values, field);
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
    switch (recordAt(row).status) {
    case RecordStatus::Modified: return UpdateStatus::Modified;
    case RecordStatus::Inserted: return UpdateStatus::Inserted;
    case RecordStatus::Deleted: return UpdateStatus::Deleted;
    default: return UpdateStatus::Unmodified;
    }
}

// ---- change log ----

QVector<Change> ClientDataset::pendingChanges() const
{
    return m_changes.changes(m_changes.logged(), m_fields.dataCount());
}

void ClientDataset::cancelUpdates()
{
    requireActive();
    cancel();
    if (m_changes.isEmpty())
        return;
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    m_changes.revertAll();
    rebuildView(true);
    viewReset(announce);
}

void ClientDataset::revertRecord()
{
    requireActive();
    cancel();
    if (m_current < 0)
        return;
    StoredRecord &record = recordAt(m_current);
    if (!m_changes.contains(record.id))
        return;
    const bool inserted = record.status == RecordStatus::Inserted;
    m_changes.revert(record);
    m_view.touchSums();
    if (inserted)
        removeFromView(m_current);
    else if (notifying())
        Q_EMIT recordChanged(m_current);
    fireDataChange(nullptr);
}

int ClientDataset::applyUpdates(int maxErrors)
{
    const ApplyRequest request = prepareApply(maxErrors);
    if (request.changes.isEmpty()) {
        fire(Event::AfterApply);
        return 0;
    }
    return takeApplyResult(request, m_link.apply(request));
}

ApplyRequest ClientDataset::prepareApply(int maxErrors)
{
    requireActive();
    checkBrowseMode();
    ApplyRequest request;
    request.provider = m_link.provider();
    request.sql = m_link.commandText();
    request.maxErrors = maxErrors;
    request.fields = dataFieldNames();
    request.changes = m_changes.changes(m_changes.logged(), m_fields.dataCount());
    return request;
}

int ClientDataset::takeApplyResult(const ApplyRequest &request, const ApplyResult &result)
{
    const std::vector<std::size_t> logged = m_changes.logged();
    if (std::size_t(request.changes.size()) != logged.size())
        throw DatasetError(QStringLiteral("%1: the changes were not the ones sent").arg(m_link.provider()));

    const ReconcileHandler handler = m_events.effectiveReconcileHandler();
    DatasetChangeLog::Reconciler reconcile;
    if (handler)
        reconcile = [&](const ReconcileError &error) { return handler(*this, error); };
    const auto outcomes = DatasetChangeLog::outcomes(request, result, reconcile);
    const bool reshaped = m_changes.reshapes(logged, outcomes);
    const bool announce = notifying();
    if (reshaped && announce)
        Q_EMIT aboutToReset();
    std::vector<int> rowOfRecord;
    if (!reshaped) {
        rowOfRecord.assign(m_records.size(), -1);
        for (int row = 0; row < recordCount(); ++row)
            rowOfRecord[m_view.recordAt(row)] = row;
    }
    const auto pack = [this](QVariantList &values) {
        m_fields.settleDates(values);
        return packRow(values);
    };
    m_changes.settle(logged, outcomes, result, m_fields.dataCount(), pack, [&](std::size_t record) {
        if (!reshaped && announce && rowOfRecord[record] >= 0)
            Q_EMIT recordChanged(rowOfRecord[record]);
    });
    m_view.touchSums();
    if (reshaped) {
        rebuildView(true);
        viewReset(announce, false);
    }
    fire(Event::AfterApply);
    fireDataChange(nullptr);
    return result.errorCount;
}

// ---- sort, filter, sums ----

void ClientDataset::setSort(const QList<SortKey> &keys)
{
    // before open the fields may not be known yet; open checks them
    if (!isActive()) {
        m_view.setSort(keys);
        return;
    }
    for (const SortKey &key : keys)
        fieldByName(key.field);
    checkBrowseMode();
    if (!keys.isEmpty()) {
        while (m_link.hasMore())
            fetchPacket(true);
    }
    m_view.setSort(keys);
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
    m_view.setFilter(std::move(predicate));
    if (m_view.isFiltered() && isActive()) {
        m_view.setFiltered(false);
        setFiltered(true);
    }
}

void ClientDataset::setFiltered(bool filtered)
{
    if (filtered == m_view.isFiltered())
        return;
    m_view.setFiltered(filtered);
    if (!isActive())
        return;
    checkBrowseMode();
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    rebuildView(true);
    while (m_view.isEmpty() && m_link.hasMore())
        fetchPacket(false);
    if (m_current < 0 && !m_view.isEmpty())
        m_current = 0;
    viewReset(announce);
}

double ClientDataset::sum(const QString &name) const
{
    return m_view.sum(fieldByName(name).index());
}

void ClientDataset::viewReset(bool announce, bool notifyData)
{
    m_bof = m_current <= 0;
    m_eof = m_view.isEmpty();
    if (announce) {
        Q_EMIT reset();
        Q_EMIT currentChanged(m_current);
    }
    if (notifyData)
        fireDataChange(nullptr);
}
