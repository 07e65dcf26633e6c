#pragma once
// The change log of one dataset: which records were inserted, modified or deleted and not yet applied, in the
// order they were first changed, with the values the server sent for those it had. It turns the records into the
// change set applyUpdates sends, takes in what the server wrote, and gives changes up.
#include <QByteArray>
#include <QHash>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <vector>

class DatasetView;
struct ApplyRequest;
struct ApplyResult;
struct Change;
struct ReconcileError;
struct StoredRecord;
enum class ReconcileAction;

class DatasetChangeLog {
public:
    // Packs a record's data values as the dataset keeps them: dates settled, calculated fields added.
    using Packer = std::function<QByteArray(QVariantList &values)>;
    // Asked about each change the server refused; null: every refused change stays.
    using Reconciler = std::function<ReconcileAction(const ReconcileError &error)>;
    // What becomes of a change once the server has answered.
    enum class Outcome { Keep, Merge, Revert };

    // The records outlive the log; they grow, but a record keeps its index.
    explicit DatasetChangeLog(std::vector<StoredRecord> &records);

    int count() const { return int(m_order.size()); }
    bool isEmpty() const { return m_order.isEmpty(); }
    bool contains(quint32 recordId) const { return m_order.contains(recordId); }
    void clear();

    // A new record posted with its values.
    void logInsert(StoredRecord &record, const QVariantList &values);
    // An edited record posted: logged only when a data field changed; the server's values are kept the first time.
    void logUpdate(StoredRecord &record, const QVariantList &values, int dataFields);
    // A record inserted and not yet sent is discarded and leaves the log.
    void logDelete(StoredRecord &record);
    // The values the server sent: the original of a modified or deleted record, else the stored ones.
    const QByteArray &originalValues(const StoredRecord &record) const;

    // Indices of the logged records, in the order they were first changed.
    std::vector<std::size_t> logged() const;
    // The change set of every logged record, in that order.
    QVector<Change> changes(int dataFields) const;
    QVector<Change> changes(const std::vector<std::size_t> &logged, int dataFields) const;
    // Takes the server's answer to the change set of every logged record: applied changes merge when the server
    // kept the set, refused ones are reverted where the reconciler cancels them, until it aborts. Decided before
    // any record changes, so that they change in one go. When records come back or go, reshaping hears it before
    // anything changes and true is returned (the view must be rebuilt); otherwise changed hears the row in view of
    // each record merged or reverted, right after it changed.
    bool takeResult(const ApplyRequest &request, const ApplyResult &result, const Reconciler &reconcile,
                    const DatasetView &view, int dataFields, const Packer &pack, const std::function<void()> &reshaping,
                    const std::function<void(int row)> &changed);

    // Back to the server's values; an insertion is discarded.
    void revert(StoredRecord &record);
    void revertAll();

private:
    static std::vector<Outcome> outcomes(const ApplyRequest &request, const ApplyResult &result,
                                         const Reconciler &reconcile);
    // Whether carrying the outcomes out brings records back or takes them away (not just changes values).
    bool reshapes(const std::vector<std::size_t> &logged, const std::vector<Outcome> &outcomes) const;
    // A merged deletion is gone, any other merged record takes the values the server wrote (when it sent a whole
    // row).
    void settle(const std::vector<std::size_t> &logged, const std::vector<Outcome> &outcomes, const ApplyResult &result,
                int dataFields, const Packer &pack, const std::function<void(std::size_t record)> &settled);
    void log(const StoredRecord &record);
    void forget(quint32 recordId);
    void mergeApplied(StoredRecord &record, const QVariantList &written, int dataFields, const Packer &pack);

    std::vector<StoredRecord> &m_records;
    QHash<quint32, QByteArray> m_original; // modified and deleted records
    QHash<quint32, quint64> m_order;       // record -> when first changed
    quint64 m_nextChange = 1;
};
