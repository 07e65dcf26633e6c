#include "billbatch.h"
#include "billlocalcopy.h"
#include "billnumber.h"
#include "billtesting.h"
#include "clientbatch.h"
#include "scripteduiservice.h"
#include "testrunner.h"

#include <QAction>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QToolButton>

#include <mutex>

using namespace Qt::StringLiterals;

// What the test bill stores and refuses: audit levels and their rights, deleting, another clerk's change in
// between, refused lines and their local copy, copying a bill, and numbers drawn by two clerks at once.
class TestBillStore : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    static void open(TestBill &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    static bool enabled(const TestBill &w, const QString &action) { return child<QAction>(w, action)->isEnabled(); }
    void storeBill(qint64 id, int flag = 0, const QString &auditor = QString())
    {
        QCOMPARE(fx->server->execute(u"insert into FYKZZB(ID, DJBH, RQ, JSR, JE, uFlag, CZY, AuditName, BZ)"
                                     " values(%1, 'KZ%1', #2026-12-01#, '李四', 30, %2, '王五', '%3', '备注')"_s.arg(id)
                                         .arg(flag)
                                         .arg(auditor)),
                 1);
        for (int line = 1; line <= 2; ++line)
            QCOMPARE(fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY, DJBH, SRCNO, SRCSEQ)"
                                         " values(%1, %2, %2, %3, '行%2', 'KZ%1', 'S1', 5)"_s.arg(id)
                                             .arg(line)
                                             .arg(line * 10)),
                     1);
    }
    int flagOf(qint64 id) const { return fx->scalar(u"select uFlag from FYKZZB where ID = %1"_s.arg(id)).toInt(); }
    int linesOf(qint64 id) const { return fx->count(u"select count(*) from FYKZ where ZBID = %1"_s.arg(id)); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<BillFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // Three levels: the button reads 一审, 二审, 三审 in turn, the bill turns 已审核 after the third and is then
    // read-only; one 反审 takes it back to 草稿.
    void threeAuditLevels()
    {
        fx->session->FRights.FAuditLevels = 3;
        storeBill(2026120001);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        auto *button = child<QToolButton>(w, u"btnAudit"_s);
        const QStringList captions = {u"一审"_s, u"二审"_s, u"三审"_s};
        for (int level = 0; level < 3; ++level) {
            QCOMPARE(button->text(), captions.at(level));
            QCOMPARE(w.statusText(), u"草稿"_s);
            QVERIFY(enabled(w, u"acAudit"_s));
            ui.expectMessage(u"确定要审核此单据吗?"_s, QMessageBox::Yes);
            w.audit();
            QCOMPARE(ui.messages().constLast().title, u"审核单据"_s);
            QCOMPARE(ui.messages().constLast().defaultButton, QMessageBox::No);
            QCOMPARE(flagOf(2026120001), level + 1);
            QCOMPARE(w.header.changeCount(), 0);
            // a partly audited bill is read-only and cannot be deleted, but can be unaudited
            QVERIFY(!enabled(w, u"acDelete"_s));
            QVERIFY(!enabled(w, u"acModify"_s));
            QVERIFY(!enabled(w, u"acAddLine"_s));
            QVERIFY(w.grid()->isReadOnly());
            QVERIFY(enabled(w, u"acUnAudit"_s));
        }
        QCOMPARE(w.statusText(), u"已审核"_s);
        QCOMPARE(button->text(), u"三审"_s);
        QVERIFY(!enabled(w, u"acAudit"_s));
        QCOMPARE(fx->scalar(u"select AuditName from FYKZZB where ID = 2026120001"_s).toString(), u"管理员"_s);
        ui.expectMessage(u"本单据已经审核"_s);
        w.audit();
        ui.expectMessage(u"确定要反审此单据吗?"_s, QMessageBox::Yes);
        w.unaudit();
        QCOMPARE(ui.messages().constLast().title, u"反审单据"_s);
        QCOMPARE(flagOf(2026120001), 0);
        QCOMPARE(w.statusText(), u"草稿"_s);
        QCOMPARE(button->text(), u"一审"_s);
        ui.expectMessage(u"本单据已经反审！"_s);
        w.unaudit();
        QVERIFY(ui.pending().isEmpty());
    }

    // A level above the company's (levels lowered later) counts as fully audited.
    void levelAboveTheCompanysIsAudited()
    {
        fx->session->FRights.FAuditLevels = 2;
        storeBill(2026120001, 3);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(w.statusText(), u"已审核"_s);
        QVERIFY(!enabled(w, u"acAudit"_s));
        QCOMPARE(child<QToolButton>(w, u"btnAudit"_s)->text(), u"二审"_s);
    }

    // A clerk granted levels 1 and 3 audits the first level; the second is refused even when run directly.
    void auditLevelRights()
    {
        fx->session->FRights.FAuditLevels = 3;
        fx->logOnAsClerk(u"Insert,Delete,Auditing1,Auditing3,UnAudit,Print"_s);
        storeBill(2026120001);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QVERIFY(enabled(w, u"acAudit"_s));
        ui.expectMessage(u"确定要审核此单据吗?"_s, QMessageBox::Yes);
        w.audit();
        QCOMPARE(flagOf(2026120001), 1);
        QCOMPARE(fx->scalar(u"select AuditName from FYKZZB where ID = 2026120001"_s).toString(), u"张三"_s);
        QVERIFY(!enabled(w, u"acAudit"_s));
        ui.expectMessage(u"没有二审的权限！"_s);
        w.audit();
        QCOMPARE(flagOf(2026120001), 1);
        QVERIFY(ui.pending().isEmpty());
    }

    // Each window keeps the rights it loaded: a second bill window with other rights changes nothing here.
    void rightsKeptPerWindow()
    {
        fx->logOnAsClerk(u"Insert,Auditing1"_s);
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupFuncRight(UserGroupNo, ObjectName, FuncItems)"
                                     " values(7, 'frmOtherBill', 'Print')"_s),
                 1);
        storeBill(2026120001);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QVERIFY(enabled(w, u"acNew"_s));
        TestBill other(*fx->data);
        other.setFunctionObject(u"frmOtherBill"_s);
        open(other);
        QVERIFY(!enabled(other, u"acNew"_s));
        QVERIFY(!fx->session->FRights.FCanInsert);
        QVERIFY(w.rights().canInsert());
        QVERIFY(w.rights().canAuditLevel(1));
        QVERIFY(!other.rights().canAuditLevel(1));
    }

    // 整单删除: the lines and the header go together; an audited bill is refused.
    void deleting_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << 0 << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << 0 << int(QMessageBox::No) << false;
        QTest::newRow("audited 2 of 3") << 2 << -1 << false;
    }
    void deleting()
    {
        QFETCH(int, flag);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        fx->session->FRights.FAuditLevels = 3;
        storeBill(2026120001, flag);
        storeBill(2026120002);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        if (answer < 0)
            ui.expectMessage(u"本单据已经审核,不能删除。请反审后再删除单据"_s);
        else
            ui.expectMessage(u"确定要删除此张单吗?"_s, QMessageBox::StandardButton(answer));
        w.deleteBill();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->count(u"select count(*) from FYKZZB where ID = 2026120001"_s), deleted ? 0 : 1);
        QCOMPARE(linesOf(2026120001), deleted ? 0 : 2);
        QCOMPARE(linesOf(2026120002), 2);
        QCOMPARE(w.header.changeCount(), 0);
        QCOMPARE(w.header.value(u"ID"_s).toLongLong(), deleted ? 2026120002 : 2026120001);
        QCOMPARE(w.lines.value(u"ZBID"_s).toLongLong(), deleted ? 2026120002 : 2026120001);
    }

    // Another clerk audited the bill since it was loaded: a save, a delete or an audit here is refused whole and
    // the bill shows as stored now.
    void changedByAnotherClerk_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("save") << u"save"_s;
        QTest::newRow("delete") << u"delete"_s;
        QTest::newRow("audit") << u"audit"_s;
    }
    void changedByAnotherClerk()
    {
        QFETCH(QString, operation);
        fx->session->FRights.FAuditLevels = 2;
        storeBill(2026120001);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(fx->server->execute(u"update FYKZZB set uFlag = 1 where ID = 2026120001"_s), 1);
        if (operation == u"save"_s) {
            w.typeLine(0, u"103"_s, 99);
            ui.expectMessage(u"单据已被其他用户修改，请重新打开！"_s);
            QVERIFY(!w.save());
        } else if (operation == u"delete"_s) {
            ui.expectMessage(u"确定要删除此张单吗?"_s, QMessageBox::Yes);
            ui.expectMessage(u"单据已被其他用户修改，请重新打开！"_s);
            w.deleteBill();
        } else {
            ui.expectMessage(u"确定要审核此单据吗?"_s, QMessageBox::Yes);
            ui.expectMessage(u"单据已被其他用户修改，请重新打开！"_s);
            w.audit();
        }
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(flagOf(2026120001), 1);
        QCOMPARE(linesOf(2026120001), 2);
        QCOMPARE(fx->scalar(u"select JE from FYKZ where ZBID = 2026120001 and HH = 1"_s).toDouble(), 10.0);
        QCOMPARE(w.header.changeCount(), 0);
        QCOMPARE(w.lines.changeCount(), 0);
        QCOMPARE(w.header.value(u"uFlag"_s).toInt(), 1);
        QCOMPARE(child<QToolButton>(w, u"btnAudit"_s)->text(), u"二审"_s);
        QVERIFY(!w.canSave());
    }

    // A line the server refuses: "明细表保存失败！", nothing stored, the lines kept and written to the local copy,
    // which 从本地加载数据 reads back; a damaged copy leaves the lines alone.
    void refusedLineAndLocalCopy()
    {
        storeBill(2026120001);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QFile::remove(w.localCopyFile());
        // 摘要 holds 100 characters
        w.typeLine(1, u"102"_s, 25, QString(101, u'长'));
        ui.expectMessage(u"明细表保存失败！"_s);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.canSave());
        QCOMPARE(fx->scalar(u"select ZY from FYKZ where ZBID = 2026120001 and HH = 2"_s).toString(), u"行2"_s);
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = 2026120001"_s).toDouble(), 30.0);
        QVERIFY(QFile::exists(w.localCopyFile()));

        w.cancelChanges();
        QCOMPARE(w.lines.value(u"ZY"_s).toString(), u"行1"_s);
        w.loadLocal();
        QCOMPARE(w.lines.recordCount(), 2);
        w.lines.moveTo(1);
        QCOMPARE(w.lines.value(u"JE"_s).toDouble(), 25.0);
        QCOMPARE(w.lines.value(u"ZY"_s).toString().size(), 101);
        QVERIFY(w.canSave());

        w.cancelChanges();
        QFile damaged(w.localCopyFile());
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{\"format\": \"LumoBillLines\", \"version\": 1, \"fields\": [\"JE\"], \"rows\": [[1, 2]]}");
        damaged.close();
        ui.expectMessage(u"加载cds文件出错！"_s);
        w.loadLocal();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(w.lines.recordCount(), 2);
        QCOMPARE(w.lines.changeCount(), 0);
        QFile::remove(w.localCopyFile());
    }

    // 导入cds文件 asks for the file in "导入数据" and loads the chosen one.
    void importChosenCopy()
    {
        storeBill(2026120001);
        storeBill(2026120002);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        const QString file = QDir(fx->server->home()).filePath(u"lines.cds"_s);
        w.lines.moveTo(0);
        w.typeLine(0, u"103"_s, 5, u"导出"_s);
        BillLocalCopy::write(w.lines, file);
        w.cancelChanges();
        ui.expectFile(FileChoice{file, 1});
        w.importCds();
        QCOMPARE(ui.openRequests().constLast().caption, u"导入数据"_s);
        QCOMPARE(ui.openRequests().constLast().filter, u"cds文件(*.cds)|*.cds"_s);
        QCOMPARE(ui.openRequests().constLast().fileName, w.localCopyFile());
        QCOMPARE(w.lines.value(u"ZY"_s).toString(), u"导出"_s);
        QVERIFY(w.save());
        QCOMPARE(fx->scalar(u"select SRZCLBID from FYKZ where ZBID = 2026120001 and HH = 1"_s).toInt(), 3);
    }

    // 复制单据: a new bill with the old one's fields and lines, its own number, no auditor, the current maker.
    void copyingABill()
    {
        fx->session->FRights.FAuditLevels = 1;
        // a bill of last month, so that its ID is none the counter gives this month
        storeBill(2026110001, 1, u"赵六"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        w.copyBill();
        QCOMPARE(w.header.state(), ClientDataset::State::Insert);
        const QString number = w.header.value(u"DJBH"_s).toString();
        QVERIFY(number.startsWith(u"KZ"_s));
        QCOMPARE(w.header.value(u"BZ"_s).toString(), u"备注"_s);
        QCOMPARE(w.header.value(u"JSR"_s).toString(), u"李四"_s);
        QCOMPARE(w.header.value(u"uFlag"_s).toInt(), 0);
        QCOMPARE(w.header.value(u"AuditName"_s).toString(), QString());
        QCOMPARE(w.header.value(u"CZY"_s).toString(), u"管理员"_s);
        QCOMPARE(w.statusText(), u"草稿"_s);
        QCOMPARE(w.lines.recordCount(), 2);
        QVERIFY(w.save());
        const qint64 id = number.mid(2).toLongLong();
        QCOMPARE(linesOf(id), 2);
        QCOMPARE(fx->count(u"select count(*) from FYKZ where ZBID = %1 and SRCNO is null and SRCSEQ is null"_s.arg(id)),
                 2);
        QCOMPARE(fx->scalar(u"select DJBH from FYKZ where ZBID = %1 and HH = 2"_s.arg(id)).toString(), number);
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = %1"_s.arg(id)).toDouble(), 30.0);
        // a bill being made is not copied
        w.newBill();
        ui.expectMessage(u"单据处于插入状态，不能复制！"_s);
        w.copyBill();
        QVERIFY(ui.pending().isEmpty());
    }

    // A bill of more lines than one packet brings keeps all of them when one line is changed and saved.
    void billOfManyLines()
    {
        storeBill(2026120001);
        constexpr int lines = 2500;
        auto connection = fx->server->connect();
        ClientBatch batch(*connection);
        for (int line = 3; line <= lines; ++line)
            batch.statement(
                u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(2026120001, %1, 1, 1, '行')"_s.arg(line));
        QVERIFY(!batch.quiet().send());
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(w.lines.recordCount(), lines);
        w.typeLine(0, u"103"_s, 5, u"改"_s);
        QVERIFY(w.save());
        QCOMPARE(linesOf(2026120001), lines);
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = 2026120001"_s).toDouble(), 5.0 + 20 + (lines - 2));
    }

    // Two clerks drawing numbers at the same time never get the same one; the counter ends past all of them.
    void numbersDrawnByTwoClerks()
    {
        constexpr int perClerk = 15;
        std::mutex guard;
        QStringList drawn;
        QStringList failures;
        const quint16 port = fx->server->port();
        const auto clerk = [&] {
            try {
                auto connection = fx->server->connect();
                for (int i = 0; i < perClerk; ++i) {
                    const QString number = BillBatch::drawNumber(*connection, u"KZ"_s, u"2026-12-13"_s, u"KZ"_s);
                    std::lock_guard lock(guard);
                    drawn << number;
                }
            } catch (const std::exception &e) {
                std::lock_guard lock(guard);
                failures << QString::fromStdString(e.what());
            }
        };
        Q_UNUSED(port)
        std::unique_ptr<QThread> first(QThread::create(clerk));
        std::unique_ptr<QThread> second(QThread::create(clerk));
        first->start();
        second->start();
        QVERIFY(first->wait(60000));
        QVERIFY(second->wait(60000));
        QCOMPARE(failures, QStringList());
        QCOMPARE(drawn.size(), 2 * perClerk);
        QCOMPARE(QSet<QString>(drawn.begin(), drawn.end()).size(), 2 * perClerk);
        QCOMPARE(fx->scalar(u"select MaxNo from MaxBillNo where TableName = 'KZ202612'"_s).toInt(), 2 * perClerk + 1);
    }

    // A counter moved by someone else after it was read fails the batch, which then draws again.
    void movedCounterIsReadAgain()
    {
        QCOMPARE(fx->server->execute(u"insert into MaxBillNo(TableName, MaxNo) values('KZ202612', 5)"_s), 1);
        auto connection = fx->server->connect();
        const BillNumber::Issue stale = BillNumber::issue(u"KZ"_s, u"2026-12-13"_s, u"KZ"_s, 5);
        QCOMPARE(fx->server->execute(u"update MaxBillNo set MaxNo = 6 where TableName = 'KZ202612'"_s), 1);
        BillBatch batch(*connection, u"FYKZZB"_s);
        const std::optional<BillBatch::Failure> failure = batch.counter(stale.counter).send();
        QVERIFY(failure);
        QVERIFY(failure->counterMoved);
        QCOMPARE(failure->part, BillBatch::Part::Counter);
        QCOMPARE(BillBatch::drawNumber(*connection, u"KZ"_s, u"2026-12-13"_s, u"KZ"_s), u"KZ2026120006"_s);
    }
};

LUMO_TEST(TestBillStore)
#include "tst_billstore.moc"
