#pragma once
// One published dataset of the server: a named provider over a Jet query on the account or system database,
// and how changes applied through it find their rows.
#include <QString>
#include <QStringList>

enum class ProviderDatabase { Account, System };

enum class RowFinding {
    WhereFields,   // every field with the where flag, compared with its old value
    KeyAndChanged, // key fields plus the fields that changed
    KeyOnly        // key fields only
};

struct ProviderDef {
    QString name;      // "pYg"; clients name it without regard to case
    QString queryName; // "Yg": the query SetFilter names
    QString sql;       // the provider's own Jet query; empty for a generic provider that only takes command text
    ProviderDatabase database = ProviderDatabase::Account;
    RowFinding rowFinding = RowFinding::WhereFields;
    // Fields marked as key (for KeyAndChanged and KeyOnly).
    QStringList keyFields;
    // Fields that identify a row when changes are applied (where flag). Empty: the key of the updated table in
    // the schema, or every stored column except memo and blob columns when that table declares no key.
    QStringList whereFields;
};
