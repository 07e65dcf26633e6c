#pragma once
// The client's dataset over one provider of the server: records arrive in packets of 2000 as the cursor moves
// past the fetched ones, edits go to a change log, and applyUpdates sends the log as one change set. Sorting,
// filtering and sums work on the client. Events are plain handlers a window may replace and later give back;
// Qt signals tell a table model what changed. Rows are kept packed (PackedRow) so that 100k rows stay small.
#include "datasetbookmark.h"
#include "datasetchangelog.h"
#include "datasetcursor.h"
#include "dataseteditbuffer.h"
#include "datasetevents.h"
#include "datasetfields.h"
#include "datasetlink.h"
#include "datasetrecord.h"
#include "datasetrecords.h"
#include "datasetview.h"
#include "field.h"

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <vector>

class RemoteConnection;
struct ApplyRequest;
struct ApplyResult;
struct CallResult;
struct Change;
struct StoredRecord;

class ClientDataset : public QObject {
    Q_OBJECT
public:
    // The wire's packet size (Protocol::MaxPacketSize, checked where both are known).
    static constexpr int PacketRecords = 2000;
    // The first packet of an open comes in pieces of this many records: the server reads the next piece while
    // this side stores the last, so that a window's first rows wait for about one reading instead of two.
    static constexpr int OpeningPiece = 250;

    enum class State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    using Event = DatasetEvents::Event;
    enum LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using SortKey = DatasetView::SortKey;
    using FilterPredicate = DatasetView::FilterPredicate;
    // The handlers' contracts are told in DatasetEvents.
    using Handler = DatasetEvents::Handler;
    using DataChangeHandler = DatasetEvents::DataChangeHandler;
    using CalcHandler = DatasetEvents::CalcHandler;
    using ReconcileHandler = DatasetEvents::ReconcileHandler;
    using FieldSetup = DatasetEvents::FieldSetup;

    explicit ClientDataset(QObject *parent = nullptr);
    ClientDataset(RemoteConnection *connection, const QString &providerName, QObject *parent = nullptr);
    ~ClientDataset() override;

    // ---- binding ----
    RemoteConnection *connection() const { return m_link.connection(); }
    void setConnection(RemoteConnection *connection) { m_link.setConnection(connection); }
    const QString &providerName() const { return m_link.provider(); }
    void setProviderName(const QString &name) { m_link.setProvider(name); }
    // A select replaces the provider's query; other statements are run by execute().
    const QString &commandText() const { return m_link.commandText(); }
    void setCommandText(const QString &sql) { m_link.setCommandText(sql); }
    // Kept as designed, but every dataset receives PacketRecords records per packet.
    int designPacketRecords() const { return m_designPacketRecords; }
    void setPacketRecords(int records) { m_designPacketRecords = records; }
    int packetRecords() const { return PacketRecords; }
    // A read-only dataset refuses edit, insert and delete.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // ---- fields ----
    // Fields defined before open keep their settings across close and open; a defined data field that the
    // server does not send makes open fail. Fields not defined are made on open and dropped on close.
    Field &addField(const QString &name) { return m_fields.add(name, isActive()); }
    // Computed for every record by the calc handler; kept after the data fields.
    Field &addCalculatedField(const QString &name, FieldType type)
    {
        return m_fields.addCalculated(name, type, isActive());
    }
    int fieldCount() const { return m_fields.count(); }
    Field &field(int index) const { return m_fields.at(index); }
    QList<Field *> fields() const { return m_fields.list(); }
    // Without regard to case; null when there is none.
    Field *findField(const QString &name) const { return m_fields.find(name); }
    // Throws DatasetError "Field 'X' not found".
    Field &fieldByName(const QString &name) const { return m_fields.byName(name); }
    int fieldIndex(const QString &name) const { return m_fields.indexOf(name); }
    FieldSetup fieldSetup() const { return m_events.fieldSetup(); }
    FieldSetup setFieldSetup(FieldSetup setup) { return m_events.setFieldSetup(std::move(setup)); }
    // Names of the fields the server sent, in order: the fields of every change sent.
    QStringList dataFieldNames() const { return m_fields.dataNames(); }
    QVariant value(const QString &name) const { return fieldByName(name).value(); }
    void setValue(const QString &name, const QVariant &value) { fieldByName(name).setValue(value); }

    // ---- server ----
    // Asks the provider for its query (or the command text) and receives the first packet.
    void open();
    // Drops records and unapplied changes; the server forgets a cursor not read to its end.
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs the command text (insert, update, delete); the number of rows it changed.
    int execute() { return m_link.execute(); }
    // Reads the data again, as many records as before at least, and stays on the same record (found by its
    // key fields) where it still exists. Refused while changes are not applied.
    void refresh();
    // Whether the server holds more records than have arrived.
    bool canFetchMore() const { return m_link.hasMore(); }
    // One more packet; the number of records that became visible.
    int fetchMore()
    {
        requireActive();
        return fetchPacket(true);
    }
    void fetchAll();
    // The next packet's rows (data fields, dates settled as records' are) without keeping them, for a reader that
    // passes each row on once, so that a whole table streams through in bounded memory; empty at the end.
    QVector<QVariantList> fetchPassing();
    CallResult call(const QString &method, const QVariantList &args = QVariantList());

    // ---- records and cursor ----
    State state() const { return m_state; }
    // Records that have arrived and pass the filter (and, while inserting, the new one).
    int recordCount() const { return m_view.size(); }
    bool isEmpty() const { return m_view.isEmpty(); }
    // 0-based position in the visible records, -1 when there is none; recNo counts from 1.
    int currentRow() const { return m_cursor.row(); }
    int recNo() const { return m_cursor.row() + 1; }
    void setRecNo(int recNo) { moveTo(recNo - 1); }
    void moveTo(int row);
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    void moveBy(int distance);
    bool bof() const { return m_cursor.bof(); }
    bool eof() const { return m_cursor.eof(); }

    void edit();
    // A new record before the current one; append puts it after the last record (all records are fetched).
    void insert() { beginInsert(false); }
    void append() { beginInsert(true); }
    void post();
    void cancel();
    void deleteRecord();
    // The edit buffer differs from the record.
    bool isModified() const { return m_edit.isModified(); }

    // Finds the first record whose fields (names separated by ';') equal the values, fetching packets as
    // needed; moves there and returns true, or stays and returns false.
    bool locate(const QString &fields, const QVariantList &values, LocateOptions options = {});
    // The value of resultField in the record locate would find, without moving; null when there is none.
    QVariant lookup(const QString &fields, const QVariantList &values, const QString &resultField);

    DatasetBookmark bookmark() const { return bookmarkAt(m_cursor.row()); }
    DatasetBookmark bookmarkAt(int row) const;
    bool bookmarkValid(const DatasetBookmark &bookmark) const { return rowOf(bookmark) >= 0; }
    // False when the record is gone (deleted, filtered out, dataset closed).
    bool gotoBookmark(const DatasetBookmark &bookmark);

    // Freezes the Qt signals and the data-change handler; the last enableControls sends one reset.
    void disableControls() { m_events.freeze(); }
    void enableControls();
    bool controlsDisabled() const { return m_events.isFrozen(); }

    // ---- records for a table model, by visible row, without moving the cursor ----
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    UpdateStatus updateStatusAt(int row) const;
    UpdateStatus updateStatus() const { return updateStatusAt(m_cursor.row()); }

    // ---- change log ----
    // Records inserted, modified or deleted and not yet applied.
    int changeCount() const { return m_changes.count(); }
    // The change set applyUpdates would send, in the order the records were first changed.
    QVector<Change> pendingChanges() const;
    void cancelUpdates();
    // Gives up the current record's changes.
    void revertRecord();
    // Sends the change log as one change set (command text as its query). maxErrors 0 stops at the first
    // failure, -1 tries every change. Applied changes leave the log with the values the server wrote; each
    // refused one goes to the reconcile handler. The number of refused changes.
    int applyUpdates(int maxErrors);
    // applyUpdates in two halves, for a caller that sends the change set with other steps (a batch): the
    // request (an edited record is posted first), then the server's answer to it, taken as applyUpdates takes it.
    // Nothing may change the log between the two; a result that was not applied leaves every change in the log.
    ApplyRequest prepareApply(int maxErrors);
    int takeApplyResult(const ApplyRequest &request, const ApplyResult &result);
    QVariant fieldValue(int field) const;
    void setFieldValue(int field, const QVariant &value);
    QVariant oldFieldValue(int field) const;

    // ---- sort, filter, sums ----
    // Stable; null before any value; text in Chinese collation without regard to case. Fetches every record.
    void setSort(const QList<SortKey> &keys);
    const QList<SortKey> &sort() const { return m_view.sort(); }
    void clearSort() { setSort({}); }
    FilterPredicate filter() const { return m_view.filter(); }
    void setFilter(FilterPredicate predicate);
    bool isFiltered() const { return m_view.isFiltered(); }
    void setFiltered(bool filtered);
    // Sum of a numeric field over the visible records that have arrived (posted values).
    double sum(const QString &field) const { return m_view.sum(fieldByName(field).index()); }

    // ---- events ----
    // Each setter returns the handler it replaces.
    Handler handler(Event event) const { return m_events.handler(event); }
    Handler setHandler(Event event, Handler handler) { return m_events.setHandler(event, std::move(handler)); }
    DataChangeHandler dataChangeHandler() const { return m_events.dataChangeHandler(); }
    DataChangeHandler setDataChangeHandler(DataChangeHandler handler)
    {
        return m_events.setDataChangeHandler(std::move(handler));
    }
    CalcHandler calcHandler() const { return m_events.calcHandler(); }
    CalcHandler setCalcHandler(CalcHandler handler) { return m_events.setCalcHandler(std::move(handler)); }
    ReconcileHandler reconcileHandler() const { return m_events.reconcileHandler(); }
    ReconcileHandler setReconcileHandler(ReconcileHandler handler)
    {
        return m_events.setReconcileHandler(std::move(handler));
    }
    // Used by datasets without a reconcile handler of their own; without either, refused changes are skipped.
    static ReconcileHandler defaultReconcileHandler() { return DatasetEvents::defaultReconcileHandler(); }
    static ReconcileHandler setDefaultReconcileHandler(ReconcileHandler handler)
    {
        return DatasetEvents::setDefaultReconcileHandler(std::move(handler));
    }

Q_SIGNALS:
    void aboutToReset();
    void reset();
    void recordsAboutToBeInserted(int first, int last);
    void recordsInserted(int first, int last);
    void recordsAboutToBeRemoved(int first, int last);
    void recordsRemoved(int first, int last);
    void recordChanged(int row);
    void currentChanged(int row);
    void stateChanged(ClientDataset::State state);
    // A record in edit or insert is about to be posted or left: data-aware editors write what they still hold.
    void updatingRecord();
    // The record's edit was given up: editors show its values again, dropping text typed and not yet written.
    void editCancelled();

private:
    void requireActive() const;
    void requireModifiable() const;
    void clearRecords();
    StoredRecord &recordAt(int row);
    const StoredRecord &recordAt(int row) const;
    // announce: signal the new rows (not while opening or refreshing, which reset)
    int appendRows(QVector<QVariantList> &&rows, bool announce);
    int fetchPacket(bool announce);
    // Stores the first piece of an open and fetches the rest of the first packet.
    void storeFirstPacket(QVector<QVariantList> &&firstPiece);
    // Fetches up to count records and stores them, packed as they are read when the store takes that; the records
    // the view shows. arrived: how many came.
    int fetchRecords(int count, bool announce, int *arrived = nullptr);
    // The view's side of records just stored.
    int showAdded(const std::vector<int> &added, bool announce);
    void checkBrowseMode();
    void requireBrowsing();
    void announceChanged(int row)
    {
        if (notifying())
            Q_EMIT recordChanged(row);
    }
    void fire(Event event) { m_events.fire(event, *this); }
    void fireDataChange(Field *field) { m_events.dataChanged(*this, field); }
    // aboutToReset, when signals may go out now; whether they may, for the reset that ends it.
    bool beginReset();
    // reset, stateChanged, currentChanged: anything a view shows may have changed.
    void endFullReset();
    void setState(State state);
    void beginInsert(bool appending);
    int rowOf(const DatasetBookmark &bookmark) const;
    // Fetches packets until a record matches; -1 when none does.
    int findRow(const QString &fields, const QVariantList &values, LocateOptions options);
    bool notifying() { return m_events.notifying(); }

    DatasetLink m_link;
    int m_designPacketRecords = PacketRecords;
    bool m_readOnly = false;

    DatasetFields m_fields;
    DatasetRecords m_records;
    DatasetView m_view; // over m_records
    DatasetChangeLog m_changes;
    DatasetCursor m_cursor;

    State m_state = State::Inactive;
    DatasetEditBuffer m_edit;

    DatasetEvents m_events;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ClientDataset::LocateOptions)
