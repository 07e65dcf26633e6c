/*
 * Defines the HR tables of the account database: the employee table YG, departments, employee
 * categories, photos, eight sub-record tables, a project code list and a read-only import mapping.
 * employees() builds YG's long column list and adds its one further index. subRecord() gives every
 * sub-record table the same four leading columns before its own. Each TableDef lists the name, the
 * columns in table order and the key, and YG alone also lists indexes.
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {
using C = ColumnDef;

// Any column here without a width, such as XM or ZJM, is written by DdlWriter with width 20
// whenever its size is 0 or less.
TableDef employees()
{
    // The list holds 61 columns, from ID through F6.
    QVector<ColumnDef> columns = {
        C::integer(u"ID"_s), C::text(u"BH"_s, 10), C::text(u"XM"_s), C::text(u"ZJM"_s), C::text(u"XB"_s, 2),
        C::integer(u"BMID"_s), C::integer(u"YGLBID"_s), C::text(u"ZW"_s), C::date(u"CSRQ"_s),
        C::text(u"XL"_s, 10), C::text(u"XLLB"_s), C::text(u"MZ"_s), C::text(u"ZZMM"_s), C::text(u"JSZC"_s),
        C::text(u"ZUANYE"_s, 30), C::text(u"XUEXIAO"_s, 50), C::dateTime(u"BYRQ"_s), C::text(u"JG"_s),
        C::text(u"ZZ"_s, 40), C::text(u"SFZCODE"_s, 50), C::text(u"LXDH"_s, 50), C::text(u"MOVEPHONE"_s, 50),
        C::text(u"GJJ"_s, 50), C::text(u"PYXS"_s), C::text(u"S2"_s, 50), C::text(u"LAIYUAN"_s),
        C::date(u"RZRQ"_s), C::dateTime(u"ZZRQ"_s), C::dateTime(u"QDRQ"_s), C::dateTime(u"HTDQSJ"_s),
        C::text(u"GZKH"_s, 30), C::floating(u"JBGZ"_s), C::text(u"YBH"_s, 50), C::text(u"SBH"_s, 50),
        C::text(u"DAH"_s, 50), C::integer(u"DWGL"_s), C::integer(u"GL"_s), C::boolean(u"HF"_s),
        C::boolean(u"CB"_s), C::boolean(u"YWYBZ"_s), C::boolean(u"LZ"_s), C::dateTime(u"LZRQ"_s),
        C::text(u"LZLX"_s), C::text(u"LZYY"_s, 100), C::text(u"GRJL"_s, 200), C::text(u"BZ"_s, 100),
        C::integer(u"JSFF"_s), C::text(u"DH"_s), C::text(u"BP"_s, 15), C::text(u"YB"_s, 6),
        C::text(u"SFZH"_s, 18), C::text(u"DACODE"_s, 50), C::text(u"HTQX"_s), C::blob(u"YGIMAGE"_s),
        C::text(u"S1"_s, 50), C::floating(u"F1"_s), C::floating(u"F2"_s), C::integer(u"F3"_s),
        C::integer(u"F4"_s), C::integer(u"F5"_s), C::integer(u"F6"_s),
    };
    // V1 to V5 follow the 61 listed columns and NLSR comes last, giving 67 columns in all.
    for (int i = 1; i <= 5; ++i)
        columns << C::text(u"V"_s + QString::number(i), 50);
    // the birthday is kept by the lunar calendar: reminders find it on the civil day its lunar day falls on
    columns << C::boolean(u"NLSR"_s);
    // the employee list is read in number order: the first rows come without sorting the whole table
    return {u"YG"_s, columns, {u"ID"_s}, {{u"BH"_s}}};
}

// The eight HR sub-record tables start alike: key, owner, and the owner's copied number and name.
TableDef subRecord(const QString &name, const QVector<ColumnDef> &own, const QString &code = u"F_code"_s,
                   const QString &ownerName = u"F_name"_s)
{
    // Every sub-record table begins with ID, F_empID, and then the owner's number and name
    // columns, both of width 50. Rs_PX alone passes its own names, so in that table these two are
    // F_Code and F_Name.
    QVector<ColumnDef> columns = {C::integer(u"ID"_s), C::integer(u"F_empID"_s), C::text(code, 50),
                                  C::text(ownerName, 50)};
    // The table's own columns follow the four shared ones. In every sub-record table below, a
    // department column is therefore fifth and RQ is sixth.
    columns += own;
    // Keyed on ID alone. F_empID is not part of the key, so one employee may own any number of
    // rows.
    return {name, columns, {u"ID"_s}};
}
}

// Account database: personnel records, departments, HR sub-records, code lists and the import mapping.
QVector<TableDef> Schema::hrTables()
{
    // BM and Pub_Project both have ParentCode, ZT, S1, S2, F1 and F2. Pub_Project is keyed on
    // ItemType, so it holds one row for each item type. ExportCompTable has an empty key, so
    // DdlWriter gives it no primary key.
    return {
        employees(),
        {u"BM"_s,
         {C::integer(u"ID"_s), C::text(u"MC"_s, 50), C::integer(u"ParentCode"_s), C::boolean(u"ZT"_s),
          C::floating(u"JE"_s), C::text(u"ZJM"_s), C::text(u"S1"_s, 50), C::text(u"S2"_s, 50),
          C::floating(u"F1"_s), C::floating(u"F2"_s)},
         {u"ID"_s}},
        {u"YGLB"_s, {C::integer(u"ID"_s), C::text(u"MC"_s, 32)}, {u"ID"_s}},
        {u"yg_pict"_s,
         {C::integer(u"ID"_s), C::integer(u"YGID"_s), C::text(u"Ext"_s), C::blob(u"pict"_s),
          C::text(u"V1"_s, 40), C::text(u"V2"_s), C::text(u"V3"_s, 50), C::text(u"V4"_s, 50)},
         {u"ID"_s}},
        subRecord(u"Rs_Work"_s,
                  {C::text(u"F_dept"_s, 50), C::dateTime(u"RQ"_s), C::memo(u"F_Education"_s), C::memo(u"F_Work"_s)}),
        subRecord(u"Rs_Contract"_s,
                  {C::text(u"F_dept"_s, 50), C::dateTime(u"RQ"_s), C::text(u"F_HTcode"_s, 50),
                   C::text(u"F_HTname"_s, 50), C::text(u"F_HTtype"_s, 50), C::dateTime(u"F_beginDate"_s),
                   C::dateTime(u"F_endDate"_s), C::text(u"F_HTstatus"_s, 50), C::text(u"F_PZemp"_s, 50),
                   C::text(u"F_FilePath"_s, 255), C::memo(u"F_Memo1"_s), C::memo(u"F_Memo2"_s),
                   C::boolean(u"F_useFlag"_s), C::text(u"F_YFamount"_s, 50), C::dateTime(u"F_editDate"_s)}),
        subRecord(u"Rs_PX"_s,
                  {C::text(u"F_Dept"_s, 255), C::dateTime(u"RQ"_s), C::dateTime(u"F_fromDate"_s),
                   C::dateTime(u"F_toDate"_s), C::text(u"F_pxname"_s, 100), C::text(u"F_address"_s, 255),
                   C::text(u"F_kecheng"_s, 255), C::text(u"F_zhengshu"_s, 50), C::memo(u"F_mem"_s)},
                  u"F_Code"_s, u"F_Name"_s),
        subRecord(u"Rs_KH"_s,
                  {C::text(u"F_dept"_s, 50), C::dateTime(u"RQ"_s), C::text(u"F_KHtype"_s, 50),
                   C::text(u"F_KHdj"_s, 50), C::integer(u"F_KHcj"_s), C::text(u"F_PJemp"_s, 50),
                   C::memo(u"F_Memo1"_s), C::memo(u"F_Memo2"_s), C::text(u"F_KHqixian"_s, 50),
                   C::text(u"F_KHtime"_s, 255)}),
        subRecord(u"Rs_DD"_s,
                  {C::text(u"F_OLDdept"_s, 50), C::dateTime(u"RQ"_s), C::text(u"F_NewDept"_s, 50),
                   C::text(u"F_NewDuty"_s, 50), C::text(u"F_DAcode"_s, 50), C::text(u"F_PZemp"_s, 50),
                   C::memo(u"F_Memo1"_s), C::memo(u"F_Memo2"_s), C::text(u"F_OLDduty"_s, 50),
                   C::text(u"F_OLDdaCode"_s, 50), C::dateTime(u"F_editDate"_s), C::boolean(u"F_useFlag"_s)}),
        subRecord(u"Rs_JC"_s,
                  {C::text(u"F_dept"_s, 50), C::dateTime(u"RQ"_s), C::text(u"F_Xm"_s, 50), C::text(u"F_Lx"_s, 50),
                   C::text(u"F_PZemp"_s, 50), C::memo(u"F_Memo1"_s), C::memo(u"F_Memo2"_s),
                   C::dateTime(u"F_CXdate"_s), C::memo(u"F_Memo3"_s)}),
        subRecord(u"Rs_TX"_s,
                  {C::text(u"F_dept"_s, 255), C::dateTime(u"RQ"_s), C::memo(u"F_reason"_s),
                   C::floating(u"F_beginPrice"_s), C::floating(u"F_endPrice"_s), C::text(u"F_PZemp"_s, 50),
                   C::memo(u"F_memo1"_s)}),
        subRecord(u"Rs_ZJ"_s,
                  {C::text(u"F_dept"_s, 255), C::dateTime(u"RQ"_s), C::text(u"F_shuoming"_s, 50),
                   C::dateTime(u"F_dqdate"_s), C::text(u"F_dir"_s, 50), C::memo(u"F_mem"_s),
                   C::dateTime(u"F_TXdate"_s)}),
        {u"Pub_Project"_s,
         {C::integer(u"ItemType"_s), C::text(u"TypeName"_s, 50), C::integer(u"ParentCode"_s), C::boolean(u"ZT"_s),
          C::text(u"S1"_s, 50), C::text(u"S2"_s, 50), C::floating(u"F1"_s), C::floating(u"F2"_s)},
         {u"ItemType"_s}},
        // Read-only mapping shipped with the account database; nothing locates its rows for update.
        {u"ExportCompTable"_s,
         {C::text(u"Code"_s), C::text(u"Name"_s), C::text(u"DataType"_s), C::text(u"Type"_s),
          C::text(u"LUMOSystem"_s), C::integer(u"OrderIndex"_s)},
         {}},
    };
}
