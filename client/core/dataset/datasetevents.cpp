/*
 * Keeps a dataset's handlers and one process-wide default reconcile handler, a function-local
 * static made on first use. Notices pass through notifying, which marks one as missed while
 * frozen, so that the last thaw can tell the caller to reset views.
 */
#include "datasetevents.h"

namespace {
DatasetEvents::ReconcileHandler &processReconcileHandler()
{
    static DatasetEvents::ReconcileHandler handler;
    return handler;
}
}

DatasetEvents::Handler DatasetEvents::setHandler(Event event, Handler handler)
{
    // An empty handler removes the entry, so handler() gives an empty function again.
    Handler previous = m_handlers.value(int(event));
    if (handler)
        m_handlers.insert(int(event), std::move(handler));
    else
        m_handlers.remove(int(event));
    return previous;
}

DatasetEvents::ReconcileHandler DatasetEvents::effectiveReconcileHandler() const
{
    return m_reconcile ? m_reconcile : processReconcileHandler();
}

DatasetEvents::ReconcileHandler DatasetEvents::defaultReconcileHandler()
{
    return processReconcileHandler();
}

DatasetEvents::ReconcileHandler DatasetEvents::setDefaultReconcileHandler(ReconcileHandler handler)
{
    return replace(processReconcileHandler(), handler);
}

void DatasetEvents::fire(Event event, ClientDataset &dataset) const
{
    // a copy, since the handler may replace itself
    const Handler handler = m_handlers.value(int(event));
    if (handler)
        handler(dataset);
}

void DatasetEvents::dataChanged(ClientDataset &dataset, Field *field)
{
    if (!notifying() || !m_dataChange)
        return;
    // Copied for the same reason as in fire: the handler may replace itself while running.
    const DataChangeHandler handler = m_dataChange;
    handler(dataset, field);
}

bool DatasetEvents::notifying()
{
    if (m_frozen > 0) {
        m_missed = true;
        return false;
    }
    return true;
}

bool DatasetEvents::thaw()
{
    // Freezes nest: only the last thaw reports, and only when a notice was missed; a thaw without
    // a freeze does nothing.
    if (m_frozen == 0 || --m_frozen > 0 || !m_missed)
        return false;
    m_missed = false;
    return true;
}
