#pragma once
// The datasets of the client's data module: one per server provider (mostly named after the provider's query),
// with the labels, formats and display texts of their fields. Literals of our own, so that the client needs
// nothing of the server to build them; tests hold them against the server's catalogue and schema.
#include "datasetdef.h"

#include <QVector>

class DataModuleCatalogue {
public:
    // In catalogue order: system, generic, base data, HR, payroll, cash, then the modules this edition does not offer.
    static const QVector<DatasetDef> &all();
    // Without regard to case; nullptr when there is none.
    static const DatasetDef *find(const QString &name);
};
