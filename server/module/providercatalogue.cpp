/*
 * Builds the server's provider catalogue once, on first use. The hand-written rows here and the
 * trade rows are completed into ProviderDefs in that order. The per-provider settings then
 * overwrite each named provider's database and row-finding fields. all() keeps the result in a
 * function-local static. byName() indexes it by lower-cased name with pointers into that vector,
 * which stays valid because the vector is never changed after it is built.
 */
#include "providercatalogue.h"

#include "providercatalogue_rows.h"
#include "schema.h"

#include <QHash>

using namespace Qt::StringLiterals;
using ProviderCatalogueRows::Row;

namespace {

// The order here is the catalogue order that all() returns, and these rows come before the trade
// rows.
QVector<Row> ownRows()
{
    // Designated initializers must follow Row's member order (name, queryName, sql, table,
    // generic); a row naming them out of that order does not compile.
    return {
        // system and administration
        {.name = u"pAppUser"_s},
        {.name = u"pAppUserGroup"_s, .sql = u"select a.*,b.mc from AppUserGroup a,bm b where a.bmid=b.id"_s},
        {.name = u"pAppGroupDesktopClass"_s},
        {.name = u"pAppMenu"_s, .sql = u"select * from AppMenu order by mIndex"_s},
        {.name = u"pAppSelect"_s},
        {.name = u"pAppLog"_s, .sql = u"select * from AppLog order by RQ desc,uName,SJ"_s},
        {.name = u"pTableColumns"_s},
        {.name = u"pCompanyInfo"_s},
        {.name = u"pPub_PrintModal"_s, .queryName = u"pub_PrintModal"_s},
        // system database
        {.name = u"dspAccounts"_s, .queryName = u"adsAccounts"_s, .sql = u"select * from Act_LUMOSys"_s},
        {.name = u"pVersionInfor"_s},
        {.name = u"pAccountTemp"_s, .generic = true},
        // generic
        {.name = u"pTmp"_s, .generic = true},
        {.name = u"pTmpf"_s, .generic = true},
        {.name = u"pTmpl"_s, .generic = true},
        {.name = u"pQryPub"_s, .generic = true},
        {.name = u"pPub"_s, .queryName = u"pub"_s, .generic = true},
        {.name = u"pZC_Tree"_s, .generic = true},
        // base data
        {.name = u"pBm"_s, .sql = u"select B.*, P.MC as ParentName from BM B left join BM P on B.ParentCode = P.ID"_s},
        {.name = u"pYglb"_s},
        // the goods categories that the category picker shows
        {.name = u"pItemType"_s, .table = u"Pub_ItemType"_s},
        {.name = u"pPub_Project"_s,
         .sql = u"select P.*, Q.TypeName as ParentName from Pub_Project P left join Pub_Project Q"
                " on P.ParentCode = Q.ItemType"_s},
        {.name = u"pProject"_s, .queryName = u"adsProject"_s},
        {.name = u"pZh"_s, .sql = u"select *,iif(YHL,'银行存款类','现金类') as aYHL from ZH"_s},
        {.name = u"pSfkfs"_s,
         .sql = u"select S.*, Z.MC as aZHMC from SFKFS S left join ZH Z on S.ZHID = Z.ID order by S.ID"_s},
        {.name = u"pSrzclb"_s, .sql = u"select *,iif(SRL,'收入类','支出类') as aSRL from SRZCLB order by BH"_s},
        // human resources
        {.name = u"pYg"_s,
         .sql = u"select Y.*, B.MC as aBMMC, L.MC as aYGLBMC, iif(Y.YWYBZ, '是', '否') as aYWYBZ,"
                " iif(Y.LZ, '是', '否') as aLZ, iif(Y.JSFF = 1, '月薪', iif(Y.JSFF = 2, '计件', '')) as aJSFF"
                " from (YG Y left join BM B on Y.BMID = B.ID) left join YGLB L on Y.YGLBID = L.ID order by Y.BH"_s},
        {.name = u"pYg_Pict"_s},
        {.name = u"pRs_Contract"_s},
        {.name = u"pRs_PX"_s, .queryName = u"RS_PX"_s},
        {.name = u"pRs_KH"_s},
        {.name = u"pRs_DD"_s},
        {.name = u"pRs_JC"_s},
        {.name = u"pRs_TX"_s},
        {.name = u"pRs_ZJ"_s},
        {.name = u"pRs_Work"_s},
        {.name = u"pOa_Leave"_s},
        {.name = u"pOa_Overtime"_s},
        {.name = u"pOa_House"_s},
        {.name = u"pOa_Keys"_s},
        {.name = u"pOa_Linkman"_s},
        {.name = u"pOa_Visit"_s},
        {.name = u"pOa_Pass"_s},
        // payroll
        {.name = u"pGz_Item"_s},
        // only employees with a department belong on a salary table
        {.name = u"pGz_Month"_s,
         .sql = u"select Y.BH, Y.XM, B.MC as BMMC, Y.JG as A1, Y.JG as A2, Y.JG as A3, G.*"
                " from (Gz_Month G inner join YG Y on G.YGID = Y.ID) inner join BM B on Y.BMID = B.ID"_s},
        {.name = u"pGz_Monthzb"_s},
        {.name = u"pGz_GZong"_s},
        {.name = u"pGz_GXu"_s, .sql = u"select A.*,B.F_Name as GzName from Gz_GXu A,Gz_GZong B where A.F_GzID=B.ID"_s},
        {.name = u"pGz_JJGZ"_s,
         .sql = u"select J.*, X.F_Name as Gx_Name, Y.XM as YG_Name"
                " from (Gz_JJGZ J left join Gz_GXu X on J.F_GxID = X.ID) left join YG Y on J.F_empID = Y.ID"_s},
        {.name = u"pGz_GongZ"_s},
        {.name = u"pGz_JSGZ"_s,
         .sql = u"select J.*, X.F_Name as Gx_Name, Y.XM as YG_Name"
                " from (Gz_JSGZ J left join Gz_GongZ X on J.F_GxID = X.ID) left join YG Y on J.F_empID = Y.ID"_s},
        // cash
        {.name = u"pFykz"_s,
         .sql = u"select M.*, L.BH as aBH, L.MC as aMC from FYKZ M left join SRZCLB L on M.SRZCLBID = L.ID"_s},
        {.name = u"pFykzzb"_s,
         .sql = u"select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC, G.MC as aGYSMC from ((FYKZZB Z left join SFKFS S"
                " on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID) left join GYS G on Z.GYSID = G.ID"
                " order by Z.DJBH"_s},
        {.name = u"pQtsr"_s,
         .sql = u"select M.*, L.BH as aBH, L.MC as aMC from QTSR M left join SRZCLB L on M.SRZCLBID = L.ID"_s},
        {.name = u"pQtsrzb"_s,
         .sql = u"select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC, K.MC as aKHMC from ((QTSRZB Z left join SFKFS S"
                " on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID) left join KH K on Z.KHID = K.ID"
                " order by Z.DJBH"_s},
        {.name = u"pYhckqk"_s,
         .sql = u"select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from (YHCKQK Z left join ZH ZC"
                " on Z.ZCZHID = ZC.ID) left join ZH ZR on Z.ZRZHID = ZR.ID"_s},
    };
}

// How providers that differ from the rule find their rows, and which ones live on the system database.
struct Setting {
    // Matched against catalogue names without regard to case; a setting may name a provider from
    // either row list.
    QString provider;
    // build() copies all four of these fields over the provider's values, so a field a setting
    // leaves out takes the default shown here. For example, pCyjsdw gets keyFields and, with them,
    // empty whereFields and WhereFields finding.
    ProviderDatabase database = ProviderDatabase::Account;
    RowFinding rowFinding = RowFinding::WhereFields;
    QStringList keyFields = {};
    QStringList whereFields = {};
};

// Settings are applied in this order, so if a provider were named twice, its later setting would
// win.
QVector<Setting> settings()
{
    using enum RowFinding;
    const auto system = ProviderDatabase::System;
    // Shared by the two providers below that identify a row by these same two fields.
    const QStringList lineOfBill = {u"ZBID"_s, u"HH"_s};
    return {
        {.provider = u"pAppUser"_s, .rowFinding = KeyAndChanged, .keyFields = {u"ID"_s}},
        // The log has no key column; every column serves as its key so that a log row can still be found.
        {.provider = u"pAppLog"_s,
         .rowFinding = KeyOnly,
         .keyFields = {u"uName"_s, u"cName"_s, u"CZ"_s, u"RQ"_s, u"SJ"_s}},
        {.provider = u"pAppSelect"_s,
         .keyFields = {u"DATASET"_s, u"FIELDNAME"_s},
         .whereFields = {u"DATASET"_s, u"FIELDNAME"_s}},
        {.provider = u"pCyjsdw"_s, .keyFields = {u"MC"_s}},
        {.provider = u"pCompanyInfo"_s, .whereFields = {u"fAccountID"_s}},
        {.provider = u"dspAccounts"_s,
         .database = system,
         .whereFields = {u"CompanyCode"_s, u"AccountNo"_s, u"AccountName"_s, u"CompanyName"_s}},
        {.provider = u"pVersionInfor"_s, .database = system, .whereFields = {u"sName"_s}},
        {.provider = u"pAccountTemp"_s, .database = system},
        {.provider = u"pPub_Project"_s, .whereFields = {u"ItemType"_s}},
        // Memo columns stay out: they cannot be compared.
        {.provider = u"pRs_JC"_s,
         .whereFields = {u"ID"_s, u"F_empID"_s, u"F_code"_s, u"F_name"_s, u"F_Xm"_s, u"F_Lx"_s, u"F_CXdate"_s,
                         u"F_PZemp"_s}},
        {.provider = u"pGz_Month"_s, .whereFields = {u"ZBID"_s, u"YGID"_s}},
        {.provider = u"pFykz"_s, .whereFields = lineOfBill},
        {.provider = u"pQtsr"_s, .whereFields = lineOfBill},
    };
}

// Worked cases: {name "pYg", sql …} keeps its sql and gets queryName "Yg". For {name "pItemType",
// table "Pub_ItemType"}, queryName is "ItemType", and sql becomes "select * from " plus the table
// name as the schema spells it. A non-generic row whose table the schema lacks keeps an empty sql.
ProviderDef complete(const Row &row)
{
    ProviderDef def;
    def.name = row.name;
    // mid(1) drops the first character, whatever it is; "dspAccounts" therefore names its own
    // query, or it would become "spAccounts".
    def.queryName = row.queryName.isEmpty() ? row.name.mid(1) : row.queryName;
    def.sql = row.sql;
    // An explicit sql always wins, and a generic row never gets a table query even when the schema
    // has a table of its name.
    if (def.sql.isEmpty() && !row.generic) {
        if (const TableDef *table = Schema::find(row.table.isEmpty() ? def.queryName : row.table))
            def.sql = u"select * from "_s + table->name;
    }
    return def;
}

QVector<ProviderDef> build()
{
    QVector<Row> rows = ownRows();
    rows += ProviderCatalogueRows::tradeRows();

    QVector<ProviderDef> defs;
    QHash<QString, qsizetype> index;
    for (const Row &row : rows) {
        // If two rows shared a lower-cased name, both would stay in defs, but the index would
        // point at the later one, so settings would reach only that one.
        index.insert(row.name.toLower(), defs.size());
        defs << complete(row);
    }
    for (const Setting &s : settings()) {
        const qsizetype i = index.value(s.provider.toLower(), -1);
        // qFatal aborts the process. Because build() runs on the first call to all(), a setting
        // naming an unknown provider stops the server the first time the catalogue is used.
        if (i < 0)
            qFatal("provider setting for unknown provider %s", qPrintable(s.provider));
        // This reference stays valid because defs is not resized in this loop.
        ProviderDef &def = defs[i];
        def.database = s.database;
        def.rowFinding = s.rowFinding;
        def.keyFields = s.keyFields;
        def.whereFields = s.whereFields;
    }
    return defs;
}

const QHash<QString, const ProviderDef *> &byName()
{
    // Built on first call from all(); the stored pointers point into all()'s static vector, which
    // nothing modifies afterwards.
    static const QHash<QString, const ProviderDef *> index = [] {
        QHash<QString, const ProviderDef *> names;
        for (const ProviderDef &def : ProviderCatalogue::all())
            names.insert(def.name.toLower(), &def);
        return names;
    }();
    return index;
}

}

const QVector<ProviderDef> &ProviderCatalogue::all()
{
    // Built once; the language makes the initialization happen only once even when several
    // connection threads make the first call together.
    static const QVector<ProviderDef> defs = build();
    return defs;
}

const ProviderDef *ProviderCatalogue::find(const QString &name)
{
    // Lower-casing here and in the index lets "PYG" and "pyg" both find "pYg".
    return byName().value(name.toLower(), nullptr);
}
