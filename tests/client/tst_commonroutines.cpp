/*
 * Exercises the shared database routines against a live test server started once per run, whose
 * connected data module supplies the datasets the routines are given. The tests cover single and
 * pooled statements, all-or-nothing batches, scalar lookups on empty results, filling fields and
 * combo lists from queries, the restore command, and the reference checks that block deletions.
 * Every message a routine raises is scripted beforehand with ScriptedUiService, and each test
 * confirms nothing scripted is left pending. Rows inserted by earlier tests stay in the database:
 * ID 700 from statements is read again by codeLists and references.
 */
#include "clientdataset.h"
#include "commandtable.h"
#include "commonroutines.h"
#include "corecommands.h"
#include "mainwindowfixture.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "tdata.h"
#include "testrunner.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace CommonRoutines;

// The routines that run module SQL through the data module's generic datasets, on the demo account set.
class TestCommonRoutines : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        data = server->connectedData();
    }
    void cleanupTestCase()
    {
        // The data module is released before the server it is connected to, the reverse of
        // creation order.
        data.reset();
        server.reset();
    }

    void statements()
    {
        ClientDataset &tmp = data->tmp();
        // With false the statement is run without expecting rows, and the dataset is left
        // inactive; the doubled quote and the non-ASCII name check that the literal survives the
        // round trip.
        QVERIFY(ExecSQL(tmp, u"insert into BM(ID, MC, ParentCode) values(700, 'O''Brien部', 1)"_s, false));
        QVERIFY(!tmp.isActive());
        QVERIFY(ExecSQL(tmp, u"select MC from BM where ID = 700"_s, true));
        QCOMPARE(tmp.value(u"MC"_s).toString(), u"O'Brien部"_s);
        // a failure is answered and the server's reason shown
        ScriptedUiService ui;
        const QString refused = u"Not Execute: an UPDATE statement without SET is refused"_s;
        ui.expectMessage(refused);
        // The same refusal is expected twice: once through the caller's dataset and once through
        // ExecPooled, which takes no dataset.
        QVERIFY(!ExecSQL(tmp, u"update BM"_s, false));
        ui.expectMessage(refused);
        QVERIFY(!ExecPooled(u"update YG"_s));
        QVERIFY(ExecPooled(u"update BM set MC = 'O''Brien二部' where ID = 700"_s));
        QVERIFY(ui.pending().isEmpty());
        // Only two messages were shown, so the successful pooled update raised none; the last
        // refusal was shown as critical.
        QCOMPARE(ui.messages().size(), 2);
        QCOMPARE(ui.messages().last().icon, QMessageBox::Critical);
        QVERIFY(RecordExists(u"select * from BM where MC = "_s + SqlText::quoted(u"O'Brien二部"_s)));
        QVERIFY(!RecordExists(u"select * from BM where ID = 99999"_s));
        // The pooled routines leave the pool dataset closed once they return.
        QVERIFY(!PoolDataset().isActive());

        // a dataset holding a clerk's unsent change is not closed under it
        QVERIFY(ExecSQL(tmp, u"select ID, MC from BM where ID = 700"_s, true));
        tmp.edit();
        tmp.setValue(u"MC"_s, u"未保存"_s);
        tmp.post();
        // The dataset holds a posted but unapplied change, so ExecSQL returns false instead of
        // reopening it, and the change count stays at 1.
        QVERIFY(!ExecSQL(tmp, u"select * from BM"_s, true));
        QCOMPARE(tmp.changeCount(), 1);
        // Dropping the pending change before closing keeps it from reaching later tests.
        tmp.cancelUpdates();
        tmp.close();
    }

    // All or nothing: the statement that fails is named, and the ones before it leave nothing behind.
    void batchOfStatements()
    {
        ScriptedUiService ui;
        // The failing "update YG" is the third statement, so the step index is zero-based and
        // reads 2.
        const std::optional<StepFailure> failed = ExecBatch({u"insert into BM(ID, MC, ParentCode) values(710, 'a', 1)"_s,
                                                             u"update BM set MC = 'b' where ID = 1"_s,
                                                             u"update YG"_s,
                                                             u"delete from BM where ID = 2"_s});
        QVERIFY(failed);
        QCOMPARE(failed->step, 2);
        QCOMPARE(failed->message, u"Not Execute: an UPDATE statement without SET is refused"_s);
        // The insert of 710 and the update of ID 1 that ran before the failure were both undone.
        QCOMPARE(server->scalar(u"select count(*) from BM where ID = 710 or MC = 'b'"_s).toInt(), 0);
        // left to the caller to show
        QVERIFY(ui.messages().isEmpty());
        // On success the result is empty, and the update sees the row the insert made earlier in
        // the same batch.
        QVERIFY(!ExecBatch({u"insert into BM(ID, MC, ParentCode) values(710, 'a', 1)"_s, u"update BM set MC = 'b' where ID = 710"_s}));
        QCOMPARE(server->scalar(u"select MC from BM where ID = 710"_s), QVariant(u"b"_s));
    }

    void scalarValues_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("a row") << "select MC from BM where ID = 1" << QVariant(u"朗沐电子"_s);
        // Per these rows, a query with no row yields an empty string for text, 0 for number and
        // boolean columns, and a null value for a date.
        QTest::newRow("no row, text") << "select MC from BM where ID = -5" << QVariant(QString(u""_s));
        QTest::newRow("no row, number") << "select JBGZ from YG where ID = -5" << QVariant(0);
        QTest::newRow("no row, boolean") << "select LZ from YG where ID = -5" << QVariant(0);
        QTest::newRow("no row, date") << "select RZRQ from YG where ID = -5" << QVariant();
    }
    void scalarValues()
    {
        QFETCH(QString, sql);
        QFETCH(QVariant, expected);
        const QVariant value = ScalarValue(sql);
        // Null-ness is compared first so the date row's null is told apart from empty text, then
        // the values are compared as strings.
        QCOMPARE(value.isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(value.toString(), expected.toString());
    }

    void fillFromQueryAndNextKey()
    {
        ClientDataset bm(&data->cn(), u"pBm"_s);
        bm.open();
        bm.append();
        // The first column of the query is written into the ID field of the freshly appended row;
        // iif covers an empty table.
        QVERIFY(FillFromQuery(u"select iif(isnull(max(ID)), 1, max(ID)+1) from bm"_s, bm, u"ID"_s, false));
        const int next = server->scalar(u"select max(ID) + 1 from BM"_s).toInt();
        QCOMPARE(bm.value(u"ID"_s).toInt(), next);
        // NextKey gives max(ID) + 1 for BM, and 1 for pub_ItemType on this account set.
        QCOMPARE(NextKey(u"bm"_s), next);
        QCOMPARE(NextKey(u"pub_ItemType"_s), 1);
        bm.setValue(u"MC"_s, u"临时"_s);
        // Field names are separated by semicolons; when the query returns no row, FillFromQuery
        // returns false and both listed fields end up cleared, ID to 0 and MC to empty.
        QVERIFY(!FillFromQuery(u"select ID, MC from BM where ID = -1"_s, bm, u"ID;MC"_s, true));
        QCOMPARE(bm.value(u"ID"_s).toInt(), 0);
        QCOMPARE(bm.value(u"MC"_s).toString(), QString());
        // Cancelling drops the appended row so nothing is sent to the server.
        bm.cancel();
    }

    // An entry added under 民族 appears in a combo named "MZ"; other names list nothing.
    void codeLists()
    {
        const int parent = server->scalar(u"select ItemType from Pub_Project where TypeName = '民族'"_s).toInt();
        QVERIFY(parent > 0);
        const int key = server->scalar(u"select max(ItemType) + 1 from Pub_Project"_s).toInt();
        // The new entry is filed under the 民族 item, with an apostrophe in its name to test
        // quoting.
        QCOMPARE(server->execute(u"insert into Pub_Project(ItemType, TypeName, ParentCode) values(%1, 'O''Brien族', %2)"_s
                                     .arg(key)
                                     .arg(parent)),
                 1);
        QComboBox mz;
        mz.setObjectName(u"MZ"_s);
        mz.setEditable(true);
        mz.setEditText(u"汉族"_s);
        // The list filled depends on the combo's object name, and the text already typed in the
        // editable combo is kept.
        FillCodeList(mz, data->tmpf());
        QVERIFY(mz.findText(u"O'Brien族"_s) >= 0);
        QCOMPARE(mz.currentText(), u"汉族"_s);
        const int entries = mz.count();
        QVERIFY(entries >= 2);
        // filled once: a full list is left alone
        QCOMPARE(server->execute(u"delete from Pub_Project where ItemType = %1"_s.arg(key)), 1);
        // The entry is gone from the server, yet the count is unchanged: a combo that already
        // holds entries is not refilled.
        FillCodeList(mz, data->tmpf());
        QCOMPARE(mz.count(), entries);
        QComboBox other;
        other.setObjectName(u"NOPE"_s);
        FillCodeList(other, data->tmpf());
        QCOMPARE(other.count(), 0);
        QStringList names;
        // Two names come back only because row 700 was inserted by the statements test.
        FillStrings(names, u"select MC from BM where ID in (1, 700) order by ID"_s, data->tmp());
        QCOMPARE(names.size(), 2);
    }

    // 恢复数据 runs a SQL text file through the pooled datasets: comments and blank lines skipped, refused lines
    // listed in ErorSql.txt.
    void restoreCommand()
    {
        QTemporaryDir folder;
        // Pointing the program folder at a temporary directory puts ErorSql.txt there; the path is
        // cleared again at the end.
        ProgramFolder::setPath(folder.path());
        const QString file = folder.filePath(u"backup.txt"_s);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The file holds a comment line, a good insert, a blank line and an insert into a table
        // that does not exist.
        out.write("// 备份\n"
                  "insert into BM(ID, MC, ParentCode) values(720, 'O''Brien恢复', 1)\n"
                  "\n"
                  "insert into NoSuchTable values(1)\n");
        out.close();
        CoreCommands::registerAll();
        MainWindowFixture window;
        ScriptedUiService ui;
        ui.expectFile({file, 1});
        ui.expectMessage(u"导入完成！"_s);
        // Only the one refused line is counted, and the message names the file it was saved to.
        ui.expectMessage(u"有1条语句导入失败，已保存到%1"_s.arg(ProgramPath(u"ErorSql.txt"_s)));
        window.main->runCommand(u"mnuRestore"_s);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(server->scalar(u"select MC from BM where ID = 720"_s).toString(), u"O'Brien恢复"_s);
        QFile errors(ProgramPath(u"ErorSql.txt"_s));
        QVERIFY(errors.open(QIODevice::ReadOnly));
        QCOMPARE(errors.readAll().trimmed(), QByteArray("insert into NoSuchTable values(1)"));
        // Clearing the registered mnuRestore entry keeps the command from carrying over into later
        // tests.
        CommandTable::defaults().set(u"mnuRestore"_s, {});
        ProgramFolder::setPath(QString());
    }

    void references_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("referenced");
        QTest::addColumn<QString>("message");
        // Kinds are given in mixed case here and below ("dept", "yhzid"); BUSY, GROUP and
        // GROUPDEPT are placeholders that references() replaces with real keys.
        QTest::newRow("department with employees") << "dept" << "BUSY" << true << "部门可能被【仓库，员工，用户组】引用,不能删除！";
        QTest::newRow("department nobody uses") << "DEPT" << "700" << false << "";
        // A key with injected SQL must answer "not referenced" rather than match every row.
        QTest::newRow("department key that is no number") << "DEPT" << "1 or 1=1" << false << "";
        QTest::newRow("group in use") << "YHZ" << "GROUP" << true << "用户组被【用户管理】引用,不能删除！";
        QTest::newRow("group nobody uses") << "YHZ" << "O'Brien组" << false << "";
        QTest::newRow("department of a group only")
            << "DEPT" << "GROUPDEPT" << true << "部门可能被【仓库，员工，用户组】引用,不能删除！";
        // Group numbers are stored as lists such as "(12,22,20)" and must match one whole element,
        // whether first, last or alone.
        QTest::newRow("group number first in a list") << "YHZID" << "5" << true << "用户组被【用户管理】引用,不能删除！";
        QTest::newRow("group number last in a list") << "yhzid" << "8" << true << "用户组被【用户管理】引用,不能删除！";
        QTest::newRow("group number alone") << "YHZID" << "3" << true << "用户组被【用户管理】引用,不能删除！";
        QTest::newRow("group number inside others") << "YHZID" << "2" << false << "";
        QTest::newRow("group key that is no number") << "YHZID" << "5 or 1=1" << false << "";
        QTest::newRow("trade kind") << "CK" << "1" << false << "";
        // A blank key counts as referenced and prompts the user to pick a record, under the title
        // 资料删除 instead of 资料删除失败.
        QTest::newRow("empty ID") << "DEPT" << " " << true << "请选择网格内一条记录！";
    }
    void references()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(bool, referenced);
        QFETCH(QString, message);
        if (id == u"BUSY"_s)
            id = server->scalar(u"select top 1 BMID from YG"_s).toString();
        if (id == u"GROUP"_s)
            id = server->scalar(u"select top 1 gName from AppUser where gName <> '' and gName not like '%,%'"_s).toString();
        if (id == u"GROUPDEPT"_s) {
            // Department 730 is used only by group 30, yet IsReferenced must still refuse to
            // delete it.
            QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(730, '只有用户组', 0)"_s), 1);
            QCOMPARE(server->execute(u"insert into AppUserGroup(ID, gName, bmid) values(30, '孤组', 730)"_s), 1);
            id = u"730"_s;
        }
        // numbers that merely contain the one looked for
        if (kind == u"YHZID"_s && id == u"2"_s)
            QCOMPARE(server->execute(u"insert into AppUser(ID, uCode, gID) values(40, 'MANY', '(12,22,20)')"_s), 1);
        ScriptedUiService ui;
        if (!message.isEmpty())
            ui.expectMessage(message);
        QCOMPARE(IsReferenced(kind, id), referenced);
        QVERIFY(ui.pending().isEmpty());
        if (!message.isEmpty())
            QCOMPARE(ui.messages().first().title, id.trimmed().isEmpty() ? u"资料删除"_s : u"资料删除失败"_s);
    }
};

LUMO_TEST(TestCommonRoutines)
#include "tst_commonroutines.moc"
