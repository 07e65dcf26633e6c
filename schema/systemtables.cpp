/*
 * Defines the two tables of the system database: the account-set list and the published client
 * programs. Neither table has a primary key.
 */
#include "schema.h"

// System database "LumoSys.mdb": the account-set list and the published client programs.
const QVector<TableDef> &Schema::systemTables()
{
    using C = ColumnDef;
    // A function static, built once on first call. Schema::find keeps pointers into it, so it must
    // not be rebuilt or changed.
    static const QVector<TableDef> tables = {
        {QStringLiteral("Act_LUMOSys"),
         {C::text(QStringLiteral("CompanyCode"), 50), C::text(QStringLiteral("AccountNo"), 50),
          C::text(QStringLiteral("AccountName"), 50), C::text(QStringLiteral("CompanyName"), 50)},
         {}},
        {QStringLiteral("VersionInfor"),
         {C::text(QStringLiteral("sName"), 50), C::text(QStringLiteral("sFileName"), 50), C::text(QStringLiteral("sVersion"), 50),
          C::blob(QStringLiteral("pict")), C::text(QStringLiteral("S1"), 50), C::text(QStringLiteral("S2"), 50),
          C::floating(QStringLiteral("F1")), C::floating(QStringLiteral("F2"))},
         {}},
    };
    return tables;
}
