/*
 * Supplies the trade-side rows of the catalogue, which build() appends after the rows of
 * providercatalogue.cpp. Each row gives only a provider name and sometimes a query name. With no
 * sql and not generic, complete() gives each row "select * from" the table the schema finds under
 * its query name, and leaves sql empty when there is none.
 */
#include "providercatalogue_rows.h"

using namespace Qt::StringLiterals;

// Modules this edition does not offer; a provider reads its table where the schema has one and is generic otherwise.
QVector<ProviderCatalogueRows::Row> ProviderCatalogueRows::tradeRows()
{
    // Positional braces fill Row in member order: the first string is the name and the second the
    // queryName. So {"pWy_ZHBX", "Baoxiu"} is looked up as table Baoxiu rather than Wy_ZHBX.
    // Without a second string, the queryName is the name minus its first character, so "pDq" reads
    // from Dq and "pCrm_Custgj" is looked up as qryCrm_Custgj.
    return {
        {u"pDq"_s}, {u"pSjzl"_s}, {u"pKh"_s}, {u"pGys"_s}, {u"pCk"_s}, {u"pHplb"_s}, {u"pCyjsdw"_s}, {u"pHphsff"_s},
        {u"pHp"_s}, {u"pQtkcbdlx"_s}, {u"pHpCkXx"_s}, {u"pHpSjXx"_s}, {u"pHpkc"_s}, {u"pHpsj"_s},
        // purchase and sales bills
        {u"pCgddzb"_s}, {u"pCgdd"_s}, {u"pCgshzb"_s}, {u"pCgsh"_s}, {u"pCgddHelp"_s}, {u"pCgfkzb"_s}, {u"pCgfk"_s},
        {u"pCgthzb"_s}, {u"pCgth"_s}, {u"pXsddzb"_s}, {u"pXsdd"_s}, {u"pXskdzb"_s}, {u"pXskd"_s}, {u"pXsddHelp"_s},
        {u"pXsskzb"_s}, {u"pXssk"_s}, {u"pXsthzb"_s}, {u"pXsth"_s},
        // stock bills
        {u"pLl"_s}, {u"pLlzb"_s}, {u"pTl"_s}, {u"pTlzb"_s}, {u"pCpjc"_s}, {u"pCpjczb"_s}, {u"pKcpd"_s},
        {u"pKcpdzb"_s}, {u"pChtj"_s}, {u"pChtjzb"_s}, {u"pCkdb"_s}, {u"pCkdbzb"_s}, {u"pQtkcbd"_s},
        {u"pQtkcbdzb"_s}, {u"pXskdHelp"_s}, {u"pCgshHelp"_s}, {u"pThgc"_s},
        // production
        {u"pSC_scjhZB"_s}, {u"pSC_scjh"_s}, {u"pSC_wlxqjhZB"_s}, {u"pSC_wlxqjh"_s}, {u"pSC_cgjhZB"_s},
        {u"pSC_cgjh"_s}, {u"pCj"_s}, {u"pSC_Bomzb"_s}, {u"pSC_Bom"_s}, {u"pSC_ProduceOrderZB"_s},
        {u"pSC_ProduceOrder"_s}, {u"pSC_WtjgZB"_s}, {u"pSC_Wtjg"_s},
        // fixed assets
        {u"pZC_Item"_s}, {u"pZC_Change"_s}, {u"pZC_Clear"_s}, {u"pZC_JieChu"_s}, {u"pZC_Print"_s}, {u"pZC_wx"_s},
        {u"pZC_Gh"_s}, {u"pZC_Move"_s}, {u"pZC_Project"_s}, {u"pZC_ProjectPlanning_1"_s},
        // property management
        {u"pXiaoqu"_s}, {u"pZHTS"_s}, {u"pClientRoom"_s}, {u"pPublicSet"_s}, {u"pCarPos"_s}, {u"pGoods"_s},
        {u"pCltCarPos"_s}, {u"pCltFyRec"_s}, {u"pCltFkRec"_s}, {u"pWy_ZHBX"_s, u"Baoxiu"_s},
        {u"pWy_ZHBXzb"_s, u"Baoxiuzb"_s}, {u"pCltSearch"_s}, {u"pWy_SBWX"_s, u"SBWX"_s},
        {u"pWy_SBWXzb"_s, u"SBWXzb"_s}, {u"pWy_Project"_s},
        // retail, members, catering
        {u"pLskd"_s}, {u"pLskdzb"_s}, {u"pVIP"_s}, {u"pVipLevel"_s}, {u"pVipSet"_s}, {u"pCY_House"_s},
        {u"pCY_HouseTable"_s}, {u"pCY_KDZB"_s}, {u"pCY_KD"_s}, {u"pCY_YD"_s}, {u"pHPHSFS"_s}, {u"pHp_Pict"_s},
        // customer relations
        {u"pCrm_Custgj"_s, u"qryCrm_Custgj"_s}, {u"pCrm_CustVisit"_s, u"qryCrm_CustVisit"_s},
        {u"pCrm_HeTong"_s, u"qryCrm_HeTong"_s}, {u"pCrm_LinkMan"_s, u"qryCrm_LinkMan"_s},
        {u"pCrm_SaleChance"_s, u"qryCrm_SaleChance"_s},
        // purchase requests, stock assembly, products
        {u"pCgsqzb"_s}, {u"pCgsq"_s}, {u"pCkzzzb"_s}, {u"pCkzz"_s}, {u"pQProducts"_s, u"qryQProducts"_s},
    };
}
