#include "schema.h"

using namespace Qt::StringLiterals;

namespace {
using C = ColumnDef;

// Suppliers, customers and goods are read only for their names.
TableDef nameList(const QString &name)
{
    return {name, {C::integer(u"ID"_s), C::text(u"MC"_s, 50)}, {u"ID"_s}};
}
}

// Account database: the trade base data that this edition's queries join to.
QVector<TableDef> Schema::tradeTables()
{
    return {
        {u"CK"_s, {C::integer(u"ID"_s), C::text(u"MC"_s, 50), C::integer(u"BMID"_s)}, {u"ID"_s}},
        {u"Pub_ItemType"_s,
         {C::integer(u"ItemType"_s), C::text(u"TypeName"_s, 50), C::integer(u"ParentCode"_s)},
         {u"ItemType"_s}},
        nameList(u"GYS"_s),
        nameList(u"KH"_s),
        nameList(u"Inv_ItemList"_s),
    };
}
