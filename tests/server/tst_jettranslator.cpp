/*
 * Runs one corpus of Jet-style statements through JetDatabase on SQLite or PostgreSQL and compares
 * the results, column names and errors. The comparisons are the same on both engines, except where
 * a test returns early for PostgreSQL. initTestCase builds one template account, a file on SQLite
 * or a database on the server, and reads the company name from it. Before every test, init
 * replaces db with a fresh copy of that template and inserts the same BM, YG and wage rows. That
 * fixed data is what every expected value below is worked from. Each slot reads through the column
 * and scalar helpers or straight through a cursor, and a second class reruns everything on
 * PostgreSQL.
 */
#include "accountbuilder.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "jettokenizer.h"
#include "jettranslator.h"
#include "pgcluster.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A fresh copy of the template account database for every test.
std::unique_ptr<JetDatabase> freshAccountDatabase(const QString &templateFile, const QString &copy)
{
    // QFile::copy does not overwrite an existing file, so the previous test's copy is removed
    // first.
    QFile::remove(copy);
    // Without a copy no test can run, so this stops the whole run rather than failing one test.
    if (!QFile::copy(templateFile, copy))
        qFatal("cannot copy the template database");
    return std::make_unique<JetDatabase>(SqliteDatabase::open(copy));
}

// Reads one column, index 0 unless given, from every row in order. No row gives an empty list.
QVariantList column(JetDatabase &db, const QString &sql, int col = 0)
{
    QVariantList values;
    auto c = db.query(sql);
    while (c->next())
        values << c->value(col);
    return values;
}

QVariant scalar(JetDatabase &db, const QString &sql)
{
    auto c = db.query(sql);
    // When there is no row the result is an invalid QVariant. A stored NULL in the first row also
    // comes back as an empty QVariant.
    return c->next() ? c->value(0) : QVariant();
}
}

// One corpus of client statements, run on each engine with the same expected results: a client never needs to
// know which engine is behind the server.
class TestJetTranslator : public QObject {
    Q_OBJECT

public:
    // SQLite is the default engine. TestJetTranslatorPostgres passes PostgreSQL, and that value
    // decides every onPostgres() branch.
    explicit TestJetTranslator(SqlDialect engine = SqlDialect::SQLite) : m_engine(engine) {}

private:
    SqlDialect m_engine;
    // The database is replaced by init before each test and released in cleanupTestCase.
    std::unique_ptr<JetDatabase> db;
    // On SQLite this directory holds template.mdb and account.mdb, and QTemporaryDir deletes it
    // when the test object goes.
    QTemporaryDir dir;
    // The MC of BM row 1 from the template. nestedJoinsAndDerivedTables expects it as the parent
    // name.
    QString companyName;
    QString templateName; // PostgreSQL: the database every test's database is copied from
    // PostgreSQL only: every test's database gets this same name and is made from templateName in
    // init.
    QString databaseName;

    bool onPostgres() const { return m_engine == SqlDialect::PostgreSQL; }

private Q_SLOTS:
    void initTestCase()
    {
        if (onPostgres()) {
            LUMO_REQUIRE_PG();
            templateName = PgCluster::uniqueName(QStringLiteral("corpus_template"));
            databaseName = PgCluster::uniqueName(QStringLiteral("corpus"));
            JetDatabase t(PostgresDatabase::open(PgCluster::instance().createDatabase(templateName)));
            AccountBuilder::createTemplateIn(t);
            // The company name is read from the template before any test changes its copy.
            companyName = scalar(t, "select MC from BM where ID = 1").toString();
        } else {
            AccountBuilder::createTemplate(dir.filePath("template.mdb"));
            JetDatabase t(SqliteDatabase::open(dir.filePath("template.mdb")));
            companyName = scalar(t, "select MC from BM where ID = 1").toString();
        }
        // An empty name would let the derived-table comparison pass on empty values, so it must
        // exist.
        QVERIFY(!companyName.isEmpty());
    }

    void cleanupTestCase()
    {
        // db is closed before its database is dropped.
        db.reset();
        if (onPostgres() && PgCluster::instance().available()) {
            PgCluster::instance().dropDatabase(databaseName);
            PgCluster::instance().dropDatabase(templateName);
        }
    }

    void init()
    {
        db.reset();
        // On PostgreSQL each test's database is created from the template. On SQLite the template
        // file is copied over account.mdb.
        if (onPostgres())
            db = std::make_unique<JetDatabase>(PostgresDatabase::open(PgCluster::instance().createDatabase(databaseName, templateName)));
        else
            db = freshAccountDatabase(dir.filePath("template.mdb"), dir.filePath("account.mdb"));
        // The expectations below are worked from these rows. YG 1 is not LZ with JSFF 1, YG 2 is
        // LZ with JSFF 2, and YG 3 has BMID 9, for which no BM row exists, JSFF 7 and a null JBGZ.
        // BM 2 has ZT False and BM 3 True. Work row 1 belongs to YG 1 and work row 2 to YG 3.
        const QStringList rows = {
            "insert into BM(ID,MC,ParentCode,ZT) values (2,'销售 部',1,False)",
            "insert into BM(ID,MC,ParentCode,ZT) values (3,'Finance',1,True)",
            "insert into YG(ID,BH,XM,BMID,LZ,JSFF,RZRQ,JBGZ) values (1,'0001','张三',2,False,1,#2024-05-01#,3000)",
            "insert into YG(ID,BH,XM,BMID,LZ,JSFF,RZRQ,JBGZ) values (2,'0002','李四',3,True,2,#2024-05-31#,4500.5)",
            "insert into YG(ID,BH,XM,BMID,LZ,JSFF,RZRQ,JBGZ) values (3,'0003','O''Brien',9,False,7,#2024-06-01 08:30:00#,Null)",
            "insert into Gz_GZong(ID,F_Name) values (1,'车工')",
            "insert into Gz_GXu(ID,F_Name,F_Dw,F_Dj,F_GzID) values (1,'粗车','件',2.5,1)",
            "insert into Gz_JJGZ(ID,RQ,F_empID,F_GxID,F_DJ,F_SL,F_JBGZ) values (1,#2024-05-10#,1,1,2.5,4,10)",
            "insert into Gz_JJGZ(ID,RQ,F_empID,F_GxID,F_DJ,F_SL,F_JBGZ) values (2,#2024-05-11#,3,1,2.5,2,0)",
        };
        for (const QString &sql : rows)
            db->execute(sql);
    }

    void keyIdiomOnEmptyAndFilledTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("expected");
        // An empty table has a null max(ID), so the idiom gives 1. YG's highest ID is 3, which
        // gives 4. BM holds template row 1 plus 2 and 3, so it gives 4 too, even when the name is
        // written in lower case.
        QTest::newRow("empty") << "Rs_Contract" << 1;
        QTest::newRow("filled") << "YG" << 4;
        QTest::newRow("lower case name") << "bm" << 4;
    }
    void keyIdiomOnEmptyAndFilledTables()
    {
        QFETCH(QString, table);
        QFETCH(int, expected);
        QCOMPARE(scalar(*db, "select iif(isnull(max(ID)), 1, max(ID)+1) from " + table).toInt(), expected);
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("expected");
        // LZ is False, True, False over IDs 1-3, so the rows give 否, 是, 否.
        QTest::newRow("iif on boolean") << "select iif(LZ,'是','否') as aLZ from YG order by ID" << QVariantList{"否", "是", "否"};
        // JSFF 7 on row 3 meets no condition, so switch gives null there.
        QTest::newRow("switch") << "select switch(JSFF=1,'月薪',JSFF=2,'计件') from YG order by ID" << QVariantList{"月薪", "计件", QVariant()};
        QTest::newRow("isnull as function") << "select ID from YG where isnull(JBGZ)" << QVariantList{3};
        // The sum builds one year-month-day number per row from the three functions.
        QTest::newRow("month day year") << "select year(RZRQ)*10000+month(RZRQ)*100+day(RZRQ) from YG order by ID"
                                        << QVariantList{20240501, 20240531, 20240601};
        // AND binds tighter than OR: row 2 passes on LZ = True, and row 3 passes on ID = 3 with LZ
        // false.
        QTest::newRow("true and false") << "select ID from YG where LZ = True or ID = 3 and LZ = false order by ID" << QVariantList{2, 3};
        QTest::newRow("double-quoted text") << "select ID from YG where XM = \"张三\"" << QVariantList{1};
        QTest::newRow("concatenation") << "select BH & '-' & XM from YG where ID = 1" << QVariantList{"0001-张三"};
        QTest::newRow("apostrophe in a name") << "select ID from YG where XM = 'O''Brien'" << QVariantList{3};
        QTest::newRow("text ignores case") << "select ID from BM where MC = 'FINANCE'" << QVariantList{3};
        QTest::newRow("like prefix") << "select ID from YG where XM like '张%'" << QVariantList{1};
        QTest::newRow("like ignores case") << "select ID from BM where MC like 'fin%'" << QVariantList{3};
        QTest::newRow("not like") << "select ID from YG where XM not like '张%' and ID < 3 order by ID" << QVariantList{2};
        QTest::newRow("like with a composed pattern") << "select ID from YG where XM like '张' & '%' and ID = 1" << QVariantList{1};
        // The C++ string holds a single backslash, so the SQL pattern is a, backslash, b, matched
        // as an ordinary character.
        QTest::newRow("backslash is no escape in like") << "select ID from YG where 'a\\b' like 'a\\b' and ID = 1" << QVariantList{1};
        QTest::newRow("apostrophe in a like pattern") << "select ID from YG where XM like 'o''b%'" << QVariantList{3};
        QTest::newRow("boolean against a number") << "select ID from YG where LZ = 0 order by ID" << QVariantList{1, 3};
        QTest::newRow("boolean unequal to a number") << "select ID from YG where LZ <> 0 order by ID" << QVariantList{2};
        // JSFF is 1, 2 and 7, none of them zero, so every row differs from False.
        QTest::newRow("integer column against a boolean") << "select ID from YG where JSFF <> False order by ID" << QVariantList{1, 2, 3};
        QTest::newRow("in subquery") << "select ID from YG where BMID in (select ID from BM where ZT = False) order by ID" << QVariantList{1};
        // Only YG 3 points at BMID 9, which has no BM row.
        QTest::newRow("not in subquery") << "select ID from YG where BMID not in (select ID from BM) order by ID" << QVariantList{3};
        QTest::newRow("scalar subquery") << "select (select MC from BM where ID = Y.BMID) from YG Y where Y.ID = 2" << QVariantList{"Finance"};
        QTest::newRow("quoted number against integer") << "select XM from YG where ID = '2'" << QVariantList{"李四"};
        QTest::newRow("bracketed names") << "select [XM] from [YG] where [ID] = 1" << QVariantList{"张三"};
        QTest::newRow("literals are never rewritten") << "select 'iif(a,b) #2024-01-01# TOP 1 True & x/0' from YG where ID = 1"
                                                      << QVariantList{"iif(a,b) #2024-01-01# TOP 1 True & x/0"};
        QTest::newRow("comment kept") << "select ID from YG /* iif( True */ where ID = 1" << QVariantList{1};
        // A double-quoted text that holds a single-quoted name matches that name, so the row with
        // department 2 is found alongside the Finance row.
        QTest::newRow("department name wrapped twice in an IN list")
            << "select Y.XM from YG Y, BM C where Y.BMID = C.ID and C.MC in (\"'销售 部'\",'Finance') order by Y.XM"
            << QVariantList{"张三", "李四"};
    }
    void expressions()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, expected);
        QCOMPARE(column(*db, sql), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("expected");
        // Row 2 is stored at midnight on the last day, so BETWEEN includes it.
        QTest::newRow("between includes the last day") << "select ID from YG where RZRQ between #2024-05-01# and #2024-05-31# order by ID"
                                                        << QVariantList{1, 2};
        QTest::newRow("end of day") << "select ID from YG where RZRQ <= #2024-05-31 23:59:59# order by ID" << QVariantList{1, 2};
        // Row 3 is at 08:30 on its day, so it is greater than that day's bare date, which counts
        // as midnight.
        QTest::newRow("time of day counts") << "select ID from YG where RZRQ > #2024-06-01# order by ID" << QVariantList{3};
        QTest::newRow("US literal") << "select ID from YG where RZRQ = #5/31/2024#" << QVariantList{2};
        QTest::newRow("unpadded text") << "select ID from YG where RZRQ = '2024-5-1'" << QVariantList{1};
        QTest::newRow("unpadded text before the column") << "select ID from YG where '2024-5-31' <= RZRQ order by ID"
                                                         << QVariantList{2, 3};
        QTest::newRow("qualified column") << "select Y.ID from YG Y where Y.RZRQ <> '2024-5-1' order by Y.ID" << QVariantList{2, 3};
        QTest::newRow("between unpadded texts") << "select ID from YG where RZRQ between '2024-5-1' and '2024-5-31' order by ID"
                                                << QVariantList{1, 2};
        QTest::newRow("not between") << "select ID from YG where RZRQ not between '2024-5-1' and '2024-5-31'" << QVariantList{3};
        // The second text has a one-digit hour and no padding but must still equal row 3's stored
        // date-time.
        QTest::newRow("in a list") << "select ID from YG where RZRQ in ('2024-5-31', '2024-6-1 8:30:00') order by ID"
                                   << QVariantList{2, 3};
        QTest::newRow("12-hour time") << "select ID from YG where RZRQ = '2024-06-01 8:30 AM'" << QVariantList{3};
        QTest::newRow("inside a subquery") << "select ID from YG where ID in (select ID from YG where RZRQ = '2024-5-31')"
                                           << QVariantList{2};
        QTest::newRow("inside a call") << "select iif(RZRQ > '2024-5-31', 'late', 'early') from YG where ID = 3"
                                       << QVariantList{"late"};
    }
    void dates()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, expected);
        QCOMPARE(column(*db, sql), expected);
    }

    void storedDatesKeepTheirForm()
    {
        // ZZRQ gets a date-time at midnight as a # literal, and LZRQ gets date-time text.
        db->execute("update YG set ZZRQ = #2024-07-01 00:00:00#, LZRQ = '2024-07-02 13:05:00' where ID = 1");
        QCOMPARE(scalar(*db, "select ZZRQ from YG where ID = 1"), QVariant(QDateTime(QDate(2024, 7, 1), QTime(0, 0))));
        QCOMPARE(scalar(*db, "select LZRQ from YG where ID = 1"), QVariant(QDateTime(QDate(2024, 7, 2), QTime(13, 5))));
        // On PostgreSQL a date-only column comes back as a QDate.
        if (onPostgres()) {
            QCOMPARE(scalar(*db, "select RZRQ from YG where ID = 1"), QVariant(QDate(2024, 5, 1)));
            return; // a timestamp column: no text form to keep
        }
        // SQLite keeps dates as text. Appending '' reads that stored form: a value at midnight is
        // kept as the date alone, and a value with a clock keeps a space-separated time with
        // seconds.
        auto text = db->engine().query("select typeof(ZZRQ), ZZRQ || '', LZRQ || '', RZRQ || '' from YG where ID = 1");
        QVERIFY(text->next());
        QCOMPARE(text->value(1).toString(), QStringLiteral("2024-07-01"));
        QCOMPARE(text->value(2).toString(), QStringLiteral("2024-07-02 13:05:00"));
        QCOMPARE(text->value(3).toString(), QStringLiteral("2024-05-01"));
    }

    // Text that merely looks like a date is stored as typed, read back as typed and found by it, as a literal and
    // as a bound value: only a date column reads it as a date.
    void dateShapedTextStaysAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unpadded") << "2024-1-2";
        QTest::newRow("12-hour time") << "2024-01-02 1:00 PM";
        QTest::newRow("T between date and time") << "2024-01-02T03:04:05";
        QTest::newRow("time without seconds") << "2024-1-2 13:05";
    }
    void dateShapedTextStaysAsTyped()
    {
        QFETCH(QString, text);
        const QString literal = SqlText::quoted(text);
        // Four rows get the same text in XM and BZ: 10 and 1 through the literal, 11 and 2 through
        // bound values.
        db->execute(QStringLiteral("insert into YG (ID, BH, XM, BZ) values (10, '0010', %1, %1)").arg(literal));
        db->execute(QStringLiteral("update YG set XM = %1, BZ = %1 where ID = 1").arg(literal));
        db->execute(QStringLiteral("insert into YG (ID, BH, XM, BZ) values (?, ?, ?, ?)"), {11, QStringLiteral("0011"), text, text});
        db->execute(QStringLiteral("update YG set XM = ?, BZ = ? where ID = ?"), {text, text, 2});
        const QVariantList ids{1, 2, 10, 11};
        QCOMPARE(column(*db, "select XM from YG where ID in (1, 2, 10, 11) order by ID"), QVariantList(4, text));
        QCOMPARE(column(*db, "select BZ from YG where ID in (1, 2, 10, 11) order by ID"), QVariantList(4, text));
        QCOMPARE(column(*db, QStringLiteral("select ID from YG where XM = %1 order by ID").arg(literal)), ids);
        // The same literal is used in an IN list and as both ends of BETWEEN. Since no date column
        // is involved, the match is text against text.
        QCOMPARE(column(*db, QStringLiteral("select ID from YG where XM in (%1, 'x') and BZ between %1 and %1 order by ID").arg(literal)),
                 ids);
        // The search is repeated with the text bound to both placeholders and must count all four
        // rows.
        auto bound = db->query(QStringLiteral("select count(*) from YG where XM = ? and BZ = ?"), {text, text});
        QVERIFY(bound->next());
        QCOMPARE(bound->value(0).toInt(), 4);
        // the same text meeting a date column of the same statement is a date there
        db->execute(QStringLiteral("update YG set BZ = %1, ZZRQ = %1 where ID = 3").arg(literal));
        QCOMPARE(scalar(*db, "select BZ from YG where ID = 3").toString(), text);
        QCOMPARE(column(*db, QStringLiteral("select ID from YG where ZZRQ = %1").arg(literal)), QVariantList{3});
        QCOMPARE(scalar(*db, "select ZZRQ from YG where ID = 3").toDateTime().date(), QDate(2024, 1, 2));
    }

    // Date-shaped text written to a date column is stored in the stored date form, as a literal and bound.
    void dateShapedTextWrittenToADateColumn()
    {
        // Row 10 gets date-shaped literals and row 11 gets bound texts in another form, including
        // a T between date and time.
        db->execute("insert into YG (ID, BH, RZRQ, ZZRQ) values (10, '0010', '2024-7-1', '2024-7-2 1:05 PM')");
        db->execute("insert into YG (ID, BH, RZRQ, ZZRQ) values (?, ?, ?, ?)",
                    {11, QStringLiteral("0011"), QStringLiteral("2024-7-1"), QStringLiteral("2024-07-02T13:05:00")});
        db->execute("update YG set LZRQ = '2024-8-1 9:00' where ID in (10, 11)");
        const QVariantList both{10, 11};
        // # literals find both rows, so literal and bound text were stored as the same date or
        // date-time.
        QCOMPARE(column(*db, "select ID from YG where RZRQ = #2024-07-01# order by ID"), both);
        QCOMPARE(column(*db, "select ID from YG where ZZRQ = #2024-07-02 13:05:00# order by ID"), both);
        QCOMPARE(column(*db, "select ID from YG where LZRQ = #2024-08-01 09:00:00# order by ID"), both);
        if (onPostgres())
            return; // timestamp columns: no text form to look at
        auto text = db->engine().query("select RZRQ || '', ZZRQ || '' from YG where ID in (10, 11)");
        for (int row = 0; row < 2; ++row) {
            QVERIFY(text->next());
            QCOMPARE(text->value(0).toString(), QStringLiteral("2024-07-01"));
            QCOMPARE(text->value(1).toString(), QStringLiteral("2024-07-02 13:05:00"));
        }
    }

    void topInUnionMembers()
    {
        // This AppUserGroup row makes argument 3 match through gMemo = '3'. YG's BMIDs 2 and 3
        // also match arguments 2 and 3. Argument 5 matches nothing.
        db->execute("insert into AppUserGroup(ID,gName,gMemo,bmid) values (2,'组','3',1)");
        const QString used = " select top 1 1 from CK where BMID = %1 union  select top 1 1 from AppUserGroup where gMemo = '%1' union  select top 1 1 from YG where bmid = %1";
        // Whichever members match, each gives the value 1, and the union keeps one row.
        QCOMPARE(column(*db, used.arg(2)), QVariantList{1});
        QCOMPARE(column(*db, used.arg(3)), QVariantList{1});
        QVERIFY(column(*db, used.arg(5)).isEmpty());
        QCOMPARE(column(*db, "select top 2 ID from YG order by ID desc"), (QVariantList{3, 2}));
        // TOP inside a derived table with DISTINCT keeps only the lowest BMID, which is 2.
        QCOMPARE(column(*db, "select * from (select distinct top 1 BMID from YG order by BMID) T"), QVariantList{2});
    }

    void commaListAliasJoins()
    {
        // The Jet form lists the tables with aliases, then repeats the aliases with left join ...
        // on. This statement also filters on C.ID in (1,2).
        const QString work = " select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from Gz_JJGZ Z,Gz_Gxu b,YG y,BM c,   Z left join  b on "
                             "Z.F_GxID=b.id,   Z left join y on F_empID=y.id,    Y left join c on y.bmid=c.id   where 1=1 and C.ID In(1,2)";
        auto c = db->query(work);
        QVERIFY(c->columnIndex("Gx_Name") >= 0);
        QVERIFY(c->next());
        QCOMPARE(c->value(c->columnIndex("YG_Name")).toString(), QStringLiteral("张三"));
        QCOMPARE(c->value(c->columnIndex("Gx_Name")).toString(), QStringLiteral("粗车"));
        QCOMPARE(c->value(c->columnIndex("F_Code")).toString(), QStringLiteral("0001"));
        // The filter keeps only work row 1. Work row 2's employee has no department row, so C.ID
        // is null there.
        QVERIFY(!c->next()); // O'Brien's department 9 does not exist

        // the unfiltered list keeps rows without a match (left joins)
        QCOMPARE(column(*db, work.left(work.indexOf("where")) + " order by Z.ID", 0), (QVariantList{1, 2}));

        db->execute("insert into SRZCLB(ID,BH,MC,SRL) values (1,'01','差旅',False)");
        db->execute("insert into FYKZ(ZBID,HH,SRZCLBID,JE) values (5,2,1,80)");
        db->execute("insert into FYKZ(ZBID,HH,SRZCLBID,JE) values (5,1,1,20.5)");
        db->execute("insert into FYKZ(ZBID,HH,SRZCLBID,JE) values (5,3,7,1)");
        // The FYKZ row pointing at SRZCLB ID 7 has no match, so the inner join leaves the two
        // others, in HH order.
        QCOMPARE(column(*db, "select M.*, L.BH as aBH, L.MC as aMC from FYKZ M, SRZCLB L, M inner join L on M.SRZCLBID=L.ID where ZBID = 5 order by M.HH", 1),
                 (QVariantList{1, 2}));

        db->execute("insert into ZH(ID,MC,YHL) values (1,'现金',False)");
        db->execute("insert into ZH(ID,MC,YHL) values (2,'工行',True)");
        db->execute("insert into YHCKQK(ID,ZCZHID,ZRZHID,JE) values (1,1,2,500)");
        // ZH is joined twice under the aliases ZC and ZR, and each alias keeps its own row: out of
        // account 1, into account 2.
        auto t = db->query("select Z.*, ZC.MC as aZCZHMC, ZR.MC as aZRZHMC from YHCKQK Z, ZH ZC, ZH ZR, Z left join ZC on Z.ZCZHID = ZC.ID, "
                           "Z left join ZR on Z.ZRZHID = ZR.ID where Z.ID = 1");
        QVERIFY(t->next());
        QCOMPARE(t->value(t->columnIndex("aZCZHMC")).toString(), QStringLiteral("现金"));
        QCOMPARE(t->value(t->columnIndex("aZRZHMC")).toString(), QStringLiteral("工行"));
    }

    void nestedJoinsAndDerivedTables()
    {
        db->execute("insert into SFKFS(ID,MC,ZHID) values (1,'现金支付',1)");
        db->execute("insert into ZH(ID,MC,YHL) values (1,'现金',False)");
        // GYSID is null, so the last left join finds nothing and aGYSMC is null.
        db->execute("insert into FYKZZB(ID,DJBH,RQ,SFKFSID,ZHID,GYSID,JE) values (7,'KZ2024050001',#2024-05-02#,1,1,Null,100)");
        auto c = db->query(" select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC,G.MC AS aGYSMC from ((FYKZZB Z left join SFKFS S on Z.SFKFSID = S.ID) "
                           "left join ZH H on Z.ZHID = H.ID) left join GYS G on Z.GYSID=G.ID where Z.ID = 7 order by Z.DJBH");
        QVERIFY(c->next());
        QCOMPARE(c->value(c->columnIndex("aSFKFSMC")).toString(), QStringLiteral("现金支付"));
        QCOMPARE(c->value(c->columnIndex("aZHMC")).toString(), QStringLiteral("现金"));
        QVERIFY(c->value(c->columnIndex("aGYSMC")).isNull());

        // BM rows 2 and 3 both have ParentCode 1, so each gets the template's company name as its
        // parent.
        QCOMPARE(column(*db, " SELECT A.MC  AS ParentName, C.*  FROM  (select * from BM where ID > 1) C LEFT JOIN (select * from BM) A "
                             "ON C.ParentCode=A.ID order by C.ID"),
                 (QVariantList{companyName, companyName}));
    }

    void chineseAliasesAndGrouping()
    {
        // The table names are written in lower case, and the Chinese aliases must become the
        // column names unchanged.
        auto c = db->query(" select b.mc as 部门, count(*) as 人数 from yg a,bm b where a.bmid=b.id group by b.mc order by b.mc");
        QCOMPARE(c->columns().at(0).name, QStringLiteral("部门"));
        QCOMPARE(c->columns().at(1).name, QStringLiteral("人数"));
        QVERIFY(c->next());
    }

    void unnamedExpressionsAreNamedAsJetNamesThem()
    {
        auto c = db->query("select ID, Y.XM, max(ID)+1, count(*), iif(LZ,1,0) as aLZ, Y.* from YG Y group by ID");
        QStringList names;
        for (const ColumnInfo &col : c->columns())
            names << col.name;
        // Unnamed expressions are named Expr1000, Expr1001, in order. A qualified column keeps its
        // bare name, XM. Y.* starts again with ID.
        QCOMPARE(names.mid(0, 6), (QStringList{"ID", "XM", "Expr1000", "Expr1001", "aLZ", "ID"}));
        // A literal column also gets Expr1000 as its first unnamed expression.
        QCOMPARE(db->query("select top 1 1 from YG")->columns().at(0).name, QStringLiteral("Expr1000"));
    }

    // A value bound to ? reaches the engine as the same value written as a literal would: dates and date-shaped
    // text in the stored form, booleans, 64-bit integers, bytes; and a row is found again by it.
    void boundValuesComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("bound");
        QTest::addColumn<QVariant>("read");
        QTest::newRow("text") << "XM" << QVariant(QStringLiteral("O'Brien 张?")) << QVariant(QStringLiteral("O'Brien 张?"));
        QTest::newRow("empty text") << "XM" << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("null") << "XM" << QVariant() << QVariant();
        QTest::newRow("true") << "LZ" << QVariant(true) << QVariant(true);
        QTest::newRow("false") << "LZ" << QVariant(false) << QVariant(false);
        QTest::newRow("integer") << "F3" << QVariant(42) << QVariant(42);
        QTest::newRow("64-bit integer") << "F3" << QVariant(qlonglong(20261213000123)) << QVariant(qlonglong(20261213000123));
        QTest::newRow("real") << "JBGZ" << QVariant(4500.25) << QVariant(4500.25);
        QTest::newRow("date") << "RZRQ" << QVariant(QDate(2024, 5, 31)) << QVariant(QDate(2024, 5, 31));
        // Date-shaped text bound to the date column RZRQ comes back as a QDate.
        QTest::newRow("date-shaped text") << "RZRQ" << QVariant(QStringLiteral("2024-5-1")) << QVariant(QDate(2024, 5, 1));
        QTest::newRow("date-time") << "ZZRQ" << QVariant(QDateTime(QDate(2024, 7, 2), QTime(13, 5)))
                                   << QVariant(QDateTime(QDate(2024, 7, 2), QTime(13, 5)));
        QTest::newRow("date-time at midnight") << "ZZRQ" << QVariant(QDateTime(QDate(2024, 7, 1), QTime(0, 0)))
                                               << QVariant(QDateTime(QDate(2024, 7, 1), QTime(0, 0)));
        // The bytes include a zero byte and an apostrophe, and both must come back as stored.
        QTest::newRow("bytes") << "YGIMAGE" << QVariant(QByteArray("\x00\xff'", 3)) << QVariant(QByteArray("\x00\xff'", 3));
    }
    void boundValuesComeBackAsWritten()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, bound);
        QFETCH(QVariant, read);
        // The insert returns the number of rows it affected, which here is 1.
        QCOMPARE(db->execute(QStringLiteral("insert into YG (ID, BH, %1) values (?, ?, ?)").arg(column), {10, QStringLiteral("0010"), bound}), 1);
        auto row = db->query(QStringLiteral("select %1 from YG where ID = ?").arg(column), {10});
        QVERIFY(row->next());
        QCOMPARE(row->value(0), read);
        if (bound.isNull() || column == QLatin1String("YGIMAGE"))
            return; // NULL is found by IS NULL; blobs are not compared
        // ID > 9 keeps the fixture rows out, so exactly the inserted row 10 must match the bound
        // value.
        auto found = db->query(QStringLiteral("select ID from YG where %1 = ? and ID > ?").arg(column), {bound, 9});
        QVERIFY(found->next());
        QCOMPARE(found->value(0).toInt(), 10);
        QVERIFY(!found->next());
    }

    void valuesBoundToTooFewPlaceholdersAreRefused()
    {
        // Two values for a single placeholder are refused.
        QVERIFY_THROWS_EXCEPTION(DbError, db->execute(QStringLiteral("update YG set XM = ? where ID = 1"), {QStringLiteral("a"), 2}));
        // A QTime is refused even though the number of values is right.
        QVERIFY_THROWS_EXCEPTION(DbError, db->execute(QStringLiteral("update YG set XM = ? where ID = 1"), {QTime(1, 2)}));
        // Neither refused update changed row 1.
        QCOMPARE(scalar(*db, "select XM from YG where ID = 1").toString(), QStringLiteral("张三"));
    }

    // PostgreSQL's text ends at a zero byte: a bound text holding one is refused there, whole elsewhere, never cut.
    void boundTextWithNulIsNeverCut()
    {
        const QString text = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        // Both outcomes are allowed. A refusal must come from PostgreSQL, name U+0000 and leave
        // the row unchanged. Success must store the whole text, zero included.
        try {
            db->execute(QStringLiteral("update YG set XM = ? where ID = 1"), {text});
        } catch (const DbError &e) {
            QVERIFY2(onPostgres(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("U+0000")), qPrintable(e.message()));
            QCOMPARE(scalar(*db, "select XM from YG where ID = 1").toString(), QStringLiteral("张三"));
            return;
        }
        QVERIFY(!onPostgres());
        QCOMPARE(scalar(*db, "select XM from YG where ID = 1").toString(), text);
    }

    void insertsAndUpdates()
    {
        // without a column list the stored column order is the format
        db->execute("insert into Sys_GroupFuncRight values('LUMO',1,'0101','mnuYgdy','Insert,Delete','2024-05-01')");
        QCOMPARE(scalar(*db, "select FuncItems from Sys_GroupFuncRight where UserGroupNo = 1").toString(), QStringLiteral("Insert,Delete"));
        // numbers into text columns, quoted numbers into integer columns
        db->execute("insert into YG(ID,BH,XM,BMID) values ('10',42,'王五','2')");
        QCOMPARE(scalar(*db, "select BH from YG where ID = 10"), QVariant(QStringLiteral("42")));
        // BMID 2 now holds fixture row 1 and the new row 10, so there are two.
        QCOMPARE(scalar(*db, "select count(*) from YG where BMID = 2").toInt(), 2);
        db->execute(" insert into Gz_ItemConfig(F_Year,F_Month,F_Name,F_function,F_Gs) select 2024,5,F_Name,F_function,F_Gs from Gz_Item");
        // Jet's "delete *" form must run, emptying what the insert-select above filled.
        db->execute("delete * from Gz_ItemConfig");
        // BMID 2 or 3 covers rows 1, 2 and 10, and row 10 counts even though its JBGZ is null.
        QCOMPARE(db->execute("update YG set JBGZ = JBGZ * 2 where BMID in (2, 3)"), 3); // 1, 2 and the new 10
    }

    void jetDivision()
    {
        // Jet division of two integers gives 3.5, not the integer 3.
        QCOMPARE(scalar(*db, "select 7/2 from YG where ID = 1").toDouble(), 3.5);
        QCOMPARE(scalar(*db, "select JBGZ/ID/2 from YG where ID = 2").toDouble(), 4500.5 / 2 / 2);
        // 6/-4 is -1.5, so the result is 10 + 1.5 = 11.5.
        QCOMPARE(scalar(*db, "select 10 - 6/-4 from YG where ID = 1").toDouble(), 11.5);
        QCOMPARE(scalar(*db, "select sum(JBGZ)/count(*) from YG where ID < 3").toDouble(), (3000 + 4500.5) / 2);
        // Row 3's JBGZ is null, so the quotient is null too.
        QVERIFY(scalar(*db, "select JBGZ/2 from YG where ID = 3").isNull());
    }

    void divisionByZeroFailsAndChangesNothing()
    {
        // Division by zero raises a DbError rather than returning null.
        QVERIFY_THROWS_EXCEPTION(DbError, scalar(*db, "select 1/0 from YG"));
        // Only row 2 has ID - 2 = 0. The whole update still fails, and the check below shows that
        // rows 1 and 3 kept their JBGZ too.
        QVERIFY_THROWS_EXCEPTION(DbError, db->execute("update YG set JBGZ = 100 / (ID - 2)"));
        QCOMPARE(column(*db, "select JBGZ from YG order by ID"), (QVariantList{3000.0, 4500.5, QVariant()}));
    }

    void updateTable_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        // Each row pairs a statement with the table that updateTable returns, which is the source
        // behind the first alias in the statement.
        QTest::newRow("plain") << "select * from YG where ID = 1" << "YG";
        QTest::newRow("alias list") << " select Z.*,F_Name as Gx_Name from Gz_JJGZ Z,Gz_Gxu b, Z left join b on Z.F_GxID=b.id" << "Gz_JJGZ";
        QTest::newRow("bracketed joins") << "select Z.* from ((FYKZZB Z left join SFKFS S on Z.SFKFSID = S.ID) left join ZH H on Z.ZHID = H.ID)"
                                         << "FYKZZB";
        // The derived table C comes from BM, so BM is returned.
        QTest::newRow("derived table") << " SELECT A.MC AS ParentName, C.* FROM (select * from BM where ID in (1,2)) C LEFT JOIN BM A ON C.ParentCode=A.ID"
                                       << "BM";
        QTest::newRow("subquery in the list") << "select (select max(ID) from BM), Y.* from [YG] Y" << "YG";
        // Without a FROM there is no table, and the result is an empty string.
        QTest::newRow("none") << "select 1" << "";
    }
    void updateTable()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        QCOMPARE(JetTranslator::updateTable(sql), table);
    }

    void unreadableText_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("open text") << "select 'abc from YG";
        QTest::newRow("open date") << "select * from YG where RZRQ = #2024-05-01";
        // The date literal is complete, but no such day exists.
        QTest::newRow("bad date") << "select * from YG where RZRQ = #2024-02-30#";
        QTest::newRow("open parenthesis") << "select (1 from YG";
        // iif is given two arguments instead of three.
        QTest::newRow("iif arity") << "select iif(1,2) from YG";
    }
    void unreadableText()
    {
        QFETCH(QString, sql);
        QVERIFY_THROWS_EXCEPTION(DbError, JetTranslator::translate(sql, m_engine));
    }

    // Shapes a hostile client sends: each is translated or refused with a clear error, never a crash, and in
    // time linear in its length.
    void hostileShapes_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refusal"); // empty: translated
        // The lambda builds "select " + open repeated depth times + inner + close repeated depth
        // times + " from YG".
        const auto nested = [](const QString &open, const QString &inner, const QString &close, int depth) -> QString {
            return QStringLiteral("select ") + open.repeated(depth) + inner + close.repeated(depth) + QStringLiteral(" from YG");
        };
        // Exactly MaxNesting levels must translate, and one more must be refused with this
        // message.
        const int limit = JetTokenizer::MaxNesting;
        const QString tooDeep = QStringLiteral("nested deeper than %1").arg(limit);
        QTest::newRow("parentheses at the limit") << nested("(", "1", ")", limit) << QString();
        QTest::newRow("parentheses past the limit") << nested("(", "1", ")", limit + 1) << tooDeep;
        QTest::newRow("30000 parentheses") << nested("(", "1", ")", 30000) << tooDeep;
        QTest::newRow("30000 nested iif") << nested("iif(ID > 1,", "1", ",2)", 30000) << tooDeep;
        QTest::newRow("30000 nested subqueries") << nested("(select ", "1", ")", 30000) << tooDeep;
        // Even without closing parentheses, the refusal is for depth, not for the open
        // parenthesis.
        QTest::newRow("30000 unclosed parentheses") << nested("(", "1", "", 30000) << tooDeep;
        // The last three rows are long but flat, and each must translate.
        QTest::newRow("30000 LIKEs") << QStringLiteral("select * from YG where XM ") + QStringLiteral("like 'a%' ").repeated(30000)
                                     << QString();
        QTest::newRow("20000 FROMs") << QStringLiteral("select * ") + QStringLiteral("from ").repeated(20000) + QStringLiteral("BM")
                                     << QString();
        QTest::newRow("5000 alias joins") << QStringLiteral("select * from BM b, YG y, ")
                + QStringLiteral("b left join y on b.ID = y.BMID, ").repeated(5000) + QStringLiteral("BM c")
                                          << QString();
    }
    void hostileShapes()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refusal);
        // The timer covers both translating and refusing, and the limit checked below is 3000 ms.
        QElapsedTimer timer;
        timer.start();
        try {
            JetTranslator::translate(sql, m_engine);
            QVERIFY2(refusal.isEmpty(), "translated, not refused");
        } catch (const DbError &e) {
            // A refusal must be expected for this row and must contain its text. Only the first
            // 200 characters go into the failure message.
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal), qPrintable(e.message().left(200)));
        }
        // quadratic passes took seconds to minutes on these; linear ones take a small fraction of a second
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
    }
};
// The corpus is registered on SQLite here and on PostgreSQL through the subclass below.
LUMO_TEST(TestJetTranslator)

class TestJetTranslatorPostgres : public TestJetTranslator {
    Q_OBJECT
public:
    // The subclass only passes PostgreSQL and inherits every slot, so both engines run one corpus.
    TestJetTranslatorPostgres() : TestJetTranslator(SqlDialect::PostgreSQL) {}
};
LUMO_TEST(TestJetTranslatorPostgres)
#include "tst_jettranslator.moc"
