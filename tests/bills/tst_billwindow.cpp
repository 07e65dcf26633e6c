#include "billtesting.h"
#include "billwatch.h"
#include "scripteduiservice.h"
#include "testrunner.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;

// The test bill driven through its commands: new bills and their numbers, saving, cancelling, the save question,
// view mode and the single bill; each stored result checked on the server.
class TestBillWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    QString month() const { return fx->data->serverDate().toString(u"yyyyMM"_s); }
    QString numberOf(int counter) const { return u"KZ"_s + month() + u"%1"_s.arg(counter, 4, 10, QLatin1Char('0')); }
    static void open(TestBill &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    static bool enabled(const TestBill &w, const QString &action) { return child<QAction>(w, action)->isEnabled(); }
    // A stored bill of three lines (101 10, 102 20, 103 30) under the number's ID.
    void storeBill(const QString &number, int flag = 0)
    {
        const QString id = number.mid(2);
        QCOMPARE(
            fx->server->execute(u"insert into FYKZZB(ID, DJBH, RQ, JSR, JE, uFlag, CZY) values(%1, '%2', #2026-12-01#,"
                                " '李四', 60, %3, '管理员')"_s.arg(id, number)
                                    .arg(flag)),
            1);
        for (int line = 1; line <= 3; ++line)
            QCOMPARE(fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY, DJBH) values(%1, %2, %2, %3,"
                                         " '行%2', '%4')"_s.arg(id)
                                             .arg(line)
                                             .arg(line * 10)
                                             .arg(number)),
                     1);
    }
    QStringList storedLines(const QString &id) const
    {
        ClientDataset rows(&fx->data->cn(), u"pTmp"_s);
        rows.setCommandText(u"select HH, SRZCLBID, JE, ZY from FYKZ where ZBID = "_s + id + u" order by HH"_s);
        rows.open();
        QStringList texts;
        for (rows.first(); !rows.eof(); rows.next())
            texts << u"%1:%2:%3:%4"_s.arg(rows.value(u"HH"_s).toInt())
                         .arg(rows.value(u"SRZCLBID"_s).toInt())
                         .arg(rows.value(u"JE"_s).toDouble())
                         .arg(rows.value(u"ZY"_s).toString());
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<BillFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // Without continuous numbers the number is drawn at 新增; with them the bill says "新单" until it is stored.
    void newBillNumbers_data()
    {
        QTest::addColumn<bool>("continuous");
        QTest::newRow("drawn at once") << false;
        QTest::newRow("drawn at save") << true;
    }
    void newBillNumbers()
    {
        QFETCH(bool, continuous);
        fx->session->FRights.FContinuousBillNo = continuous;
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        QCOMPARE(w.header.state(), ClientDataset::State::Insert);
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), continuous ? u"新单"_s : numberOf(1));
        QCOMPARE(w.header.value(u"CZY"_s).toString(), u"管理员"_s);
        QCOMPARE(w.header.value(u"RQ"_s).toDate(), fx->data->serverDate());
        QCOMPARE(w.lines.recordCount(), 15);
        QCOMPARE(w.lines.value(u"HH"_s).toInt(), 1);
        QCOMPARE(w.statusText(), u"草稿"_s);
        QVERIFY(!enabled(w, u"acNew"_s));
        QVERIFY(!enabled(w, u"acDelete"_s));
        QVERIFY(!enabled(w, u"acAudit"_s));
        QVERIFY(!enabled(w, u"acUnAudit"_s));
        QVERIFY(!enabled(w, u"acModify"_s));
        QVERIFY(enabled(w, u"acSave"_s));
        // the counter moved only when the number was drawn at once
        QCOMPARE(fx->count(u"select count(*) from MaxBillNo where TableName = 'KZ"_s + month() + u"'"_s),
                 continuous ? 0 : 1);

        w.setHandlerName(u"李四"_s);
        w.typeLine(4, u"101"_s, 12.5, u"纸"_s);
        w.typeLine(9, u"102"_s, 100, u"车票"_s);
        QVERIFY(w.save());
        QVERIFY(ui.messages().isEmpty());
        const QString id = numberOf(1).mid(2);
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), numberOf(1));
        QCOMPARE(fx->scalar(u"select DJBH from FYKZZB where ID = "_s + id).toString(), numberOf(1));
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = "_s + id).toDouble(), 112.5);
        QCOMPARE(storedLines(id), (QStringList{u"1:1:12.5:纸"_s, u"2:2:100:车票"_s}));
        QCOMPARE(fx->scalar(u"select DJBH from FYKZ where ZBID = "_s + id + u" and HH = 2"_s).toString(), numberOf(1));
        QCOMPARE(fx->scalar(u"select MaxNo from MaxBillNo where TableName = 'KZ"_s + month() + u"'"_s).toInt(), 2);
        QCOMPARE(w.openMode(), TfrmComDj::OpenMode::Modify);
        QVERIFY(!w.canSave());
        QVERIFY(enabled(w, u"acNew"_s));
        QVERIFY(enabled(w, u"acAudit"_s));
        QCOMPARE(w.lines.recordCount(), 2);
        w.resize(900, 560);
        QTest::qWait(50);
        w.grab().save(billScreenshot(u"BillWindow.png"_s));
    }

    // A refused save of a continuous-number bill uses no number: "新单" shows again, the counter is untouched.
    void refusedSaveUsesNoNumber()
    {
        fx->session->FRights.FContinuousBillNo = true;
        // another clerk's bill holds the ID the first number of the month would give
        QCOMPARE(fx->server->execute(
                     u"insert into FYKZZB(ID, DJBH, uFlag) values(%1, 'OTHER', 0)"_s.arg(numberOf(1).mid(2))),
                 1);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        w.setHandlerName(u"李四"_s);
        w.typeLine(0, u"101"_s, 5);
        ui.expectMessage(u"主表保存失败！"_s);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"新单"_s);
        QVERIFY(w.canSave());
        QCOMPARE(fx->count(u"select count(*) from MaxBillNo"_s + u" where TableName = 'KZ"_s + month() + u"'"_s), 0);
        QCOMPARE(fx->count(u"select count(*) from FYKZ"_s), 0);
        // the other bill goes; the same bill saves under the first number
        QCOMPARE(fx->server->execute(u"delete from FYKZZB where DJBH = 'OTHER'"_s), 1);
        QVERIFY(w.save());
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), numberOf(1));
        QCOMPARE(storedLines(numberOf(1).mid(2)), QStringList{u"1:1:5:"_s});
    }

    // A stored bill's middle line deleted and one added: stored as 1, 2, 3 without colliding with the key.
    void renumberAfterDeleteAndAdd()
    {
        storeBill(u"KZ2026120005"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(w.lines.recordCount(), 3);
        QCOMPARE(w.statusText(), u"草稿"_s);
        w.lines.moveTo(1);
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::Yes);
        w.deleteLine();
        QCOMPARE(ui.messages().constLast().defaultButton, QMessageBox::No);
        QCOMPARE(ui.messages().constLast().title, u"资料删除"_s);
        w.addLine();
        QCOMPARE(w.lines.recordCount(), 3);
        w.typeLine(2, u"102"_s, 7, u"新"_s);
        QVERIFY(w.canSave());
        QVERIFY(w.save());
        QCOMPARE(storedLines(u"2026120005"_s), (QStringList{u"1:1:10:行1"_s, u"2:3:30:行3"_s, u"3:2:7:新"_s}));
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = 2026120005"_s).toDouble(), 47.0);
    }

    // A line with an amount but no code, a header without its handler, and a bill without lines are refused.
    void refusedInput_data()
    {
        QTest::addColumn<int>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("line without code") << 0 << u"'编号'未录入, 请继续录入!"_s;
        QTest::newRow("header without handler") << 1 << u"'经办人'未录入, 请继续录入!"_s;
        QTest::newRow("no lines") << 2 << u"单据明细为空，不能保存！"_s;
    }
    void refusedInput()
    {
        QFETCH(int, what);
        QFETCH(QString, message);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        if (what != 1)
            w.setHandlerName(u"李四"_s);
        if (what == 0) {
            w.typeLine(0, u"101"_s, 1);
            w.typeLine(6, QString(), 3, u"无编号"_s);
        } else if (what == 1) {
            w.typeLine(0, u"101"_s, 1);
        }
        ui.expectMessage(message);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->count(u"select count(*) from FYKZZB"_s), 0);
        QCOMPARE(fx->count(u"select count(*) from FYKZ"_s), 0);
        QVERIFY(w.canSave());
        if (what == 0) {
            QCOMPARE(ui.messages().constLast().title, u"录入错误"_s);
            // the typed line is kept and has the cell of its missing code
            QCOMPARE(w.lines.recordCount(), 2);
            QCOMPARE(w.grid()->currentIndex().row(), 1);
            QCOMPARE(w.grid()->datasetModel()->fieldNameAt(w.grid()->currentIndex().column()), u"aBH"_s);
        } else if (what == 1) {
            QCOMPARE(QApplication::focusWidget(), w.handler);
        }
    }

    // 取消 drops the new bill and every change; the window shows the stored bill again.
    void cancelDropsChanges()
    {
        storeBill(u"KZ2026120001"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        w.typeLine(0, u"103"_s, 99);
        QVERIFY(w.canSave());
        QVERIFY(enabled(w, u"acCancel"_s));
        w.cancelChanges();
        QVERIFY(!w.canSave());
        QCOMPARE(w.lines.changeCount(), 0);
        QCOMPARE(w.lines.value(u"JE"_s).toDouble(), 10.0);
        w.newBill();
        QCOMPARE(w.lines.recordCount(), 15);
        w.cancelChanges();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120001"_s);
        QCOMPARE(w.lines.recordCount(), 3);
        QVERIFY(ui.messages().isEmpty());
        QCOMPARE(storedLines(u"2026120001"_s).size(), 3);
    }

    // With changes pending, moving to another bill or closing asks first: Yes saves, No drops, Cancel stays.
    void saveQuestion_data()
    {
        QTest::addColumn<bool>("closing");
        QTest::addColumn<int>("answer");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        for (bool closing : {false, true}) {
            const char *how = closing ? "close" : "next bill";
            QTest::addRow("%s, yes", how) << closing << int(QMessageBox::Yes) << 55.0 << u"KZ2026120002"_s;
            QTest::addRow("%s, no", how) << closing << int(QMessageBox::No) << 10.0 << u"KZ2026120002"_s;
            QTest::addRow("%s, cancel", how) << closing << int(QMessageBox::Cancel) << 10.0 << u"KZ2026120001"_s;
        }
    }
    void saveQuestion()
    {
        QFETCH(bool, closing);
        QFETCH(int, answer);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        storeBill(u"KZ2026120001"_s);
        storeBill(u"KZ2026120002"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120001"_s);
        w.typeLine(0, u"101"_s, 55);
        ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::StandardButton(answer));
        if (closing)
            w.close();
        else
            w.nextBill();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().constFirst().title, u"资料保存"_s);
        QCOMPARE(fx->scalar(u"select JE from FYKZ where ZBID = 2026120001 and HH = 1"_s).toDouble(), stored);
        if (closing) {
            QCOMPARE(w.isVisible(), answer == QMessageBox::Cancel);
        } else {
            QCOMPARE(w.header.value(u"DJBH"_s).toString(), shown);
            QCOMPARE(w.canSave(), answer == QMessageBox::Cancel);
        }
    }

    // Moving between bills: first, prior, next, last, each with its lines; the ends switch their commands off.
    void navigation()
    {
        for (const QString &number : {u"KZ2026120001"_s, u"KZ2026120002"_s, u"KZ2026120003"_s})
            storeBill(number);
        QCOMPARE(fx->server->execute(u"update FYKZ set JE = 77 where ZBID = 2026120003 and HH = 1"_s), 1);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QVERIFY(!enabled(w, u"acPrior"_s));
        QVERIFY(!enabled(w, u"acFirst"_s));
        QVERIFY(enabled(w, u"acLast"_s));
        child<QAction>(w, u"acLast"_s)->trigger();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120003"_s);
        QCOMPARE(w.lines.value(u"JE"_s).toDouble(), 77.0);
        QVERIFY(!enabled(w, u"acNext"_s));
        QVERIFY(!enabled(w, u"acLast"_s));
        w.priorBill();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120002"_s);
        QCOMPARE(w.lines.value(u"JE"_s).toDouble(), 10.0);
        w.firstBill();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120001"_s);
        w.nextBill();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120002"_s);
        QVERIFY(ui.messages().isEmpty());
    }

    // A bill window's header is often a list window's dataset, which outlives it: when the watch goes, the handlers
    // the datasets had are theirs again, and no handler of the gone watch is left to be called.
    void watchGivesHandlersBack()
    {
        ClientDataset header;
        ClientDataset lines;
        int changes = 0;
        int posts = 0;
        const auto counting = [&changes](ClientDataset &, Field *) { ++changes; };
        const auto posted = [&posts](ClientDataset &) { ++posts; };
        header.setDataChangeHandler(counting);
        lines.setDataChangeHandler(counting);
        lines.setHandler(ClientDataset::Event::AfterPost, posted);
        int reactions = 0;
        {
            BillWatch watch;
            watch.attach(header, lines, {[&reactions] { ++reactions; }, {}, [&reactions] { ++reactions; }});
            QVERIFY(!header.dataChangeHandler().target<std::decay_t<decltype(counting)>>());
            Field *none = nullptr;
            header.dataChangeHandler()(header, none);
            QCOMPARE(changes, 1); // the handler before runs first
        }
        QVERIFY(header.dataChangeHandler().target<std::decay_t<decltype(counting)>>());
        QVERIFY(lines.dataChangeHandler().target<std::decay_t<decltype(counting)>>());
        QVERIFY(lines.handler(ClientDataset::Event::AfterPost).target<std::decay_t<decltype(posted)>>());
        QVERIFY(!lines.handler(ClientDataset::Event::AfterDelete));
        QCOMPARE(reactions, 0);
    }

    // View mode shows only: nothing that changes the bill is on, except the audit, which works.
    void viewModeAndSingleBill()
    {
        storeBill(u"KZ2026120001"_s);
        storeBill(u"KZ2026120002"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.setOpenMode(TfrmComDj::OpenMode::View);
        w.setSingleBill(true);
        open(w);
        for (const QString &name : {u"acNew"_s, u"acModify"_s, u"acDelete"_s, u"acUnAudit"_s, u"acOperate"_s,
                                    u"acAddLine"_s, u"acDeleteLine"_s, u"acSave"_s, u"acNext"_s, u"acLast"_s})
            QVERIFY2(!enabled(w, name), qPrintable(name));
        QVERIFY(w.grid()->isReadOnly());
        QVERIFY(!w.headerPanel()->isEnabled());
        QVERIFY(enabled(w, u"acAudit"_s));
        w.nextBill();
        QCOMPARE(w.header.value(u"DJBH"_s).toString(), u"KZ2026120001"_s);
        ui.expectMessage(u"确定要审核此单据吗?"_s, QMessageBox::Yes);
        w.audit();
        QCOMPARE(fx->scalar(u"select uFlag from FYKZZB where ID = 2026120001"_s).toInt(), 1);
        QCOMPARE(w.statusText(), u"已审核"_s);
    }

    // The framework's settings are checked when the window shows.
    void missingSettings()
    {
        ScriptedUiService ui;
        TfrmComDj w;
        ui.expectMessage(u"请设置明细表(strMxDetailTables)的表名称！"_s);
        ui.expectMessage(u"请设置FObjectName的名称！"_s);
        ui.expectMessage(u"DBGrid1没有设置数据集！"_s);
        w.show();
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(ui.pending().isEmpty());
    }

    // The lines' query fails: "打开明细表错误：" with the server's reason.
    void linesThatCannotOpen()
    {
        storeBill(u"KZ2026120001"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.setDetailQuery(u"select * from NoSuchTable where ZBID = %1"_s);
        ui.expectMessage(u"打开明细表错误：no such table: NoSuchTable"_s);
        w.show();
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(ui.pending().isEmpty());
    }

    // Enter walks the editable cells; past the last line's last cell a blank line is added.
    void enterMovesThroughTheCells()
    {
        storeBill(u"KZ2026120001"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        w.lines.moveTo(2);
        w.grid()->setCurrentIndex(w.grid()->model()->index(2, 1));
        w.grid()->setFocus();
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QCOMPARE(w.grid()->currentIndex().column(), 2);
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QCOMPARE(w.grid()->currentIndex().column(), 3);
        QTest::keyClick(w.grid(), Qt::Key_Return);
        QCOMPARE(w.lines.recordCount(), 4);
        QCOMPARE(w.grid()->currentIndex().row(), 3);
        // 行号 is read-only: the first editable cell is 编号
        QCOMPARE(w.grid()->currentIndex().column(), 1);
        QCOMPARE(w.lines.value(u"HH"_s).toInt(), 4);
    }

    // "合计" under the lines and the sum of 金额 in its footer.
    void amountFooter()
    {
        storeBill(u"KZ2026120001"_s);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(w.grid()->footerText(0), u"合计"_s);
        QCOMPARE(w.grid()->footerText(2), u"60.00"_s);
    }

    // No calculator on the path: said so.
    void calculatorMissing()
    {
        ScriptedUiService ui;
        TestBill w(*fx->data);
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", "/nonexistent");
        ui.expectMessage(u"找不到计算器程序！"_s);
        w.calculator();
        qputenv("PATH", path);
        QVERIFY(ui.pending().isEmpty());
    }
};

LUMO_TEST(TestBillWindow)
#include "tst_billwindow.moc"
