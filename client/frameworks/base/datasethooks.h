#pragma once
// A window's own handlers on a dataset it does not own: each runs after the handler that was installed before
// (the data module's, the list's), and release() gives those back, so the dataset behaves as before the window
// came. The dataset may go first; release() then has nothing to give back.
#include "clientdataset.h"

#include <QHash>
#include <QPointer>

class DatasetHooks {
public:
    DatasetHooks() = default;
    DatasetHooks(const DatasetHooks &) = delete;
    DatasetHooks &operator=(const DatasetHooks &) = delete;
    ~DatasetHooks() { release(); }

    // All hooks go to one dataset: the first hook names it, later ones on another dataset are refused.
    void hook(ClientDataset &dataset, ClientDataset::Event event, ClientDataset::Handler own);
    void hookDataChange(ClientDataset &dataset, ClientDataset::DataChangeHandler own);
    void release();
    bool isHooked() const { return m_hooked; }

private:
    bool takes(ClientDataset &dataset);

    bool m_hooked = false;
    QPointer<ClientDataset> m_dataset;
    QHash<int, ClientDataset::Handler> m_previous;
    ClientDataset::DataChangeHandler m_previousDataChange;
    bool m_dataChangeHooked = false;
};
