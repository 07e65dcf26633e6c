/*
 * Checks how SQLite and PostgreSQL handle statements that must not run to the end.
 * TestStatementStop runs on SQLite by default, and TestStatementStopPostgres runs the same slots
 * with the PostgreSQL dialect. On PostgreSQL, initTestCase creates a uniquely named database,
 * open() connects to it, and cleanupTestCase drops it. On SQLite, each open() gives a new
 * connection through openMemory. The tests check three things: text holding U+0000 is refused by
 * execute, query and describe; a StatementStop ends a statement running on a worker thread; and
 * connections not opened under the stop keep working.
 */
#include "dberror.h"
#include "pgcluster.h"
#include "sqlitedatabase.h"
#include "statementstop.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

// What every engine does with statements it must not run to the end: text with U+0000 is refused at once, and a
// stop from another thread ends the statement a connection thread runs. Run once per engine.
class TestStatementStop : public QObject {
    Q_OBJECT

public:
    // SQLite is the default, so the base class that LUMO_TEST registers runs on SQLite.
    explicit TestStatementStop(SqlDialect engine = SqlDialect::SQLite) : m_engine(engine) {}

private:
    SqlDialect m_engine;
    QString m_name; // PostgreSQL: the test's database

    bool onPostgres() const { return m_engine == SqlDialect::PostgreSQL; }

    // On PostgreSQL this connects to the database named by m_name, so initTestCase must have
    // created it first.
    std::unique_ptr<Database> open()
    {
        if (onPostgres())
            return PostgresDatabase::open(PgCluster::instance().server().withDatabase(m_name));
        return SqliteDatabase::openMemory();
    }

    // A statement that runs for minutes unless stopped.
    QString endless() const
    {
        // The SQLite query counts a recursive sequence of up to 10000000000 rows, which lasts far
        // longer than any wait in these tests. PostgreSQL simply sleeps for 120 s.
        return onPostgres() ? QStringLiteral("select pg_sleep(120)")
                            : QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 10000000000) "
                                             "select count(*) from r");
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (onPostgres()) {
            LUMO_REQUIRE_PG();
            m_name = PgCluster::uniqueName(QStringLiteral("stop"));
            PgCluster::instance().createDatabase(m_name);
        }
    }

    void cleanupTestCase()
    {
        // m_name is still empty if initTestCase never got to create the database, and then there
        // is nothing to drop.
        if (onPostgres() && PgCluster::instance().available() && !m_name.isEmpty())
            PgCluster::instance().dropDatabase(m_name);
    }

    void textWithNulIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // Cutting each row's text at the NUL would leave something different: valid SQL ("select
        // 1"), empty text, an open literal ("select 'a"), or only the first of two statements. A
        // refusal must therefore come from the NUL itself, whatever its position.
        const QChar nul(0);
        QTest::newRow("at the end") << QStringLiteral("select 1") + nul;
        QTest::newRow("at the start") << nul + QStringLiteral("select 1");
        QTest::newRow("inside a literal") << QStringLiteral("select 'a") + nul + QStringLiteral("b'");
        QTest::newRow("before a second statement") << QStringLiteral("select 1") + nul + QStringLiteral("; select 2");
    }
    void textWithNulIsRefused()
    {
        QFETCH(QString, sql);
        auto db = open();
        QElapsedTimer timer;
        timer.start();
        // op 0, 1 and 2 pass the same text to execute, query and describe. Each must throw a
        // DbError whose message names U+0000, so reaching QFAIL means the call returned normally.
        for (int op = 0; op < 3; ++op) {
            try {
                if (op == 0)
                    db->execute(sql);
                else if (op == 1)
                    db->query(sql);
                else
                    db->describe(sql);
                QFAIL(qPrintable(QStringLiteral("operation %1 ran text with U+0000").arg(op)));
            } catch (const DbError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("U+0000")), qPrintable(e.message()));
            }
        }
        // All three refusals must fit in 2 s together, so none of them may wait on the engine
        // before giving up.
        QVERIFY(timer.elapsed() < 2000);
        // and the connection goes on
        auto c = db->query(QStringLiteral("select 7"));
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toInt(), 7);
    }

    void aStopEndsTheRunningStatement()
    {
        StatementStop stop;
        QSemaphore opened;
        QString failure;
        bool ended = false;
        // The worker attaches the stop before it opens its connection, which ties that connection
        // to stop.stop(). It detaches only after the statement has ended.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            stop.attach();
            auto db = open();
            // Released only once the connection exists, so the main thread never stops before
            // there is anything to stop.
            opened.release();
            try {
                db->query(endless());
                // This text contains neither "interrupt" nor "cancel", so a statement that
                // returned normally fails the last check.
                failure = QStringLiteral("ran to its end");
            } catch (const DbError &e) {
                failure = e.message();
            }
            ended = true;
            stop.detach();
        }));
        worker->start();
        QVERIFY(opened.tryAcquire(1, 30000));
        // The 300 ms wait lets the worker get into the endless statement, so the stop reaches a
        // statement already under way.
        QTest::qWait(300); // the statement under way
        QElapsedTimer timer;
        timer.start();
        stop.stop();
        QVERIFY2(worker->wait(10000), "the statement went on after the stop");
        QVERIFY(ended);
        // Measured from stop() onward: the statement must end within 3 s of the stop, not merely
        // before the 10 s wait runs out.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        // Either word is accepted, so one check serves both engines.
        QVERIFY2(failure.contains(QStringLiteral("interrupt")) || failure.contains(QStringLiteral("cancel")), qPrintable(failure));
    }

    void databasesOfOtherThreadsGoOn()
    {
        StatementStop stop;
        auto mine = open(); // opened before anything attached: answers to no stop
        std::unique_ptr<Database> theirs;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            stop.attach();
            // theirs is opened while the stop is attached on the worker thread, and it outlives
            // that thread.
            theirs = open();
            stop.detach();
        }));
        worker->start();
        QVERIFY(worker->wait(30000));
        // The stop comes only after the worker has detached and finished. mine was never tied to
        // the stop and must still answer.
        stop.stop();
        auto c = mine->query(QStringLiteral("select 3"));
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toInt(), 3);
        if (onPostgres())
            return; // a stopped PostgreSQL connection only loses the statement running then
        // a stopped SQLite connection gives up every statement that takes time
        QVERIFY_THROWS_EXCEPTION(DbError, theirs->query(endless()));
    }
};
LUMO_TEST(TestStatementStop)

class TestStatementStopPostgres : public TestStatementStop {
    Q_OBJECT
public:
    // Runs every slot of the base class again, against PostgreSQL.
    TestStatementStopPostgres() : TestStatementStop(SqlDialect::PostgreSQL) {}
};
LUMO_TEST(TestStatementStopPostgres)
#include "tst_statementstop.moc"
