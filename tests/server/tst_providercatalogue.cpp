/*
 * Checks the provider catalogue: names and look-up, each provider's SQL, its display columns,
 * joins and order, and how each provider finds the rows it writes. initTestCase opens three
 * databases: the account template as built, a copy of it that fillFixture fills with a few rows of
 * each kind, and the system database, which is always SQLite. Queries that only have to run use
 * the fresh databases, picked by the provider's database field. Queries whose rows are checked
 * read the fixture. The class runs on SQLite, and the subclass repeats it on PostgreSQL.
 */
#include "accountbuilder.h"
#include "jetdatabase.h"
#include "pgcluster.h"
#include "providercatalogue.h"
#include "rowwriter.h"
#include "schema.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "testrunner.h"

#include <QDate>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One expected row-finding setting for a provider: which database it reads, how rows are found,
// its key fields and its where fields.
struct SpecialRowFinding {
    QString provider;
    ProviderDatabase database;
    RowFinding rowFinding;
    QStringList keyFields;
    QStringList whereFields;
};

// Every provider that departs from account database, where-fields mode, no keys and the table's own identity.
const QVector<SpecialRowFinding> &specialSettings()
{
    using enum RowFinding;
    const auto account = ProviderDatabase::Account;
    const auto system = ProviderDatabase::System;
    // Built once on first call and shared by specialRowFinding and otherProvidersUseTheRule. Any
    // provider not listed here must use the plain defaults.
    static const QVector<SpecialRowFinding> rows = {
        {u"pAppUser"_s, account, KeyAndChanged, {u"ID"_s}, {}},
        {u"pAppLog"_s, account, KeyOnly, {u"uName"_s, u"cName"_s, u"CZ"_s, u"RQ"_s, u"SJ"_s}, {}},
        {u"pAppSelect"_s, account, WhereFields, {u"DATASET"_s, u"FIELDNAME"_s}, {u"DATASET"_s, u"FIELDNAME"_s}},
        {u"pCyjsdw"_s, account, WhereFields, {u"MC"_s}, {}},
        {u"pCompanyInfo"_s, account, WhereFields, {}, {u"fAccountID"_s}},
        {u"dspAccounts"_s, system, WhereFields, {},
         {u"CompanyCode"_s, u"AccountNo"_s, u"AccountName"_s, u"CompanyName"_s}},
        {u"pVersionInfor"_s, system, WhereFields, {}, {u"sName"_s}},
        {u"pAccountTemp"_s, system, WhereFields, {}, {}},
        {u"pPub_Project"_s, account, WhereFields, {}, {u"ItemType"_s}},
        {u"pRs_JC"_s, account, WhereFields, {},
         {u"ID"_s, u"F_empID"_s, u"F_code"_s, u"F_name"_s, u"F_Xm"_s, u"F_Lx"_s, u"F_CXdate"_s, u"F_PZemp"_s}},
        {u"pGz_Month"_s, account, WhereFields, {}, {u"ZBID"_s, u"YGID"_s}},
        {u"pFykz"_s, account, WhereFields, {}, {u"ZBID"_s, u"HH"_s}},
        {u"pQtsr"_s, account, WhereFields, {}, {u"ZBID"_s, u"HH"_s}},
    };
    return rows;
}

// Result column names in cursor order.
QStringList columnNames(const Cursor &cursor)
{
    QStringList names;
    for (const ColumnInfo &c : cursor.columns())
        names << c.name;
    return names;
}

// An unknown name stops the whole run with qFatal instead of failing one case, so this is used
// only for names the catalogue must hold.
const ProviderDef &provider(const QString &name)
{
    const ProviderDef *def = ProviderCatalogue::find(name);
    if (!def)
        qFatal("no provider %s", qPrintable(name));
    return *def;
}

}

// Every published query runs on each engine.
class TestProviderCatalogue : public QObject {
    Q_OBJECT

public:
    // Defaults to SQLite; TestProviderCataloguePostgres passes PostgreSQL.
    explicit TestProviderCatalogue(SqlDialect engine = SqlDialect::SQLite) : m_engine(engine) {}

private:
    SqlDialect m_engine;
    // The PostgreSQL database names, kept so that cleanupTestCase can drop them.
    QString freshName, fixtureName;

    QTemporaryDir dir;
    std::unique_ptr<JetDatabase> freshAccount; // the template as built
    // Opened from SQLite on both engines, since initTestCase builds it the same way in either
    // case.
    std::unique_ptr<JetDatabase> system;
    std::unique_ptr<JetDatabase> fixture; // the template plus a few rows of each kind

    JetDatabase &fresh(const ProviderDef &def)
    {
        // Providers marked System read the system database; every other provider reads the
        // unfilled account template.
        return def.database == ProviderDatabase::System ? *system : *freshAccount;
    }

    // The provider's own query on the fixture, positioned on the row whose keyColumn reads key; null when absent.
    std::unique_ptr<Cursor> rowOf(const QString &providerName, const QString &keyColumn, const QString &key)
    {
        // Runs the provider's own SQL on the fixture and walks rows until keyColumn matches key.
        auto cursor = fixture->query(provider(providerName).sql);
        const int k = cursor->columnIndex(keyColumn);
        if (k < 0)
            qFatal("%s has no column %s", qPrintable(providerName), qPrintable(keyColumn));
        while (cursor->next()) {
            // The value is compared as text, so numeric keys are given as strings such as "9001".
            // The returned cursor stays on the matching row.
            if (cursor->value(k).toString() == key)
                return cursor;
        }
        // nullptr means that the query did not list the row, which joinsKeepOrDropRows relies on.
        return nullptr;
    }

    void fillFixture(RowWriter &w)
    {
        // Renames root department 1 so that ParentName of 902 has a known value, 总公司.
        w.update(u"BM"_s, {{u"MC"_s, u"总公司"_s}}, u"ID"_s, 1);
        // Departments form a chain 1, 902, 903, giving a child of the root and a grandchild.
        w.insert(u"BM"_s, {{u"ID"_s, 902}, {u"MC"_s, u"生产部"_s}, {u"ParentCode"_s, 1}, {u"ZT"_s, false}});
        w.insert(u"BM"_s, {{u"ID"_s, 903}, {u"MC"_s, u"一车间"_s}, {u"ParentCode"_s, 902}, {u"ZT"_s, false}});
        w.insert(u"YGLB"_s, {{u"ID"_s, 901}, {u"MC"_s, u"正式工"_s}});
        // Employee 9001 has every reference filled: department 902, category 901, salesperson, has
        // left, JSFF 2 (shown as 计件) and JG 湖南.
        w.insert(u"YG"_s, {{u"ID"_s, 9001}, {u"BH"_s, u"0003"_s}, {u"XM"_s, u"张三"_s}, {u"BMID"_s, 902},
                           {u"YGLBID"_s, 901}, {u"YWYBZ"_s, true}, {u"LZ"_s, true}, {u"JSFF"_s, 2},
                           {u"JG"_s, u"湖南"_s}});
        // Employee 9002 has no department and no category, and JSFF 1 (shown as 月薪).
        w.insert(u"YG"_s, {{u"ID"_s, 9002}, {u"BH"_s, u"0001"_s}, {u"XM"_s, u"李四"_s}, {u"YWYBZ"_s, false},
                           {u"LZ"_s, false}, {u"JSFF"_s, 1}});
        // Employee 9003 points at department 999, which does not exist, has JSFF 7 with no display
        // text, and leaves YWYBZ unset, which displays as 否.
        w.insert(u"YG"_s, {{u"ID"_s, 9003}, {u"BH"_s, u"0002"_s}, {u"XM"_s, u"王五"_s}, {u"BMID"_s, 999},
                           {u"LZ"_s, false}, {u"JSFF"_s, 7}});
        // Group 902 points at missing department 999 and is dropped by pAppUserGroup; group 903
        // points at 902.
        w.insert(u"AppUserGroup"_s, {{u"ID"_s, 902}, {u"gName"_s, u"孤组"_s}, {u"bmid"_s, 999}});
        w.insert(u"AppUserGroup"_s, {{u"ID"_s, 903}, {u"gName"_s, u"生产组"_s}, {u"bmid"_s, 902}});
        const QDate may1(2024, 5, 1), may2(2024, 5, 2);
        // Sorted newest day first, then by user, then by time, these give SJ 07:00 (ann), 09:00
        // (ann), 08:30 (bob) on 2 May and then 08:00 on 1 May.
        const QList<std::tuple<QString, QDate, QString>> log = {
            {u"bob"_s, may1, u"08:00"_s}, {u"ann"_s, may2, u"09:00"_s}, {u"bob"_s, may2, u"08:30"_s},
            {u"ann"_s, may2, u"07:00"_s}};
        for (const auto &[user, day, time] : log)
            w.insert(u"AppLog"_s, {{u"uName"_s, user}, {u"cName"_s, u"pc1"_s}, {u"CZ"_s, u"登录"_s}, {u"RQ"_s, day},
                                   {u"SJ"_s, time}});
        // Menu entries go in as c, a, b, so only ordering by mIndex yields a, b, c.
        for (const auto &[name, index] : QList<std::pair<QString, int>>{{u"c"_s, 3}, {u"a"_s, 1}, {u"b"_s, 2}})
            w.insert(u"AppMenu"_s, {{u"mName"_s, name}, {u"mIndex"_s, index}});
        // A code-list group with parent 0 and an entry under it, which the ParentName rows read.
        w.insert(u"Pub_Project"_s, {{u"ItemType"_s, 9001}, {u"TypeName"_s, u"测试分组"_s}, {u"ParentCode"_s, 0}});
        w.insert(u"Pub_Project"_s, {{u"ItemType"_s, 9002}, {u"TypeName"_s, u"测试条目"_s}, {u"ParentCode"_s, 9001}});

        w.insert(u"Gz_GZong"_s, {{u"ID"_s, 901}, {u"F_Name"_s, u"车工"_s}});
        // Process 901 belongs to work type 901. Process 902 points at missing work type 999, so
        // pGz_GXu drops it.
        w.insert(u"Gz_GXu"_s, {{u"ID"_s, 901}, {u"F_Name"_s, u"粗车"_s}, {u"F_GzID"_s, 901}});
        w.insert(u"Gz_GXu"_s, {{u"ID"_s, 902}, {u"F_Name"_s, u"精车"_s}, {u"F_GzID"_s, 999}});
        w.insert(u"Gz_GongZ"_s, {{u"ID"_s, 901}, {u"F_Name"_s, u"钳工"_s}, {u"F_Dw"_s, u"小时"_s}});
        // Salary rows for employees 9001, 9002 and 9003. Only 9001 has an existing department, so
        // only that row is listed.
        w.insert(u"Gz_Month"_s, {{u"ZBID"_s, 1}, {u"YGID"_s, 9001}, {u"HH"_s, 1}, {u"F01"_s, 100.5}});
        w.insert(u"Gz_Month"_s, {{u"ZBID"_s, 1}, {u"YGID"_s, 9002}, {u"HH"_s, 2}});
        w.insert(u"Gz_Month"_s, {{u"ZBID"_s, 1}, {u"YGID"_s, 9003}, {u"HH"_s, 3}});
        w.insert(u"Gz_JJGZ"_s, {{u"ID"_s, 901}, {u"F_empID"_s, 9001}, {u"F_GxID"_s, 901}});
        // Piece work 902 has an unknown worker and process. It is still listed, with empty names.
        w.insert(u"Gz_JJGZ"_s, {{u"ID"_s, 902}, {u"F_empID"_s, 8888}, {u"F_GxID"_s, 999}});
        // F_GxID 901 here reads 钳工 from Gz_GongZ 901 and not 粗车 from Gz_GXu 901, which separates
        // hourly work from piece work.
        w.insert(u"Gz_JSGZ"_s, {{u"ID"_s, 901}, {u"F_empID"_s, 9002}, {u"F_GxID"_s, 901}});

        w.insert(u"ZH"_s, {{u"ID"_s, 1}, {u"MC"_s, u"现金"_s}, {u"YHL"_s, false}});
        w.insert(u"ZH"_s, {{u"ID"_s, 2}, {u"MC"_s, u"工行"_s}, {u"YHL"_s, true}});
        // Payment methods go in as IDs 2, 1, 3, so the ordering check cannot pass by insertion
        // order. Method 3 points at missing account 99.
        w.insert(u"SFKFS"_s, {{u"ID"_s, 2}, {u"MC"_s, u"转帐"_s}, {u"ZHID"_s, 2}});
        w.insert(u"SFKFS"_s, {{u"ID"_s, 1}, {u"MC"_s, u"现金支付"_s}, {u"ZHID"_s, 1}});
        w.insert(u"SFKFS"_s, {{u"ID"_s, 3}, {u"MC"_s, u"其它"_s}, {u"ZHID"_s, 99}});
        // Code 102 goes in before 101 so that sorting by code reverses them.
        w.insert(u"SRZCLB"_s, {{u"ID"_s, 1}, {u"BH"_s, u"102"_s}, {u"MC"_s, u"办公费"_s}, {u"SRL"_s, false}});
        w.insert(u"SRZCLB"_s, {{u"ID"_s, 2}, {u"BH"_s, u"101"_s}, {u"MC"_s, u"服务收入"_s}, {u"SRL"_s, true}});
        w.insert(u"GYS"_s, {{u"ID"_s, 1}, {u"MC"_s, u"供应商甲"_s}});
        w.insert(u"KH"_s, {{u"ID"_s, 1}, {u"MC"_s, u"客户乙"_s}});
        w.insert(u"FYKZZB"_s, {{u"ID"_s, 1}, {u"DJBH"_s, u"KZ2024050001"_s}, {u"SFKFSID"_s, 2}, {u"ZHID"_s, 2},
                               {u"GYSID"_s, 1}});
        // Bill 2 has an earlier number than bill 1 and no payment method. It sorts first and shows
        // an empty method name.
        w.insert(u"FYKZZB"_s, {{u"ID"_s, 2}, {u"DJBH"_s, u"KZ2024040001"_s}});
        w.insert(u"FYKZ"_s, {{u"ZBID"_s, 1}, {u"HH"_s, 1}, {u"SRZCLBID"_s, 1}, {u"JE"_s, 50.0}});
        w.insert(u"FYKZ"_s, {{u"ZBID"_s, 1}, {u"HH"_s, 2}, {u"SRZCLBID"_s, 77}});
        w.insert(u"QTSRZB"_s, {{u"ID"_s, 1}, {u"DJBH"_s, u"SR2024050001"_s}, {u"SFKFSID"_s, 1}, {u"ZHID"_s, 1},
                               {u"KHID"_s, 1}});
        w.insert(u"QTSR"_s, {{u"ZBID"_s, 1}, {u"HH"_s, 1}, {u"SRZCLBID"_s, 2}});
        // A transfer from account 1 to account 2, read back as 现金 and 工行.
        w.insert(u"YHCKQK"_s, {{u"ID"_s, 1}, {u"ZCZHID"_s, 1}, {u"ZRZHID"_s, 2}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The system database is SQLite on both engines and is built before the engine branch.
        AccountBuilder::createSystemDatabase(dir.path());
        system = std::make_unique<JetDatabase>(SqliteDatabase::open(ServerFolder::systemDatabase(dir.path())));
        if (m_engine == SqlDialect::PostgreSQL) {
            LUMO_REQUIRE_PG();
            PgCluster &cluster = PgCluster::instance();
            freshName = PgCluster::uniqueName(u"catalogue"_s);
            fixtureName = PgCluster::uniqueName(u"catalogue_fixture"_s);
            {
                JetDatabase t(PostgresDatabase::open(cluster.createDatabase(freshName)));
                AccountBuilder::createTemplateIn(t);
            }
            fixture = std::make_unique<JetDatabase>(PostgresDatabase::open(cluster.createDatabase(fixtureName, freshName)));
            freshAccount = std::make_unique<JetDatabase>(PostgresDatabase::open(cluster.server().withDatabase(freshName)));
        } else {
            AccountBuilder::createTemplate(dir.filePath(u"template.mdb"_s));
            // On SQLite the fixture starts as a file copy of the template, so the fresh and
            // fixture databases begin identical.
            QVERIFY(QFile::copy(dir.filePath(u"template.mdb"_s), dir.filePath(u"fixture.mdb"_s)));
            freshAccount = std::make_unique<JetDatabase>(SqliteDatabase::open(dir.filePath(u"template.mdb"_s)));
            fixture = std::make_unique<JetDatabase>(SqliteDatabase::open(dir.filePath(u"fixture.mdb"_s)));
        }
        // Only the fixture receives rows; freshAccount stays exactly as built.
        RowWriter writer(*fixture);
        fillFixture(writer);
    }

    void cleanupTestCase()
    {
        // Connections are closed before the PostgreSQL databases are dropped.
        freshAccount.reset();
        fixture.reset();
        if (m_engine == SqlDialect::PostgreSQL && PgCluster::instance().available()) {
            PgCluster::instance().dropDatabase(fixtureName);
            PgCluster::instance().dropDatabase(freshName);
        }
    }

    // names and look-up

    void catalogueHoldsEveryProviderOnce()
    {
        const auto &all = ProviderCatalogue::all();
        // The catalogue holds 165 providers, from pAppUser to pQProducts.
        QCOMPARE(all.size(), 165);
        QCOMPARE(all.first().name, u"pAppUser"_s);
        QCOMPARE(all.last().name, u"pQProducts"_s);
        QSet<QString> names, queries;
        for (const ProviderDef &def : all) {
            // Names and query names are compared in lower case because find ignores case. Two
            // entries differing only in case would make a look-up ambiguous.
            QVERIFY2(!names.contains(def.name.toLower()), qPrintable(def.name));
            QVERIFY2(!queries.contains(def.queryName.toLower()), qPrintable(def.queryName));
            names << def.name.toLower();
            queries << def.queryName.toLower();
        }
    }

    void catalogueOrder_data()
    {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        // Each row pairs the last provider of one group with the first of the next.
        QTest::newRow("system before system database") << u"pPub_PrintModal"_s << u"dspAccounts"_s;
        QTest::newRow("system database before generic") << u"pAccountTemp"_s << u"pTmp"_s;
        QTest::newRow("generic before base data") << u"pZC_Tree"_s << u"pBm"_s;
        QTest::newRow("base data before HR") << u"pSrzclb"_s << u"pYg"_s;
        QTest::newRow("HR before payroll") << u"pOa_Pass"_s << u"pGz_Item"_s;
        QTest::newRow("payroll before cash") << u"pGz_JSGZ"_s << u"pFykz"_s;
        QTest::newRow("cash before trade") << u"pYhckqk"_s << u"pDq"_s;
    }

    void catalogueOrder()
    {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        const auto &all = ProviderCatalogue::all();
        // The address of the found entry minus the start of all() gives its index; b must come
        // exactly one place after a.
        const qsizetype a = &provider(earlier) - all.data();
        const qsizetype b = &provider(later) - all.data();
        QCOMPARE(b, a + 1);
    }

    void findIgnoresCase_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("found");
        QTest::newRow("as written") << u"pGz_JJGZ"_s << u"pGz_JJGZ"_s;
        QTest::newRow("lower case") << u"pgz_jjgz"_s << u"pGz_JJGZ"_s;
        QTest::newRow("upper case") << u"PYG"_s << u"pYg"_s;
        QTest::newRow("client spelling") << u"pRS_ZJ"_s << u"pRs_ZJ"_s;
        QTest::newRow("system database") << u"DSPACCOUNTS"_s << u"dspAccounts"_s;
        QTest::newRow("trade") << u"pwy_zhbxzb"_s << u"pWy_ZHBXzb"_s;
        // An unknown name, an empty name, a query name and a prefix all find nothing.
        QTest::newRow("unknown") << u"pNoSuchThing"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("query name is no provider name") << u"adsAccounts"_s << QString();
        QTest::newRow("no partial match") << u"pGz"_s << QString();
    }

    void findIgnoresCase()
    {
        QFETCH(QString, asked);
        QFETCH(QString, found);
        const ProviderDef *def = ProviderCatalogue::find(asked);
        // No match compares as an empty name.
        QCOMPARE(def ? def->name : QString(), found);
    }

    void queryNames_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("query");
        QTest::newRow("derived") << u"pYg"_s << u"Yg"_s;
        QTest::newRow("derived with underscore") << u"pGz_Monthzb"_s << u"Gz_Monthzb"_s;
        QTest::newRow("print templates") << u"pPub_PrintModal"_s << u"pub_PrintModal"_s;
        QTest::newRow("accounts") << u"dspAccounts"_s << u"adsAccounts"_s;
        QTest::newRow("training") << u"pRs_PX"_s << u"RS_PX"_s;
        QTest::newRow("pub") << u"pPub"_s << u"pub"_s;
        QTest::newRow("project") << u"pProject"_s << u"adsProject"_s;
        QTest::newRow("repairs") << u"pWy_ZHBX"_s << u"Baoxiu"_s;
        QTest::newRow("repair lines") << u"pWy_ZHBXzb"_s << u"Baoxiuzb"_s;
        QTest::newRow("equipment repairs") << u"pWy_SBWX"_s << u"SBWX"_s;
        QTest::newRow("customer follow-up") << u"pCrm_Custgj"_s << u"qryCrm_Custgj"_s;
        QTest::newRow("products") << u"pQProducts"_s << u"qryQProducts"_s;
        QTest::newRow("trade derived") << u"pSC_ProduceOrderZB"_s << u"SC_ProduceOrderZB"_s;
    }

    void queryNames()
    {
        QFETCH(QString, provider);
        QFETCH(QString, query);
        // The qualifier reaches the namespace-level provider function, because the local QString
        // named provider hides it. The same applies in later test functions.
        QCOMPARE(::provider(provider).queryName, query);
    }

    // SQL

    void everyOwnQueryRunsOnAFreshDatabase_data()
    {
        QTest::addColumn<QString>("provider");
        // Providers with no SQL of their own are skipped; providersWithoutOwnQuery lists them.
        for (const ProviderDef &def : ProviderCatalogue::all()) {
            if (!def.sql.isEmpty())
                QTest::newRow(qPrintable(def.name)) << def.name;
        }
    }

    void everyOwnQueryRunsOnAFreshDatabase()
    {
        QFETCH(QString, provider);
        const ProviderDef &def = ::provider(provider);
        // On the unfilled database a failure can come only from the query text or the schema,
        // never from the data.
        auto cursor = fresh(def).query(def.sql);
        QVERIFY(!cursor->columns().isEmpty());
        // Every row is read so that errors raised while fetching are caught too.
        while (cursor->next()) {
        }
    }

    void tableProvidersReadTheirTable_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("table");
        QTest::newRow("users") << u"pAppUser"_s << u"AppUser"_s;
        QTest::newRow("desktop classes") << u"pAppGroupDesktopClass"_s << u"AppGroupDesktopClass"_s;
        QTest::newRow("select lists") << u"pAppSelect"_s << u"AppSelect"_s;
        QTest::newRow("column layouts") << u"pTableColumns"_s << u"TableColumns"_s;
        QTest::newRow("company") << u"pCompanyInfo"_s << u"CompanyInfo"_s;
        QTest::newRow("print templates") << u"pPub_PrintModal"_s << u"Pub_PrintModal"_s;
        QTest::newRow("versions (system)") << u"pVersionInfor"_s << u"VersionInfor"_s;
        QTest::newRow("accounts (system)") << u"dspAccounts"_s << u"Act_LUMOSys"_s;
        QTest::newRow("categories") << u"pYglb"_s << u"YGLB"_s;
        QTest::newRow("goods categories") << u"pItemType"_s << u"Pub_ItemType"_s;
        QTest::newRow("photos") << u"pYg_Pict"_s << u"yg_pict"_s;
        QTest::newRow("training") << u"pRs_PX"_s << u"Rs_PX"_s;
        QTest::newRow("rewards") << u"pRs_JC"_s << u"Rs_JC"_s;
        QTest::newRow("work history") << u"pRs_Work"_s << u"Rs_Work"_s;
        QTest::newRow("salary items") << u"pGz_Item"_s << u"Gz_Item"_s;
        QTest::newRow("salary headers") << u"pGz_Monthzb"_s << u"Gz_MonthZb"_s;
        QTest::newRow("hourly work types") << u"pGz_GongZ"_s << u"Gz_GongZ"_s;
        QTest::newRow("customers") << u"pKh"_s << u"KH"_s;
        QTest::newRow("suppliers") << u"pGys"_s << u"GYS"_s;
        QTest::newRow("warehouses") << u"pCk"_s << u"CK"_s;
    }

    void tableProvidersReadTheirTable()
    {
        QFETCH(QString, provider);
        QFETCH(QString, table);
        const ProviderDef &def = ::provider(provider);
        const TableDef *t = Schema::find(table);
        QVERIFY(t);
        // The SQL must read exactly "select * from " plus the schema's spelling of the table, even
        // where the test row gives another case.
        QCOMPARE(def.sql, u"select * from "_s + t->name);
        auto cursor = fresh(def).query(def.sql);
        QStringList expected;
        for (const ColumnDef &c : t->columns)
            expected << c.name;
        // Columns come back in schema order and, case aside, each one reports the schema table as
        // its origin.
        QCOMPARE(columnNames(*cursor), expected);
        for (const ColumnInfo &c : cursor->columns())
            QVERIFY2(c.table.compare(t->name, Qt::CaseInsensitive) == 0, qPrintable(c.name));
    }

    // These providers have no SQL of their own; the module tests with pTmp send the client's
    // command text in its place.
    void providersWithoutOwnQuery_data()
    {
        QTest::addColumn<QString>("provider");
        for (const QString &name : {u"pTmp"_s, u"pTmpf"_s, u"pTmpl"_s, u"pQryPub"_s, u"pPub"_s, u"pZC_Tree"_s,
                                    u"pAccountTemp"_s, u"pProject"_s, u"pOa_Leave"_s, u"pOa_Pass"_s, u"pHp"_s,
                                    u"pCyjsdw"_s, u"pWy_ZHBX"_s, u"pCrm_Custgj"_s, u"pQProducts"_s})
            QTest::newRow(qPrintable(name)) << name;
    }

    void providersWithoutOwnQuery()
    {
        QFETCH(QString, provider);
        QVERIFY(::provider(provider).sql.isEmpty());
    }

    void displayColumns_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // Each row gives a provider, a key column and value that pick a fixture row, and a display
        // column with its expected text.
        auto row = [](const char *tag, const QString &p, const QString &kc, const QString &k, const QString &c,
                      const QString &e) { QTest::newRow(tag) << p << kc << k << c << e; };
        row("employee department", u"pYg"_s, u"ID"_s, u"9001"_s, u"aBMMC"_s, u"生产部"_s);
        row("employee category", u"pYg"_s, u"ID"_s, u"9001"_s, u"aYGLBMC"_s, u"正式工"_s);
        row("salesperson", u"pYg"_s, u"ID"_s, u"9001"_s, u"aYWYBZ"_s, u"是"_s);
        row("has left", u"pYg"_s, u"ID"_s, u"9001"_s, u"aLZ"_s, u"是"_s);
        row("piece rate", u"pYg"_s, u"ID"_s, u"9001"_s, u"aJSFF"_s, u"计件"_s);
        row("own column kept", u"pYg"_s, u"ID"_s, u"9001"_s, u"JG"_s, u"湖南"_s);
        // An empty expected string also covers a null value, whose toString is empty.
        row("no department", u"pYg"_s, u"ID"_s, u"9002"_s, u"aBMMC"_s, QString());
        row("no category", u"pYg"_s, u"ID"_s, u"9002"_s, u"aYGLBMC"_s, QString());
        row("not a salesperson", u"pYg"_s, u"ID"_s, u"9002"_s, u"aYWYBZ"_s, u"否"_s);
        row("still employed", u"pYg"_s, u"ID"_s, u"9002"_s, u"aLZ"_s, u"否"_s);
        row("monthly", u"pYg"_s, u"ID"_s, u"9002"_s, u"aJSFF"_s, u"月薪"_s);
        row("unknown department", u"pYg"_s, u"ID"_s, u"9003"_s, u"aBMMC"_s, QString());
        row("unknown wage method", u"pYg"_s, u"ID"_s, u"9003"_s, u"aJSFF"_s, QString());
        row("salesperson unset", u"pYg"_s, u"ID"_s, u"9003"_s, u"aYWYBZ"_s, u"否"_s);
        row("department parent", u"pBm"_s, u"ID"_s, u"903"_s, u"ParentName"_s, u"生产部"_s);
        row("department under root", u"pBm"_s, u"ID"_s, u"902"_s, u"ParentName"_s, u"总公司"_s);
        row("root department", u"pBm"_s, u"ID"_s, u"1"_s, u"ParentName"_s, QString());
        row("code list entry", u"pPub_Project"_s, u"ItemType"_s, u"9002"_s, u"ParentName"_s, u"测试分组"_s);
        row("code list group", u"pPub_Project"_s, u"ItemType"_s, u"9001"_s, u"ParentName"_s, QString());
        row("group department", u"pAppUserGroup"_s, u"ID"_s, u"903"_s, u"mc"_s, u"生产部"_s);
        row("process work type", u"pGz_GXu"_s, u"ID"_s, u"901"_s, u"GzName"_s, u"车工"_s);
        row("salary number", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"BH"_s, u"0003"_s);
        row("salary name", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"XM"_s, u"张三"_s);
        row("salary department", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"BMMC"_s, u"生产部"_s);
        // A1 and A3 both expect the JG value stored for employee 9001.
        row("salary A1", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"A1"_s, u"湖南"_s);
        row("salary A3", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"A3"_s, u"湖南"_s);
        row("salary value", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"F01"_s, u"100.5"_s);
        row("salary table", u"pGz_Month"_s, u"YGID"_s, u"9001"_s, u"ZBID"_s, u"1"_s);
        row("piece process", u"pGz_JJGZ"_s, u"ID"_s, u"901"_s, u"Gx_Name"_s, u"粗车"_s);
        row("piece worker", u"pGz_JJGZ"_s, u"ID"_s, u"901"_s, u"YG_Name"_s, u"张三"_s);
        row("piece unknown process", u"pGz_JJGZ"_s, u"ID"_s, u"902"_s, u"Gx_Name"_s, QString());
        row("piece unknown worker", u"pGz_JJGZ"_s, u"ID"_s, u"902"_s, u"YG_Name"_s, QString());
        row("hourly work type", u"pGz_JSGZ"_s, u"ID"_s, u"901"_s, u"Gx_Name"_s, u"钳工"_s);
        row("hourly worker", u"pGz_JSGZ"_s, u"ID"_s, u"901"_s, u"YG_Name"_s, u"李四"_s);
        row("cash account", u"pZh"_s, u"ID"_s, u"1"_s, u"aYHL"_s, u"现金类"_s);
        row("bank account", u"pZh"_s, u"ID"_s, u"2"_s, u"aYHL"_s, u"银行存款类"_s);
        row("method account", u"pSfkfs"_s, u"ID"_s, u"2"_s, u"aZHMC"_s, u"工行"_s);
        row("method unknown account", u"pSfkfs"_s, u"ID"_s, u"3"_s, u"aZHMC"_s, QString());
        row("expense category", u"pSrzclb"_s, u"ID"_s, u"1"_s, u"aSRL"_s, u"支出类"_s);
        row("income category", u"pSrzclb"_s, u"ID"_s, u"2"_s, u"aSRL"_s, u"收入类"_s);
        row("expense method", u"pFykzzb"_s, u"ID"_s, u"1"_s, u"aSFKFSMC"_s, u"转帐"_s);
        row("expense account", u"pFykzzb"_s, u"ID"_s, u"1"_s, u"aZHMC"_s, u"工行"_s);
        row("expense supplier", u"pFykzzb"_s, u"ID"_s, u"1"_s, u"aGYSMC"_s, u"供应商甲"_s);
        row("expense without method", u"pFykzzb"_s, u"ID"_s, u"2"_s, u"aSFKFSMC"_s, QString());
        row("income method", u"pQtsrzb"_s, u"ID"_s, u"1"_s, u"aSFKFSMC"_s, u"现金支付"_s);
        row("income account", u"pQtsrzb"_s, u"ID"_s, u"1"_s, u"aZHMC"_s, u"现金"_s);
        row("income customer", u"pQtsrzb"_s, u"ID"_s, u"1"_s, u"aKHMC"_s, u"客户乙"_s);
        row("expense line code", u"pFykz"_s, u"HH"_s, u"1"_s, u"aBH"_s, u"102"_s);
        row("expense line name", u"pFykz"_s, u"HH"_s, u"1"_s, u"aMC"_s, u"办公费"_s);
        row("expense line amount", u"pFykz"_s, u"HH"_s, u"1"_s, u"JE"_s, u"50"_s);
        row("line unknown category", u"pFykz"_s, u"HH"_s, u"2"_s, u"aBH"_s, QString());
        row("income line name", u"pQtsr"_s, u"HH"_s, u"1"_s, u"aMC"_s, u"服务收入"_s);
        row("transfer from", u"pYhckqk"_s, u"ID"_s, u"1"_s, u"aZCZHMC"_s, u"现金"_s);
        row("transfer to", u"pYhckqk"_s, u"ID"_s, u"1"_s, u"aZRZHMC"_s, u"工行"_s);
    }

    void displayColumns()
    {
        QFETCH(QString, provider);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        auto cursor = rowOf(provider, keyColumn, key);
        QVERIFY2(cursor, "row not listed");
        const int c = cursor->columnIndex(column);
        QVERIFY2(c >= 0, qPrintable(u"no column "_s + column));
        // Numbers read as text: F01 100.5 reads "100.5" and JE 50.0 reads "50".
        QCOMPARE(cursor->value(c).toString(), expected);
    }

    void joinsKeepOrDropRows_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("listed");
        // Employees are listed even when their department is missing or gone, whereas salary rows,
        // processes and groups without a match are dropped.
        QTest::newRow("employee without department") << u"pYg"_s << u"ID"_s << u"9002"_s << true;
        QTest::newRow("employee of a deleted department") << u"pYg"_s << u"ID"_s << u"9003"_s << true;
        QTest::newRow("salary row with department") << u"pGz_Month"_s << u"YGID"_s << u"9001"_s << true;
        QTest::newRow("salary row without department") << u"pGz_Month"_s << u"YGID"_s << u"9002"_s << false;
        QTest::newRow("salary row, department gone") << u"pGz_Month"_s << u"YGID"_s << u"9003"_s << false;
        QTest::newRow("process without work type") << u"pGz_GXu"_s << u"ID"_s << u"902"_s << false;
        QTest::newRow("group without department") << u"pAppUserGroup"_s << u"ID"_s << u"902"_s << false;
        QTest::newRow("piece work of unknown worker") << u"pGz_JJGZ"_s << u"ID"_s << u"902"_s << true;
        QTest::newRow("expense line of unknown category") << u"pFykz"_s << u"HH"_s << u"2"_s << true;
        QTest::newRow("payment method of unknown account") << u"pSfkfs"_s << u"ID"_s << u"3"_s << true;
    }

    void joinsKeepOrDropRows()
    {
        QFETCH(QString, provider);
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(bool, listed);
        QCOMPARE(rowOf(provider, keyColumn, key) != nullptr, listed);
    }

    void ownOrder_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("expected");
        // pYg sorts by number: 李四 0001, 王五 0002, 张三 0003.
        QTest::newRow("employees by number") << u"pYg"_s << u"XM"_s << QStringList{u"李四"_s, u"王五"_s, u"张三"_s};
        QTest::newRow("log newest first, then user and time")
            << u"pAppLog"_s << u"SJ"_s << QStringList{u"07:00"_s, u"09:00"_s, u"08:30"_s, u"08:00"_s};
        QTest::newRow("menu by index") << u"pAppMenu"_s << u"mName"_s << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("categories by code") << u"pSrzclb"_s << u"BH"_s << QStringList{u"101"_s, u"102"_s};
        QTest::newRow("payment methods by ID") << u"pSfkfs"_s << u"ID"_s << QStringList{u"1"_s, u"2"_s, u"3"_s};
        QTest::newRow("expense bills by number")
            << u"pFykzzb"_s << u"DJBH"_s << QStringList{u"KZ2024040001"_s, u"KZ2024050001"_s};
    }

    void ownOrder()
    {
        QFETCH(QString, provider);
        QFETCH(QString, column);
        QFETCH(QStringList, expected);
        // The provider's own SQL on the fixture, with no ordering added by the test.
        auto cursor = fixture->query(::provider(provider).sql);
        const int c = cursor->columnIndex(column);
        QVERIFY(c >= 0);
        QStringList values;
        while (cursor->next())
            values << cursor->value(c).toString();
        QCOMPARE(values, expected);
    }

    // row finding

    void specialRowFinding_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("database");
        QTest::addColumn<int>("rowFinding");
        QTest::addColumn<QStringList>("keyFields");
        QTest::addColumn<QStringList>("whereFields");
        // The enums travel through the data table as int because QTest columns take them that way
        // here.
        for (const SpecialRowFinding &s : specialSettings())
            QTest::newRow(qPrintable(s.provider)) << s.provider << int(s.database) << int(s.rowFinding)
                                                  << s.keyFields << s.whereFields;
    }

    void specialRowFinding()
    {
        QFETCH(QString, provider);
        QFETCH(int, database);
        QFETCH(int, rowFinding);
        QFETCH(QStringList, keyFields);
        QFETCH(QStringList, whereFields);
        const ProviderDef &def = ::provider(provider);
        QCOMPARE(int(def.database), database);
        QCOMPARE(int(def.rowFinding), rowFinding);
        QCOMPARE(def.keyFields, keyFields);
        QCOMPARE(def.whereFields, whereFields);
    }

    void otherProvidersUseTheRule()
    {
        QSet<QString> special;
        for (const SpecialRowFinding &s : specialSettings())
            special << s.provider;
        // Every provider outside specialSettings must read the account database, find rows by
        // where fields, and have no key or where fields of its own.
        for (const ProviderDef &def : ProviderCatalogue::all()) {
            if (special.contains(def.name))
                continue;
            QVERIFY2(def.database == ProviderDatabase::Account, qPrintable(def.name));
            QVERIFY2(def.rowFinding == RowFinding::WhereFields, qPrintable(def.name));
            QVERIFY2(def.keyFields.isEmpty(), qPrintable(def.name));
            QVERIFY2(def.whereFields.isEmpty(), qPrintable(def.name));
        }
    }

    void logKeyIsEveryLogColumn()
    {
        QStringList columns;
        // Schema::find is not checked for null here; AppLog must exist. pAppLog's key fields must
        // be all of its columns, in schema order.
        for (const ColumnDef &c : Schema::find(u"AppLog"_s)->columns)
            columns << c.name;
        QCOMPARE(provider(u"pAppLog"_s).keyFields, columns);
    }

    void identityFieldsAreResultColumns()
    {
        // Every key and where field of a provider with its own SQL must be a result column of that
        // query on the fresh database, or rows could not be found by it.
        for (const ProviderDef &def : ProviderCatalogue::all()) {
            if (def.sql.isEmpty())
                continue;
            auto cursor = fresh(def).query(def.sql);
            for (const QString &field : def.keyFields + def.whereFields)
                QVERIFY2(cursor->columnIndex(field) >= 0, qPrintable(def.name + u": "_s + field));
        }
    }
};

LUMO_TEST(TestProviderCatalogue)

class TestProviderCataloguePostgres : public TestProviderCatalogue {
    Q_OBJECT
public:
    // The same test functions run again on PostgreSQL; the system database stays SQLite.
    TestProviderCataloguePostgres() : TestProviderCatalogue(SqlDialect::PostgreSQL) {}
};
LUMO_TEST(TestProviderCataloguePostgres)
#include "tst_providercatalogue.moc"
