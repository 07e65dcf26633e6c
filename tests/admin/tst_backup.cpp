/*
 * Tests backup (TFrmExportSQL) and restore (SqlTextImport into a RemoteImportTarget) on a fresh
 * account set for every test. init builds the fixture, logs on as SYS, points ProgramFolder at a
 * temporary folder and adds four native tables; cleanup undoes both. The helpers write a backup of
 * every offered table and read the file back, or import a file and report whether it committed.
 * The tests cover which tables are offered, file naming, cancellation and progress, and
 * byte-for-byte round trips: back into the same set, against the server-side ScriptFile backup,
 * and into a set created with CreateAccount.
 */
#include "accountbuilder.h"
#include "adminfixture.h"
#include "adminmodules.h"
#include "commandtable.h"
#include "corecommands.h"
#include "mainwindowfixture.h"
#include "jetdatabase.h"
#include "programfolder.h"
#include "remoteimporttarget.h"
#include "scripteduiservice.h"
#include "scriptfile.h"
#include "sqltextimport.h"
#include "testrunner.h"
#include "tfrmexportsql.h"
#include "widgetlookup.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// 备份数据 and 恢复数据 together on a real server: what is offered, what the file holds, and that a backup restored
// gives the account set back exactly, in the same account set or in a new one.
class TestBackup : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;
    // The temporary folder lives as long as the test object, so the files of every test share it.
    QTemporaryDir folder;

    QString path(const QString &name) const { return folder.filePath(name); }
    static QByteArray bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Returns the QBTables entries in display order; the progress test compares this order with
    // the progress texts.
    static QStringList offered(const TFrmExportSQL &window)
    {
        auto *list = child<QListWidget>(window, u"QBTables"_s);
        QStringList tables;
        for (int i = 0; i < list->count(); ++i)
            tables << list->item(i)->text();
        return tables;
    }
    // Every offered table, written straight to the file.
    QByteArray backup(const QString &file)
    {
        // The scripted service answers the completion message. A failed write only warns, and the
        // returned bytes are whatever the file holds, which is empty if it does not exist.
        ScriptedUiService ui;
        ui.expectMessage(u"导出完成！"_s);
        TFrmExportSQL window;
        if (!window.writeFile(file))
            qWarning("the backup was not written");
        return bytes(file);
    }
    bool restore(const QString &file)
    {
        ScriptedUiService ui;
        ui.expectMessage(u"导入完成！"_s);
        // The factory builds a new import target on Data().cn() each time it is called. A restore
        // counts only if the import committed.
        return SqlTextImport::importFile(file, [] { return std::make_unique<RemoteImportTarget>(Data().cn()); })
            .committed;
    }
    // The data module bound to another account set, as after logging in to it.
    void loginTo(const QString &code)
    {
        // The session's rights must let go of the old module's datasets before that module is
        // destroyed, and are handed the new module's datasets once it has connected.
        fx->session->FRights.setDatasets(nullptr, nullptr, nullptr);
        fx->data.reset();
        fx->data = std::make_unique<TData>();
        fx->data->setHost(u"127.0.0.1:%1"_s.arg(fx->server->port()));
        fx->data->connectToServer();
        QVERIFY(fx->data->connectAccount(0, code));
        fx->session->FRights.setDatasets(&fx->data->tmp(), &fx->data->tmpf(), &fx->data->tmpl());
    }

private Q_SLOTS:
    void initTestCase() { AdminModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
        fx->logOnAs(u"SYS"_s);
        ProgramFolder::setPath(folder.path());
        // a table empty at backup time, and names the list must tell apart
        fx->executeNative(u"create table QY10 (ID integer primary key, MC varchar(20))"_s);
        fx->executeNative(u"create table QY1 (ID integer)"_s);
        fx->executeNative(u"create table PrintDY (ID integer)"_s);
        fx->executeNative(u"create table Study (ID integer)"_s);
    }
    void cleanup()
    {
        fx.reset();
        ProgramFolder::setPath(QString());
    }

    void offersTheTablesWorthKeeping()
    {
        ScriptedUiService ui;
        TFrmExportSQL window;
        const QStringList tables = offered(window);
        QVERIFY(tables.contains(u"YG"_s));
        QVERIFY(tables.contains(u"QY10"_s));
        // "DY" only in capitals
        QVERIFY(tables.contains(u"Study"_s));
        QVERIFY(!tables.contains(u"QY1"_s));
        QVERIFY(!tables.contains(u"PrintDY"_s));
        // Every listed name must also pass the static isOffered, so the list and the rule cannot
        // drift apart.
        for (const QString &table : tables)
            QVERIFY2(TFrmExportSQL::isOffered(table), qPrintable(table));
        auto *list = child<QListWidget>(window, u"QBTables"_s);
        // Every offered table starts out checked.
        for (int i = 0; i < list->count(); ++i)
            QCOMPARE(list->item(i)->checkState(), Qt::Checked);
        window.grab().save(adminScreenshot(u"ExportSQL.png"_s));
    }

    void isOffered_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("offered");
        // Taken together, the rows give the rule: QY followed by a single digit, a capital "DY"
        // anywhere, the vi_ and rpt_ prefixes and MSys names are not offered. The lower-case "dy"
        // in "body" is offered, so the match is case sensitive.
        QTest::newRow("plain") << "YG" << true;
        QTest::newRow("QY1") << "QY1" << false;
        QTest::newRow("QY3") << "QY3" << false;
        QTest::newRow("QY10") << "QY10" << true;
        QTest::newRow("DY inside") << "Pub_DYModal" << false;
        QTest::newRow("dy lower case") << "body" << true;
        QTest::newRow("view") << "vi_YG" << false;
        QTest::newRow("report") << "rpt_Gz" << false;
        QTest::newRow("system") << "MSysObjects" << false;
    }
    void isOffered()
    {
        QFETCH(QString, table);
        QFETCH(bool, offered);
        QCOMPARE(TFrmExportSQL::isOffered(table), offered);
    }

    void fileNameGetsItsSuffixOnce_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        // .txt is appended only when the name lacks it, compared without regard to case; "d.sql"
        // keeps its own suffix and becomes "d.sql.txt".
        QTest::newRow("none") << "a" << "a.txt";
        QTest::newRow("there") << "b.txt" << "b.txt";
        QTest::newRow("capitals") << "c.TXT" << "c.TXT";
        QTest::newRow("another") << "d.sql" << "d.sql.txt";
    }
    void fileNameGetsItsSuffixOnce()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        ScriptedUiService ui;
        TFrmExportSQL window;
        // Button4 is pressed before saving, and the empty file checked below shows that no table
        // was left checked.
        child<QPushButton>(window, u"Button4"_s)->click();
        ui.expectFile({path(typed), 1});
        ui.expectMessage(u"导出完成！"_s);
        child<QPushButton>(window, u"Button5"_s)->click();
        QCOMPARE(ui.saveRequests().size(), 1);
        QVERIFY(ui.saveRequests().first().fileName.startsWith(u"导出数据_"_s));
        // The suggested name is the 5-character prefix plus 14 more characters, 19 in all.
        QCOMPARE(ui.saveRequests().first().fileName.size(), 5 + 14);
        QCOMPARE(ui.saveRequests().first().filter, u"文本文件(*.txt)|*.txt"_s);
        QVERIFY(QFile::exists(path(written)));
        // nothing checked: an empty file
        QCOMPARE(bytes(path(written)), QByteArray());
        QCOMPARE(ui.messages().first().title, u"信息"_s);
    }

    void cancelLeavesNoFile_data()
    {
        QTest::addColumn<int>("pressAt");
        // 0 cancels before any table has been written and 3 cancels after three tables. In both
        // cases answering Yes to the confirmation must remove the partial file.
        QTest::newRow("before the first table") << 0;
        QTest::newRow("between tables") << 3;
    }
    void cancelLeavesNoFile()
    {
        QFETCH(int, pressAt);
        ScriptedUiService ui;
        TFrmExportSQL window;
        ui.pressCancelAt(pressAt);
        ui.expectMessage(u"确实中断操作吗？"_s, QMessageBox::Yes);
        QVERIFY(!window.writeFile(path(u"cancelled.txt"_s)));
        QVERIFY(!QFile::exists(path(u"cancelled.txt"_s)));
        QCOMPARE(ui.messageTexts(), QStringList{u"确实中断操作吗？"_s});
        QVERIFY(!ui.progressRuns().isEmpty());
        // The first progress run must have shown at least pressAt texts before the cancel took
        // effect.
        QVERIFY(ui.progressRuns().first().texts.size() >= pressAt);
    }

    void progressNamesEachTable()
    {
        ScriptedUiService ui;
        ui.expectMessage(u"导出完成！"_s);
        TFrmExportSQL window;
        QVERIFY(window.writeFile(path(u"all.txt"_s)));
        QCOMPARE(ui.progressRuns().size(), 1);
        // Progress shows one text per offered table, in list order, and its final value equals the
        // number of tables.
        QCOMPARE(ui.progressRuns().first().texts, offered(window));
        QCOMPARE(ui.progressRuns().first().value, int(offered(window).size()));
    }

    // Rows added to a table that was empty at backup time are gone after the restore.
    void emptyTableIsEmptiedByTheRestore()
    {
        const QByteArray script = backup(path(u"a.txt"_s));
        // An empty table still gets its delete statement, followed by a blank line with no
        // inserts, so a restore clears rows that were added after the backup.
        QVERIFY(script.contains("delete from QY10\r\n\r\n"));
        QCOMPARE(fx->server->execute(u"insert into QY10 (ID, MC) values (1, 'later')"_s), 1);
        QVERIFY(restore(path(u"a.txt"_s)));
        QCOMPARE(fx->server->scalar(u"select count(*) from QY10"_s).toInt(), 0);
    }

    void roundTripGivesTheSameScript()
    {
        // a quote, a line break, a NULL and a photo
        QCOMPARE(fx->server->execute(u"update YG set XM = 'O''Neil' where ID = (select min(ID) from YG)"_s), 1);
        // & and Chr pass through the server's dialect, unlike executeNative. The result is a value
        // with a CR LF inside it and a NULL in another column of the same row.
        QCOMPARE(fx->server->execute(u"update YG set BZ = 'line one' & Chr(13) & Chr(10) & 'line two', "
                                     "SFZH = Null where ID = (select max(ID) from YG)"_s),
                 1);
        QCOMPARE(fx->server->execute(u"update YG set YGIMAGE = 0x89504E470D0A1A0A00FF10 "
                                     "where ID = (select min(ID) from YG)"_s),
                 1);
        const QByteArray first = backup(path(u"first.txt"_s));
        QVERIFY(first.contains("O''Neil"));
        // The binary value is written as a 0x literal in lower-case hex, although the update gave
        // it in upper case.
        QVERIFY(first.contains("0x89504e470d0a1a0a00ff10"));
        QVERIFY(restore(path(u"first.txt"_s)));
        const QByteArray second = backup(path(u"second.txt"_s));
        // The sizes are compared first, which makes a length mismatch easier to read than a failed
        // byte comparison.
        QCOMPARE(second.size(), first.size());
        QVERIFY(second == first);

        // into an account set made by the manager's server method
        AccountBuilder::createTemplate(ServerFolder::templateDatabase(fx->server->home()));
        // CreateAccount needs the template database built just before; the call returns 1 when the
        // account set has been created.
        QCOMPARE(fx->data->cn().call(u"CreateAccount"_s, {u"R1"_s, u"恢复"_s, u"某某公司"_s}).result.toInt(), 1);
        loginTo(u"R1"_s);
        auto r1 = SqliteDatabase::open(ServerFolder::accountDatabase(fx->server->home(), u"R1"_s));
        // R1 starts from the template, which lacks init's four native tables. They are created
        // here so the restored set lists the same tables as the backup.
        for (const char *table : {"QY10 (ID integer primary key, MC varchar(20))", "QY1 (ID integer)",
                                  "PrintDY (ID integer)", "Study (ID integer)"})
            r1->execute(u"create table "_s + QLatin1String(table));
        // The native handle on R1's file is released before the restore goes through the server.
        r1.reset();
        QVERIFY(restore(path(u"first.txt"_s)));
        const QByteArray third = backup(path(u"third.txt"_s));
        QCOMPARE(third.size(), first.size());
        QVERIFY(third == first);
    }

    // Rows beyond the first packets stream through; the server's own backup (lumoadmin) writes the same bytes.
    void largeTableStreamsAndMatchesTheServersBackup()
    {
        // 4500 rows are generated directly in SQLite with a recursive CTE, enough to need several
        // packets during the client's read.
        fx->executeNative(u"with recursive n(i) as (select 1 union all select i + 1 from n where i < 4500) "
                          "insert into QY10 (ID, MC) select i, 'r' || i from n"_s);
        const QByteArray client = backup(path(u"client.txt"_s));
        QCOMPARE(client.count("insert into QY10("), 4500);
        QVERIFY(client.contains("Values(4500,'r4500')"));
        // ScriptFile::backup over a JetDatabase on the same file produces the server's own script,
        // and the client's script must match it byte for byte.
        JetDatabase db(SqliteDatabase::open(ServerFolder::accountDatabase(fx->server->home(), u"001"_s)));
        ScriptFile::backup(db, path(u"server.txt"_s));
        const QByteArray server = bytes(path(u"server.txt"_s));
        QCOMPARE(client.size(), server.size());
        QVERIFY(client == server);
    }

    void interruptedRestoreChangesNothing()
    {
        backup(path(u"old.txt"_s));
        // All 60 staff rows of the demo set change, so old.txt and before.txt differ in every
        // name.
        QCOMPARE(fx->server->execute(u"update YG set XM = XM & '改'"_s), 60);
        const QByteArray before = backup(path(u"before.txt"_s));
        {
            // The restore command is registered here and cleared from the default command table at
            // the end of the block, so later tests do not inherit it.
            CoreCommands::registerAll();
            ScriptedUiService ui;
            MainWindowFixture window;
            ui.expectFile({path(u"old.txt"_s), 1});
            // Cancel is pressed at step 400, partway through the restore. After Yes, the restore
            // must report that nothing changed and must roll back.
            ui.pressCancelAt(400);
            ui.expectMessage(u"确实中断操作吗？"_s, QMessageBox::Yes);
            ui.expectMessage(u"恢复已中断，帐套数据未改变。"_s);
            window.main->runCommand(u"mnuRestore"_s);
            QVERIFY(ui.pending().isEmpty());
            CommandTable::defaults().set(u"mnuRestore"_s, {});
        }
        // The set must match the before backup, not old.txt, which proves none of the restored
        // rows remained.
        QVERIFY(backup(path(u"after.txt"_s)) == before);
    }
};
LUMO_TEST(TestBackup)
#include "tst_backup.moc"
