/*
 * Tests the salary ledger reports: the department and employee summary window TFrmRpt_bmhztz, the
 * single-employee ledger TFrmRpt_Ygmx, and the commands, navigation tiles and modal entries that
 * open them. init replaces the salary items and tables with five months of four employees whose
 * 基本工资 comes from basePay, so every sum checked can be recomputed here. Windows made by open are
 * tracked through QPointer and deleted in cleanup before the fixture goes. Each test reads results
 * through the window's dataset as displayed text, and ModalWatcher answers dialogs opened modally
 * so the command that opened them returns.
 */
#include "buttonedit.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "hrmodules.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "payrollfixture.h"
#include "payrollmodules.h"
#include "scripteduiservice.h"
#include "tcalendarexfrm.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"
#include "tfrmrpt_bmhztz.h"
#include "tfrmrpt_ygmx.h"
#include "tprocallbuttonobj.h"
#include "tsearchmodalfrm.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// Salary tables of November 2023 … March 2024 for four employees: two namesakes 张伟, one in 销售部 and one in
// its sub-department 华南组, 李娜 in 财务部, 王五 outside any department. Items: 基本工资 on F01, 高温补贴 on F35,
// 备注 (text) on F41.
struct Month {
    // Salary table id, also used as the ZBID of its Gz_Month rows.
    int id;
    int year;
    int month;
};
// Ids ascend with the calendar, so basePay rises month by month.
const Month Months[] = {{901, 2023, 11}, {902, 2023, 12}, {903, 2024, 1}, {904, 2024, 2}, {905, 2024, 3}};
const int Staff[] = {9001, 9002, 9003, 9004};

// 基本工资 of an employee in a month: its table's number times ten plus the employee's last digit.
double basePay(int table, int employee)
{
    // For example, table 903 and employee 9002 give 3×10 + 2 = 32; each employee's sums differ,
    // which keeps the namesakes apart.
    return (table - 900) * 10.0 + employee % 10;
}
} // namespace

class TestLedgers : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;
    // QPointer turns null when a window is deleted elsewhere, so cleanup never deletes a window
    // twice.
    QList<QPointer<QWidget>> windows;

    template<typename W>
    W *open()
    {
        // Heap-allocated and shown without a parent; cleanup deletes it.
        auto *w = new W;
        windows << w;
        w->show();
        return w;
    }
    // Returns the text as the grid shows it, formatted, so sums are compared against sumText
    // strings.
    static QString text(ClientDataset *rows, int row, const QString &field)
    {
        return rows->displayTextAt(row, rows->fieldIndex(field));
    }
    // Returns the first row whose displayed field equals value, or -1.
    static int rowOf(ClientDataset *rows, const QString &field, const QString &value)
    {
        for (int r = 0; r < rows->recordCount(); ++r) {
            if (text(rows, r, field) == value)
                return r;
        }
        return -1;
    }
    // Two decimals, the format the report shows sums in.
    static QString sumText(double value) { return QString::number(value, 'f', 2); }

private Q_SLOTS:
    void initTestCase()
    {
        // Registered once for all tests, before any window or command looks up a module.
        HrModules::registerAll();
        PayrollModules::registerAll();
    }
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        auto &s = *fx->server;
        // Salary items, rows and tables are cleared so that only the data below is summed.
        s.execute(u"delete from Gz_Item"_s);
        s.execute(u"delete from Gz_Month"_s);
        s.execute(u"delete from Gz_MonthZb"_s);
        s.execute(u"insert into Gz_Item(ID, F_Name, F_function) values(1, 'F01', '基本工资')"_s);
        s.execute(u"insert into Gz_Item(ID, F_Name, F_function) values(2, 'F35', '高温补贴')"_s);
        s.execute(u"insert into Gz_Item(ID, F_Name, F_function) values(3, 'F41', '备注')"_s);
        s.execute(u"insert into BM(ID, MC, ParentCode) values(901, '销售部', 0)"_s);
        s.execute(u"insert into BM(ID, MC, ParentCode) values(902, '华南组', 901)"_s);
        s.execute(u"insert into BM(ID, MC, ParentCode) values(903, '财务部', 0)"_s);
        // 9001 and 9002 share a name, in 销售部 and in its child 华南组; 9004's department 999 is not
        // among the departments inserted here.
        s.execute(u"insert into YG(ID, BH, XM, BMID) values(9001, 'A1', '张伟', 901)"_s);
        s.execute(u"insert into YG(ID, BH, XM, BMID) values(9002, 'A2', '张伟', 902)"_s);
        s.execute(u"insert into YG(ID, BH, XM, BMID) values(9003, 'B1', '李娜', 903)"_s);
        s.execute(u"insert into YG(ID, BH, XM, BMID) values(9004, 'C1', '王五', 999)"_s);
        for (const Month &m : Months) {
            QCOMPARE(
                s.execute(
                    u"insert into Gz_MonthZb(ID, F_Year, F_Month, F_TableName) values(%1, %2, %3, '%2年%3月')"_s
                        .arg(m.id)
                        .arg(m.year)
                        .arg(m.month)),
                1);
            for (int e : Staff) {
                // Each row gets F35 = 10 and an F41 that names its table, for example 第904号 for
                // February 2024.
                QCOMPARE(s.execute(u"insert into Gz_Month(ZBID, YGID, F01, F35, F41) values(%1, %2, %3, 10, '第%1号')"_s
                                       .arg(m.id)
                                       .arg(e)
                                       .arg(basePay(m.id, e))),
                         1);
            }
        }
    }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        windows.clear();
        fx.reset();
    }

    void defaultsFromTheServerDate()
    {
        ScriptedUiService ui;
        auto *w = open<TFrmRpt_bmhztz>();
        // Defaults follow the server's date, not the client clock: January to the current month of
        // that year.
        const QDate today = fx->data->serverDate();
        QCOMPARE(w->fromYear(), today.year());
        QCOMPARE(w->fromMonth(), 1);
        QCOMPARE(w->toYear(), today.year());
        QCOMPARE(w->toMonth(), today.month());
        QCOMPARE(child<QSpinBox>(w, u"edtToYear"_s)->maximum(), 9999);
        QCOMPARE(child<ButtonEdit>(w, u"RzButtonEdit_Dept"_s)->text(), u"所有"_s);
        QVERIFY(!child<ButtonEdit>(w, u"RzButtonEdit_Emp"_s)->isVisible());
        QCOMPARE(w->windowTitle(), u"部门工资台帐汇总"_s);
    }

    // November to February across the year's end; the department's own row and its sub-department's; no one
    // outside a department; F35 summed; the text item has no summary column.
    void departmentSummaryAcrossTheYearEnd()
    {
        ScriptedUiService ui;
        auto *w = open<TFrmRpt_bmhztz>();
        w->setPeriod(2023, 11, 2024, 2);
        child<QToolButton>(w, u"btnRun"_s)->click();
        ClientDataset *rows = w->dataset();
        // The rows are 销售部, 华南组 and 财务部; 王五 is outside any department.
        QCOMPARE(rows->recordCount(), 3);
        const int sales = rowOf(rows, u"MC"_s, u"销售部"_s);
        QVERIFY(sales >= 0);
        double expected = 0;
        for (int table = 901; table <= 904; ++table)
            expected += basePay(table, 9001);
        QCOMPARE(text(rows, sales, u"F01_1"_s), sumText(expected));
        QCOMPARE(text(rows, sales, u"F35_1"_s), u"40.00"_s);
        QVERIFY(rowOf(rows, u"MC"_s, u"华南组"_s) >= 0);
        QVERIFY(!rows->findField(u"F41_1"_s));
        const DatasetTableModel *model = w->grid()->datasetModel();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"部门"_s);
        QCOMPARE(model->headerData(model->columnOf(u"F35_1"_s), Qt::Horizontal).toString(), u"高温补贴"_s);
        QCOMPARE(w->grid()->columnWidth(0), 80);
        QCOMPARE(w->grid()->columnWidth(model->columnOf(u"F01_1"_s)), 60);
        QCOMPARE(w->grid()->footerText(0), u"合计"_s);
        // Three department rows of 40 each.
        QCOMPARE(w->grid()->footerText(model->columnOf(u"F35_1"_s)), u"120.00"_s);

        // a department takes its sub-departments with it
        const QString subtree =
            Global().FRights.DepartmentSubtree(u"901"_s, u"id"_s, TSystemFunctionRight::DepartmentRowsSQL);
        // The department filter is a SQL clause appended to the query that names the subtree's
        // ids.
        w->setDepartment(u"销售部"_s, u" and C.ID in ("_s + subtree + u")"_s);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QCOMPARE(rows->recordCount(), 2);
        QCOMPARE(rowOf(rows, u"MC"_s, u"财务部"_s), -1);
        child<QToolButton>(w, u"RzButtonEdit_Dept_All"_s)->click();
        QCOMPARE(child<ButtonEdit>(w, u"RzButtonEdit_Dept"_s)->text(), u"所有"_s);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QCOMPARE(rows->recordCount(), 3);
        // March to December 2024 holds only table 905, so 财务部 gets basePay(905, 9003) = 53.
        w->setPeriod(2024, 3, 2024, 12);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QCOMPARE(text(rows, rowOf(rows, u"MC"_s, u"财务部"_s), u"F01_1"_s), sumText(basePay(905, 9003)));
        QVERIFY(w->grab().save(hrScreenshot(u"Ledger_DepartmentSummary.png"_s)));
    }

    // A department picked in the window stays the window's, whatever another window picks afterwards.
    void departmentPickedKeptInTheWindow()
    {
        ScriptedUiService ui;
        auto *w = open<TFrmRpt_bmhztz>();
        w->setPeriod(2023, 11, 2024, 2);
        ModalWatcher watcher;
        // Picks 销售部 in the search dialog's tree, and the double click confirms it; if the node is
        // missing, the dialog is rejected and the comparison below fails.
        watcher.onNext<TSearchModalFrm>([](TSearchModalFrm *d) {
            auto *tree = d->findChild<QTreeWidget *>(u"tvTree"_s);
            const auto found = tree->findItems(u"销售部"_s, Qt::MatchExactly | Qt::MatchRecursive);
            QTreeWidgetItem *item = found.value(0);
            if (!item) {
                qWarning("销售部 not offered");
                return d->reject();
            }
            tree->setCurrentItem(item);
            const QRect rect = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        });
        // Opens the department search dialog, which the watcher answers.
        child<ButtonEdit>(w, u"RzButtonEdit_Dept"_s)->clickButton();
        QCOMPARE(child<ButtonEdit>(w, u"RzButtonEdit_Dept"_s)->text(), u"销售部"_s);
        // Overwriting the shared filter after the pick must not reach this window, which keeps its
        // own copy.
        TProcAllButtonObj::instance().FFilterSQL = u" and C.ID in (903)"_s; // another window's pick
        child<QToolButton>(w, u"btnRun"_s)->click();
        ClientDataset *rows = w->dataset();
        QStringList shown;
        for (int r = 0; r < rows->recordCount(); ++r)
            shown << text(rows, r, u"MC"_s);
        shown.sort();
        QCOMPARE(shown, (QStringList{u"华南组"_s, u"销售部"_s}));
        // Cleared so that later tests do not inherit the shared filter.
        TProcAllButtonObj::instance().FFilterSQL.clear();
    }

    // Namesakes stay apart, each under his number; the picked one alone when picked.
    void employeeSummary()
    {
        ScriptedUiService ui;
        auto *w = open<TFrmRpt_bmhztz>();
        w->setMode(TFrmRpt_bmhztz::Mode::Employee);
        QCOMPARE(w->windowTitle(), u"员工工资台帐汇总"_s);
        QVERIFY(child<ButtonEdit>(w, u"RzButtonEdit_Emp"_s)->isVisible());
        w->setPeriod(2023, 11, 2024, 2);
        child<QToolButton>(w, u"btnRun"_s)->click();
        ClientDataset *rows = w->dataset();
        // Rows are grouped by employee number: A1, A2 and B1, with C1 left out because it has no
        // department.
        QCOMPARE(rows->recordCount(), 3);
        const int a1 = rowOf(rows, u"BH"_s, u"A1"_s);
        const int a2 = rowOf(rows, u"BH"_s, u"A2"_s);
        QVERIFY(a1 >= 0 && a2 >= 0);
        QCOMPARE(text(rows, a1, u"MC"_s), u"张伟"_s);
        QCOMPARE(text(rows, a2, u"MC"_s), u"张伟"_s);
        // The namesakes' sums differ: 104 for A1 against 12+22+32+42 = 108 for A2.
        QVERIFY(text(rows, a1, u"F01_1"_s) != text(rows, a2, u"F01_1"_s));
        // Picking 9002 by id keeps only A2, even though both share the name.
        w->setEmployee(9002, u"张伟"_s);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QCOMPARE(rows->recordCount(), 1);
        QCOMPARE(text(rows, 0, u"BH"_s), u"A2"_s);
        child<QToolButton>(w, u"RzButtonEdit_Emp_All"_s)->click();
        QCOMPARE(child<ButtonEdit>(w, u"RzButtonEdit_Emp"_s)->text(), u"所有"_s);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QCOMPARE(rows->recordCount(), 3);
    }

    void employeeLedger()
    {
        ScriptedUiService ui;
        auto *w = open<TFrmRpt_Ygmx>();
        QCOMPARE(w->windowTitle(), u"员工工资台账"_s);
        QVERIFY(!child<ButtonEdit>(w, u"RzButtonEdit_Dept"_s)->isVisible());
        // Running without an employee only shows the message; the dataset is never opened.
        ui.expectMessage(u"请选择员工！"_s);
        child<QToolButton>(w, u"btnRun"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!w->dataset()->isActive());

        w->setEmployee(9002, u"张伟"_s);
        w->setPeriod(2023, 11, 2024, 2);
        child<QToolButton>(w, u"btnRun"_s)->click();
        ClientDataset *rows = w->dataset();
        QStringList months;
        for (int r = 0; r < rows->recordCount(); ++r)
            months << text(rows, r, u"F_TableName"_s);
        // One row per month, in calendar order across the year end, named from F_TableName.
        QCOMPARE(months, (QStringList{u"2023年11月"_s, u"2023年12月"_s, u"2024年1月"_s,
                                      u"2024年2月"_s}));
        // basePay(901, 9002) = 12, shown as 12.00.
        QCOMPARE(text(rows, 0, u"F01_1"_s), sumText(basePay(901, 9002)));
        QCOMPARE(text(rows, 3, u"F41_1"_s), u"第904号"_s);
        const DatasetTableModel *model = w->grid()->datasetModel();
        QCOMPARE(model->headerData(model->columnOf(u"F41_1"_s), Qt::Horizontal).toString(), u"备注"_s);
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), u"月份"_s);
        QCOMPARE(w->grid()->footerText(model->columnOf(u"F35_1"_s)), u"40.00"_s);
        // The text item F41 has a column here but no footer sum.
        QVERIFY(w->grid()->footerText(model->columnOf(u"F41_1"_s)).isEmpty());
        QVERIFY(w->grab().save(hrScreenshot(u"Ledger_Employee.png"_s)));
    }

    // Both summary commands share the one window, switching its grouping and caption; the ledger has its own.
    void commandsOpenTheirWindows()
    {
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(u"mnuGz_Rpt_bmhztz"_s);
        QCOMPARE(main.children().size(), 1);
        auto *summary = qobject_cast<TFrmRpt_bmhztz *>(main.children().first()->widget());
        QVERIFY(summary);
        QCOMPARE(summary->mode(), TFrmRpt_bmhztz::Mode::Department);
        // The employee command reuses the open summary window, switching its mode and caption
        // instead of opening another.
        main.main->runCommand(u"mnuGz_Rpt_yghztz"_s);
        QCOMPARE(main.children().size(), 1);
        QCOMPARE(summary->mode(), TFrmRpt_bmhztz::Mode::Employee);
        QCOMPARE(summary->windowTitle(), u"员工工资台帐汇总"_s);
        // The tab caption follows the window title only later, hence the retrying check.
        QTRY_VERIFY(main.tabTexts().join(u'|').contains(u"员工工资台帐汇总"_s));
        QVERIFY(!main.tabTexts().join(u'|').contains(u"部门工资台帐汇总"_s));
        main.main->runCommand(u"mnuGz_Rpt_bmhztz"_s);
        QCOMPARE(summary->mode(), TFrmRpt_bmhztz::Mode::Department);
        main.main->runCommand(u"mnuGz_Rpt_ygtz"_s);
        // The ledger opens a second child window.
        QCOMPARE(main.children().size(), 2);
        QVERIFY(qobject_cast<TFrmRpt_Ygmx *>(main.children().last()->widget()));
    }

    // Each navigation tile of the reports opens its window, the one 工资台账汇总 as a dialog in department mode.
    void tilesOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("window");
        // Tile object names paired with the module each one should open; both summary tiles open
        // FrmRpt_bmhztz.
        QTest::newRow("人事信息提醒") << u"mnuYgsrtx"_s << u"FrmRptRsTx"_s;
        QTest::newRow("员工信息分析图表") << u"mnuYgxxfx"_s << u"FrmRptModal_Tu_Rs"_s;
        QTest::newRow("部门工资台帐汇总") << u"mnuGz_Rpt_bmhztz"_s << u"FrmRpt_bmhztz"_s;
        QTest::newRow("员工工资台帐汇总") << u"mnuGz_Rpt_yghztz"_s << u"FrmRpt_bmhztz"_s;
        QTest::newRow("员工工资台帐") << u"mnuGz_Rpt_ygtz"_s << u"FrmRpt_Ygmx"_s;
    }
    void tilesOpenTheirWindows()
    {
        QFETCH(QString, tile);
        QFETCH(QString, window);
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(tile);
        QVERIFY(entry && entry->isEnabled());
        // A tile opens on a click on its picture, and the module appears in the window list once
        // the event loop runs.
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QTRY_VERIFY(main.main->windows().findModule(window));
    }

    void modalCommands()
    {
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        QString caption;
        bool departmentMode = false;
        ModalWatcher watcher;
        // The next modal TFrmRpt_bmhztz reports its caption and mode and is rejected so that the
        // click returns.
        watcher.onNext<TFrmRpt_bmhztz>([&](TFrmRpt_bmhztz *d) {
            caption = d->windowTitle();
            departmentMode = d->mode() == TFrmRpt_bmhztz::Mode::Department;
            d->reject();
        });
        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuGz_MonthHz"_s);
        QVERIFY(entry);
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QTRY_COMPARE(caption, u"部门工资台帐汇总"_s);
        QVERIFY(departmentMode);

        bool calendarShown = false;
        // The same watcher then handles the calendar dialog, closing it through its own button.
        watcher.onNext<TCalendarExFrm>([&](TCalendarExFrm *d) {
            calendarShown = d->windowTitle() == u"万年历"_s;
            child<QPushButton>(d, u"btnClose"_s)->click();
        });
        main.main->runCommand(u"Tool_mnu"_s);
        QTRY_VERIFY(calendarShown);
    }
};

LUMO_TEST(TestLedgers)
#include "tst_ledgers.moc"
