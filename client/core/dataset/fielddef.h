#pragma once
// How the data module shows one field of one of its datasets, as written down in its catalogue.
#include "displaytexts.h"
#include "fieldtype.h"

#include <QString>

struct FieldDef {
    enum class Origin {
        Table, // a column of the table behind the provider
        Query, // read by the provider's query from another table, or computed there
        Client // calculated on the client, never sent to the server
    };

    QString name;
    QString label = {};         // empty: the field's own name
    QString displayFormat = {}; // empty: "#,0.##" for numbers
    Origin origin = Origin::Table;
    FieldType clientType = FieldType::Text; // of a Client field
    bool readOnly = false;                  // kept from the clerk even though the server would write it
    bool visible = true;                    // false: carried but never shown (columns this edition does not fill)
    DisplayTexts::Kind text = DisplayTexts::Kind::None;
};
