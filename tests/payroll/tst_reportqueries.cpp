/*
 * Runs the SQL of the statistics chart, the reminder list and the department summary on the demo
 * account set, on SQLite and, when a PostgreSQL cluster is available, on a database with a unique
 * name. initTestCase builds the demo in a temporary file and in that database. prepare then adds
 * edge cases: an employee outside any department, an empty married tick, a lunar birthday, and two
 * month tables on either side of a year end. Each test opens a fresh connection with open and
 * reads results through scalar, scalarText and rows. cleanupTestCase drops the PostgreSQL database
 * only if one was created.
 */
#include "accountbuilder.h"
#include "jetdatabase.h"
#include "lunarcalendar.h"
#include "pgcluster.h"
#include "sqlitedatabase.h"
#include "testrunner.h"
#include "tfrmrpt_bmhztz.h"
#include "tfrmrptmodal_tu_rs.h"
#include "tfrmrptrstx.h"
#include "tgziteminfors.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The reports' SQL on each engine over the demo account set: statistics that total the staff, reminder counts
// that equal their lists (lunar birthdays included), and the summaries' period across a year's end.
class TestReportQueries : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Stays empty when no cluster is available, which tells cleanupTestCase there is nothing to
    // drop.
    QString pgDatabase;

    // Opens a new connection on every call, to the test's PostgreSQL database or to the SQLite
    // file built in initTestCase.
    std::unique_ptr<JetDatabase> open(const QString &engine)
    {
        if (engine == u"postgres"_s)
            return std::make_unique<JetDatabase>(
                PostgresDatabase::open(PgCluster::instance().server().withDatabase(pgDatabase)));
        return std::make_unique<JetDatabase>(SqliteDatabase::open(dir.filePath(u"reports.mdb"_s)));
    }
    // Returns -1 when the query yields no row. scalarText returns an empty string in the same
    // case.
    static qint64 scalar(JetDatabase &db, const QString &sql)
    {
        auto c = db.query(sql);
        return c->next() ? c->value(0).toLongLong() : -1;
    }
    static QString scalarText(JetDatabase &db, const QString &sql)
    {
        auto c = db.query(sql);
        return c->next() ? c->value(0).toString() : QString();
    }
    // Counts rows by stepping through the cursor, independent of any count(*) in the SQL.
    static qint64 rows(JetDatabase &db, const QString &sql)
    {
        auto c = db.query(sql);
        qint64 n = 0;
        while (c->next())
            ++n;
        return n;
    }
    // Both rows are always added. The PostgreSQL rows are guarded inside each test.
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << u"sqlite"_s;
        QTest::newRow("postgres") << u"postgres"_s;
    }
    static void prepare(JetDatabase &db)
    {
        // one employee outside any department, one with a lunar birthday and an empty married tick
        db.execute(u"update YG set BMID = 999, CB = null where ID = 2"_s);
        db.execute(u"update YG set NLSR = True, CSRQ = #2023-03-27# where ID = 3"_s);
        // Table 801 lies before the year end and 802 after it, each with one row for employee 1,
        // for the period test.
        db.execute(u"insert into Gz_MonthZb(ID, F_Year, F_Month, F_TableName) values(801, 2023, 11, '11月')"_s);
        db.execute(u"insert into Gz_MonthZb(ID, F_Year, F_Month, F_TableName) values(802, 2024, 2, '2月')"_s);
        db.execute(u"insert into Gz_Month(ZBID, YGID, F01) values(801, 1, 100)"_s);
        db.execute(u"insert into Gz_Month(ZBID, YGID, F01) values(802, 1, 200)"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        {
            // The inner scope closes the SQLite connection before the tests reopen the same file.
            JetDatabase demo(SqliteDatabase::open(dir.filePath(u"reports.mdb"_s), SqliteDatabase::Mode::Create));
            AccountBuilder::createDemoIn(demo, QDate(2024, 3, 15));
            prepare(demo);
        }
        if (PgCluster::instance().available()) {
            pgDatabase = PgCluster::uniqueName(u"report_queries"_s);
            JetDatabase demo(PostgresDatabase::open(PgCluster::instance().createDatabase(pgDatabase)));
            AccountBuilder::createDemoIn(demo, QDate(2024, 3, 15));
            prepare(demo);
        }
    }
    void cleanupTestCase()
    {
        if (!pgDatabase.isEmpty())
            PgCluster::instance().dropDatabase(pgDatabase);
    }

    void statisticsTotalTheStaff_data() { engines(); }
    void statisticsTotalTheStaff()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        // For every dimension the group counts must add up to the whole staff, so no employee is
        // dropped or counted twice.
        const qint64 staff = scalar(*db, u"select count(*) from YG"_s);
        for (const QString &choice : TFrmRptModal_Tu_Rs::choices()) {
            const QString name = TFrmRptModal_Tu_Rs::dimensionNameOf(choice);
            auto c = db->query(TFrmRptModal_Tu_Rs::queryOf(name, u"员工信息分析图表"_s));
            qint64 total = 0;
            QStringList groups;
            while (c->next()) {
                groups << c->value(0).toString();
                total += c->value(1).toLongLong();
            }
            QVERIFY2(total == staff, qPrintable(choice));
            // Employee 2's department id matches no department, so the department grouping needs a
            // 无部门 group.
            if (choice == u"部门"_s)
                QVERIFY(groups.contains(u"无部门"_s));
            // At most two groups, one of them 未婚, means employee 3's null married tick falls into
            // 未婚 instead of forming a third group.
            if (choice == u"婚否"_s)
                QVERIFY(groups.size() <= 2 && groups.contains(u"未婚"_s));
        }
    }

    // Every entry counts the rows it lists, on the day 李四's lunar birthday (闰二月初六) falls in 2024.
    void reminderCountsEqualLists_data() { engines(); }
    void reminderCountsEqualLists()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        const QDate day(2024, 3, 15);
        // Precondition: the test day must be employee 3's lunar birthday, otherwise the birthday
        // check below would prove nothing.
        QVERIFY(LunarCalendar::isBirthday(LunarCalendar::fromCivil(QDate(2023, 3, 27)), day));
        for (int e = 0; e < TFrmRptRsTx::entries().size(); ++e) {
            const QString condition = TFrmRptRsTx::conditionFor(e, day, {3});
            const qint64 counted = scalar(*db, TFrmRptRsTx::countSql(condition));
            // The count SQL and the list SQL share one condition, so each entry's number must
            // equal the rows it lists.
            QVERIFY2(counted == rows(*db, TFrmRptRsTx::listSql(condition)),
                     qPrintable(TFrmRptRsTx::entries()[e].caption));
            if (TFrmRptRsTx::entries()[e].field == u"CSRQ"_s)
                QVERIFY(rows(*db, TFrmRptRsTx::listSql(condition).replace(u" order by XM "_s, u" and Y.ID = 3"_s))
                        == 1);
        }
    }

    // November to February: both months, one summary row for the employee's department.
    void summaryPeriodAcrossTheYearEnd_data() { engines(); }
    void summaryPeriodAcrossTheYearEnd()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        TGzItemInfors::instance().Clear();
        TFrmRpt_bmhztz window(TFrmRpt_bmhztz::Mode::Employee);
        window.setPeriod(2023, 11, 2024, 2);
        // The ID filter inserted before " Group by" limits the summary to tables 801 and 802.
        // November to February must give one row, with 1 in the first column and employee 1's name
        // in the third.
        auto c = db->query(window.summarySql().replace(u" Group by"_s, u" and A.ID in (801, 802) Group by"_s));
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toLongLong(), 1);
        QCOMPARE(c->value(2).toString(), scalarText(*db, u"select XM from YG where ID = 1"_s));
        QVERIFY(!c->next());
        // A December to January period contains neither table, so the same query must return no
        // row.
        window.setPeriod(2023, 12, 2024, 1);
        QCOMPARE(rows(*db, window.summarySql().replace(u" Group by"_s, u" and A.ID in (801, 802) Group by"_s)), 0);
    }
};

LUMO_TEST(TestReportQueries)
#include "tst_reportqueries.moc"
