/*
 * Keeps a server provider's rows on the client and lets a cursor browse and edit them. Rows arrive
 * through the link in packets into the record store; the view maps visible rows, after sort and
 * filter, to stored records, and the cursor moves over the view. Edits go into an edit buffer and
 * reach the stored record and the change log only on post; applyUpdates sends the log and
 * reconciles the server's answer back into the records. Model signals are emitted only while
 * notifying() holds, and an operation that reshapes the view brackets itself with aboutToReset and
 * reset.
 */
#include "clientdataset.h"

#include "dataseterror.h"
#include "packedrow.h"
#include "packedrowsink.h"
#include "protocol.h"
#include "reconcileerror.h"
#include "recordmatch.h"
#include "storedrecord.h"

// A full packet is exactly the most the protocol lets one request carry.
static_assert(ClientDataset::PacketRecords == Protocol::MaxPacketSize);

ClientDataset::ClientDataset(QObject *parent)
    : ClientDataset(nullptr, QString(), parent)
{
}

ClientDataset::ClientDataset(RemoteConnection *connection, const QString &providerName, QObject *parent)
    : QObject(parent)
    , m_link(connection, providerName)
    , m_fields(this)
    , m_records(*this, m_fields, m_events)
    , m_view(*this, m_records.list())
    , m_changes(m_records.list())
    , m_cursor(*this, m_view, m_events)
    , m_edit(m_fields, m_records)
{
}

// The server forgets this client's cursors with its connection; the connection may be gone already.
ClientDataset::~ClientDataset() = default;

// ---- server ----

void ClientDataset::open()
{
    if (isActive())
        return;
    // Fired before the server is asked, so a handler can first open the datasets this one needs;
    // if it throws, nothing has been opened.
    fire(Event::BeforeOpen);
    OpenResult result = m_link.open(OpeningPiece, true);
    const bool announce = beginReset();
    try {
        m_fields.bind(result.fields, m_events.fieldSetup());
        m_state = State::Browse;
        storeFirstPacket(std::move(result.rows));
        // A sort needs every row, so a sorted dataset loads them all before the cursor is rebuilt.
        if (m_view.isSorted()) {
            while (m_link.hasMore())
                fetchPacket(false);
            m_cursor.rebuild(false);
        }
        // When the filter rejects every loaded row, packets keep coming until one passes or the
        // server has none left.
        while (m_view.isEmpty() && m_link.hasMore())
            fetchPacket(false);
    } catch (...) {
        // A failure anywhere leaves the dataset closed as before: the server cursor is released,
        // records and dynamic fields dropped, only reset is emitted, and the error goes on to the
        // caller.
        m_link.closeCursor();
        clearRecords();
        m_fields.dropDynamic();
        m_state = State::Inactive;
        if (announce)
            Q_EMIT reset();
        throw;
    }
    // Row 0 when anything is visible; otherwise row -1 with both bof and eof set.
    m_cursor.place(m_view.isEmpty() ? -1 : 0, true, m_view.isEmpty());
    if (announce)
        endFullReset();
    fire(Event::AfterOpen);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

void ClientDataset::close()
{
    if (!isActive())
        return;
    // No events are fired on close, unlike open.
    m_link.closeCursor();
    const bool announce = beginReset();
    clearRecords();
    m_fields.dropDynamic();
    m_state = State::Inactive;
    m_cursor.place(-1, true, true);
    if (announce)
        endFullReset();
}

void ClientDataset::clearRecords()
{
    m_records.clear();
    m_view.clear();
    m_changes.clear();
    m_edit.clear();
}

CallResult ClientDataset::call(const QString &method, const QVariantList &args)
{
    return m_link.call(method, args);
}

void ClientDataset::refresh()
{
    requireBrowsing();
    if (changeCount() > 0)
        throw DatasetError(QStringLiteral("Must apply updates before refreshing data"));
    // The current record's key values and row are remembered before the reload, so the cursor can
    // be set back afterwards.
    const QVector<int> keys = m_fields.keyFields();
    const QVariantList currentKey = m_cursor.valuesOf(keys);
    const int oldRow = m_cursor.row();
    const std::size_t hadRecords = m_records.size();
    m_link.closeCursor();
    OpenResult result = m_link.open(OpeningPiece, true);
    const bool announce = beginReset();
    clearRecords();
    try {
        // Fields are rebound only when the server describes them differently, so unchanged fields
        // keep their setup.
        if (!m_fields.describedBy(result.fields))
            m_fields.bind(result.fields, m_events.fieldSetup());
        storeFirstPacket(std::move(result.rows));
        // Loads at least as many records as were there before, or all of them when sorted, so the
        // remembered record can be among those loaded.
        while (m_link.hasMore() && (m_records.size() < hadRecords || m_view.isSorted()))
            fetchPacket(false);
    } catch (...) {
        // The records are already cleared here, so the cursor is parked at -1 keeping its bof and
        // eof, and the view is rebuilt empty before reset and the rethrow.
        m_cursor.place(-1, m_cursor.bof(), m_cursor.eof());
        m_cursor.rebuild(false);
        if (announce)
            Q_EMIT reset();
        throw;
    }
    m_cursor.rebuildAt(keys, currentKey, oldRow);
    m_cursor.viewReset(announce, true);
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
    // These rows go straight to the caller and are never stored, so the records, view and cursor
    // stay as they were; each is only checked for width and has its dates settled.
    QVector<QVariantList> rows = m_link.fetch(PacketRecords);
    for (QVariantList &row : rows) {
        m_fields.requireWidth(row);
        m_fields.settleDates(row);
    }
    return rows;
}

int ClientDataset::fetchPacket(bool announce)
{
    return m_link.hasMore() ? fetchRecords(PacketRecords, announce) : 0;
}

void ClientDataset::storeFirstPacket(QVector<QVariantList> &&firstPiece)
{
    // The opening piece may be smaller than a packet; it is topped up in pieces of at most
    // OpeningPiece until PacketRecords rows have arrived or the server has no more. With k rows in
    // the first piece, the next request asks for min(OpeningPiece, PacketRecords − k).
    int arrived = int(firstPiece.size());
    appendRows(std::move(firstPiece), false);
    while (arrived < PacketRecords && m_link.hasMore()) {
        int more = 0;
        fetchRecords(qMin(OpeningPiece, PacketRecords - arrived), false, &more);
        arrived += more;
    }
}

int ClientDataset::fetchRecords(int count, bool announce, int *arrived)
{
    // A store that takes packed rows receives them through a PackedRowSink; plain rows the server
    // still sends go the plain way.
    if (!m_records.takesPackedRows()) {
        QVector<QVariantList> rows = m_link.fetch(count);
        if (arrived)
            *arrived = int(rows.size());
        return appendRows(std::move(rows), announce);
    }
    PackedRowSink sink(m_fields);
    QVector<QVariantList> rows = m_link.fetch(count, &sink);
    // Plain and packed rows are counted together, since storeFirstPacket only needs how many
    // arrived.
    if (arrived)
        *arrived = int(rows.size() + qsizetype(sink.rows().size()));
    if (!rows.isEmpty())
        return appendRows(std::move(rows), announce);
    return showAdded(m_records.appendPacked(std::move(sink.rows()), m_view), announce);
}

int ClientDataset::appendRows(QVector<QVariantList> &&rows, bool announce)
{
    return showAdded(m_records.append(std::move(rows), m_view), announce);
}

int ClientDataset::showAdded(const std::vector<int> &added, bool announce)
{
    if (added.empty())
        return 0;
    // New rows go after the last visible row: with 10 rows shown and 3 added, the signals name
    // rows 10 to 12.
    const int first = recordCount();
    const int last = first + int(added.size()) - 1;
    announce = announce && notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(first, last);
    m_view.append(added);
    if (announce)
        Q_EMIT recordsInserted(first, last);
    // With no current row while browsing, as after an open that found nothing to show, arriving
    // rows let the cursor settle on them.
    if (m_cursor.row() < 0 && m_state == State::Browse)
        m_cursor.rowsArrived(announce);
    return int(added.size());
}

StoredRecord &ClientDataset::recordAt(int row)
{
    // Rows count in the view's order; the view maps each to its stored record.
    return m_records[m_view.recordAt(row)];
}

const StoredRecord &ClientDataset::recordAt(int row) const
{
    return m_records[m_view.recordAt(row)];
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

void ClientDataset::requireBrowsing()
{
    requireActive();
    checkBrowseMode();
}

void ClientDataset::checkBrowseMode()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // Emitted before isModified is read, so whatever listeners write into the buffer then counts;
    // an unchanged buffer is cancelled rather than posted.
    Q_EMIT updatingRecord();
    if (m_edit.isModified())
        post();
    else
        cancel();
}

void ClientDataset::enableControls()
{
    // Only when thaw returns true does the dataset announce one full reset and a data change for
    // everything done in between.
    if (!m_events.thaw())
        return;
    Q_EMIT aboutToReset();
    endFullReset();
    fireDataChange(nullptr);
}

void ClientDataset::endFullReset()
{
    Q_EMIT reset();
    Q_EMIT stateChanged(m_state);
    Q_EMIT currentChanged(m_cursor.row());
}

bool ClientDataset::beginReset()
{
    // The caller keeps this flag and emits the closing reset only when it emitted aboutToReset
    // here, so the pair stays matched.
    const bool announce = notifying();
    if (announce)
        Q_EMIT aboutToReset();
    return announce;
}

void ClientDataset::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (notifying())
        Q_EMIT stateChanged(state);
}

void ClientDataset::moveTo(int row)
{
    requireBrowsing();
    // Row -1 is never skipped, so moveTo(-1) still goes through the cursor.
    if (row == m_cursor.row() && row >= 0)
        return;
    m_cursor.scrollTo(row, true);
}

void ClientDataset::moveBy(int distance)
{
    requireBrowsing();
    // Forward only when distance is positive; moveBy(0) scrolls to the same row as a backward move
    // does.
    m_cursor.scrollTo(m_cursor.row() + distance, distance > 0);
}

void ClientDataset::first()
{
    requireBrowsing();
    m_cursor.first();
}

void ClientDataset::last()
{
    requireBrowsing();
    m_cursor.last();
}

// ---- editing ----

void ClientDataset::edit()
{
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    // Edit on an empty view starts an insert instead.
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    requireModifiable();
    fire(Event::BeforeEdit);
    // The buffer starts from the current record's values; the record itself changes only on post.
    m_edit.begin(recordAt(m_cursor.row()).values);
    setState(State::Edit);
}

void ClientDataset::beginInsert(bool appending)
{
    requireActive();
    requireModifiable();
    checkBrowseMode();
    // Appending loads every packet first, so the new row lands after the true last record.
    if (appending)
        fetchAll();
    fire(Event::BeforeScroll);
    // At the end when appending or with no current row; otherwise at the cursor's row, before the
    // current record.
    const int row = appending || m_cursor.row() < 0 ? recordCount() : m_cursor.row();
    const std::size_t record = m_edit.beginNew();
    const bool announce = notifying();
    if (announce)
        Q_EMIT recordsAboutToBeInserted(row, row);
    m_view.insert(row, int(record));
    if (announce)
        Q_EMIT recordsInserted(row, row);
    m_cursor.place(row, false, false);
    if (announce)
        Q_EMIT currentChanged(row);
    setState(State::Insert);
    try {
        // A NewRecord handler that throws has the half-made record discarded before the error goes
        // on.
        fire(Event::NewRecord);
    } catch (...) {
        cancel();
        throw;
    }
    // Values set by NewRecord handlers, such as the data module's server dates, do not count as a
    // change, so checkBrowseMode cancels a new record that holds nothing else.
    m_edit.forgetModified();
    fire(Event::AfterInsert);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

QVariant ClientDataset::fieldValue(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QVariant();
    // While editing, the buffer is read instead of the stored record, so pending edits show.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_edit.value(field);
    const int row = m_cursor.row();
    if (row < 0 || row >= recordCount())
        return QVariant();
    return PackedRow::value(recordAt(row).values, field);
}

void ClientDataset::setFieldValue(int field, const QVariant &value)
{
    requireActive();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DatasetError(QStringLiteral("Dataset not in edit or insert mode"));
    Field &f = this->field(field);
    if (f.isCalculated())
        throw DatasetError(QStringLiteral("Field '%1' cannot be modified").arg(f.name()));
    m_edit.set(field, value);
    announceChanged(m_cursor.row());
    fireDataChange(&f);
}

QVariant ClientDataset::oldFieldValue(int field) const
{
    const int row = m_cursor.row();
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    const StoredRecord &record = recordAt(row);
    // An inserted record has no original, so its old value is null; others read the values the
    // change log kept from before the first change.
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
    const int row = m_cursor.row();
    StoredRecord &record = recordAt(row);
    // The buffer is written into the record and logged as an insert or a modification, by the
    // state it was in.
    m_edit.post(record, m_state == State::Insert, m_changes);
    m_view.touchSums();
    setState(State::Browse);
    announceChanged(row);
    // A posted record that no longer passes the filter leaves the view, though it stays in the
    // store and in the change log.
    if (!m_view.passes(record))
        m_cursor.removeRow(row);
    fire(Event::AfterPost);
}

void ClientDataset::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    const bool inserting = m_state == State::Insert;
    m_edit.clear();
    if (inserting) {
        // The unposted insert is marked Discarded and taken out of the view; an edit leaves the
        // record as it was and only redraws its row.
        recordAt(m_cursor.row()).status = RecordStatus::Discarded;
        setState(State::Browse);
        m_cursor.removeRow(m_cursor.row());
    } else {
        setState(State::Browse);
        announceChanged(m_cursor.row());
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
    // Deleting the row being inserted only cancels it; nothing is logged.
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
        m_edit.clear();
        setState(State::Browse);
    }
    // The delete goes to the change log and the row leaves the view; the cursor stays at the same
    // row number, now the next record, with bof at row 0 or below and eof when the view is empty.
    m_changes.logDelete(recordAt(m_cursor.row()));
    m_cursor.removeRow(m_cursor.row());
    m_cursor.place(m_cursor.row(), m_cursor.row() <= 0, m_view.isEmpty());
    m_view.touchSums();
    fire(Event::AfterDelete);
    fire(Event::AfterScroll);
    fireDataChange(nullptr);
}

// ---- locate and bookmarks ----

int ClientDataset::findRow(const QString &fields, const QVariantList &values, LocateOptions options)
{
    const Qt::CaseSensitivity cs = options.testFlag(CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const RecordMatch match(m_fields, fields, values, cs, options.testFlag(PartialKey));
    // While inserting, the cursor's row is handed to find, so the search knows which row is the
    // unposted record; otherwise -1.
    return m_cursor.find(match, m_state == State::Insert ? m_cursor.row() : -1);
}

bool ClientDataset::locate(const QString &fields, const QVariantList &values, LocateOptions options)
{
    requireBrowsing();
    return m_cursor.goToFound(findRow(fields, values, options));
}

QVariant ClientDataset::lookup(const QString &fields, const QVariantList &values, const QString &resultField)
{
    requireActive();
    // The result field is checked before the search, so an unknown name throws even when nothing
    // would match; the cursor is not moved.
    const int result = fieldByName(resultField).index();
    const int row = findRow(fields, values, {});
    return row < 0 ? QVariant() : valueAt(row, result);
}

DatasetBookmark ClientDataset::bookmarkAt(int row) const
{
    if (row < 0 || row >= recordCount())
        return DatasetBookmark();
    return DatasetBookmark(this, recordAt(row).id);
}

int ClientDataset::rowOf(const DatasetBookmark &bookmark) const
{
    // A bookmark from another dataset, or a default one, gives -1.
    return bookmark.m_owner == this ? m_view.rowOf(bookmark.m_record) : -1;
}

bool ClientDataset::gotoBookmark(const DatasetBookmark &bookmark)
{
    requireBrowsing();
    return m_cursor.goToFound(rowOf(bookmark));
}

// ---- rows for models ----

QVariant ClientDataset::valueAt(int row, int field) const
{
    if (row < 0 || row >= recordCount() || field < 0 || field >= fieldCount())
        return QVariant();
    // The current row under edit shows the buffer, so a grid sees typed values before post.
    if (row == m_cursor.row() && (m_state == State::Edit || m_state == State::Insert))
        return m_edit.value(field);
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
    // Discarded and untouched records both report Unmodified through the default case.
    switch (recordAt(row).status) {
    case RecordStatus::Modified:
        return UpdateStatus::Modified;
    case RecordStatus::Inserted:
        return UpdateStatus::Inserted;
    case RecordStatus::Deleted:
        return UpdateStatus::Deleted;
    default:
        return UpdateStatus::Unmodified;
    }
}

// ---- change log ----

QVector<Change> ClientDataset::pendingChanges() const
{
    return m_changes.changes(m_fields.dataCount());
}

void ClientDataset::cancelUpdates()
{
    requireActive();
    // Any open edit or insert is dropped first, so no row is left half-made when the log is
    // reverted.
    cancel();
    if (m_changes.isEmpty())
        return;
    const bool announce = beginReset();
    m_changes.revertAll();
    m_cursor.rebuild(true);
    m_cursor.viewReset(announce, true);
}

void ClientDataset::revertRecord()
{
    requireActive();
    cancel();
    const int row = m_cursor.row();
    if (row < 0)
        return;
    StoredRecord &record = recordAt(row);
    // A record without a logged change has nothing to revert.
    if (!m_changes.contains(record.id))
        return;
    const bool inserted = record.status == RecordStatus::Inserted;
    m_changes.revert(record);
    m_view.touchSums();
    // A reverted insert vanishes from the view; a reverted modification keeps its row and is
    // redrawn.
    if (inserted)
        m_cursor.removeRow(row);
    else
        announceChanged(row);
    fireDataChange(nullptr);
}

int ClientDataset::applyUpdates(int maxErrors)
{
    const ApplyRequest request = prepareApply(maxErrors);
    // With nothing pending no request is sent, but AfterApply still fires and 0 errors are
    // reported.
    if (request.changes.isEmpty()) {
        fire(Event::AfterApply);
        return 0;
    }
    return takeApplyResult(request, m_link.apply(request));
}

ApplyRequest ClientDataset::prepareApply(int maxErrors)
{
    requireBrowsing();
    return m_link.applyRequest(dataFieldNames(), m_changes.changes(m_fields.dataCount()), maxErrors);
}

int ClientDataset::takeApplyResult(const ApplyRequest &request, const ApplyResult &result)
{
    // The log must still hold as many changes as were sent; a change made between prepareApply and
    // this call makes the answer unusable, so it throws.
    if (request.changes.size() != m_changes.count())
        throw DatasetError(QStringLiteral("%1: the changes were not the ones sent").arg(m_link.provider()));
    const ReconcileHandler handler = m_events.effectiveReconcileHandler();
    DatasetChangeLog::Reconciler reconcile;
    // Without a handler the reconciler stays empty.
    if (handler)
        reconcile = [&](const ReconcileError &error) { return handler(*this, error); };
    const bool announce = notifying();
    const bool reshaped = m_changes.takeResult(
        request, result, reconcile, m_view, m_fields.dataCount(),
        [this](QVariantList &values) { return m_records.pack(values); },
        [&] {
            if (announce)
                Q_EMIT aboutToReset();
        },
        [&](int row) {
            if (announce)
                Q_EMIT recordChanged(row);
        });
    m_view.touchSums();
    // Only when the change log reports the rows reshaped is the cursor rebuilt with a full view
    // reset; otherwise changed rows were announced one by one.
    if (reshaped) {
        m_cursor.rebuild(true);
        m_cursor.viewReset(announce, false);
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
    // fieldByName throws for an unknown field, so a bad key leaves the sort as it was.
    for (const SortKey &key : keys)
        fieldByName(key.field);
    checkBrowseMode();
    // Sorting needs every row; clearing the sort loads nothing more.
    if (!keys.isEmpty())
        fetchAll();
    m_view.setSort(keys);
    const bool announce = beginReset();
    m_cursor.rebuild(true);
    if (announce) {
        Q_EMIT reset();
        Q_EMIT currentChanged(m_cursor.row());
    }
}

void ClientDataset::setFilter(FilterPredicate predicate)
{
    m_view.setFilter(std::move(predicate));
    // setFiltered returns early when the flag does not change, so with filtering already on it is
    // switched off and on again to apply the new predicate.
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
    const bool announce = beginReset();
    m_cursor.rebuild(true);
    // When the filter hides every loaded row, packets keep arriving until one passes or the server
    // has none left; the cursor then goes to row 0.
    while (m_view.isEmpty() && m_link.hasMore())
        fetchPacket(false);
    if (m_cursor.row() < 0 && !m_view.isEmpty())
        m_cursor.place(0, true, false);
    m_cursor.viewReset(announce, true);
}
