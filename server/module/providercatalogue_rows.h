#pragma once
// The provider catalogue as written down, before ProviderCatalogue::all() completes each row.
#include <QString>
#include <QVector>

namespace ProviderCatalogueRows {

struct Row {
    QString name;
    QString queryName = {}; // empty: the name without its leading "p"
    QString sql = {};       // the provider's own query; empty: "select * from" its table when the schema has it
    QString table = {};     // that table, when it is not named like the query
    bool generic = false;   // takes the client's command text only, even where a table of its name exists
};

// Trade, stock, production, assets, property, catering, customer and member providers, in catalogue order.
QVector<Row> tradeRows();

}
