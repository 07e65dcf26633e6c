/*
 * Builds the payroll part of the account catalogue as TableDef values, which Schema::accountTables
 * appends after the account-system and HR parts. Two helpers cover the repetitive layouts.
 * salaryRows generates the numbered value columns of the monthly salary table in a loop.
 * workRecords gives the piece-rate and hourly record tables one shared column list under two
 * names. The order of the returned list is the order these tables take in the catalogue.
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {
using C = ColumnDef;

// Salary rows: items occupy the fixed value columns F01..F40 (numbers) and F41..F45 (texts).
TableDef salaryRows()
{
    QVector<ColumnDef> columns = {C::integer(u"ZBID"_s), C::integer(u"YGID"_s), C::integer(u"HH"_s),
                                  C::dateTime(u"RQ"_s)};
    // i runs from 1 to 45. F01..F40 become Float columns and F41..F45 become 50-character Text
    // columns, so with the four fixed columns the table has 49 in all.
    for (int i = 1; i <= 45; ++i) {
        // Zero-padded to two digits, so i = 7 gives "F07" and not "F7".
        const QString name = u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        columns << (i <= 40 ? C::floating(name) : C::text(name, 50));
    }
    // The key is the pair ZBID, YGID, which allows at most one row per YGID within each ZBID.
    return {u"Gz_Month"_s, columns, {u"ZBID"_s, u"YGID"_s}};
}

// Piece-rate and hourly work records share one layout.
TableDef workRecords(const QString &name)
{
    // Both record tables come from this one call, so any column change here changes Gz_JJGZ and
    // Gz_JSGZ alike.
    return {name,
            {C::integer(u"ID"_s), C::dateTime(u"RQ"_s), C::integer(u"F_empID"_s), C::integer(u"F_GxID"_s),
             C::floating(u"F_DJ"_s), C::floating(u"F_SL"_s), C::floating(u"F_JBGZ"_s), C::memo(u"F_Memo"_s),
             C::text(u"S1"_s, 255), C::text(u"S2"_s, 255), C::integer(u"F1"_s), C::integer(u"F2"_s)},
            {u"ID"_s}};
}
}

// Account database: salary items, monthly salary tables, piece-rate and hourly work.
QVector<TableDef> Schema::payrollTables()
{
    // Gz_ItemConfig is given an empty key list and so declares no primary key. Gz_Month is keyed
    // on ZBID, YGID (see salaryRows), and every other table here is keyed on ID.
    return {
        {u"Gz_Item"_s,
         {C::integer(u"ID"_s), C::integer(u"HH"_s), C::text(u"F_Name"_s, 50), C::text(u"F_function"_s, 250),
          C::text(u"F_Gs"_s, 250), C::text(u"F_Color"_s, 50), C::integer(u"F1"_s), C::integer(u"F2"_s),
          C::text(u"S1"_s, 50), C::text(u"S2"_s, 50), C::boolean(u"B1"_s), C::boolean(u"B2"_s)},
         {u"ID"_s}},
        {u"Gz_MonthZb"_s,
         {C::integer(u"ID"_s), C::text(u"DJBH"_s, 12), C::dateTime(u"RQ"_s), C::integer(u"F_Year"_s),
          C::integer(u"F_Month"_s), C::text(u"F_TableName"_s, 50), C::text(u"F_CnTitle"_s, 50),
          C::text(u"F_Creater"_s, 50), C::dateTime(u"F_BeginDate"_s), C::dateTime(u"F_EndDate"_s),
          C::text(u"S1"_s, 20), C::text(u"S2"_s, 8), C::text(u"S3"_s, 50), C::integer(u"F1"_s), C::integer(u"F2"_s),
          C::integer(u"F3"_s), C::integer(u"uFlag"_s), C::fixedText(u"BillType"_s, 20),
          C::fixedText(u"SrcBillNo"_s, 20), C::fixedText(u"ManualBillNo"_s, 20)},
         {u"ID"_s}},
        salaryRows(),
        {u"Gz_ItemConfig"_s,
         {C::integer(u"F_Year"_s), C::integer(u"F_Month"_s), C::text(u"F_Name"_s, 50), C::text(u"F_function"_s, 250),
          C::text(u"F_Gs"_s, 250), C::text(u"F_Color"_s, 50)},
         {}},
        {u"Gz_GZong"_s,
         {C::integer(u"ID"_s), C::text(u"F_Name"_s, 50), C::integer(u"F1"_s), C::text(u"S1"_s, 50)},
         {u"ID"_s}},
        {u"Gz_GXu"_s,
         {C::integer(u"ID"_s), C::text(u"F_Name"_s, 50), C::text(u"F_Dw"_s, 255), C::decimal(u"F_Dj"_s, 19, 4),
          C::integer(u"F_GzID"_s), C::integer(u"F1"_s), C::text(u"S1"_s, 255)},
         {u"ID"_s}},
        {u"Gz_GongZ"_s,
         {C::integer(u"ID"_s), C::text(u"F_Name"_s, 50), C::text(u"F_Dw"_s, 255), C::decimal(u"F_Dj"_s, 19, 4),
          C::integer(u"F_GzID"_s), C::integer(u"F1"_s), C::text(u"S1"_s, 255)},
         {u"ID"_s}},
        workRecords(u"Gz_JJGZ"_s),
        workRecords(u"Gz_JSGZ"_s),
    };
}
