/*
 * Tests the bill list window over the test bills, through a TfrmComDclbzb subclass whose header
 * dataset reads FYKZZB and whose line dataset reads FYKZ. Each test gets a fresh fixture from init
 * with four stored bills and a fixed clock. It opens the list and drives it through its named
 * widgets and actions, then checks the datasets and the database rows. A ScriptedUiService per
 * test records the messages and file requests and answers them as scripted. ModalWatcher catches
 * the bill window that the list opens.
 */
#include "billtesting.h"
#include "dateranges.h"
#include "modalwatcher.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "sqltext.h"
#include "testrunner.h"
#include "tfrmcomdclbzb.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {
// The list of the test bills: the date filter and the status tab on the headers, the lines of the current one
// below, and the test bill window for 查看 and 打开.
class TestBillList : public TfrmComDclbzb {
public:
    // Both datasets use the fixture's connection. In the detail query, %1 takes the current
    // header's ID, so the lines follow whichever header row is current; linesFollowAndFooter
    // checks this.
    explicit TestBillList(TData &data) : m_data(data), headers(&data.cn(), u"pFykzzb"_s), lines(&data.cn(), u"pFykz"_s)
    {
        setObjectName(u"frmTestBillList"_s);
        setWindowTitle(u"测试费用单列表"_s);
        setHeaderTable(u"FYKZZB"_s);
        setDetailTable(u"FYKZ"_s);
        setDataset(&headers);
        setColumns({{u"DJBH"_s, u"单号"_s}, {u"RQ"_s, u"日期"_s}, {u"JE"_s, u"金额"_s}, {u"uFlag"_s, u"审核级数"_s}});
        setDetailDataset(&lines);
        // These fields are added before the query runs, so their display labels are set when the
        // grid shows them. setColumnFields fixes the grid's column order to this order.
        lines.addField(u"HH"_s).setDisplayLabel(u"行号"_s);
        lines.addField(u"aBH"_s).setDisplayLabel(u"编号"_s);
        lines.addField(u"JE"_s).setDisplayLabel(u"金额"_s);
        lines.addField(u"ZY"_s).setDisplayLabel(u"摘要"_s);
        detailGrid()->datasetModel()->setColumnFields({u"HH"_s, u"aBH"_s, u"JE"_s, u"ZY"_s});
        // With the left join, a line whose SRZCLBID matches no SRZCLB row still shows, with aBH
        // empty.
        setDetailQuery(u"select M.*, L.BH as aBH from FYKZ M left join SRZCLB L on M.SRZCLBID = L.ID"
                       " where M.ZBID = %1 order by M.HH"_s);
    }
    TData &m_data;
    ClientDataset headers;
    ClientDataset lines;

protected:
    // The command is rebuilt on every open. "where 1=1" lets the date filter and FStatusFilter be
    // appended as further conditions whether or not either is empty. Ordering by DJBH gives the
    // row positions that the tests use with moveTo.
    void OpenDataSet() override
    {
        headers.setCommandText(u"select ID, DJBH, RQ, JE, uFlag from FYKZZB where 1=1"_s + dateFilterSql()
                               + FStatusFilter + u" order by DJBH"_s);
        TfrmComDclbzb::OpenDataSet();
    }
    // The bill window is parented to the list. Its header query selects only the current header's
    // ID, so the opened bill holds a single header row. For that reason viewAndOpen expects prior
    // and next to be disabled.
    TfrmComDj *createBill() override
    {
        auto *bill = new TestBill(m_data, this);
        bill->header.setCommandText(u"select * from FYKZZB where ID = "_s + SqlText::literal(headers.value(u"ID"_s)));
        return bill;
    }
};
}

// The bill lists on the test bills: dates, periods and status tabs, the lines following the list, viewing and
// opening a bill, and deleting one from the list.
class TestBillLists : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    void storeBill(qint64 id, const QString &date, int flag, double amount)
    {
        QCOMPARE(fx->server->execute(
                     u"insert into FYKZZB(ID, DJBH, RQ, JE, uFlag) values(%1, 'KZ%1', #%2#, %3, %4)"_s.arg(id)
                         .arg(date)
                         .arg(amount)
                         .arg(flag)),
                 1);
        QCOMPARE(fx->server->execute(
                     u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(%1, 1, 1, %2, '甲')"_s.arg(id).arg(amount)),
                 1);
        QCOMPARE(
            fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(%1, 2, 2, 0, '乙')"_s.arg(id)),
            1);
    }
    // Collects DJBH for every row, in dataset order, so a comparison also checks the sort.
    static QStringList numbers(ClientDataset &ds)
    {
        QStringList shown;
        for (int row = 0; row < ds.recordCount(); ++row)
            shown << ds.valueAt(row, ds.fieldIndex(u"DJBH"_s)).toString();
        return shown;
    }
    static void open(TestBillList &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    // The fixed clock makes "today" 2026-12-13. The four bills are an October draft, a November
    // bill at flag 1, a draft dated today, and a draft dated December 1. The today filter
    // therefore shows only KZ2026120001, and 本月 adds KZ2026120002.
    void init()
    {
        fx = std::make_unique<BillFixture>();
        QVERIFY(fx->connected);
        DateRanges::setClock([] { return QDate(2026, 12, 13); });
        storeBill(2026100001, u"2026-10-01"_s, 0, 100);
        storeBill(2026110001, u"2026-11-15"_s, 1, 200);
        storeBill(2026120001, u"2026-12-13"_s, 0, 300);
        storeBill(2026120002, u"2026-12-01"_s, 0, 400);
    }
    void cleanup()
    {
        // The clock is cleared here so that later tests do not run on the fixed date.
        DateRanges::setClock({});
        fx.reset();
    }

    // The default range (today) first; a named range sets both pickers; "日期：" off shows every bill.
    void datesAndPeriods()
    {
        ScriptedUiService ui;
        TestBillList w(*fx->data);
        open(w);
        auto *dated = child<QCheckBox>(w, u"chkDate"_s);
        QVERIFY(dated->isChecked());
        QCOMPARE(numbers(w.headers), QStringList{u"KZ2026120001"_s});
        auto *period = child<QComboBox>(w, u"cbPeriod"_s);
        QCOMPARE(period->itemText(0), u"请选择"_s);
        period->setCurrentIndex(period->findText(u"本月"_s));
        Q_EMIT period->activated(period->currentIndex());
        QCOMPARE(child<QDateEdit>(w, u"dtpBegin"_s)->date(), QDate(2026, 12, 1));
        QCOMPARE(child<QDateEdit>(w, u"dtpEnd"_s)->date(), QDate(2026, 12, 31));
        // KZ2026120001 comes before KZ2026120002 although its date is later, because the list
        // sorts by number.
        QCOMPARE(numbers(w.headers), (QStringList{u"KZ2026120001"_s, u"KZ2026120002"_s}));
        // Choosing 请选择 leaves the pickers where 本月 put them.
        period->setCurrentIndex(0);
        Q_EMIT period->activated(0);
        QCOMPARE(child<QDateEdit>(w, u"dtpBegin"_s)->date(), QDate(2026, 12, 1));
        child<QAction>(w, u"aByDate"_s)->trigger();
        QVERIFY(!dated->isChecked());
        QVERIFY(!child<QDateEdit>(w, u"dtpBegin"_s)->isEnabled());
        QCOMPARE(w.headers.recordCount(), 4);
        child<QAction>(w, u"aDateSet"_s)->trigger();
        QVERIFY(dated->isChecked());
        // the status tabs: drafts, then audited
        dated->setChecked(false);
        auto *tabs = child<QTabBar>(w, u"TabStatus"_s);
        // Tab 1 shows the three bills with uFlag 0. Tab 2 shows only the November bill at flag 1.
        tabs->setCurrentIndex(1);
        QCOMPARE(w.headers.recordCount(), 3);
        tabs->setCurrentIndex(2);
        QCOMPARE(numbers(w.headers), QStringList{u"KZ2026110001"_s});
        QVERIFY(ui.messages().isEmpty());
    }

    // The workstation's "所有" starts the list without a date filter.
    void allDatesByDefault()
    {
        // The list reads its starting date mode from System/SystemSet.ini under the program
        // folder. The path is pointed at the server's home folder and cleared at the end.
        QDir(fx->server->home()).mkpath(u"System"_s);
        ProgramFolder::setPath(fx->server->home());
        QFile ini(QDir(fx->server->home()).filePath(u"System/SystemSet.ini"_s));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CurrentWork]\nItemIndex=4\n");
        ini.close();
        ScriptedUiService ui;
        TestBillList w(*fx->data);
        open(w);
        QVERIFY(!child<QCheckBox>(w, u"chkDate"_s)->isChecked());
        QCOMPARE(w.headers.recordCount(), 4);
        ProgramFolder::setPath(QString());
    }

    // The lines follow the current bill; the footer sums the amounts; 明细资料 hides the lines.
    void linesFollowAndFooter()
    {
        ScriptedUiService ui;
        TestBillList w(*fx->data);
        open(w);
        child<QCheckBox>(w, u"chkDate"_s)->setChecked(false);
        QCOMPARE(w.lines.recordCount(), 2);
        QCOMPARE(w.lines.value(u"ZBID"_s).toLongLong(), 2026100001);
        // In DJBH order the rows are 100001, 110001, 120001 and 120002, so row 2 is KZ2026120001.
        w.headers.moveTo(2);
        QCOMPARE(w.lines.value(u"ZBID"_s).toLongLong(), w.headers.value(u"ID"_s).toLongLong());
        QCOMPARE(w.detailGrid()->model()->rowCount(), 2);
        // Column 2 of the header grid is JE. The footer sums it over all four bills: 100 + 200 +
        // 300 + 400 = 1,000.00.
        QCOMPARE(child<DatasetGrid>(w, u"DBGrid1"_s)->footerText(2), u"1,000.00"_s);
        QCOMPARE(child<DatasetGrid>(w, u"DBGrid1"_s)->footerText(0), u"合计"_s);
        child<QAction>(w, u"aDetail"_s)->trigger();
        QVERIFY(!w.detailGrid()->isVisible());
        // The window is resized and the detail grid shown again before grabbing, so the screenshot
        // includes the lines.
        w.resize(900, 560);
        child<QAction>(w, u"aDetail"_s)->trigger();
        QTest::qWait(50);
        w.grab().save(billScreenshot(u"BillList.png"_s));
    }

    // 查看 opens the bill read-only, 打开 for editing, Enter opens; the list is read again afterwards.
    void viewAndOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("mode");
        QTest::newRow("查看") << u"aView"_s << int(TfrmComDj::OpenMode::View);
        QTest::newRow("打开") << u"aModify"_s << int(TfrmComDj::OpenMode::Modify);
        QTest::newRow("Enter") << u"enter"_s << int(TfrmComDj::OpenMode::Modify);
    }
    void viewAndOpen()
    {
        QFETCH(QString, how);
        QFETCH(int, mode);
        ScriptedUiService ui;
        TestBillList w(*fx->data);
        open(w);
        child<QCheckBox>(w, u"chkDate"_s)->setChecked(false);
        // Row 3 is KZ2026120002, the number the opened bill must show.
        w.headers.moveTo(3);
        ModalWatcher watcher;
        int seenMode = -1;
        QString seenNumber;
        bool single = false;
        // The handler runs when the bill window opens modally. It records what the window shows,
        // then rejects it so the triggering call returns.
        watcher.onNext<TfrmComDj>([&](TfrmComDj *bill) {
            seenMode = int(bill->openMode());
            seenNumber = bill->headerDataset()->value(u"DJBH"_s).toString();
            single = !bill->commands().next->isEnabled() && !bill->commands().prior->isEnabled();
            bill->reject();
        });
        if (how == u"enter"_s) {
            // Return reaches the grid only when it has focus, so focus is set first.
            w.findChild<DatasetGrid *>(u"DBGrid1"_s)->setFocus();
            QTest::keyClick(w.findChild<DatasetGrid *>(u"DBGrid1"_s), Qt::Key_Return);
        } else {
            child<QAction>(w, how)->trigger();
        }
        QVERIFY(watcher.acted());
        QCOMPARE(seenMode, mode);
        QCOMPARE(seenNumber, u"KZ2026120002"_s);
        QVERIFY(single);
        QVERIFY(ui.pending().isEmpty());
    }

    // Deleting from the list: an audited bill and missing table names are refused; otherwise lines and header go.
    void deleting_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("headerTable");
        QTest::addColumn<QString>("detailTable");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("draft") << 0 << u"FYKZZB"_s << u"FYKZ"_s << u"确实要删除吗？"_s << true;
        QTest::newRow("audited") << 1 << u"FYKZZB"_s << u"FYKZ"_s << u"本单据已经审核,不能删除。请反审后再删除单据"_s
                                 << false;
        QTest::newRow("no header table") << 0 << QString() << u"FYKZ"_s << u"没有设置主表表名，不能删除！"_s << false;
        QTest::newRow("no detail table") << 0 << u"FYKZZB"_s << QString() << u"没有设置明细表表名，不能删除！"_s
                                         << false;
    }
    void deleting()
    {
        QFETCH(int, row);
        QFETCH(QString, headerTable);
        QFETCH(QString, detailTable);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        ScriptedUiService ui;
        TestBillList w(*fx->data);
        // The table names are set before opening, so the empty names in the data rows are the ones
        // the delete sees.
        w.setHeaderTable(headerTable);
        w.setDetailTable(detailTable);
        open(w);
        child<QCheckBox>(w, u"chkDate"_s)->setChecked(false);
        // Row 0 is the October draft. Row 1 is the November bill at flag 1, which counts as
        // audited.
        w.headers.moveTo(row);
        const qint64 id = w.headers.value(u"ID"_s).toLongLong();
        // NoButton is given where the message only informs and nothing is chosen.
        ui.expectMessage(message, deleted ? QMessageBox::Yes : QMessageBox::NoButton);
        child<QAction>(w, u"aDel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        if (deleted)
            QCOMPARE(ui.messages().constLast().title, u"确认"_s);
        // On deletion the header and both of its lines are gone and the list is read again with
        // three rows. Otherwise the header, its two lines and all four list rows stay.
        QCOMPARE(fx->count(u"select count(*) from FYKZZB where ID = %1"_s.arg(id)), deleted ? 0 : 1);
        QCOMPARE(fx->count(u"select count(*) from FYKZ where ZBID = %1"_s.arg(id)), deleted ? 0 : 2);
        QCOMPARE(w.headers.recordCount(), deleted ? 3 : 4);
    }
};

LUMO_TEST(TestBillLists)
#include "tst_billlists.moc"
