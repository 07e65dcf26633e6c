#pragma once
// The reconcile handler the data module gives every dataset: each change the server refused is shown in the
// "Update Error" dialog, where the clerk skips it or stops applying.
#include "clientdataset.h"

class ReconcileByUser {
public:
    static ClientDataset::ReconcileHandler handler();
    // The dialog's answer as the dataset understands it.
    static ReconcileAction ask(const ReconcileError &error);
};
