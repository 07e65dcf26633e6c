/*
 * Builds the definitions of the account database's system tables: users and groups, function trees
 * and rights, company settings, bill numbering, column layouts, print templates, the log, menus
 * and selections. Each TableDef gives a name, its columns in table order and a key, and DdlWriter
 * turns an empty key into a table without a primary key. Helpers build the shapes that repeat:
 * numbered() for runs of spare columns, funcTree() for the two function trees, and companyInfo()
 * for the one wide settings table.
 */
#include "schema.h"

using namespace Qt::StringLiterals;

namespace {
using C = ColumnDef;

// Spare columns numbered from 1 without padding (fBoolean1..fBoolean10), all shaped like the prototype.
QVector<ColumnDef> numbered(const QString &prefix, int count, ColumnDef prototype)
{
    QVector<ColumnDef> columns;
    // A count of 0 or less gives no columns.
    for (int i = 1; i <= count; ++i) {
        // The prototype is a copy taken by value, so renaming it on each pass stamps a new name on
        // an otherwise identical column. For example, prefix fS with count 5 gives fS1 to fS5,
        // each a text column of width 50.
        prototype.name = prefix + QString::number(i);
        columns << prototype;
    }
    return columns;
}

// Both function trees share one layout; node numbers and names are short codes and captions.
TableDef funcTree(const QString &name)
{
    // Keyed on FuncNodeNo alone, so a node number can appear only once within each tree. Each tree
    // is its own table, so the same number may still appear in both.
    return {name,
            {C::text(u"FuncNodeNo"_s, 50), C::text(u"FuncNodeName"_s, 50), C::text(u"PrevNodeNo"_s, 50),
             C::text(u"ObjectType"_s, 50), C::text(u"ObjectName"_s, 50)},
            {u"FuncNodeNo"_s}};
}

TableDef companyInfo()
{
    // The hand-written columns come first, 33 of them, and the numbered spares are appended after
    // them.
    QVector<ColumnDef> columns = {
        C::integer(u"fAccountID"_s), C::dateTime(u"fBeginDate"_s), C::dateTime(u"fCurrentDate"_s),
        C::dateTime(u"fEndDate"_s), C::text(u"fNatureMoney"_s, 50), C::integer(u"fDefaultPrice"_s),
        C::boolean(u"fIsAutoAlarm"_s), C::boolean(u"fIsAudit"_s), C::boolean(u"fIsMultiMoney"_s),
        C::text(u"fversion"_s, 50), C::text(u"fWhich"_s, 50), C::text(u"fCompanyName"_s, 50),
        C::text(u"fEnglishName"_s, 100), C::text(u"fCompanyType"_s, 50), C::text(u"fAddress"_s, 200),
        C::text(u"fTel"_s, 200), C::text(u"fPostCode"_s, 50), C::text(u"fLawMan"_s, 50),
        C::text(u"fTaxAccout"_s, 50), C::text(u"fBank"_s, 50), C::text(u"fBankAccount"_s, 50),
        C::text(u"fHomePage"_s, 200), C::text(u"fEmail"_s, 200), C::decimal(u"fTaxAddRate"_s, 19, 2),
        C::integer(u"fStatus"_s), C::decimal(u"fTaxRate"_s, 19, 2), C::integer(u"fAuditNum"_s),
        C::text(u"fExportModalFile"_s, 255), C::integer(u"fExportModalRow"_s), C::boolean(u"fIsOrderKC"_s),
        C::text(u"fExcelPageSetup"_s, 255), C::floating(u"fZK"_s), C::boolean(u"fIsFSCK"_s),
    };
    // C::boolean({}) is a prototype without a name, and numbered() names each copy. The four runs
    // add fBoolean1 to fBoolean10, fS1 to fS5, fFloat1 to fFloat5 and HP_SX1 to HP_SX5, which is
    // 25 columns after the 33 and 58 in all.
    columns += numbered(u"fBoolean"_s, 10, C::boolean({}));
    columns += numbered(u"fS"_s, 5, C::text({}, 50));
    columns += numbered(u"fFloat"_s, 5, C::floating({}));
    columns += numbered(u"HP_SX"_s, 5, C::text({}, 20));
    // Keyed on fAccountID.
    return {u"CompanyInfo"_s, columns, {u"fAccountID"_s}};
}
}

// Account database: users, rights, settings, numbering, layouts, print templates and the log.
QVector<TableDef> Schema::accountSystemTables()
{
    // TableColumns has an AutoNumber ID together with the key {ID}. DdlWriter writes no PRIMARY
    // KEY clause for a table that holds an AutoNumber column, so this key never becomes one.
    // Tables with an empty key, such as Sys_FuncItem, AppLog and AppMenu, get no primary key and
    // can hold duplicate rows. MaxBillNo keeps one MaxNo row for each TableName. AppSelect is the
    // only table here with a two-column key.
    return {
        {u"AppUser"_s,
         {C::integer(u"ID"_s), C::text(u"uCode"_s, 8), C::text(u"uName"_s, 20), C::text(u"uPassword"_s, 8),
          C::text(u"gID"_s, 255), C::text(u"gName"_s, 255)},
         {u"ID"_s}},
        {u"AppUserGroup"_s,
         {C::integer(u"ID"_s), C::text(u"gName"_s, 20), C::text(u"gMemo"_s, 200), C::integer(u"bmid"_s),
          C::integer(u"F1"_s), C::integer(u"F2"_s), C::integer(u"F3"_s), C::text(u"S1"_s, 50), C::text(u"S2"_s, 50),
          C::text(u"S3"_s, 50)},
         {u"ID"_s}},
        funcTree(u"Sys_FuncTree_hr"_s),
        funcTree(u"Sys_FuncTree_erp"_s),
        {u"Sys_FuncItem"_s,
         {C::text(u"ObjectType"_s, 50), C::text(u"IndexNo"_s, 50), C::text(u"FuncItemNo"_s, 50),
          C::text(u"FuncItemName"_s, 50), C::text(u"PrevItemNo"_s, 50), C::text(u"FuncItemDesc"_s, 255)},
         {}},
        // Inserts give values by position: the column order is part of the format.
        {u"Sys_GroupFuncRight"_s,
         {C::text(u"CompanyCode"_s, 50), C::integer(u"UserGroupNo"_s), C::text(u"FuncNodeNo"_s, 50),
          C::text(u"ObjectName"_s, 50), C::text(u"FuncItems"_s, 255), C::text(u"GrantDate"_s, 20)},
         {}},
        {u"Sys_GroupUnRight_HPLB"_s, {C::integer(u"UserGroupNo"_s), C::text(u"ItemType"_s, 50)}, {}},
        companyInfo(),
        {u"MaxBillNo"_s, {C::text(u"TableName"_s, 50), C::integer(u"MaxNo"_s)}, {u"TableName"_s}},
        {u"TableColumns"_s,
         {C::autoNumber(u"ID"_s), C::integer(u"XH"_s), C::text(u"TableName"_s, 255), C::text(u"FieldName"_s, 50),
          C::text(u"FieldCaption"_s, 255), C::boolean(u"IsShow"_s), C::boolean(u"PrintIsShow"_s),
          C::integer(u"Width"_s), C::text(u"S1"_s, 255), C::text(u"S2"_s, 255), C::floating(u"F1"_s),
          C::floating(u"F2"_s), C::text(u"Zt1"_s, 255), C::text(u"Zt2"_s, 255)},
         {u"ID"_s}},
        {u"Pub_PrintModal"_s,
         {C::integer(u"ID"_s), C::text(u"SystemName"_s, 255), C::text(u"ObjectName"_s, 50),
          C::text(u"FileName"_s, 255), C::blob(u"FileStream"_s), C::integer(u"MasterBegin"_s),
          C::integer(u"DetailRowBegin"_s), C::integer(u"DetailColBegin"_s), C::integer(u"RooterRowBegin"_s),
          C::text(u"S1"_s, 50), C::text(u"S2"_s, 50), C::text(u"S3"_s, 255), C::floating(u"F1"_s),
          C::floating(u"F2"_s), C::floating(u"F3"_s)},
         {u"ID"_s}},
        {u"AppLog"_s,
         {C::text(u"uName"_s, 20), C::text(u"cName"_s, 20), C::text(u"CZ"_s, 30), C::date(u"RQ"_s),
          C::text(u"SJ"_s, 5)},
         {}},
        {u"AppMenu"_s,
         {C::text(u"mName"_s, 30), C::text(u"mCaption"_s, 50), C::integer(u"mLevel"_s), C::integer(u"mIndex"_s),
          C::boolean(u"mIsParent"_s)},
         {}},
        {u"AppSelect"_s,
         {C::text(u"DATASET"_s, 20), C::text(u"FIELDNAME"_s, 20), C::boolean(u"AUTOUPDATE"_s),
          C::memo(u"DATASELECT"_s), C::integer(u"DefaultRow"_s)},
         {u"DATASET"_s, u"FIELDNAME"_s}},
        {u"AppGroupDesktopClass"_s, {C::text(u"gName"_s, 20), C::text(u"cName"_s, 30)}, {}},
    };
}
