/*
 * Checks what the PostgreSQL engine adds behind JetDatabase: result names and types, transactions,
 * row counts, failures raised as DbError, reconnection, and table listing. initTestCase builds the
 * account template both in a fresh PostgreSQL database and in an SQLite file, then puts the same
 * BM and YG rows into each. Result names are compared against the SQLite engine, while the other
 * checks read values, counts and exceptions from the PostgreSQL side alone. Later tests rely on YG
 * row 1 still reading O'Brien, so any test that changes it writes it back.
 */
#include "accountbuilder.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "pgcluster.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "tablelister.h"
#include "testrunner.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Collects the result column names in order, so two engines' results can be compared as plain
// lists.
QStringList namesOf(const QVector<ColumnInfo> &columns)
{
    QStringList names;
    for (const ColumnInfo &c : columns)
        names << c.name;
    return names;
}
}

// What the PostgreSQL engine adds to the shared interface: names and types as the schema has them, the account
// tables in a database, transactions, and failures as DbError.
class TestPostgresDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The unique database name is kept so that cleanupTestCase can drop it. It stays empty if
    // initTestCase stops before assigning it.
    QString name;
    // pg wraps the PostgreSQL database and lite wraps the SQLite file built from the same
    // template.
    std::unique_ptr<JetDatabase> pg;
    std::unique_ptr<JetDatabase> lite;

private Q_SLOTS:
    void initTestCase()
    {
        LUMO_REQUIRE_PG();
        name = PgCluster::uniqueName(QStringLiteral("engine"));
        pg = std::make_unique<JetDatabase>(PostgresDatabase::open(PgCluster::instance().createDatabase(name)));
        AccountBuilder::createTemplateIn(*pg);
        AccountBuilder::createTemplate(dir.filePath("t.mdb"));
        lite = std::make_unique<JetDatabase>(SqliteDatabase::open(dir.filePath("t.mdb")));
        // Both databases get identical rows, so a difference in names or values comes from the
        // engine and not from the data.
        for (JetDatabase *db : {pg.get(), lite.get()}) {
            db->execute("insert into BM(ID,MC,ParentCode,ZT) values (2,'销售部',1,False)");
            // The quote doubled in 'O''Brien' and the #...# date literal are written in the
            // dialect the engines accept.
            db->execute("insert into YG(ID,BH,XM,BMID,LZ,RZRQ,JBGZ,BZ) values (1,'0001','O''Brien',2,True,#2024-05-01#,3000.25,'备注')");
        }
    }

    void cleanupTestCase()
    {
        // The connection is closed before the drop, because PostgreSQL does not drop a database
        // that still has sessions open.
        pg.reset();
        if (PgCluster::instance().available() && !name.isEmpty())
            PgCluster::instance().dropDatabase(name);
    }

    void resultNamesAsOnTheEmbeddedEngine_data()
    {
        QTest::addColumn<QString>("sql");
        // The rows cover stars, names written in other cases, aliases, aggregates, computed
        // columns, bracketed names and stars from two joined tables.
        QTest::newRow("star") << "select * from YG";
        QTest::newRow("names as written") << "select xm, Y.BmId, y.RZRQ from yg Y";
        QTest::newRow("aliases") << "select Y.XM as YG_Name, B.MC as aBMMC, B.mc as 部门 from YG Y left join BM B on Y.BMID = B.ID";
        QTest::newRow("aggregates") << "select max(ID)+1, count(*) from YG";
        QTest::newRow("computed") << "select iif(LZ,1,0) as aLZ, ID*2, XM & BH as Expr from YG";
        QTest::newRow("bracketed") << "select [XM] as [aName], [BH] from [YG]";
        QTest::newRow("joined stars") << "select Y.*, B.* from YG Y, BM B where Y.BMID = B.ID";
    }
    void resultNamesAsOnTheEmbeddedEngine()
    {
        QFETCH(QString, sql);
        // SQLite's names are the reference. Both running the query and only describing it on
        // PostgreSQL must yield the same list.
        const QStringList expected = namesOf(lite->query(sql)->columns());
        QCOMPARE(namesOf(pg->query(sql)->columns()), expected);
        QCOMPARE(namesOf(pg->describe(sql)), expected);
    }

    void describeNamesTheOrigins()
    {
        // The four columns are a plain column, an alias, a literal and a date.
        const QVector<ColumnInfo> c = pg->describe("select Y.XM, B.MC as aBMMC, 1 as x, Y.RZRQ from YG Y left join BM B on Y.BMID = B.ID");
        QCOMPARE(c.size(), 4);
        // describe reports the table and column a value comes from in the schema's spelling, and
        // for an alias still the original column (MC for aBMMC).
        QCOMPARE(c[0].table, QStringLiteral("YG"));
        QCOMPARE(c[0].origin, QStringLiteral("XM"));
        QCOMPARE(c[0].type, FieldType::Text);
        QCOMPARE(c[0].size, 20);
        QCOMPARE(c[1].table, QStringLiteral("BM"));
        QCOMPARE(c[1].origin, QStringLiteral("MC"));
        // A literal has no table, and its type is Integer.
        QVERIFY(c[2].table.isEmpty());
        QCOMPARE(c[2].type, FieldType::Integer);
        QCOMPARE(c[3].type, FieldType::Date);
    }

    void valuesKeepTheirTypes()
    {
        QByteArray bytes;
        // All 256 byte values, including 0, must survive the round trip through a literal.
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        pg->execute("update YG set YGIMAGE = " + SqlText::literal(bytes) + " where ID = 1");
        auto blob = pg->query("select YGIMAGE from YG where ID = 1");
        QVERIFY(blob->next());
        QCOMPARE(blob->value(0), QVariant(bytes));

        // One row is read back with each kind of value: integer, text, boolean, date, double,
        // Chinese text, a null date, now(), date() and a division.
        auto row = pg->query("select ID, XM, LZ, RZRQ, JBGZ, BZ, ZZRQ, now() as t, date() as d, 7/2 as half from YG where ID = 1");
        QVERIFY(row->next());
        QCOMPARE(row->value(0), QVariant(1));
        QCOMPARE(row->value(1), QVariant(QStringLiteral("O'Brien")));
        QCOMPARE(row->value(2), QVariant(true));
        QCOMPARE(row->value(3), QVariant(QDate(2024, 5, 1)));
        QCOMPARE(row->value(4), QVariant(3000.25));
        QCOMPARE(row->value(5), QVariant(QStringLiteral("备注")));
        QVERIFY(row->value(6).isNull());
        QCOMPARE(row->value(7).typeId(), QMetaType::QDateTime);
        // now() must be a QDateTime within a minute of the test machine's clock.
        QVERIFY(qAbs(row->value(7).toDateTime().secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(row->value(8), QVariant(QDate::currentDate()));
        // 7/2 must give 3.5, so the division is not integer division, which on PostgreSQL alone
        // would give 3.
        QCOMPARE(row->value(9).toDouble(), 3.5);
        QVERIFY(!row->next());
    }

    void textWiderThanItsColumnIsRefused()
    {
        // XM is 20 wide, so 21 Latin letters raise DbError. Twenty CJK characters are accepted,
        // which shows the width is counted in characters, not bytes.
        QVERIFY_THROWS_EXCEPTION(DbError, pg->execute("update YG set XM = '" + QString(21, QLatin1Char('x')) + "' where ID = 1"));
        QCOMPARE(pg->execute("update YG set XM = '" + QString(20, QChar(0x4E00)) + "' where ID = 1"), 1);
        // Puts back the name that lostConnectionIsMadeAgain expects.
        pg->execute("update YG set XM = 'O''Brien' where ID = 1");
    }

    void transactionsAndSavepoints()
    {
        Database &e = pg->engine();
        QVERIFY(!e.inTransaction());
        {
            Transaction t(e);
            QVERIFY(e.inTransaction());
            pg->execute("insert into BM(ID,MC,ParentCode) values (50,'甲',1)");
            // The duplicate insert of ID 50 fails inside the transaction. PostgreSQL then rejects
            // every further statement until the transaction is rolled back to the savepoint, so ID
            // 51 can be inserted only because of ROLLBACK TO.
            e.execute("SAVEPOINT change");
            QVERIFY_THROWS_EXCEPTION(DbError, pg->execute("insert into BM(ID,MC,ParentCode) values (50,'乙',1)"));
            e.execute("ROLLBACK TO change");
            e.execute("RELEASE change");
            pg->execute("insert into BM(ID,MC,ParentCode) values (51,'丙',1)");
            // After the commit, IDs 50 and 51 are kept.
            t.commit();
        }
        QVERIFY(!e.inTransaction());
        {
            Transaction t(e);
            pg->execute("delete from BM where ID >= 50");
        } // rolled back
        auto c = pg->query("select count(*) from BM where ID in (50, 51)");
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toInt(), 2);
        // Two statements in one call return the sum of their row counts: 1 for ID 50 plus 2 for
        // IDs 50 and 51.
        QCOMPARE(pg->execute("update BM set ZT = True where ID = 50; update BM set ZT = True where ID >= 50"), 3);
        pg->execute("delete from BM where ID >= 50");
    }

    void failuresCarryTheEnginesMessage()
    {
        try {
            pg->query("select NoSuchColumn from YG");
            QFAIL("no error");
        } catch (const DbError &e) {
            // PostgreSQL folds unquoted names to lower case, so the engine's own message names
            // nosuchcolumn.
            QVERIFY2(e.message().contains(QStringLiteral("nosuchcolumn")), qPrintable(e.message()));
        }
        // the connection goes on after a failure
        QCOMPARE(pg->query("select count(*) from YG")->columns().size(), 1);
        PostgresParams nowhere = PgCluster::instance().server().withDatabase(QStringLiteral("no_such_database_here"));
        // Opening a database that does not exist raises DbError instead of returning a connection.
        QVERIFY_THROWS_EXCEPTION(DbError, PostgresDatabase::open(nowhere));
    }

    void lostConnectionIsMadeAgain()
    {
        auto other = PostgresDatabase::open(PgCluster::instance().server().withDatabase(name));
        // pg's own backend process id is taken so that a second connection can end that session.
        auto pid = pg->engine().query("select pg_backend_pid()");
        QVERIFY(pid->next());
        other->execute("select pg_terminate_backend(" + pid->value(0).toString() + ")");
        // the statement that meets the closed connection fails; the next one gets a new connection
        try {
            // The first statement after the kill may or may not fail, so any DbError is swallowed;
            // only the next query must succeed.
            pg->query("select 1");
        } catch (const DbError &) {
        }
        auto c = pg->query("select XM from YG where ID = 1");
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toString(), QStringLiteral("O'Brien"));
    }

    void tablesInCreationOrderAndSchemaSpelling()
    {
        const QStringList tables = pg->engine().tables();
        // Both engines list the same tables with the same spelling and in the same order.
        QCOMPARE(tables, lite->engine().tables());
        pg->engine().execute("CREATE VIEW vi_people AS SELECT * FROM yg");
        pg->engine().execute("CREATE TABLE rpt_x (a integer)");
        // tables() leaves views out and tables(true) includes them. TableLister leaves out rpt_x
        // but still starts with the same first table.
        QVERIFY(!pg->engine().tables().contains(QStringLiteral("vi_people")));
        QVERIFY(pg->engine().tables(true).contains(QStringLiteral("vi_people")));
        QVERIFY(!TableLister::listTables(pg->engine()).contains(QStringLiteral("rpt_x")));
        QCOMPARE(TableLister::listTables(pg->engine()).first(), tables.first());
        pg->engine().execute("DROP VIEW vi_people; DROP TABLE rpt_x");
        QVERIFY(PostgresDatabase::databases(PgCluster::instance().server()).contains(name));
        // a database with tables is never filled again
        QVERIFY_THROWS_EXCEPTION(DbError, AccountBuilder::createTemplateIn(*pg));
    }
};
LUMO_TEST(TestPostgresDatabase)
#include "tst_postgresdatabase.moc"
