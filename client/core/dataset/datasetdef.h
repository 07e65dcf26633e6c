#pragma once
// One dataset of the client's data module as written down in its catalogue: the name client code finds it by,
// the server provider it reads, the table behind that provider and how its fields are shown.
#include "fielddef.h"

#include <QString>
#include <QVector>

struct DatasetDef {
    QString name;
    QString provider;
    QString table = {};   // the table the provider writes; empty where the server has none
    bool generic = false; // no query of its own: every field comes from client command text and is left as it comes
    QVector<FieldDef> fields = {};

    // Without regard to case; nullptr when the catalogue says nothing of the field.
    const FieldDef *field(const QString &fieldName) const;
};
