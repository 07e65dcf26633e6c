/*
 * Exercises ClientDataset::applyUpdates against a live ServerFixture: inserts, edits and deletions
 * reach the server, applied rows take back the server's values, and refused changes go to a
 * reconcile handler whose Skip, Abort or Cancel answer decides what stays pending. It also covers
 * the handler the data module installs, which asks the clerk through ScriptedUiService, the
 * process-wide default handler, and refresh keeping the cursor on its record. init starts a fresh
 * server and connection for every test, so each test begins from the fixture's data, for example
 * 18 BM rows and 60 YG rows. Results are checked both on the dataset and by querying the server
 * directly.
 */
#include "clientdataset.h"
#include "reconcilebyuser.h"
#include "reconcileerror.h"
#include "scripteduiservice.h"
#include "dataseterror.h"
#include "datasetscript.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

Q_DECLARE_METATYPE(ReconcileAction)
Q_DECLARE_METATYPE(UpdateError::Action)

namespace {
const QString DepartmentsSql = QStringLiteral("select * from BM order by ID");
const QString OBrien = QStringLiteral("Sean O'Brien");

// Copies the fields of one ReconcileError as the handler receives it, so the test can inspect
// every call after applyUpdates returns.
struct Heard {
    ReconcileError::Kind kind;
    QString message;
    QVariantList newValues;
    QVariantList oldValues;
    QStringList fieldNames;
};
}

class TestDatasetApply : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

    // Opens a dataset on the shared connection. An empty sql leaves the provider's own command
    // text in use.
    std::unique_ptr<ClientDataset> dataset(const QString &provider, const QString &sql = QString())
    {
        auto ds = std::make_unique<ClientDataset>(cn.get(), provider);
        ds->setCommandText(sql);
        ds->open();
        return ds;
    }

    // Appends and posts one BM row. This only adds a pending insert: nothing reaches the server
    // until applyUpdates.
    void insertDepartment(ClientDataset &ds, int id, const QString &name)
    {
        ds.append();
        ds.setValue(QStringLiteral("ID"), id);
        ds.setValue(QStringLiteral("MC"), name);
        ds.setValue(QStringLiteral("ParentCode"), 1);
        ds.post();
    }

    // where is appended after "from", so it holds a table name and optionally a where clause, for
    // example "BM where ID = 950".
    int count(const QString &where) const
    {
        return server->scalar(QStringLiteral("select count(*) from ") + where).toInt();
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
    }
    void cleanup()
    {
        // The default reconcile handler is process-wide, so it is cleared here to keep
        // processWideReconcileHandler's handler out of later tests. The connection is dropped
        // before the server it talks to.
        ClientDataset::setDefaultReconcileHandler({});
        cn.reset();
        server.reset();
    }

    void applyInsertUpdateDelete()
    {
        auto ds = dataset(QStringLiteral("pYg"));
        const int employees = ds->recordCount();
        int afterApply = 0;
        // Stores the change count seen inside AfterApply, plus one, so 1 means the handler ran
        // after every change was cleared and 0 means it never ran.
        ds->setHandler(ClientDataset::Event::AfterApply, [&](ClientDataset &d) { afterApply = d.changeCount() + 1; });
        QVERIFY(ds->locate(QStringLiteral("XM"), {OBrien}));
        ds->edit();
        ds->setValue(QStringLiteral("BZ"), QStringLiteral("O'Brien's note"));
        // The explicit length keeps the embedded NUL and the 0xff byte, so the blob round trip is
        // checked on binary data.
        const QByteArray photo("\x89PNG\r\n\x00\xff", 8);
        ds->setValue(QStringLiteral("YGIMAGE"), photo);
        ds->post();
        ds->last();
        const QVariant deleted = ds->value(QStringLiteral("ID"));
        ds->deleteRecord();
        ds->append();
        ds->setValue(QStringLiteral("ID"), 600);
        ds->setValue(QStringLiteral("BH"), QStringLiteral("0600"));
        ds->setValue(QStringLiteral("XM"), QStringLiteral("Mary O'Neil"));
        ds->setValue(QStringLiteral("RZRQ"), QDate(2024, 7, 1));
        ds->post();
        // One edit, one deletion and one insert give three pending changes.
        QCOMPARE(ds->changeCount(), 3);

        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(afterApply, 1);
        // One record was deleted and one appended, so the count is back where it started.
        QCOMPARE(ds->recordCount(), employees);
        QCOMPARE(ds->updateStatus(), ClientDataset::UpdateStatus::Unmodified);
        // After a successful apply, the posted values become the record's old values.
        QCOMPARE(ds->fieldByName(QStringLiteral("XM")).oldValue(), QVariant(QStringLiteral("Mary O'Neil")));
        QCOMPARE(server->scalar(QStringLiteral("select BZ from YG where XM = ") + SqlText::quoted(OBrien)), QVariant(QStringLiteral("O'Brien's note")));
        QCOMPARE(server->scalar(QStringLiteral("select XM from YG where ID = 600")), QVariant(QStringLiteral("Mary O'Neil")));
        QCOMPARE(server->scalar(QStringLiteral("select RZRQ from YG where ID = 600")).toDate(), QDate(2024, 7, 1));
        QCOMPARE(count(QStringLiteral("YG where ID = ") + SqlText::literal(deleted)), 0);
        // A second dataset reads the photo back from the server, so the blob is checked as stored
        // rather than as cached by ds.
        ClientDataset photos(cn.get(), QStringLiteral("pYg"));
        photos.setCommandText(QStringLiteral("select ID, YGIMAGE from YG where XM = ") + SqlText::quoted(OBrien));
        photos.open();
        QCOMPARE(photos.fieldByName(QStringLiteral("YGIMAGE")).type(), FieldType::Blob);
        QCOMPARE(photos.fieldByName(QStringLiteral("YGIMAGE")).asBytes(), photo);
        // nothing left to send
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(afterApply, 1);
    }

    // The row the server wrote comes back: a column another clerk changed meanwhile shows after the apply.
    void appliedRecordsTakeTheServersValues()
    {
        auto ds = dataset(QStringLiteral("pYg"));
        QVERIFY(ds->locate(QStringLiteral("XM"), {OBrien}));
        const QVariant id = ds->value(QStringLiteral("ID"));
        QCOMPARE(server->execute(QStringLiteral("update YG set BZ = %1 where ID = %2").arg(SqlText::quoted(QStringLiteral("另一位的备注")), SqlText::literal(id))), 1);
        ds->edit();
        ds->setValue(QStringLiteral("XM"), QStringLiteral("Seán O'Brien"));
        ds->post();
        int rowChanges = 0;
        // Counts recordChanged signals for the current row only. Exactly one is expected when the
        // refreshed row is merged back.
        connect(ds.get(), &ClientDataset::recordChanged, this, [&](int row) { rowChanges += row == ds->currentRow(); });
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(ds->value(QStringLiteral("BZ")), QVariant(QStringLiteral("另一位的备注")));
        QCOMPARE(ds->value(QStringLiteral("XM")), QVariant(QStringLiteral("Seán O'Brien")));
        QCOMPARE(rowChanges, 1);
    }

    // Three inserted departments, the first and the last with keys that exist already.
    void refusedChanges_data()
    {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<ReconcileAction>("action");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("left");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("records");
        using A = ReconcileAction;
        // BM starts with 18 rows and IDs 1 and 2 exist, so two of the three inserts fail. With
        // maxErrors -1 every change is tried: Skip keeps both failures pending (left 2, 21 local
        // records), Cancel drops them (left 0, 19 records), and without a handler the two errors
        // are still counted.
        QTest::newRow("try every change, skip") << -1 << true << A::Skip << 2 << 2 << 2 << true << 21;
        // After Abort the handler is not asked again, yet the expected error count is still 2 and
        // ID 950 is still written.
        QTest::newRow("try every change, abort") << -1 << true << A::Abort << 1 << 2 << 2 << true << 21;
        QTest::newRow("try every change, cancel") << -1 << true << A::Cancel << 2 << 2 << 0 << true << 19;
        QTest::newRow("try every change, no handler") << -1 << false << A::Abort << 0 << 2 << 2 << true << 21;
        // When the errors exceed maxErrors, nothing is written and all three inserts stay pending.
        // Here 0 allows none and 1 allows one, so both rows fail, while 2 lets the apply go
        // through.
        QTest::newRow("stop at the first") << 0 << true << A::Skip << 1 << 1 << 3 << false << 21;
        QTest::newRow("one allowed, two met") << 1 << true << A::Skip << 2 << 2 << 3 << false << 21;
        QTest::newRow("two allowed") << 2 << true << A::Skip << 2 << 2 << 2 << true << 21;
    }
    void refusedChanges()
    {
        QFETCH(int, maxErrors);
        QFETCH(bool, handled);
        QFETCH(ReconcileAction, action);
        QFETCH(int, calls);
        QFETCH(int, errors);
        QFETCH(int, left);
        QFETCH(bool, written);
        QFETCH(int, records);
        auto ds = dataset(QStringLiteral("pBm"), DepartmentsSql);
        insertDepartment(*ds, 1, QStringLiteral("重复一"));
        insertDepartment(*ds, 950, QStringLiteral("O'Brien组"));
        insertDepartment(*ds, 2, QStringLiteral("重复二"));
        QVector<Heard> heard;
        if (handled) {
            ds->setReconcileHandler([&](ClientDataset &, const ReconcileError &e) {
                heard.append({e.kind, e.message, e.newValues, e.oldValues, e.fieldNames});
                return action;
            });
        }
        QCOMPARE(ds->applyUpdates(maxErrors), errors);
        QCOMPARE(heard.size(), calls);
        for (const Heard &h : heard) {
            QCOMPARE(h.kind, ReconcileError::Kind::Insert);
            QVERIFY(!h.message.isEmpty());
            QVERIFY(h.oldValues.isEmpty());
            // The values arrive in the order of dataFieldNames, so fieldIndex picks a field out of
            // newValues.
            QCOMPARE(h.fieldNames, ds->dataFieldNames());
        }
        if (!heard.isEmpty())
            QCOMPARE(heard.first().newValues.value(ds->fieldIndex(QStringLiteral("MC"))), QVariant(QStringLiteral("重复一")));
        if (calls == 2)
            QCOMPARE(heard.at(1).newValues.value(ds->fieldIndex(QStringLiteral("MC"))), QVariant(QStringLiteral("重复二")));
        QCOMPARE(ds->changeCount(), left);
        QCOMPARE(ds->recordCount(), records);
        QCOMPARE(count(QStringLiteral("BM where ID = 950")), written ? 1 : 0);
        // the departments that were there stay as they were
        QCOMPARE(server->scalar(QStringLiteral("select MC from BM where ID = 1")), QVariant(QStringLiteral("朗沐电子")));
        // 18 fixture rows, plus 950 when the apply went through.
        QCOMPARE(count(QStringLiteral("BM")), written ? 19 : 18);
        QVERIFY(ds->locate(QStringLiteral("ID"), {950}));
        // A written insert turns Unmodified. An unwritten one stays Inserted for a later retry.
        QCOMPARE(ds->updateStatus(), written ? ClientDataset::UpdateStatus::Unmodified : ClientDataset::UpdateStatus::Inserted);
    }

    void skippedChangesCanBeCorrectedAndSentAgain()
    {
        auto ds = dataset(QStringLiteral("pBm"), DepartmentsSql);
        // ID 3 already exists, so the insert is refused and Skip keeps it pending.
        insertDepartment(*ds, 3, QStringLiteral("O'Brien组"));
        ds->setReconcileHandler([](ClientDataset &, const ReconcileError &) { return ReconcileAction::Skip; });
        QCOMPARE(ds->applyUpdates(0), 1);
        QCOMPARE(ds->changeCount(), 1);
        ds->edit();
        ds->setValue(QStringLiteral("ID"), 951);
        ds->post();
        // Editing a pending insert leaves it a single insert, now with the corrected key, rather
        // than adding an update.
        QCOMPARE(DatasetScript::changeKinds(*ds), QStringLiteral("I"));
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(server->scalar(QStringLiteral("select MC from BM where ID = 951")), QVariant(QStringLiteral("O'Brien组")));
    }

    // Users are found by their key and the changed fields: a name another clerk changed meanwhile is stale.
    void staleUpdate()
    {
        auto ds = dataset(QStringLiteral("pAppUser"));
        // The first user record is the one edited. Its name is then changed on the server behind
        // the dataset's back.
        const QVariant id = ds->value(QStringLiteral("ID"));
        const QVariant name = ds->value(QStringLiteral("uName"));
        ds->edit();
        ds->setValue(QStringLiteral("uName"), QStringLiteral("O'Brien"));
        ds->post();
        QCOMPARE(server->execute(QStringLiteral("update AppUser set uName = %1 where ID = %2").arg(SqlText::quoted(QStringLiteral("另一位")), SqlText::literal(id))), 1);
        QVector<Heard> heard;
        ReconcileAction action = ReconcileAction::Skip;
        ds->setReconcileHandler([&](ClientDataset &, const ReconcileError &e) {
            heard.append({e.kind, e.message, e.newValues, e.oldValues, e.fieldNames});
            return action;
        });
        // The update's where clause includes the old uName, so it matches no row. The handler gets
        // old and new values indexed like the dataset's fields.
        QCOMPARE(ds->applyUpdates(-1), 1);
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).kind, ReconcileError::Kind::Update);
        QVERIFY2(heard.at(0).message.contains(QStringLiteral("changed by another user")), qPrintable(heard.at(0).message));
        const int uName = ds->fieldIndex(QStringLiteral("uName"));
        QCOMPARE(heard.at(0).oldValues.at(uName), name);
        QCOMPARE(heard.at(0).newValues.at(uName), QVariant(QStringLiteral("O'Brien")));
        // Skip leaves the edit pending and the local value unchanged, and the server keeps the
        // other clerk's name.
        QCOMPARE(ds->changeCount(), 1);
        QCOMPARE(ds->value(QStringLiteral("uName")), QVariant(QStringLiteral("O'Brien")));
        QCOMPARE(server->scalar(QStringLiteral("select uName from AppUser where ID = ") + SqlText::literal(id)), QVariant(QStringLiteral("另一位")));

        // Cancel on the retry discards the edit and restores the record's old value. Only refresh
        // brings in the server's value.
        action = ReconcileAction::Cancel;
        QCOMPARE(ds->applyUpdates(-1), 1);
        QCOMPARE(ds->changeCount(), 0);
        QCOMPARE(ds->value(QStringLiteral("uName")), name);
        ds->refresh();
        QCOMPARE(ds->value(QStringLiteral("uName")), QVariant(QStringLiteral("另一位")));
    }

    // The handler the data module installs: each refused change is put to the clerk in the update-error dialog.
    void refusedChangesAskTheClerk_data()
    {
        QTest::addColumn<UpdateError::Action>("answer");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("left");
        QTest::newRow("skip each") << UpdateError::Action::Skip << 2 << 2;
        QTest::newRow("abort at the first") << UpdateError::Action::Abort << 1 << 2;
    }
    void refusedChangesAskTheClerk()
    {
        QFETCH(UpdateError::Action, answer);
        QFETCH(int, asked);
        QFETCH(int, left);
        auto ds = dataset(QStringLiteral("pBm"), DepartmentsSql);
        insertDepartment(*ds, 1, QStringLiteral("重复一"));
        insertDepartment(*ds, 950, QStringLiteral("O'Brien组"));
        insertDepartment(*ds, 2, QStringLiteral("重复二"));
        ds->setReconcileHandler(ReconcileByUser::handler());
        ScriptedUiService ui;
        for (int i = 0; i < asked; ++i)
            ui.expectUpdateError(answer);
        // Two errors are reported whichever answer is given, and ID 950 is written either way.
        QCOMPARE(ds->applyUpdates(-1), 2);
        QCOMPARE(ui.updateErrors().size(), asked);
        const UpdateError &first = ui.updateErrors().first();
        QCOMPARE(first.kind, UpdateError::Kind::Inserted);
        QVERIFY(!first.message.isEmpty());
        QCOMPARE(first.fieldNames, ds->dataFieldNames());
        QCOMPARE(first.newValues.value(ds->fieldIndex(QStringLiteral("MC"))), QVariant(QStringLiteral("重复一")));
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ds->changeCount(), left);
        QCOMPARE(count(QStringLiteral("BM where ID = 950")), 1);
    }

    void updatesAndDeletionsAreNamedInTheDialog()
    {
        auto ds = dataset(QStringLiteral("pAppUser"));
        const QVariant id = ds->value(QStringLiteral("ID"));
        ds->edit();
        ds->setValue(QStringLiteral("uName"), QStringLiteral("O'Brien"));
        ds->post();
        QCOMPARE(server->execute(QStringLiteral("update AppUser set uName = %1 where ID = %2").arg(SqlText::quoted(QStringLiteral("另一位")), SqlText::literal(id))), 1);
        ds->setReconcileHandler(ReconcileByUser::handler());
        ScriptedUiService ui;
        ui.expectUpdateError(UpdateError::Action::Skip);
        QCOMPARE(ds->applyUpdates(-1), 1);
        QCOMPARE(ui.updateErrors().size(), 1);
        QCOMPARE(ui.updateErrors().at(0).kind, UpdateError::Kind::Modified);
        QCOMPARE(ui.updateErrors().at(0).newValues.value(ds->fieldIndex(QStringLiteral("uName"))), QVariant(QStringLiteral("O'Brien")));
        // Drops the refused edit, so the deletion below is the only pending change.
        ds->cancelUpdates();
        // gone meanwhile: the deletion finds no row
        QCOMPARE(server->execute(QStringLiteral("delete from AppUser where ID = ") + SqlText::literal(id)), 1);
        ds->deleteRecord();
        ui.expectUpdateError(UpdateError::Action::Skip);
        QCOMPARE(ds->applyUpdates(-1), 1);
        QCOMPARE(ui.updateErrors().size(), 2);
        QCOMPARE(ui.updateErrors().at(1).kind, UpdateError::Kind::Deleted);
        // A refused deletion reports the deleted record through oldValues.
        QCOMPARE(ui.updateErrors().at(1).oldValues.value(ds->fieldIndex(QStringLiteral("ID"))), id);
    }

    void processWideReconcileHandler()
    {
        auto ds = dataset(QStringLiteral("pBm"), DepartmentsSql);
        insertDepartment(*ds, 1, QStringLiteral("重复"));
        int processCalls = 0;
        int ownCalls = 0;
        ClientDataset::setDefaultReconcileHandler([&](ClientDataset &, const ReconcileError &) {
            ++processCalls;
            return ReconcileAction::Skip;
        });
        // With no handler of its own, the dataset falls back to the process-wide one.
        QCOMPARE(ds->applyUpdates(0), 1);
        QCOMPARE(processCalls, 1);
        const ClientDataset::ReconcileHandler previous = ds->setReconcileHandler([&](ClientDataset &, const ReconcileError &) {
            ++ownCalls;
            return ReconcileAction::Skip;
        });
        // setReconcileHandler returns the dataset's own previous handler, which is empty even
        // though a default is set. Once an own handler is set, the default is no longer called.
        QVERIFY(!previous);
        QCOMPARE(ds->applyUpdates(0), 1);
        QCOMPARE(processCalls, 1);
        QCOMPARE(ownCalls, 1);
    }

    void refreshKeepsTheRecord()
    {
        auto ds = dataset(QStringLiteral("pYg"));
        QVERIFY(ds->locate(QStringLiteral("XM"), {OBrien}));
        const int row = ds->currentRow();
        // The record must not be the first, so that deleting row 0 shifts it.
        QVERIFY(row > 0);
        const QVariant firstId = ds->valueAt(0, ds->fieldIndex(QStringLiteral("ID")));
        QCOMPARE(server->execute(QStringLiteral("update YG set BZ = %1 where XM = %2").arg(SqlText::quoted(QStringLiteral("刷新后")), SqlText::quoted(OBrien))), 1);
        QCOMPARE(server->execute(QStringLiteral("delete from YG where ID = ") + SqlText::literal(firstId)), 1);
        ds->refresh();
        // 60 rows less the one deleted on the server. The cursor follows its record to row - 1,
        // and the refreshed row shows the new BZ.
        QCOMPARE(ds->recordCount(), 59);
        QCOMPARE(ds->value(QStringLiteral("XM")), QVariant(OBrien));
        QCOMPARE(ds->value(QStringLiteral("BZ")), QVariant(QStringLiteral("刷新后")));
        QCOMPARE(ds->currentRow(), row - 1);
        // a record that is gone leaves the cursor where it stood
        QCOMPARE(server->execute(QStringLiteral("delete from YG where XM = ") + SqlText::quoted(OBrien)), 1);
        ds->refresh();
        QCOMPARE(ds->recordCount(), 58);
        // When the current record is gone, the cursor keeps its row index, which now holds another
        // record.
        QCOMPARE(ds->currentRow(), row - 1);
        QVERIFY(ds->value(QStringLiteral("XM")) != QVariant(OBrien));

        ds->edit();
        ds->setValue(QStringLiteral("BZ"), QStringLiteral("未发送"));
        ds->post();
        // refresh refuses while changes are pending, and the unsent edit survives the exception.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->refresh());
        QCOMPARE(ds->value(QStringLiteral("BZ")), QVariant(QStringLiteral("未发送")));
    }

    void refreshReadsAsManyRecordsAsBefore()
    {
        // The cross join yields far more than 5000 rows, so top 5000 caps the result. Moving to
        // record 3000 leaves 4000 fetched, fewer than the whole result.
        auto ds = dataset(QStringLiteral("pTmp"), QStringLiteral("select top 5000 a.ID as A, b.ID as B, c.ID as C from YG a, YG b, BM c"));
        ds->setRecNo(3000);
        QCOMPARE(ds->recordCount(), 4000);
        const QVariantList here{ds->value(QStringLiteral("A")), ds->value(QStringLiteral("B")), ds->value(QStringLiteral("C"))};
        ds->refresh();
        // Refresh re-reads as many records as were fetched before, not only the first batch and
        // not all 5000. More remain to fetch, and the cursor comes back to the same record.
        QCOMPARE(ds->recordCount(), 4000);
        QVERIFY(ds->canFetchMore());
        QCOMPARE(ds->recNo(), 3000);
        QCOMPARE((QVariantList{ds->value(QStringLiteral("A")), ds->value(QStringLiteral("B")), ds->value(QStringLiteral("C"))}), here);
    }

};
LUMO_TEST(TestDatasetApply)
#include "tst_datasetapply.moc"
