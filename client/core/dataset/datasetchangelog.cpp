/*
 * Keeps the unapplied edits of a dataset's records: it remembers each changed record's values as
 * they were before its first update or delete, and the order in which records were first changed.
 * The change set is built from those records in that order. When the server answers, takeResult
 * decides per change whether to merge the values the server wrote, revert the record or leave it
 * logged, and tells the caller whether rows appear or vanish. The request and the answer must come
 * from the same log, because the i-th result is matched to the i-th logged record.
 */
#include "datasetchangelog.h"

#include "datasetview.h"
#include "fieldvalue.h"
#include "packedrow.h"
#include "protocol.h"
#include "reconcileerror.h"
#include "storedrecord.h"

#include <algorithm>
#include <utility>

namespace {
// ReconcileError has its own kind; Update falls out of the switch to the single return at the end.
ReconcileError::Kind kindOf(Change::Kind kind)
{
    switch (kind) {
    case Change::Kind::Insert:
        return ReconcileError::Kind::Insert;
    case Change::Kind::Delete:
        return ReconcileError::Kind::Delete;
    case Change::Kind::Update:
        break;
    }
    return ReconcileError::Kind::Update;
}
} // namespace

DatasetChangeLog::DatasetChangeLog(std::vector<StoredRecord> &records)
    : m_records(records)
{
}

void DatasetChangeLog::clear()
{
    m_original.clear();
    m_order.clear();
}

// Only the first change of a record numbers it, so a record edited, then edited again, keeps its
// first place in the change set.
void DatasetChangeLog::log(const StoredRecord &record)
{
    if (!m_order.contains(record.id))
        m_order.insert(record.id, m_nextChange++);
}

void DatasetChangeLog::forget(quint32 recordId)
{
    m_order.remove(recordId);
    m_original.remove(recordId);
}

void DatasetChangeLog::logInsert(StoredRecord &record, const QVariantList &values)
{
    record.values = PackedRow::pack(values);
    log(record);
}

// Only the first dataFields values are compared, so a change that touches nothing but calculated
// fields logs nothing. An Inserted record stays Inserted and saves no original, because its change
// is still sent as an insert.
void DatasetChangeLog::logUpdate(StoredRecord &record, const QVariantList &values, int dataFields)
{
    const QVariantList stored = PackedRow::unpack(record.values);
    bool changed = false;
    for (int i = 0; i < dataFields && !changed; ++i)
        changed = !FieldValue::same(stored.at(i), values.at(i));
    if (!changed)
        return;
    // The original is saved once, at the first real change; later updates keep that first saved
    // copy.
    if (record.status == RecordStatus::Unmodified) {
        m_original.insert(record.id, record.values);
        record.status = RecordStatus::Modified;
    }
    record.values = PackedRow::pack(values);
    log(record);
}

void DatasetChangeLog::logDelete(StoredRecord &record)
{
    switch (record.status) {
    case RecordStatus::Unmodified:
        m_original.insert(record.id, record.values);
        record.status = RecordStatus::Deleted;
        log(record);
        break;
    // A modified record already has its original saved and its place in the order, so only its
    // status changes.
    case RecordStatus::Modified:
        record.status = RecordStatus::Deleted;
        break;
    // A record that was never applied (inserted) has nothing for the server to delete, so it
    // leaves the log and becomes Discarded.
    default:
        record.status = RecordStatus::Discarded;
        forget(record.id);
        break;
    }
}

// A record with no saved original (unmodified or inserted) is its own original.
const QByteArray &DatasetChangeLog::originalValues(const StoredRecord &record) const
{
    const auto original = m_original.constFind(record.id);
    return original != m_original.constEnd() ? *original : record.values;
}

// Indices into m_records sorted by first-change number, not by position: if record 7 was changed
// before record 2, the result is 7 then 2.
std::vector<std::size_t> DatasetChangeLog::logged() const
{
    std::vector<std::pair<quint64, std::size_t>> found;
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const auto order = m_order.constFind(m_records[i].id);
        if (order != m_order.constEnd())
            found.emplace_back(*order, i);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::size_t> indices;
    indices.reserve(found.size());
    for (const auto &entry : found)
        indices.push_back(entry.second);
    return indices;
}

QVector<Change> DatasetChangeLog::changes(int dataFields) const
{
    return changes(logged(), dataFields);
}

QVector<Change> DatasetChangeLog::changes(const std::vector<std::size_t> &logged, int dataFields) const
{
    QVector<Change> changes;
    changes.reserve(qsizetype(logged.size()));
    for (std::size_t index : logged) {
        const StoredRecord &record = m_records[index];
        Change change;
        QVariantList current = PackedRow::unpack(record.values);
        // Keeps only the data fields, so anything stored after them is not sent.
        current.resize(dataFields);
        switch (record.status) {
        case RecordStatus::Inserted:
            change.kind = Change::Kind::Insert;
            change.newValues = current;
            break;
        case RecordStatus::Modified: {
            change.kind = Change::Kind::Update;
            change.oldValues = PackedRow::unpack(m_original.value(record.id));
            change.oldValues.resize(dataFields);
            change.newValues = current;
            for (int i = 0; i < dataFields; ++i)
                change.changed << !FieldValue::same(change.oldValues.at(i), current.at(i));
            break;
        }
        default:
            change.kind = Change::Kind::Delete;
            change.oldValues = PackedRow::unpack(m_original.value(record.id));
            change.oldValues.resize(dataFields);
            break;
        }
        changes << change;
    }
    return changes;
}

bool DatasetChangeLog::takeResult(const ApplyRequest &request, const ApplyResult &result, const Reconciler &reconcile,
                                  const DatasetView &view, int dataFields, const Packer &pack,
                                  const std::function<void()> &reshaping, const std::function<void(int row)> &changed)
{
    // The logged records are in the same order as the change set prepareApply built, so logged[i],
    // decided[i] and result i describe one record.
    const std::vector<std::size_t> logged = this->logged();
    const std::vector<Outcome> decided = outcomes(request, result, reconcile);
    const bool reshaped = reshapes(logged, decided);
    // The reshaping callback runs before any record is settled, so the caller can announce a reset
    // while the old rows still stand.
    if (reshaped)
        reshaping();
    std::vector<int> rowOfRecord;
    if (!reshaped) {
        // Maps record index to visible row; -1 for records the view does not show, which are
        // settled without a row signal.
        rowOfRecord.assign(m_records.size(), -1);
        for (int row = 0; row < view.size(); ++row)
            rowOfRecord[view.recordAt(row)] = row;
    }
    settle(logged, decided, result, dataFields, pack, [&](std::size_t record) {
        if (!reshaped && rowOfRecord[record] >= 0)
            changed(rowOfRecord[record]);
    });
    return reshaped;
}

std::vector<DatasetChangeLog::Outcome> DatasetChangeLog::outcomes(const ApplyRequest &request,
                                                                  const ApplyResult &result,
                                                                  const Reconciler &reconcile)
{
    const std::size_t sent = std::size_t(request.changes.size());
    // Every change starts as Keep, which leaves it in the log; so does any change past the end of
    // result.results.
    std::vector<Outcome> outcomes(sent, Outcome::Keep);
    bool reconciling = true;
    for (std::size_t i = 0; i < sent && i < std::size_t(result.results.size()); ++i) {
        const ChangeResult &one = result.results.at(qsizetype(i));
        if (one.ok) {
            // A change that succeeded in a set the server did not apply (rolled back) stays in the
            // log to be sent again.
            if (result.applied)
                outcomes[i] = Outcome::Merge;
            continue;
        }
        if (!reconciling || !reconcile)
            continue;
        const Change &change = request.changes.at(qsizetype(i));
        const ReconcileError error{kindOf(change.kind), one.error, request.fields, change.oldValues, change.newValues};
        switch (reconcile(error)) {
        case ReconcileAction::Skip:
            break;
        case ReconcileAction::Cancel:
            outcomes[i] = Outcome::Revert;
            break;
        case ReconcileAction::Abort:
            // After an Abort, the remaining failures are not reconciled and stay logged. Example:
            // results ok, fail, fail with Abort on the second give Merge, Keep, Keep.
            reconciling = false;
            break;
        }
    }
    return outcomes;
}

bool DatasetChangeLog::reshapes(const std::vector<std::size_t> &logged, const std::vector<Outcome> &outcomes) const
{
    for (std::size_t i = 0; i < logged.size(); ++i) {
        const RecordStatus status = m_records[logged[i]].status;
        // Reverting an insert removes its row and reverting a delete brings one back, so the view
        // must be rebuilt; reverted updates only change values in place.
        if (outcomes[i] == Outcome::Revert && (status == RecordStatus::Inserted || status == RecordStatus::Deleted))
            return true;
    }
    return false;
}

void DatasetChangeLog::settle(const std::vector<std::size_t> &logged, const std::vector<Outcome> &outcomes,
                              const ApplyResult &result, int dataFields, const Packer &pack,
                              const std::function<void(std::size_t record)> &settled)
{
    for (std::size_t i = 0; i < logged.size(); ++i) {
        StoredRecord &record = m_records[logged[i]];
        if (outcomes[i] == Outcome::Merge)
            mergeApplied(record, result.results.at(qsizetype(i)).values, dataFields, pack);
        else if (outcomes[i] == Outcome::Revert)
            revert(record);
        else
            continue;
        // Only merged or reverted records are reported; kept ones did not change.
        settled(logged[i]);
    }
}

void DatasetChangeLog::revert(StoredRecord &record)
{
    switch (record.status) {
    case RecordStatus::Modified:
    case RecordStatus::Deleted:
        record.values = m_original.value(record.id);
        record.status = RecordStatus::Unmodified;
        break;
    case RecordStatus::Inserted:
        record.status = RecordStatus::Discarded;
        break;
    // Any other status has no original to restore; the record only leaves the log.
    default:
        break;
    }
    forget(record.id);
}

void DatasetChangeLog::revertAll()
{
    for (StoredRecord &record : m_records) {
        if (contains(record.id))
            revert(record);
    }
}

void DatasetChangeLog::mergeApplied(StoredRecord &record, const QVariantList &written, int dataFields,
                                    const Packer &pack)
{
    // Leaves the log first, so the saved original is dropped whatever the status.
    forget(record.id);
    if (record.status == RecordStatus::Deleted) {
        record.status = RecordStatus::Discarded;
        return;
    }
    QVariantList merged = PackedRow::unpack(record.values);
    merged.resize(dataFields);
    // The server's row replaces the local values only when it has exactly one value per data
    // field; otherwise the posted values are kept.
    if (written.size() == dataFields) {
        for (int i = 0; i < dataFields; ++i)
            merged[i] = written.at(i);
    }
    // The caller's packer builds the stored row from the data fields, and the record then counts
    // as unmodified.
    record.values = pack(merged);
    record.status = RecordStatus::Unmodified;
}
