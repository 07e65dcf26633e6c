/*
 * Chains extra handlers onto one ClientDataset without losing the ones already set. hook() and
 * hookDataChange() store the dataset's previous handler and install a wrapper that runs that
 * handler first, then the own one. release() puts every stored handler back and forgets the
 * dataset.
 */
#include "datasethooks.h"

// The first dataset hooked binds this object; later calls for any other dataset are refused.
bool DatasetHooks::takes(ClientDataset &dataset)
{
    if (m_hooked)
        return m_dataset == &dataset;
    m_hooked = true;
    m_dataset = &dataset;
    return true;
}

void DatasetHooks::hook(ClientDataset &dataset, ClientDataset::Event event, ClientDataset::Handler own)
{
    // Each event is chained once; a second hook for the same event is ignored.
    if (!takes(dataset) || m_previous.contains(int(event)))
        return;
    // setHandler returns the handler it replaces, which is stored so that the wrapper and
    // release() can reach it.
    m_previous.insert(int(event), dataset.setHandler(event, [this, event, own](ClientDataset &ds) {
        if (const ClientDataset::Handler &previous = m_previous.value(int(event)))
            previous(ds);
        own(ds);
    }));
}

void DatasetHooks::hookDataChange(ClientDataset &dataset, ClientDataset::DataChangeHandler own)
{
    if (!takes(dataset) || m_dataChangeHooked)
        return;
    m_dataChangeHooked = true;
    m_previousDataChange = dataset.setDataChangeHandler([this, own](ClientDataset &ds, Field *field) {
        if (m_previousDataChange)
            m_previousDataChange(ds, field);
        own(ds, field);
    });
}

// Restores the stored handlers, then resets all state so the object can bind a dataset again.
void DatasetHooks::release()
{
    if (ClientDataset *ds = m_dataset) {
        for (auto it = m_previous.cbegin(); it != m_previous.cend(); ++it)
            ds->setHandler(ClientDataset::Event(it.key()), it.value());
        if (m_dataChangeHooked)
            ds->setDataChangeHandler(m_previousDataChange);
    }
    m_previous.clear();
    m_previousDataChange = nullptr;
    m_dataChangeHooked = false;
    m_dataset = nullptr;
    m_hooked = false;
}
