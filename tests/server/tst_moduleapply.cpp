/*
 * Drives change sets through a connected Client against a module account and checks the rows each
 * change finds, the table it writes, the refreshed values it returns and whether the set is kept
 * as a whole. Each test makes its own Client on the shared context, and init calls reset before
 * every test. A request names a provider, optionally the client's own command text, the field
 * names in row order, and a list of insert, update and remove changes whose values follow that
 * order. TestModuleApply runs with engine type 0 and TestModuleApplyPostgres with type 1, and only
 * the latter prepares anything in initTestCase.
 */
#include "moduleaccount.h"
#include "moduleclient.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

using namespace ModuleTest;

// Change sets through a module instance: the rows they find, the table they write, the values they send back, and when
// the set as a whole is kept; once per engine.
class TestModuleApply : public QObject, protected ModuleAccount {
    Q_OBJECT

public:
    // The type goes to ModuleAccount with the string "apply". It is 0 unless a subclass passes
    // another value, as TestModuleApplyPostgres does with 1.
    explicit TestModuleApply(int type = 0) : ModuleAccount(type, QStringLiteral("apply")) {}

private Q_SLOTS:
    void initTestCase()
    {
        // When onPostgres is false the case returns at once. Otherwise LUMO_REQUIRE_PG runs first,
        // so buildTemplate is reached only once that check has passed.
        if (!onPostgres())
            return;
        LUMO_REQUIRE_PG();
        buildTemplate();
    }

    // Called once after the last test; whatever databases the run created go with dropDatabases.
    void cleanupTestCase() { dropDatabases(); }

    // Runs before each test function and before each data row of a data-driven test, so every case
    // starts from whatever reset leaves.
    void init() { reset(); }

    // Walks one department row, ID 900, through insert, update and remove in three separate
    // requests on pBm. It then reads the log to see the statements that were generated.
    void insertUpdateDeleteWithRefreshedValues()
    {
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pBm");
        // ParentName is the fifth field, yet it appears in no generated statement: the logged
        // insert lists only ID, MC, ParentCode and ZT. Its value "ignored" is therefore never
        // written.
        r.fields = QStringList{"ID", "MC", "ParentCode", "ZT", "ParentName"};
        r.changes << insert({900, QStringLiteral("O'Brien 组"), 1, false, QStringLiteral("ignored")});
        ApplyResult result = c.apply(r);
        QVERIFY(result.applied);
        QCOMPARE(result.errorCount, 0);
        // value(1) is MC in the refreshed row. The apostrophe and the Chinese characters must come
        // back exactly as they were sent.
        QCOMPARE(result.results.first().values.value(1).toString(), QStringLiteral("O'Brien 组"));
        QCOMPARE(c.scalar(QStringLiteral("select MC from BM where ID = 900")).toString(), QStringLiteral("O'Brien 组"));

        // The old values must be what the table now holds, that is the name from the insert and ZT
        // false. The new values change both MC and ZT.
        r.changes = {update({900, QStringLiteral("O'Brien 组"), 1, false, QString()}, {900, QStringLiteral("新组"), 1, true, QString()})};
        result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        // & concatenates text in this dialect and iif turns ZT into '1' or '0'. The expected
        // "新组/1" therefore proves that both changed columns were written.
        QCOMPARE(c.scalar(QStringLiteral("select MC & '/' & iif(ZT,'1','0') from BM where ID = 900")).toString(), QStringLiteral("新组/1"));

        // A remove carries the values as they stand after the update; sending the pre-update name
        // would describe a row that no longer exists.
        r.changes = {remove({900, QStringLiteral("新组"), 1, true, QString()})};
        QVERIFY(c.apply(r).results.first().ok);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from BM where ID = 900")).toInt(), 0);
        // generated statements pass the command watch and reach the log
        QVERIFY(log.text().contains(QStringLiteral("delete from BM where ID = 900")));
        // The single quote in O'Brien is doubled inside the literal and the boolean is written as
        // False, which shows how values are quoted in the statement.
        QVERIFY(log.text().contains(QStringLiteral("insert into BM (ID,MC,ParentCode,ZT) values (900,'O''Brien 组',1,False)")));
    }

    // A clerk's text is stored as typed however much it looks like a date, and comes back so in the refreshed row
    // and to a client's own statements; the same text sent for a date column is a date there.
    void dateShapedTextIsStoredAsTyped_data()
    {
        // Each row is text that an engine could take for a date: an unpadded date, a 12-hour time,
        // and a T between date and time.
        QTest::addColumn<QString>("text");
        QTest::newRow("unpadded") << "2024-1-2";
        QTest::newRow("12-hour time") << "2024-01-02 1:00 PM";
        QTest::newRow("T between date and time") << "2024-01-02T03:04:05";
    }
    // The same text goes into XM (index 2, text) and RZRQ (index 4, a date column) of a new YG row
    // 9001 via pTmp with the client's own select. Later it also goes into BZ (index 3).
    void dateShapedTextIsStoredAsTyped()
    {
        QFETCH(QString, text);
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pTmp");
        r.sql = QStringLiteral("select ID, BH, XM, BZ, RZRQ from YG");
        r.fields = QStringList{"ID", "BH", "XM", "BZ", "RZRQ"};
        r.changes << insert({9001, QStringLiteral("9001"), text, QStringLiteral("x"), text});
        ApplyResult result = c.apply(r);
        QVERIFY2(result.applied && result.results.first().ok, qPrintable(result.results.first().error));
        const QVariantList inserted = result.results.first().values;
        // XM must return the string character for character, not a reformatted date.
        QCOMPARE(inserted.value(2).toString(), text);
        // Every data row's text reads as 2 January 2024 once it is stored in the date column.
        QCOMPARE(inserted.value(4).toDateTime().date(), QDate(2024, 1, 2));

        // The refreshed row serves as the old values, so the update is matched against exactly
        // what the server stored.
        QVariantList edited = inserted;
        edited[3] = text;
        r.changes = {update(inserted, edited)};
        result = c.apply(r);
        QVERIFY2(result.applied && result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(result.results.first().values.value(3).toString(), text);
        // Both text columns hold the typed text: "2024-1-2" reads back as "2024-1-2|2024-1-2".
        QCOMPARE(c.scalar(QStringLiteral("select XM & '|' & BZ from YG where ID = 9001")).toString(), text + '|' + text);
        // The range covers the whole of 2 January, so the check passes whatever time of day RZRQ
        // carries.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG where RZRQ between #2024-01-02# and #2024-01-02 23:59:59#"
                                         " and ID = 9001")).toInt(), 1);

        // The client's own update finds the row by comparing XM with the quoted text and must
        // report exactly 1 affected row. This only works if XM was stored as typed.
        QCOMPARE(c.execute(QStringLiteral("update YG set XM = 'y', BZ = %1 where XM = %1").arg(SqlText::quoted(text))), 1);
        QCOMPARE(c.scalar(QStringLiteral("select BZ from YG where ID = 9001")).toString(), text);
        QCOMPARE(c.scalar(QStringLiteral("select ID from YG where BZ = %1").arg(SqlText::quoted(text))).toInt(), 9001);
    }

    // Opens pGz_JJGZ with a client query that joins four tables and renames joined columns. It
    // checks that only Gz_JJGZ's own columns are marked for update and that an edit to a joined
    // column is not written.
    void commandTextOfTheClientDecidesTheTable()
    {
        Client c(context);
        c.connect();
        // F_Code is an alias for Y.BH. Its name looks like a column of the piece-work table, but
        // it comes from YG, so its flags must still be 0.
        const QString sql = QStringLiteral(" select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from Gz_JJGZ Z,Gz_Gxu b,YG y,BM c,"
                                           "   Z left join  b on Z.F_GxID=b.id,   Z left join y on F_empID=y.id,    Y left join c on y.bmid=c.id");
        const OpenResult open = c.open(QStringLiteral("pGz_JJGZ"), sql);
        QVERIFY(!open.rows.isEmpty());
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("F_SL"))->flags, int(FieldDescription::Update));
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("YG_Name"))->flags, 0);
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("F_Code"))->flags, 0);
        // fieldNamed returns a pointer into open.fields, so subtracting constData gives the
        // column's index in each row.
        const int slIndex = int(fieldNamed(open.fields, QStringLiteral("F_SL")) - open.fields.constData());
        QVariantList oldRow = open.rows.first();
        QVariantList newRow = oldRow;
        newRow[slIndex] = 77.5;
        // YG_Name has flags 0, so this new value must not reach any table; only F_SL is checked
        // afterwards.
        newRow[fieldNamed(open.fields, QStringLiteral("YG_Name")) - open.fields.constData()] = QStringLiteral("never written");
        ApplyRequest r;
        // This spelling differs in case from the name used to open the query, and the change must
        // still apply.
        r.provider = QStringLiteral("pGZ_JJGZ");
        r.sql = sql;
        for (const FieldDescription &f : open.fields)
            r.fields << f.name;
        r.changes << update(oldRow, newRow);
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select F_SL from Gz_JJGZ where ID = %1").arg(oldRow.first().toInt())).toDouble(), 77.5);
    }

    void rowFindingModes()
    {
        // Two clients are used: b changes rows behind a's back between a's open and a's apply.
        Client a(context), b(context);
        a.connect();
        b.connect();
        // AppUser: key plus the changed fields; a password changed meanwhile does not stop a new name
        ApplyRequest users;
        users.provider = QStringLiteral("pAppUser");
        users.fields = QStringList{"ID", "uCode", "uName", "uPassword"};
        // b changes only the password of SYS before a's first change arrives.
        b.execute(QStringLiteral("update AppUser set uPassword = 'zz' where uCode = 'SYS'"));
        users.changes << update({1, "SYS", "系统管理员", ""}, {1, "SYS", "管理员", ""});
        // Only uName (index 2) is flagged as changed. AppUser rows are found by key plus changed
        // fields, so the stale password '' in the old values is not compared.
        users.changes.first().changed = {false, false, true, false};
        ApplyResult result = a.apply(users);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        // ... but a name changed meanwhile does
        b.execute(QStringLiteral("update AppUser set uName = '别人' where uCode = 'SYS'"));
        // The old values now carry a's own earlier name, but b has since written '别人'. Because
        // uName is both changed and compared, no row matches.
        users.changes.first().oldValues = {1, "SYS", "管理员", ""};
        users.changes.first().newValues = {1, "SYS", "我", ""};
        result = a.apply(users);
        QVERIFY(!result.results.first().ok);
        QCOMPARE(result.results.first().error, QStringLiteral("Record not found or changed by another user"));

        // Rs_JC: found by the old values of its identifying columns
        const OpenResult jc = a.open(QStringLiteral("pRs_JC"), QStringLiteral("select ID, F_empID, F_code, F_name, F_dept, F_Xm, F_Lx, F_PZemp, F_CXdate, F_Memo1 from Rs_JC order by ID"));
        QVERIFY(!jc.rows.isEmpty());
        const QVariantList row = jc.rows.first();
        ApplyRequest jcRequest;
        jcRequest.provider = QStringLiteral("pRs_JC");
        jcRequest.sql = QStringLiteral("select ID, F_empID, F_code, F_name, F_dept, F_Xm, F_Lx, F_PZemp, F_CXdate, F_Memo1 from Rs_JC");
        jcRequest.fields = QStringList{"ID", "F_empID", "F_code", "F_name", "F_dept", "F_Xm", "F_Lx", "F_PZemp", "F_CXdate", "F_Memo1"};
        QVariantList changed = row;
        // Index 9 is F_Memo1; nothing else in the row is edited.
        changed[9] = QStringLiteral("新的原因");
        // a department or memo changed by another clerk does not matter...
        b.execute(QStringLiteral("update Rs_JC set F_dept = '别处', F_Memo1 = 'x' where ID = %1").arg(row.first().toInt()));
        jcRequest.changes = {update(row, changed)};
        QVERIFY(a.apply(jcRequest).results.first().ok);
        // ... the item does
        b.execute(QStringLiteral("update Rs_JC set F_Xm = '别的项目' where ID = %1").arg(row.first().toInt()));
        QVariantList later = changed;
        later[9] = QStringLiteral("再改");
        jcRequest.changes = {update(changed, later)};
        QVERIFY(!a.apply(jcRequest).results.first().ok);

        // Gz_Month: rows found by table and employee
        const OpenResult month = a.open(QStringLiteral("pGz_Month"), QStringLiteral("select ZBID, YGID, HH, F01 from Gz_Month order by HH"));
        QVERIFY(!month.rows.isEmpty());
        // ZBID is both written and used to find the row. HH is written but not compared, matching
        // the ZBID and YGID where fields expected for pGz_Month.
        QCOMPARE(fieldNamed(month.fields, QStringLiteral("ZBID"))->flags, FieldDescription::Update | FieldDescription::Where);
        QCOMPARE(fieldNamed(month.fields, QStringLiteral("HH"))->flags, int(FieldDescription::Update));
        QVariantList m = month.rows.first();
        QVariantList m2 = m;
        m2[3] = 12345.5;
        ApplyRequest monthRequest;
        monthRequest.provider = QStringLiteral("pGz_Month");
        monthRequest.sql = QStringLiteral("select ZBID, YGID, HH, F01 from Gz_Month");
        monthRequest.fields = QStringList{"ZBID", "YGID", "HH", "F01"};
        monthRequest.changes = {update(m, m2)};
        QVERIFY(a.apply(monthRequest).results.first().ok);
        // The written row is read back by ZBID and YGID, the pair it was found by.
        QCOMPARE(a.scalar(QStringLiteral("select F01 from Gz_Month where ZBID = %1 and YGID = %2").arg(m[0].toLongLong()).arg(m[1].toInt())).toDouble(), 12345.5);
    }

    void logRowsAreFoundByTheirKeyColumns()
    {
        Client c(context);
        c.connect();
        // The two log rows differ only in RQ. A remove that compares all five key columns can
        // therefore take exactly one of them.
        c.execute(QStringLiteral("insert into AppLog(uName,cName,CZ,RQ,SJ) values ('张三','PC1','登录',#2026-12-01#,'08:00')"));
        c.execute(QStringLiteral("insert into AppLog(uName,cName,CZ,RQ,SJ) values ('张三','PC1','登录',#2026-12-02#,'08:00')"));
        const OpenResult log = c.open(QStringLiteral("pAppLog"));
        QCOMPARE(log.rows.size(), 2);
        // newest first
        QCOMPARE(log.rows.first().at(3), QVariant(QDate(2026, 12, 2)));
        ApplyRequest r;
        r.provider = QStringLiteral("pAppLog");
        for (const FieldDescription &f : log.fields)
            r.fields << f.name;
        // Removing the first row must delete the 2 December entry and leave the 1 December one.
        r.changes = {remove(log.rows.first())};
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from AppLog")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("select RQ from AppLog")), QVariant(QDate(2026, 12, 1)));
    }

    void nullOldValuesFindTheirRow()
    {
        Client c(context);
        c.connect();
        // ItemType starts as NULL, and the update's old value for it is a null QVariant.
        c.execute(QStringLiteral("insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values (7, Null)"));
        ApplyRequest r;
        r.provider = QStringLiteral("pTmp");
        r.sql = QStringLiteral("select * from Sys_GroupUnRight_HPLB");
        r.fields = QStringList{"UserGroupNo", "ItemType"};
        // Equality with NULL never holds in SQL. This change is therefore found only if a null old
        // value is matched some other way than by "=".
        r.changes = {update({7, QVariant()}, {7, QStringLiteral("3")})};
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select ItemType from Sys_GroupUnRight_HPLB where UserGroupNo = 7")).toString(), QStringLiteral("3"));
    }

    void maxErrorsDecideTheWholeSet_data()
    {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("stored");
        // With 0 the single failure rolls back the set, so none of the five good inserts remain.
        QTest::newRow("0: one failure rolls back everything") << 0 << false << 0;
        // With -1 all six changes are tried, and the five that succeed are kept although one
        // fails.
        QTest::newRow("-1: every change is tried") << -1 << true << 5;
    }
    void maxErrorsDecideTheWholeSet()
    {
        QFETCH(int, maxErrors);
        QFETCH(bool, applied);
        QFETCH(int, stored);
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pBm");
        r.maxErrors = maxErrors;
        r.fields = QStringList{"ID", "MC", "ParentCode", "ZT"};
        // IDs run 801, 802, 803, 804, 1, 806; ID 1 is the department that already exists.
        for (int i = 1; i <= 6; ++i) {
            // the fifth change repeats an existing department code
            const int id = i == 5 ? 1 : 800 + i;
            r.changes << insert({id, QStringLiteral("部门%1").arg(i), 1, false});
        }
        const ApplyResult result = c.apply(r);
        QCOMPARE(result.applied, applied);
        // Both data rows report exactly one error, and the failure sits at index 4, the fifth
        // change.
        QCOMPARE(result.errorCount, 1);
        QVERIFY(!result.results.at(4).ok);
        QVERIFY(!result.results.at(4).error.isEmpty());
        // ID 1 is not above 800, so the count sees only the five new IDs: 5 when they are kept, 0
        // when the set is rolled back.
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from BM where ID > 800")).toInt(), stored);
    }
};
LUMO_TEST(TestModuleApply)

class TestModuleApplyPostgres : public TestModuleApply {
    Q_OBJECT
public:
    // Engine type 1 runs every inherited test again, this time with initTestCase's PostgreSQL
    // branch.
    TestModuleApplyPostgres() : TestModuleApply(1) {}
};
LUMO_TEST(TestModuleApplyPostgres)
#include "tst_moduleapply.moc"
