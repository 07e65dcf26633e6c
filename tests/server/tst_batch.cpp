/*
 * Sends batches and long transactions through the module client and checks both the results it
 * returns and what other readers of the account database see. The suite runs twice: TestBatch
 * passes type 0 to ModuleAccount and TestBatchPostgres passes type 1, and initTestCase builds a
 * template only for the PostgreSQL run. Before every test, init resets the account set, stores
 * counter T202612 at 5 and clears the log, so each test starts from the same rows and sees only
 * its own log lines. A batch applies every step or none. On failure its step list is empty, and
 * failure holds the zero-based step, the kind of step, the change index and a message. A long
 * transaction runs Begin, then any number of Chunk calls, then Commit or Rollback, and it is
 * rolled back when its connection ends or stays idle too long.
 */
#include "batchprotocol.h"
#include "moduleaccount.h"
#include "moduleclient.h"
#include "testrunner.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace ModuleTest;

namespace {
// A bill-number value that does not fit 32 bits.
constexpr qint64 BigKey = 20261213000123;
// init stores this counter with MaxNo 5, and the counter steps and the concurrent reader check
// their numbers against that start.
const QString Counter = QStringLiteral("T202612");
using Action = TransactionRequest::Action;

// Values of each change follow the field order ID, MC, ParentCode, ZT, so values.value(1) is the
// name and value(3) the ZT flag.
ApplyRequest departments(const QVector<Change> &changes)
{
    ApplyRequest r;
    r.provider = QStringLiteral("pBm");
    r.fields = QStringList{"ID", "MC", "ParentCode", "ZT"};
    r.changes = changes;
    return r;
}

// The same as a statement.
BatchStep insertDepartment(int id, const QString &name)
{
    // Always writes ParentCode 1, which is why the log later shows "values (2029, 'c2', 1)".
    return BatchStep::execute(QStringLiteral("insert into BM (ID, MC, ParentCode) values (%1, '%2', 1)").arg(id).arg(name));
}

BatchStep newDepartment(int id, const QString &name = QStringLiteral("新部门"))
{
    // The new department gets parent 1 and ZT false.
    return BatchStep::apply(departments({insert({id, name, 1, false})}));
}

// A salary table's header and one of its lines, keyed by a bill-number value.
BatchStep salaryHeader(qint64 id)
{
    ApplyRequest r;
    r.provider = QStringLiteral("pGz_Monthzb");
    r.sql = QStringLiteral("select ID, DJBH, F_Year, F_Month from Gz_MonthZb");
    r.fields = QStringList{"ID", "DJBH", "F_Year", "F_Month"};
    // The bill number takes the id modulo 10^9, so for BigKey it is "GZ213000123" while the ID
    // column keeps the full 64-bit value.
    r.changes = {insert({id, QStringLiteral("GZ%1").arg(id % 1000000000), 2026, 12})};
    return BatchStep::apply(r);
}

BatchStep salaryLine(qint64 table, int employee)
{
    ApplyRequest r;
    r.provider = QStringLiteral("pGz_Month");
    r.sql = QStringLiteral("select ZBID, YGID, HH from Gz_Month");
    r.fields = QStringList{"ZBID", "YGID", "HH"};
    r.changes = {insert({table, employee, 1})};
    return BatchStep::apply(r);
}

QString errorOf(const QCborMap &answer)
{
    // Empty when the answer reports success; otherwise the server's error text.
    return answer.value(Protocol::Key::Ok).toBool() ? QString() : answer.value(Protocol::Key::Error).toString();
}

BatchResult resultOf(const QCborMap &answer)
{
    // A failed answer is still decoded, but the server's reason is printed first so that a failing
    // applied check shows why.
    if (!answer.value(Protocol::Key::Ok).toBool())
        qWarning("server error: %s", qPrintable(errorOf(answer)));
    return BatchResult::fromCbor(answer);
}
}

Q_DECLARE_METATYPE(BatchStep)
Q_DECLARE_METATYPE(BatchStep::Kind)

// Batches and long transactions through the data module, on a file account set and on one on a database server.
class TestBatch : public QObject, protected ModuleAccount {
    Q_OBJECT

public:
    explicit TestBatch(int type = 0) : ModuleAccount(type, QStringLiteral("batch")) {}

private:
    // A value as the account database holds it for everyone else, read past the server (and its log).
    QVariant seen(const QString &sql)
    {
        // Reads through the account database directly rather than through a client, so a long
        // transaction's uncommitted rows do not show here.
        const auto db = accountDatabase();
        auto cursor = db->query(sql);
        return cursor->next() ? cursor->value(0) : QVariant();
    }

    // Rows the five-step batch of failedStepLeavesNothing writes before its last step; zero after a rollback.
    int traces()
    {
        // Adds four counts, one for each row the first four steps of failedStepLeavesNothing
        // create. A fully applied prefix gives 4, and only a complete rollback gives 0.
        return seen(QStringLiteral("select (select count(*) from BM where ID = 801) + (select count(*) from BM where MC = '改名')"
                                   " + (select count(*) from MaxBillNo where TableName = 'N202612')"
                                   " + (select count(*) from Gz_MonthZb where ID = %1)").arg(BigKey)).toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The file account set needs no template; the PostgreSQL run builds one once for all its
        // tests.
        if (!onPostgres())
            return;
        LUMO_REQUIRE_PG();
        buildTemplate();
    }

    void cleanupTestCase() { dropDatabases(); }

    void init()
    {
        // The counter is stored through a separate client after the reset, and the log is cleared
        // last so that this insert never appears in a test's log checks.
        reset();
        Client setup(context);
        setup.connect();
        setup.execute(QStringLiteral("insert into MaxBillNo (TableName, MaxNo) values ('%1', 5)").arg(Counter));
        log.clear();
    }

    void batchCommitsEveryStep()
    {
        Client c(context);
        c.connect();
        // the change set comes after a statement that renamed the department: its refreshed row shows the new name
        ApplyRequest zt = departments({update({3, QStringLiteral("旧名"), 1, false}, {3, QStringLiteral("旧名"), 1, true})});
        zt.changes.first().changed = {false, false, false, true};
        // Step 3 moves T202612 from the expected 5 to 6. Step 4 draws N202612 with no expected
        // value, and afterwards that counter reads 2. The last two steps store a header and a line
        // keyed by the 64-bit BigKey.
        const BatchResult result = c.batch({BatchStep::execute(QStringLiteral("update BM set MC = '财务科' where ID = 3"), 1),
                                            BatchStep::apply(zt),
                                            newDepartment(801, QStringLiteral("O'Brien组")),
                                            BatchStep::counter(Counter, 5),
                                            BatchStep::counter(QStringLiteral("N202612"), std::nullopt),
                                            salaryHeader(BigKey),
                                            salaryLine(BigKey, 1)});
        QVERIFY(result.applied);
        QCOMPARE(result.steps.size(), 7);
        QCOMPARE(result.steps.at(0).changed, 1);
        QCOMPARE(result.steps.at(1).changed, 1);
        QCOMPARE(result.steps.at(1).results.size(), 1);
        QCOMPARE(result.steps.at(1).results.first().values.value(1), QVariant(QStringLiteral("财务科")));
        QCOMPARE(result.steps.at(1).results.first().values.value(3).toBool(), true);
        QCOMPARE(result.steps.at(2).results.first().values.value(1), QVariant(QStringLiteral("O'Brien组")));
        QCOMPARE(result.steps.at(3).changed, 1);
        // The header's refreshed ID comes back as the full 64-bit key.
        QCOMPARE(result.steps.at(5).results.first().values.value(0).toLongLong(), BigKey);

        QCOMPARE(seen(QStringLiteral("select MC from BM where ID = 3")), QVariant(QStringLiteral("财务科")));
        QCOMPARE(seen(QStringLiteral("select MaxNo from MaxBillNo where TableName = '%1'").arg(Counter)).toInt(), 6);
        QCOMPARE(seen(QStringLiteral("select MaxNo from MaxBillNo where TableName = 'N202612'")).toInt(), 2);
        // the 64-bit key is stored and read back whole, on both engines
        const QVariant key = seen(QStringLiteral("select ZBID from Gz_Month where ZBID = %1").arg(BigKey));
        QCOMPARE(key.toLongLong(), BigKey);
        // every statement went through the watch and reached the log, the last one on top
        const QString lastStatement = QStringLiteral("insert into Gz_Month (ZBID,YGID,HH) values (%1,1,1)").arg(BigKey);
        // The log keeps the newest entry first, so the batch's last insert leads it.
        QVERIFY2(log.text().startsWith(lastStatement), qPrintable(log.text()));
        QVERIFY(log.text().contains(QStringLiteral("update BM set MC = '财务科' where ID = 3")));
        // A counter step is logged as an update conditioned on the value it expected, so it fails
        // if someone moved the counter in between.
        QVERIFY(log.text().contains(QStringLiteral("update MaxBillNo set MaxNo = 6 where TableName = 'T202612' and MaxNo = 5")));
    }

    // Four good steps, then a fifth that fails: nothing of the first four is left.
    void failedStepLeavesNothing_data()
    {
        QTest::addColumn<BatchStep>("step");
        QTest::addColumn<BatchStep::Kind>("kind");
        QTest::addColumn<int>("change");
        // change is the index of the failing change within a change set (0 for the clash on key 1,
        // 1 for the update of missing row 9999) and -1 when the failure is not tied to one change.
        QTest::addColumn<QString>("message"); // a part of it; empty: the engine's own words
        using K = BatchStep::Kind;
        QTest::newRow("change set: key taken") << newDepartment(1) << K::Apply << 0 << QString();
        QTest::newRow("change set: row gone meanwhile")
            << BatchStep::apply(departments({insert({802, QStringLiteral("新"), 1, false}),
                                             update({9999, QStringLiteral("已删"), 1, false}, {9999, QStringLiteral("x"), 1, false})}))
            << K::Apply << 1 << QStringLiteral("Record not found or changed by another user");
        ApplyRequest unknown = departments({insert({803, QStringLiteral("x"), 1, false})});
        unknown.fields[3] = QStringLiteral("Nope");
        QTest::newRow("change set: unknown field")
            << BatchStep::apply(unknown) << K::Apply << -1 << QStringLiteral("Field 'Nope' not found");
        QTest::newRow("statement: engine refuses")
            << BatchStep::execute(QStringLiteral("insert into NoSuchTable values (1)")) << K::Execute << -1 << QString();
        QTest::newRow("statement: command watch")
            << BatchStep::execute(QStringLiteral("update YG")) << K::Execute << -1 << QStringLiteral("Not Execute");
        // The second argument of execute is the row count the statement must change. Changing 0
        // rows or 3 rows both fail the step.
        QTest::newRow("statement: row count") << BatchStep::execute(QStringLiteral("update BM set MC = 'y' where ID = 99999"), 1)
                                              << K::Execute << -1 << QStringLiteral("expected 1 row, changed 0");
        QTest::newRow("statement: more rows than expected")
            << BatchStep::execute(QStringLiteral("update BM set ZT = ZT where ID < 4"), 1) << K::Execute << -1
            << QStringLiteral("expected 1 row, changed 3");
        // An expected value of 4 fails against the stored 5. Drawing with no expected value fails
        // because the counter row already exists.
        QTest::newRow("counter: moved since read")
            << BatchStep::counter(Counter, 4) << K::Counter << -1 << QStringLiteral("单号计数器T202612已被他人更新");
        QTest::newRow("counter: first drawn elsewhere")
            << BatchStep::counter(Counter, std::nullopt) << K::Counter << -1 << QStringLiteral("单号计数器T202612");
    }
    void failedStepLeavesNothing()
    {
        QFETCH(BatchStep, step);
        QFETCH(BatchStep::Kind, kind);
        QFETCH(int, change);
        QFETCH(QString, message);
        Client c(context);
        c.connect();
        // The step under test is the fifth, index 4. The four before it each leave one trace
        // counted by traces() if they are not rolled back.
        const BatchResult result = c.batch({newDepartment(801),
                                            BatchStep::execute(QStringLiteral("update BM set MC = '改名' where ID = 2"), 1),
                                            BatchStep::counter(QStringLiteral("N202612"), std::nullopt),
                                            salaryHeader(BigKey),
                                            step});
        QVERIFY(!result.applied);
        QVERIFY(result.steps.isEmpty());
        QCOMPARE(result.failure.step, 4);
        QCOMPARE(result.failure.kind, kind);
        QCOMPARE(result.failure.change, change);
        QVERIFY2(result.failure.message.contains(message) && !result.failure.message.isEmpty(),
                 qPrintable(result.failure.message));
        QCOMPARE(traces(), 0);
        QCOMPARE(seen(QStringLiteral("select MaxNo from MaxBillNo where TableName = '%1'").arg(Counter)).toInt(), 5);
        // one line says so; none of the statements that ran
        const QString text = log.text();
        // The log counts steps from one, so index 4 appears as "step 5 of 5", followed by the
        // kind's name.
        const QString line = QStringLiteral("Batch rolled back at step 5 of 5 (%1").arg(BatchStep::kindName(kind));
        QVERIFY2(text.startsWith(line), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("insert into BM")) && !text.contains(QStringLiteral("'改名'")), qPrintable(text));
        // the instance goes on
        QVERIFY(c.batch({newDepartment(801)}).applied);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID = 801")).toInt(), 1);
    }

    void requestsThatCannotRun()
    {
        Client c(context);
        // A batch sent before connecting to an account set is refused outright.
        QVERIFY(c.error(Protocol::Op::Batch, BatchRequest{{newDepartment(801)}}.toCbor()).contains(QStringLiteral("帐套未连接")));
        c.connect();
        // The third argument of execute names the provider, and a provider that is not exported
        // makes the whole request fail.
        const BatchStep unknown = BatchStep::execute(QStringLiteral("select 1"), -1, QStringLiteral("pNope"));
        QCOMPARE(c.error(Protocol::Op::Batch, BatchRequest{{unknown}}.toCbor()), QStringLiteral("Provider not exported: pNope"));
        // one transaction cannot span the system database and the account set
        const BatchStep system = BatchStep::execute(QStringLiteral("delete from Act_LUMOSys"), -1, QStringLiteral("pAccountTemp"));
        const QString mixed = c.error(Protocol::Op::Batch, BatchRequest{{newDepartment(801), system}}.toCbor());
        QVERIFY2(mixed.contains(QStringLiteral("one database")), qPrintable(mixed));
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID = 801")).toInt(), 0);
        // Chunk and Commit need a long transaction opened by Begin; an empty batch is accepted as
        // applied.
        QCOMPARE(errorOf(c.transaction(Action::Chunk, {newDepartment(801)})), QStringLiteral("No long transaction is open"));
        QCOMPARE(errorOf(c.transaction(Action::Commit)), QStringLiteral("No long transaction is open"));
        QVERIFY(c.batch({}).applied);
    }

    // Two clients send batches on one table at the same time while a third reads: every batch lands whole.
    void concurrentBatchesSerialise()
    {
        constexpr int Rounds = 15;
        std::atomic<bool> writing{true};
        std::atomic<int> halfStates{0};
        std::atomic<int> reads{0};
        // Each writer writes only its own slot, so the two threads never touch the same string.
        std::vector<QString> failures(2);
        std::thread reader([&] {
            Client r(context);
            r.call(QStringLiteral("ConnectAct"), {accountType, QString(), QStringLiteral("001"), QString(), QString()});
            // the counter moves with the departments inside every batch
            const QString sql = QStringLiteral("select (select MaxNo from MaxBillNo where TableName = '%1')"
                                               " - (select count(*) from BM where ID >= 1000)")
                                    .arg(Counter);
            while (writing) {
                if (r.scalar(sql).toInt() != 5)
                    ++halfStates;
                ++reads;
            }
        });
        std::vector<std::thread> writers;
        for (int w = 0; w < 2; ++w) {
            writers.emplace_back([&, w] {
                Client c(context);
                c.call(QStringLiteral("ConnectAct"), {accountType, QString(), QStringLiteral("001"), QString(), QString()});
                for (int i = 0; i < Rounds; ++i) {
                    const QString advance = QStringLiteral("update MaxBillNo set MaxNo = MaxNo + 1 where TableName = '%1'").arg(Counter);
                    // IDs are 1000–1014 for writer 0 and 1100–1114 for writer 1, so they never
                    // clash and all fall in the reader's ID >= 1000 range.
                    const BatchResult r = c.batch({newDepartment(1000 + w * 100 + i, QStringLiteral("客户端%1").arg(w)),
                                                   BatchStep::execute(advance, 1)});
                    if (!r.applied) {
                        failures[std::size_t(w)] = r.failure.message;
                        return;
                    }
                }
            });
        }
        for (std::thread &t : writers)
            t.join();
        // The reader is stopped only after both writers finish, so its reads overlap every batch.
        writing = false;
        reader.join();
        QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
        QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
        QCOMPARE(halfStates.load(), 0);
        QVERIFY(reads.load() > 0);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID >= 1000")).toInt(), 2 * Rounds);
        // 5 at the start plus 2 × 15 increments gives 35.
        QCOMPARE(seen(QStringLiteral("select MaxNo from MaxBillNo where TableName = '%1'").arg(Counter)).toInt(), 5 + 2 * Rounds);
    }

    void longTransactionSpansChunks()
    {
        Client c(context);
        c.connect();
        QVERIFY(resultOf(c.transaction(Action::Begin)).applied);
        // Only one long transaction may be open per connection, so a second Begin is refused.
        QVERIFY2(errorOf(c.transaction(Action::Begin)).contains(QStringLiteral("open already")), "one per connection");
        for (int chunk = 0; chunk < 3; ++chunk) {
            QVector<BatchStep> steps;
            // Three chunks of ten inserts give IDs 2000 to 2029.
            for (int i = 0; i < 10; ++i)
                steps << insertDepartment(2000 + chunk * 10 + i, QStringLiteral("c%1").arg(chunk));
            const BatchResult r = resultOf(c.transaction(Action::Chunk, steps));
            QVERIFY(r.applied);
            QCOMPARE(r.steps.size(), 10);
            QCOMPARE(r.steps.last().changed, 1);
        }
        // the client reads its own rows; others keep reading what was there before
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from BM where ID >= 2000")).toInt(), 30);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID >= 2000")).toInt(), 0);
        QCOMPARE(seen(QStringLiteral("select count(*) from YG")).toInt(), 60);
        QVERIFY(resultOf(c.transaction(Action::Commit)).applied);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID >= 2000")).toInt(), 30);
        // The commit writes one log line with the step count, and the last statement, ID 2029, is
        // in the log too.
        QVERIFY2(log.text().startsWith(QStringLiteral("Long transaction committed: 30 steps")), qPrintable(log.text()));
        QVERIFY(log.text().contains(QStringLiteral("values (2029, 'c2', 1)")));
        // a new one may begin once the last is over
        QVERIFY(resultOf(c.transaction(Action::Begin)).applied);
        QVERIFY(resultOf(c.transaction(Action::Rollback)).applied);
    }

    void refusedStepsOfALongTransaction_data()
    {
        // Passed to Begin as its third argument; true means refused steps are skipped and reported
        // instead of ending the transaction.
        QTest::addColumn<bool>("skip");
        QTest::newRow("skipped and reported") << true;
        QTest::newRow("the whole transaction rolled back") << false;
    }
    void refusedStepsOfALongTransaction()
    {
        QFETCH(bool, skip);
        Client c(context);
        c.connect();
        QVERIFY(resultOf(c.transaction(Action::Begin, {}, skip)).applied);
        QVERIFY(resultOf(c.transaction(Action::Chunk, {newDepartment(801)})).applied);
        // Steps 0 and 4 insert new departments. Step 1 clashes on key 1, and step 2 is a statement
        // without a where clause that the command watch refuses. Step 3 is a change set whose
        // first insert (803) works and whose second clashes on key 2.
        const QVector<BatchStep> chunk{
            insertDepartment(802, QStringLiteral("a")),
            insertDepartment(1, QStringLiteral("dup")),
            BatchStep::execute(QStringLiteral("update BM")),
            BatchStep::apply(departments({insert({803, QStringLiteral("b"), 1, false}), insert({2, QStringLiteral("dup"), 1, false})})),
            insertDepartment(804, QStringLiteral("c"))};
        const BatchResult r = resultOf(c.transaction(Action::Chunk, chunk));
        QCOMPARE(r.applied, skip);
        if (!skip) {
            // Without skipping, the chunk fails at zero-based step 1, shown as "step 2 of 5" in
            // the log. Later chunks and the commit are then refused, and even 801 from the earlier
            // chunk is gone.
            QCOMPARE(r.failure.step, 1);
            QVERIFY(!r.failure.message.isEmpty());
            QVERIFY2(log.text().startsWith(QStringLiteral("Long transaction rolled back: step 2 of 5 (execute)")),
                     qPrintable(log.text()));
            const QString over = errorOf(c.transaction(Action::Chunk, {newDepartment(805)}));
            QVERIFY2(over.startsWith(QStringLiteral("The long transaction was rolled back: step 2 of 5")), qPrintable(over));
            QVERIFY(!errorOf(c.transaction(Action::Commit)).isEmpty());
            QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID > 800 and ID < 900")).toInt(), 0);
            return;
        }
        QCOMPARE(r.steps.size(), 5);
        // With skipping, steps 1, 2 and 3 are reported, step 3 at change 1, while step 3's other
        // insert still changed a row. The commit keeps 801 through 804, and department 1 keeps its
        // name.
        QCOMPARE(r.skipped.size(), 3);
        QCOMPARE(r.skipped.at(0).step, 1);
        QCOMPARE(r.skipped.at(1).step, 2);
        QVERIFY(r.skipped.at(1).message.startsWith(QStringLiteral("Not Execute")));
        QCOMPARE(r.skipped.at(2).step, 3);
        QCOMPARE(r.skipped.at(2).change, 1);
        QCOMPARE(r.steps.at(3).changed, 1);
        QVERIFY(resultOf(c.transaction(Action::Commit)).applied);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID > 800 and ID < 900")).toInt(), 4);
        QCOMPARE(seen(QStringLiteral("select MC from BM where ID = 1")), QVariant(QStringLiteral("朗沐电子")));
    }

    void longTransactionEndsWithItsInstance()
    {
        {
            // The client is destroyed at the end of this block, which ends its connection while
            // the transaction is still open.
            Client c(context);
            c.connect();
            QVERIFY(resultOf(c.transaction(Action::Begin)).applied);
            const QVector<BatchStep> chunk{newDepartment(801), BatchStep::execute(QStringLiteral("delete from YG"))};
            QVERIFY(resultOf(c.transaction(Action::Chunk, chunk)).applied);
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 0);
        }
        // The YG delete and department 801 are both undone once the connection has ended.
        QCOMPARE(seen(QStringLiteral("select count(*) from YG")).toInt(), 60);
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID = 801")).toInt(), 0);
        QVERIFY2(log.text().startsWith(QStringLiteral("Long transaction rolled back: the connection ended")),
                 qPrintable(log.text()));
        // the write lock went with it
        Client next(context);
        next.connect();
        QCOMPARE(next.execute(QStringLiteral("update BM set MC = MC where ID = 1")), 1);
    }

    void idleLongTransactionIsRolledBack()
    {
        // The idle limit is 1000 ms. Each 600 ms pause stays under it, so a chunk after each pause
        // keeps the transaction open, and the rollback has to come within the 5 s the log check
        // waits.
        context.transactionIdleMs = 1000;
        Client c(context);
        c.connect();
        QVERIFY(resultOf(c.transaction(Action::Begin)).applied);
        QVERIFY(resultOf(c.transaction(Action::Chunk, {newDepartment(801)})).applied);
        // a request in time keeps it open
        QTest::qWait(600);
        QVERIFY(resultOf(c.transaction(Action::Chunk, {newDepartment(802)})).applied);
        QTest::qWait(600);
        QVERIFY(resultOf(c.transaction(Action::Chunk, {newDepartment(803)})).applied);
        QTRY_VERIFY_WITH_TIMEOUT(log.text().startsWith(QStringLiteral("Long transaction rolled back: no request for 1 s")), 5000);
        // other clients write again at once
        Client other(context);
        other.connect();
        QCOMPARE(other.execute(QStringLiteral("update BM set MC = MC where ID = 1")), 1);
        // After the idle rollback none of 801 to 803 remain, and the commit reports why the
        // transaction ended.
        QCOMPARE(seen(QStringLiteral("select count(*) from BM where ID > 800 and ID < 900")).toInt(), 0);
        const QString over = errorOf(c.transaction(Action::Commit));
        QVERIFY2(over.contains(QStringLiteral("rolled back: no request for 1 s")), qPrintable(over));
    }

    void writersWaitForALongTransaction()
    {
        // PostgreSQL locks rows rather than the whole database, so a writer is not held back
        // there.
        if (onPostgres())
            QSKIP("PostgreSQL locks rows, not the database");
        Client holder(context);
        holder.connect();
        QVERIFY(resultOf(holder.transaction(Action::Begin)).applied);
        Client other(context);
        other.connect();
        // readers go on; a writer waits the busy time-out and then says why
        QCOMPARE(other.scalar(QStringLiteral("select count(*) from BM")).toInt(), 18);
        const ExecuteRequest write{QStringLiteral("pTmp"), QStringLiteral("update BM set MC = MC where ID = 1")};
        const QString busy = other.error(Protocol::Op::Execute, write.toCbor());
        QVERIFY2(busy.startsWith(QStringLiteral("数据库正忙")), qPrintable(busy));
        QVERIFY(resultOf(holder.transaction(Action::Rollback)).applied);
        QCOMPARE(other.execute(QStringLiteral("update BM set MC = MC where ID = 1")), 1);
    }
};
LUMO_TEST(TestBatch)

class TestBatchPostgres : public TestBatch {
    Q_OBJECT
public:
    // Runs every TestBatch slot again with account type 1.
    TestBatchPostgres() : TestBatch(1) {}
};
LUMO_TEST(TestBatchPostgres)
#include "tst_batch.moc"
