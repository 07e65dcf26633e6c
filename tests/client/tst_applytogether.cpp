/*
 * Tests TData::applyTogether, which sends a salary header, its lines and optional batch steps to
 * the server as one batch. Each test gets its own ServerFixture and connected TData, and init
 * seeds the MaxBillNo counter at 1 for counter steps to compare against. Tests fill both datasets
 * through fillNewTable, apply them, and then check the rows stored on the server, the counter, the
 * datasets' change counts and update statuses, and what ScriptedUiService recorded. The failure
 * cases also correct the data and send it again, so a failed batch must leave every change
 * pending.
 */
#include "batchprotocol.h"
#include "billnumber.h"
#include "clientbatch.h"
#include "clientdataset.h"
#include "dataseterror.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "tdata.h"
#include "testrunner.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A salary table keyed by a bill-number value, as a bill's header and its lines.
constexpr qint64 TableId = 20261213000123;
// The counter row's name: prefix GZ followed by year and month, as bill numbers name their
// counters.
const QString Counter = u"GZ202612"_s;
}

// Lets BatchStep travel in QTest data columns.
Q_DECLARE_METATYPE(BatchStep)

// A header and its lines saved together through the data module: all or nothing, and no pending change lost.
class TestApplyTogether : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;

    ClientDataset &header() { return data->datasetByName(u"Gz_Monthzb"_s); }
    ClientDataset &lines() { return data->datasetByName(u"Gz_Month"_s); }

    // 3 means one header and two lines; 0 means nothing reached the server.
    int stored() const
    {
        const QString sql = u"select (select count(*) from Gz_MonthZb where ID = %1)"
                            " + (select count(*) from Gz_Month where ZBID = %1)"_s;
        return server->scalar(sql.arg(TableId)).toInt();
    }

    // A new salary table with two lines, not yet sent.
    void fillNewTable(int secondEmployee)
    {
        ClientDataset &h = header();
        // The header query finds no row yet, so the appended record is the only one.
        h.setCommandText(u"select * from Gz_MonthZb where ID = %1"_s.arg(TableId));
        h.open();
        h.append();
        h.setValue(u"ID"_s, TableId);
        h.setValue(u"DJBH"_s, u"GZ2026120001"_s);
        h.setValue(u"F_TableName"_s, u"十二月工资"_s);
        h.setValue(u"F_Year"_s, 2026);
        h.setValue(u"F_Month"_s, 12);
        h.post();
        ClientDataset &l = lines();
        l.setCommandText(u"select ZBID, YGID, HH, F01 from Gz_Month where ZBID = %1"_s.arg(TableId));
        l.open();
        // The first line is always employee 1; passing 1 as the second repeats the key, and the
        // server refuses that line.
        for (const int employee : {1, secondEmployee}) {
            l.append();
            l.setValue(u"ZBID"_s, TableId);
            l.setValue(u"YGID"_s, employee);
            // recordCount is read after append, so the lines are numbered 1 and 2.
            l.setValue(u"HH"_s, l.recordCount());
            l.setValue(u"F01"_s, 3000.5);
            l.post();
        }
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        data = server->connectedData();
        // MaxNo 1 is the value the counter steps below claim to have read.
        QCOMPARE(server->execute(u"insert into MaxBillNo (TableName, MaxNo) values ('%1', 1)"_s.arg(Counter)), 1);
    }
    void cleanup()
    {
        data.reset();
        server.reset();
    }

    void headerAndLinesTogether()
    {
        fillNewTable(2);
        // the bill's number is drawn from the counter read now and advanced in the same batch
        const BillNumber::Issue drawn = BillNumber::issue(u"GZ"_s, u"2026-12-13"_s, u"GZ"_s, 1);
        // Issued from a read of 1, the number equals the DJBH that fillNewTable wrote.
        QCOMPARE(drawn.number, header().value(u"DJBH"_s).toString());
        ScriptedUiService ui;
        // The counter step advances MaxNo only from the value it read, so success takes it from 1
        // to 2.
        QVERIFY(data->applyTogether({&header(), &lines()}, {drawn.counter}));
        QCOMPARE(header().changeCount(), 0);
        QCOMPARE(lines().changeCount(), 0);
        QCOMPARE(stored(), 3);
        QCOMPARE(server->scalar(u"select MaxNo from MaxBillNo where TableName = '%1'"_s.arg(Counter)).toInt(), 2);
        // the records took the rows the server wrote
        QCOMPARE(header().updateStatus(), ClientDataset::UpdateStatus::Unmodified);
        QCOMPARE(header().fieldByName(u"ID"_s).oldValue().toLongLong(), TableId);
        QCOMPARE(lines().updateStatusAt(1), ClientDataset::UpdateStatus::Unmodified);
        QVERIFY(ui.messages().isEmpty() && ui.updateErrors().isEmpty());
        // a later change of one of them goes on its own
        lines().first();
        lines().edit();
        lines().setValue(u"F01"_s, 4000);
        lines().post();
        // The edit goes alone through applyUpdates; a result of 0 and the stored 4000 below show
        // it was sent.
        QCOMPARE(lines().applyUpdates(0), 0);
        QCOMPARE(server->scalar(u"select F01 from Gz_Month where ZBID = %1 and YGID = 1"_s.arg(TableId)).toDouble(), 4000.0);
    }

    // Whatever step fails, nothing reaches the server, every change stays pending, and the clerk learns why.
    void failedBatchKeepsEveryChange_data()
    {
        QTest::addColumn<int>("secondEmployee");
        QTest::addColumn<BatchStep>("after");
        QTest::addColumn<QString>("shown"); // a message box's text; empty: the update-error dialog
        // Employee 1 twice makes the second line fail, although the counter step reads the right
        // value.
        QTest::newRow("a line refused") << 1 << BatchStep::counter(Counter, 1) << QString();
        // A read of 0 no longer matches the stored 1.
        QTest::newRow("counter moved meanwhile")
            << 2 << BatchStep::counter(Counter, 0) << u"单号计数器GZ202612已被他人更新，请重新取号 (the counter moved on since it was read)"_s;
        // No YG row has ID -1, so a statement required to change one row changes none.
        QTest::newRow("statement changed no row") << 2 << BatchStep::execute(u"update YG set BZ = 'x' where ID = -1"_s, 1)
                                                  << u"expected 1 row, changed 0"_s;
    }
    void failedBatchKeepsEveryChange()
    {
        QFETCH(int, secondEmployee);
        QFETCH(BatchStep, after);
        QFETCH(QString, shown);
        fillNewTable(secondEmployee);
        ScriptedUiService ui;
        // An empty text means the refusal comes through the update-error dialog, answered with
        // Skip.
        if (shown.isEmpty())
            ui.expectUpdateError(UpdateError::Action::Skip);
        else
            ui.expectMessage(shown);
        QVERIFY(!data->applyTogether({&header(), &lines()}, {after}));
        QVERIFY(ui.pending().isEmpty());
        if (shown.isEmpty()) {
            // the second line repeats the first one's key
            const UpdateError &refused = ui.updateErrors().first();
            QCOMPARE(refused.kind, UpdateError::Kind::Inserted);
            QVERIFY(!refused.message.isEmpty());
            // newValues follow the lines dataset's field positions; HH 2 marks the second line as
            // the refused one.
            QCOMPARE(refused.newValues.value(lines().fieldIndex(u"HH"_s)).toInt(), 2);
        }
        QCOMPARE(stored(), 0);
        QCOMPARE(server->scalar(u"select MaxNo from MaxBillNo where TableName = '%1'"_s.arg(Counter)).toInt(), 1);
        // The inserted header and both inserted lines are still pending.
        QCOMPARE(header().changeCount(), 1);
        QCOMPARE(lines().changeCount(), 2);
        QCOMPARE(header().updateStatus(), ClientDataset::UpdateStatus::Inserted);

        // corrected and sent again, as the clerk would
        lines().last();
        lines().edit();
        lines().setValue(u"YGID"_s, 3);
        lines().post();
        QVERIFY(data->applyTogether({&header(), &lines()}, {BatchStep::counter(Counter, 1)}));
        QCOMPARE(stored(), 3);
        QCOMPARE(header().changeCount() + lines().changeCount(), 0);
    }

    void datasetsOfOtherConnectionsAreRefused()
    {
        auto other = server->connect();
        ClientDataset elsewhere(other.get(), u"pBm"_s);
        elsewhere.open();
        // A dataset of a second connection cannot join a batch on the data module's connection.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ClientBatch(data->cn()).changes(elsewhere));
        ClientBatch twice(data->cn());
        header().setCommandText(u"select * from Gz_MonthZb where ID = -1"_s);
        header().open();
        twice.changes(header());
        header().append();
        header().setValue(u"ID"_s, 5);
        header().post();
        // The first changes call on the unchanged header and this one after a posted append are
        // both accepted; a third call on the same dataset throws.
        twice.changes(header());
        QVERIFY_THROWS_EXCEPTION(DatasetError, twice.changes(header()));
    }

    void lostConnectionKeepsTheChanges()
    {
        fillNewTable(2);
        // With the connection dropped, applyTogether fails at once with the not-connected message.
        data->cn().disconnectFromServer();
        ScriptedUiService ui;
        ui.expectMessage(u"未连接服务器！"_s);
        QVERIFY(!data->applyTogether({&header(), &lines()}));
        // If the check fails, it prints the texts that were shown.
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.messageTexts().join(u'|')));
        QCOMPARE(header().changeCount() + lines().changeCount(), 3);
        QCOMPARE(stored(), 0);
    }
};
LUMO_TEST(TestApplyTogether)
#include "tst_applytogether.moc"
