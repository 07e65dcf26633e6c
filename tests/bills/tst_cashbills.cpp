#include "billsmodules.h"
#include "buttonedit.h"
#include "cashtesting.h"
#include "frameworktexts.h"
#include "mainwindowfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tprocallbuttonobj.h"
#include "xlsxreader.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The expense and income bills as a clerk fills them: opened through their commands, the header's look-ups, the
// lines' categories by code and by picker, saving, refusals, audit, copy and export; stored rows checked on the
// server.
class TestCashBills : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;
    QTemporaryDir dir;

    QString month() const { return fx->data->serverDate().toString(u"yyyyMM"_s); }
    static void open(TfrmCashBill &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    static DbLookupComboBox *box(TfrmCashBill &w, const QString &field)
    {
        return child<DbLookupComboBox>(w, u"RzDBLookupComboBox_"_s + field);
    }
    // Fills what the header needs to be stored: the first payment method that has a default account.
    static void fillHeader(TfrmCashBill &w) { QVERIFY(chooseByName(*box(w, u"SFKFSID"_s), u"现金"_s)); }
    static void typeLine(TfrmCashBill &w, int row, const QString &code, double amount, const QString &summary)
    {
        ClientDataset &lines = *w.detailDataset();
        lines.moveTo(row);
        lines.edit();
        lines.setValue(u"aBH"_s, code);
        lines.setValue(u"JE"_s, amount);
        lines.setValue(u"ZY"_s, summary);
        lines.post();
    }
    static void addKinds()
    {
        QTest::addColumn<bool>("income");
        QTest::newRow("费用开支") << false;
        QTest::newRow("其它收入") << true;
    }
    // A code of the bill's own kind from the demo, and one of the other kind.
    static QString ownCode(bool income) { return income ? u"502"_s : u"201"_s; }
    static QString otherCode(bool income) { return income ? u"201"_s : u"502"_s; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        BillsModules::registerAll();
    }
    void init()
    {
        fx = std::make_unique<BillFixture>(true);
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // 费用开支 and 其它收入 through their commands: a new bill numbered after the demo's, fifteen blank lines, the
    // payment methods and accounts listed.
    void commandOpensANewBill_data() { addKinds(); }
    void commandOpensANewBill()
    {
        QFETCH(bool, income);
        const CashBillKind &kind = cashKind(income);
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(kind.functionObject);
        QCOMPARE(main.children().size(), 1);
        auto *w = qobject_cast<TfrmCashBill *>(main.children().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), kind.caption);
        QCOMPARE(w->openMode(), TfrmComDj::OpenMode::Add);
        QCOMPARE(w->headerDataset()->state(), ClientDataset::State::Insert);
        // the demo stored two bills of this month under each prefix
        QCOMPARE(w->headerDataset()->value(u"DJBH"_s).toString(), (income ? u"SR"_s : u"KZ"_s) + month() + u"0003"_s);
        QCOMPARE(w->detailDataset()->recordCount(), 15);
        QCOMPARE(box(*w, u"SFKFSID"_s)->count(), 4);
        QCOMPARE(box(*w, u"ZHID"_s)->count(), 3);
        QVERIFY(child<QAction>(*w, u"acPrior"_s)->isEnabled());
        QVERIFY(ui.messages().isEmpty());
    }

    // A payment method brings its default account; one without a default clears the account.
    void paymentMethodSetsTheAccount_data() { addKinds(); }
    void paymentMethodSetsTheAccount()
    {
        QFETCH(bool, income);
        ScriptedUiService ui;
        TfrmCashBill w(cashKind(income));
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        ClientDataset &header = *w.headerDataset();
        QVERIFY(chooseByName(*box(w, u"SFKFSID"_s), u"转账支票"_s));
        QCOMPARE(header.value(u"SFKFSID"_s).toInt(), 2);
        QCOMPARE(header.value(u"ZHID"_s).toInt(), 2);
        QCOMPARE(box(w, u"ZHID"_s)->currentText(), u"工行基本户"_s);
        QVERIFY(chooseByName(*box(w, u"SFKFSID"_s), u"其他"_s));
        QVERIFY(header.value(u"ZHID"_s).isNull());
        QCOMPARE(box(w, u"ZHID"_s)->currentIndex(), -1);
        QVERIFY(chooseByName(*box(w, u"SFKFSID"_s), u"电汇"_s));
        QCOMPARE(header.value(u"ZHID"_s).toInt(), 3);
    }

    // 经办人: the employee picker's name, a typed employee number (also one with a quote) turned into the name,
    // and any other text kept as typed.
    void handler_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("isNumber");
        QTest::newRow("picker") << QString() << false;
        QTest::newRow("number") << u"E'01"_s << true;
        QTest::newRow("no employee's number") << u"Z'9"_s << false;
    }
    void handler()
    {
        QFETCH(QString, typed);
        QFETCH(bool, isNumber);
        const QVariant firstId = fx->scalar(u"select min(ID) from YG"_s);
        QCOMPARE(fx->server->execute(u"update YG set BH = 'E''01', XM = '钱''七' where ID = %1"_s.arg(firstId.toInt())),
                 1);
        ScriptedUiService ui;
        TfrmCashBill w(CashBillKind::expense());
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        QString expected;
        if (typed.isEmpty()) {
            TProcAllButtonObj::setEmployeePicker([](QWidget *, QVariant &id, QString &name) {
                id = 7;
                name = u"周八"_s;
                return true;
            });
            child<QToolButton>(w, u"btnJSR"_s)->click();
            TProcAllButtonObj::setEmployeePicker({});
            expected = u"周八"_s;
        } else {
            auto *edit = child<DbLineEdit>(w, u"RzDBEdit_JSR"_s);
            edit->setFocus();
            QTest::keyClicks(edit, typed);
            QVERIFY(edit->commit());
            expected = isNumber ? u"钱'七"_s : typed;
        }
        QCOMPARE(w.headerDataset()->value(u"JSR"_s).toString(), expected);
        QVERIFY(ui.messages().isEmpty());
    }

    // A typed code of the bill's kind fills the line; an unknown code, one of the other kind or one with a quote
    // that is not stored opens the picker of the bill's kind on that code, and the pick is written.
    void categoryByCode_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("codeKind"); // 0 own, 1 other kind, 2 unknown, 3 own with a quote
        QTest::addColumn<bool>("pickerOpens");
        for (bool income : {false, true}) {
            const char *bill = income ? "收入" : "费用";
            QTest::addRow("%s: found", bill) << income << 0 << false;
            QTest::addRow("%s: other kind", bill) << income << 1 << true;
            QTest::addRow("%s: unknown", bill) << income << 2 << true;
            QTest::addRow("%s: quote", bill) << income << 3 << false;
        }
    }
    void categoryByCode()
    {
        QFETCH(bool, income);
        QFETCH(int, codeKind);
        QFETCH(bool, pickerOpens);
        QCOMPARE(fx->server->execute(u"insert into SRZCLB(ID, BH, MC, SRL) values(40, 'Q''1', '引号类', %1)"_s.arg(
                     income ? u"True"_s : u"False"_s)),
                 1);
        const QString code = QStringList{ownCode(income), otherCode(income), u"X9"_s, u"Q'1"_s}.at(codeKind);
        ScriptedUiService ui;
        TfrmCashBill w(cashKind(income));
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        QString caption;
        QString prefill;
        ModalWatcher watcher;
        watcher.onNext<TfrmSrzclb>([&](TfrmSrzclb *picker) {
            caption = picker->windowTitle();
            prefill = child<QLineEdit>(*picker, u"RzBtnNo"_s)->text();
            QVERIFY(chooseRow(*picker, u"BH"_s, ownCode(income)));
        });
        typeLine(w, 0, code, 10, u"摘要"_s);
        QCOMPARE(watcher.acted(), pickerOpens);
        const QString stored = codeKind == 3 ? code : ownCode(income);
        const QVariant id =
            fx->scalar(u"select ID from SRZCLB where BH = '%1'"_s.arg(QString(stored).replace(u"'"_s, u"''"_s)));
        const QVariant name = fx->scalar(u"select MC from SRZCLB where ID = %1"_s.arg(id.toInt()));
        ClientDataset &lines = *w.detailDataset();
        QCOMPARE(lines.value(u"aBH"_s).toString(), stored);
        QCOMPARE(lines.value(u"SRZCLBID"_s).toInt(), id.toInt());
        QCOMPARE(lines.value(u"aMC"_s).toString(), name.toString());
        if (pickerOpens) {
            QCOMPARE(caption, cashKind(income).pickerCaption());
            QCOMPARE(prefill, code);
        }
    }

    // The picker closed without a choice leaves no category on the line, so the line cannot be stored as one.
    void pickerCancelledLeavesNoCategory()
    {
        ScriptedUiService ui;
        TfrmCashBill w(CashBillKind::expense());
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        ModalWatcher watcher;
        watcher.onNext<TfrmSrzclb>([](TfrmSrzclb *picker) { picker->reject(); });
        typeLine(w, 0, u"X9"_s, 10, u"摘要"_s);
        QVERIFY(watcher.acted());
        ClientDataset &lines = *w.detailDataset();
        QVERIFY(lines.value(u"aBH"_s).toString().isEmpty());
        QVERIFY(lines.value(u"SRZCLBID"_s).isNull());
        fillHeader(w);
        ui.expectMessage(u"'编号'未录入, 请继续录入!"_s);
        QVERIFY(!w.save());
        QCOMPARE(fx->count(u"select count(*) from FYKZ where ZY = '摘要'"_s), 0);
    }

    // The ellipsis of 编号 opens the picker on what is typed in the cell, and writes the pick.
    void ellipsisOpensThePicker()
    {
        ScriptedUiService ui;
        TfrmCashBill w(CashBillKind::income());
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        DatasetGrid *grid = w.grid();
        const QModelIndex cell = grid->model()->index(0, grid->datasetModel()->columnOf(u"aBH"_s));
        grid->setCurrentIndex(cell);
        static_cast<QAbstractItemView *>(grid)->edit(cell);
        auto *editor = grid->viewport()->findChild<ButtonEdit *>(u"LineButtonEdit"_s);
        QVERIFY(editor);
        editor->setText(u"50"_s);
        QString prefill;
        ModalWatcher watcher;
        watcher.onNext<TfrmSrzclb>([&](TfrmSrzclb *picker) {
            prefill = child<QLineEdit>(*picker, u"RzBtnNo"_s)->text();
            // opened on the first code that begins with the typed text
            QCOMPARE(picker->FDataSet->value(u"BH"_s).toString(), u"501"_s);
            QVERIFY(chooseRow(*picker, u"BH"_s, u"503"_s));
        });
        editor->clickButton();
        QVERIFY(watcher.acted());
        QCOMPARE(prefill, u"50"_s);
        QCOMPARE(w.detailDataset()->value(u"aBH"_s).toString(), u"503"_s);
        QCOMPARE(w.detailDataset()->value(u"aMC"_s).toString(), u"租金收入"_s);
        QCOMPARE(w.detailDataset()->value(u"SRZCLBID"_s).toInt(), 18);
    }

    // 供应商 / 客户: a pick from the list stores its ID and shows its name.
    void partyPicked_data() { addKinds(); }
    void partyPicked()
    {
        QFETCH(bool, income);
        const CashBillKind &kind = cashKind(income);
        ScriptedUiService ui;
        TfrmCashBill w(kind);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        ModalWatcher watcher;
        watcher.onNext<TfrmComJbzl>([](TfrmComJbzl *list) { QVERIFY(chooseRow(*list, u"ID"_s, 2)); });
        child<QToolButton>(w, u"btn"_s + kind.partyComponent)->click();
        QVERIFY(watcher.acted());
        const QString name = fx->scalar(u"select MC from %1 where ID = 2"_s.arg(kind.partyTable)).toString();
        QCOMPARE(child<QLineEdit>(w, u"RzDBEdit_"_s + kind.partyComponent + u"MC"_s)->text(), name);
        fillHeader(w);
        typeLine(w, 0, ownCode(income), 5, u"一"_s);
        QVERIFY(w.save());
        const QString id = w.headerDataset()->value(u"ID"_s).toString();
        QCOMPARE(fx->count(u"select %1 from %2 where ID = %3"_s.arg(kind.partyIdField, kind.headerTable, id)), 2);
    }

    // Two of fifteen lines filled: the bill is stored under its number with lines 1 and 2 and their total, read
    // back through another connection.
    void twoLinesStored_data() { addKinds(); }
    void twoLinesStored()
    {
        QFETCH(bool, income);
        const CashBillKind &kind = cashKind(income);
        ScriptedUiService ui;
        TfrmCashBill w(kind);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        fillHeader(w);
        typeLine(w, 3, ownCode(income), 12.5, u"第一行"_s);
        typeLine(w, 9, ownCode(income), 30.25, u"第二行"_s);
        w.grab().save(billScreenshot(u"Cash_%1_draft.png"_s.arg(kind.windowName)));
        QVERIFY(w.save());
        QVERIFY(ui.messages().isEmpty());
        const QString number = (income ? u"SR"_s : u"KZ"_s) + month() + u"0003"_s;
        const QString id = number.mid(2);
        QCOMPARE(fx->scalar(u"select DJBH from %1 where ID = %2"_s.arg(kind.headerTable, id)).toString(), number);
        QCOMPARE(fx->scalar(u"select JE from %1 where ID = %2"_s.arg(kind.headerTable, id)).toDouble(), 42.75);
        QCOMPARE(fx->scalar(u"select ZHID from %1 where ID = %2"_s.arg(kind.headerTable, id)).toInt(), 1);
        QCOMPARE(fx->count(u"select count(*) from %1 where ZBID = %2"_s.arg(kind.detailTable, id)), 2);
        QCOMPARE(fx->scalar(u"select ZY from %1 where ZBID = %2 and HH = 1"_s.arg(kind.detailTable, id)).toString(),
                 u"第一行"_s);
        QCOMPARE(fx->scalar(u"select JE from %1 where ZBID = %2 and HH = 2"_s.arg(kind.detailTable, id)).toDouble(),
                 30.25);
        QCOMPARE(fx->scalar(u"select MaxNo from MaxBillNo where TableName = '%1'"_s.arg(number.left(8))).toInt(), 4);
    }

    // A line whose category was deleted behind the bill's back stays on screen with its amount, and the bill is
    // not stored without it: the clerk is asked for the category instead of losing the line and its amount.
    void lineOfADeletedCategoryStays()
    {
        // a draft of this month: 业务招待费 420, 通讯费 88
        const QString id = month() + u"0002"_s;
        QCOMPARE(fx->server->execute(u"delete from SRZCLB where ID = 15"_s), 1);
        ScriptedUiService ui;
        TfrmCashBill w(CashBillKind::expense());
        w.showStoredBill(id.toLongLong());
        w.setOpenMode(TfrmComDj::OpenMode::Modify);
        open(w);
        ClientDataset &lines = *w.detailDataset();
        QCOMPARE(lines.recordCount(), 2);
        lines.moveTo(1);
        QCOMPARE(lines.value(u"JE"_s).toDouble(), 88.0);
        QVERIFY(lines.value(u"aMC"_s).toString().isEmpty());
        lines.moveTo(0);
        lines.edit();
        lines.setValue(u"ZY"_s, u"改过"_s);
        lines.post();
        ui.expectMessage(u"'编号'未录入, 请继续录入!"_s);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->count(u"select count(*) from FYKZ where ZBID = "_s + id), 2);
        QCOMPARE(fx->scalar(u"select JE from FYKZZB where ID = "_s + id).toDouble(), 508.0);
    }

    // What the clerk is told when the bill cannot be stored, and that nothing was stored.
    void refusedSaves_data()
    {
        QTest::addColumn<bool>("income");
        QTest::addColumn<int>("fault"); // 0 no lines, 1 no account, 2 amount without category
        QTest::addColumn<QString>("message");
        for (bool income : {false, true}) {
            const char *bill = income ? "收入" : "费用";
            QTest::addRow("%s: blank lines", bill) << income << 0 << u"单据明细为空，不能保存！"_s;
            QTest::addRow("%s: no account", bill)
                << income << 1 << u"'%1'未录入, 请继续录入!"_s.arg(cashKind(income).accountLabel);
            QTest::addRow("%s: amount without category", bill) << income << 2 << u"'编号'未录入, 请继续录入!"_s;
        }
    }
    void refusedSaves()
    {
        QFETCH(bool, income);
        QFETCH(int, fault);
        QFETCH(QString, message);
        const CashBillKind &kind = cashKind(income);
        const int before = fx->count(u"select count(*) from "_s + kind.headerTable);
        ScriptedUiService ui;
        TfrmCashBill w(kind);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        if (fault == 1)
            QVERIFY(chooseByName(*box(w, u"SFKFSID"_s), u"其他"_s));
        else
            fillHeader(w);
        if (fault == 1)
            typeLine(w, 0, ownCode(income), 5, u"一"_s);
        if (fault == 2) {
            ClientDataset &lines = *w.detailDataset();
            lines.moveTo(1);
            lines.edit();
            lines.setValue(u"JE"_s, 8);
            lines.post();
        }
        ui.expectMessage(message);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->count(u"select count(*) from "_s + kind.headerTable), before);
    }

    // 审核, 反审 and 复制单据 on a stored bill; the export read back.
    void auditCopyAndExport_data() { addKinds(); }
    void auditCopyAndExport()
    {
        QFETCH(bool, income);
        const CashBillKind &kind = cashKind(income);
        ScriptedUiService ui;
        TfrmCashBill w(kind);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        fillHeader(w);
        typeLine(w, 0, ownCode(income), 66, u"审核行"_s);
        QVERIFY(w.save());
        const QString id = w.headerDataset()->value(u"ID"_s).toString();
        const QString flag = u"select uFlag from %1 where ID = %2"_s.arg(kind.headerTable, id);
        ui.expectMessage(u"确定要审核此单据吗?"_s, QMessageBox::Yes);
        w.audit();
        QCOMPARE(fx->count(flag), 1);
        QCOMPARE(w.statusText(), u"已审核"_s);
        w.grab().save(billScreenshot(u"Cash_%1_audited.png"_s.arg(kind.windowName)));
        ui.expectMessage(u"确定要反审此单据吗?"_s, QMessageBox::Yes);
        w.unaudit();
        QCOMPARE(fx->count(flag), 0);

        const QString file = dir.filePath(kind.windowName + u".xlsx"_s);
        ui.expectFile(FileChoice{file, 1});
        ui.expectMessage(FrameworkTexts::exportWrittenTo(file));
        w.exportExcel();
        XlsxReader reader(file);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QStringList texts;
        for (int row = 1; row <= sheet.rowCount(); ++row) {
            for (int column = 1; column <= 8; ++column)
                texts << sheet.text(row, column);
        }
        QVERIFY(texts.contains(kind.caption));
        QVERIFY(texts.contains(w.headerDataset()->value(u"DJBH"_s).toString()));
        QVERIFY(texts.contains(u"审核行"_s));
        QVERIFY(texts.contains(ownCode(income)));

        w.copyBill();
        QVERIFY(w.save());
        const QString copy = w.headerDataset()->value(u"ID"_s).toString();
        QVERIFY(copy != id);
        QCOMPARE(fx->scalar(u"select ZY from %1 where ZBID = %2"_s.arg(kind.detailTable, copy)).toString(),
                 u"审核行"_s);
        QCOMPARE(fx->scalar(u"select SRZCLBID from %1 where ZBID = %2"_s.arg(kind.detailTable, copy)),
                 fx->scalar(u"select SRZCLBID from %1 where ZBID = %2"_s.arg(kind.detailTable, id)));
    }

    // 保存到本地 and 从本地加载数据 carry a line with its category over to a new bill, which is then stored; 打印
    // (to PDF) shows the bill with its category names.
    void localCopyAndPrint_data() { addKinds(); }
    void localCopyAndPrint()
    {
        QFETCH(bool, income);
        const CashBillKind &kind = cashKind(income);
        ScriptedUiService ui;
        TfrmCashBill w(kind);
        w.setOpenMode(TfrmComDj::OpenMode::Add);
        open(w);
        QFile::remove(w.localCopyFile());
        typeLine(w, 0, ownCode(income), 77.5, u"本地行"_s);
        w.saveLocal();
        QVERIFY(QFile::exists(w.localCopyFile()));
        w.cancelChanges();
        w.newBill();
        w.loadLocal();
        QFile::remove(w.localCopyFile());
        ClientDataset &lines = *w.detailDataset();
        lines.moveTo(0);
        QCOMPARE(lines.value(u"aBH"_s).toString(), ownCode(income));
        QCOMPARE(lines.value(u"JE"_s).toDouble(), 77.5);
        const QVariant category = lines.value(u"SRZCLBID"_s);
        QVERIFY(!category.isNull());
        fillHeader(w);
        QVERIFY(w.save());
        const QString id = w.headerDataset()->value(u"ID"_s).toString();
        QCOMPARE(fx->scalar(u"select SRZCLBID from %1 where ZBID = %2"_s.arg(kind.detailTable, id)).toInt(),
                 category.toInt());

        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        const QString pdf = dir.filePath(kind.windowName + u".pdf"_s);
        w.setPrintFile(pdf);
        w.print();
        QProcess text;
        text.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(10000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        const QString name = fx->scalar(u"select MC from SRZCLB where ID = %1"_s.arg(category.toInt())).toString();
        for (const QString &expected :
             {kind.caption, w.headerDataset()->value(u"DJBH"_s).toString(), name, u"本地行"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" in:\n"_s + printed));
    }
};

LUMO_TEST(TestCashBills)
#include "tst_cashbills.moc"
