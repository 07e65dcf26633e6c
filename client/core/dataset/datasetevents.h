#pragma once
// What a dataset tells the window that uses it: handlers for its events, the data-change notice, calculated
// fields, refused changes and fields made on open. Each setter gives back the handler it replaces, so that a
// window can put it back. While controls are disabled, notices are held back and one reset is owed instead.
#include <QHash>

#include <functional>

class ClientDataset;
class DatasetRecord;
class Field;
struct ReconcileError;
enum class ReconcileAction;

class DatasetEvents {
public:
    enum class Event {
        BeforeOpen,
        AfterOpen,
        NewRecord,
        AfterInsert,
        BeforeEdit,
        BeforePost,
        AfterPost,
        AfterCancel,
        BeforeDelete,
        AfterDelete,
        BeforeScroll,
        AfterScroll,
        AfterApply
    };
    // A handler that throws stops the operation it was called from (DatasetAbort does so without a message).
    using Handler = std::function<void(ClientDataset &dataset)>;
    // field is null when the whole record changed (scroll, open, cancel), else the field that was set.
    using DataChangeHandler = std::function<void(ClientDataset &dataset, Field *field)>;
    using CalcHandler = std::function<void(DatasetRecord &record)>;
    using ReconcileHandler = std::function<ReconcileAction(ClientDataset &dataset, const ReconcileError &error)>;
    // Settles a field made on open (label, formats, text handler) as it arrives; fields defined before open keep
    // their own settings.
    using FieldSetup = std::function<void(Field &field)>;

    Handler handler(Event event) const { return m_handlers.value(int(event)); }
    Handler setHandler(Event event, Handler handler);
    DataChangeHandler dataChangeHandler() const { return m_dataChange; }
    DataChangeHandler setDataChangeHandler(DataChangeHandler handler) { return replace(m_dataChange, handler); }
    const CalcHandler &calcHandler() const { return m_calc; }
    CalcHandler setCalcHandler(CalcHandler handler) { return replace(m_calc, handler); }
    ReconcileHandler reconcileHandler() const { return m_reconcile; }
    ReconcileHandler setReconcileHandler(ReconcileHandler handler) { return replace(m_reconcile, handler); }
    // The dataset's own, else the process's default; null when neither is set.
    ReconcileHandler effectiveReconcileHandler() const;
    static ReconcileHandler defaultReconcileHandler();
    static ReconcileHandler setDefaultReconcileHandler(ReconcileHandler handler);
    const FieldSetup &fieldSetup() const { return m_fieldSetup; }
    FieldSetup setFieldSetup(FieldSetup setup) { return replace(m_fieldSetup, setup); }

    void fire(Event event, ClientDataset &dataset) const;
    // Held back while frozen.
    void dataChanged(ClientDataset &dataset, Field *field);

    // Whether signals may go out now; false while frozen, and then a reset is owed.
    bool notifying();
    void freeze() { ++m_frozen; }
    // Ends one freeze; true when it was the last and notices were held back, so that views must be reset.
    bool thaw();
    bool isFrozen() const { return m_frozen > 0; }

private:
    template<typename T>
    static T replace(T &slot, T &handler)
    {
        std::swap(slot, handler);
        return std::move(handler);
    }

    QHash<int, Handler> m_handlers;
    DataChangeHandler m_dataChange;
    CalcHandler m_calc;
    ReconcileHandler m_reconcile;
    FieldSetup m_fieldSetup;
    int m_frozen = 0;
    bool m_missed = false;
};
