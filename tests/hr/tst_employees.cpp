/*
 * Drives the employee list window TfrmEemployee against an HrFixture database that is rebuilt and
 * seeded by addEmployees before each test. Each test opens the window through open() and finds its
 * widgets by object name: the search box, the department tree, the grid and the tool buttons. It
 * then compares the window's dataset with counts queried directly from the server.
 * ScriptedUiService records message boxes so a test can script answers and assert that nothing
 * unexpected was shown. ModalWatcher acts on the modal picker and edit dialogs opened by clicks or
 * by the static PickEmployee call. cleanup deletes every window open() made before it resets the
 * fixture.
 */
#include "buttonedit.h"
#include "datasetgrid.h"
#include "employeetesting.h"
#include "hrfixture.h"
#include "hrmodules.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmcomjbzl.h"
#include "tfrmeemployee.h"
#include "tfrmemployeeedit.h"
#include "tfrmmdiclient.h"
#include "tprocallbuttonobj.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;
using namespace EmployeeTesting;

// 员工资料 over the demo account set: the list, its department tree and search, data rights, deleting, the picker
// and the commands that open it.
class TestEmployees : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    // Guarded pointers to each window open() created. A window already destroyed reads as null
    // here, and deleting null does nothing, so cleanup can delete every entry without checking.
    QList<QPointer<TfrmEemployee>> windows;

    // Shows a list window at a fixed 1000x560 and waits until it is exposed, so the geometry-based
    // clicks in click() and the grid land on laid-out items. A failed wait only warns, and the
    // comparisons that follow then report the problem.
    TfrmEemployee *open()
    {
        auto *w = new TfrmEemployee;
        windows << w;
        w->resize(1000, 560);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("the list did not show");
        return w;
    }
    static DatasetGrid *grid(const QWidget *w) { return child<DatasetGrid>(w, u"DBGrid1"_s); }
    static QTreeWidget *tree(const QWidget *w) { return child<QTreeWidget>(w, u"stDBTree1"_s); }
    // Names from the grid's XM column, sorted so that comparisons ignore the order the list itself
    // uses.
    static QStringList names(const TfrmEemployee *w) { return sorted(columnTexts(grid(w), u"XM"_s)); }
    // Puts the text in the search box and presses Return, as a clerk would. An empty text lists
    // everyone again, which search() relies on.
    static void searchFor(const QWidget *w, const QString &text)
    {
        auto *box = child<QLineEdit>(w, u"RzBtnNo"_s);
        box->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Returns the first item whose text matches exactly at any depth, or null when none matches.
    // Callers pass the names of departments that exist, since click() uses the item directly.
    static QTreeWidgetItem *node(const QWidget *w, const QString &text)
    {
        const auto found = tree(w)->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Scrolls first so that the centre of the item's visual rectangle lies inside the viewport
    // that receives the click.
    static void click(const QWidget *w, QTreeWidgetItem *item)
    {
        QTreeWidget *t = tree(w);
        t->scrollToItem(item);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualItemRect(item).center());
    }
    // Expected counts are computed on the server, apart from the window's own query, so the two
    // are compared independently.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }

private Q_SLOTS:
    // A fresh fixture for every test function and data row, so deletions and inserts made by one
    // test never reach the next. The test employees are added after the connection is verified.
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        addEmployees(*fx->server);
    }
    // Windows are deleted while the fixture, and so the data module and server they use, still
    // exists; the reset comes last.
    void cleanup()
    {
        for (const QPointer<TfrmEemployee> &w : std::as_const(windows))
            delete w.data();
        windows.clear();
        fx.reset();
    }

    // Opening lists every employee whose department exists, in the columns and under the titles of the list,
    // beside the company's department tree.
    void opensWithEveryEmployee()
    {
        // Created before the window so that every message raised while loading is captured;
        // messages() must still be empty at the end.
        ScriptedUiService ui;
        TfrmEemployee *w = open();
        QCOMPARE(w->windowTitle(), u"员工资料"_s);
        // The list works on the data module's shared Yg dataset. pickerFromAnEmployeeButton checks
        // that a picker gets a dataset of its own instead.
        QCOMPARE(w->FDataSet, fx->data->dataset(u"Yg"_s));
        QCOMPARE(w->FDataSet->recordCount(), listedEverywhere(*fx->server));
        // No row carries this name, consistent with the inner join on BM in the command text
        // checked next.
        QVERIFY(!names(w).contains(u"无部门"_s));
        // Compared character for character, spacing included, so any change to how the list builds
        // its query must update this text. With an empty box every LIKE pattern is just '%'.
        QCOMPARE(w->FLastCommandText,
                 u" select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC, iif(YWYBZ,'是','否') as aYWYBZ, '月薪' as aJSFF,"
                 " iif(LZ,'是','否') as aLZ from YG Y inner join  BM C  on Y.BMID = C.ID where 1=1  and bh like '%'"
                 " or XM like '%' or y.zjm like '%'  order by BH "_s);

        // Collects every column title, and which of them are hidden, in model order, so that both
        // the order and the visibility of the columns are pinned.
        const QAbstractItemModel *model = grid(w)->model();
        QStringList titles;
        QStringList hidden;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            titles << title;
            if (grid(w)->horizontalHeader()->isSectionHidden(c))
                hidden << title;
        }
        QCOMPARE(titles, (QStringList{u"编号"_s,     u"姓名"_s,         u"助记码"_s,       u"性别"_s,     u"职务"_s,
                                      u"部门"_s,     u"出生日期"_s,     u"民族"_s,         u"籍贯"_s,     u"学历"_s,
                                      u"政治面貌"_s, u"身份证号"_s,     u"手机"_s,         u"手机短号"_s, u"联系电话"_s,
                                      u"电子邮箱"_s, u"住址"_s,         u"毕业日期"_s,     u"毕业学校"_s, u"专业"_s,
                                      u"技术职称"_s, u"合同签订日期"_s, u"合同到期日期"_s, u"医保号"_s,   u"社保号"_s,
                                      u"已离职"_s}));
        // Only 籍贯 is hidden; every other title above is shown.
        QCOMPARE(hidden, QStringList{u"籍贯"_s});
        // the list's own labels of the data module
        QCOMPARE(w->FDataSet->fieldByName(u"aYWYBZ"_s).displayLabel(), u"是否业务员"_s);
        QCOMPARE(w->FDataSet->fieldByName(u"aYGLBMC"_s).displayLabel(), u"员工类别"_s);

        // pmnText is visible because the default log-on behaves like one without data rights;
        // dataRights checks that it hides when they are on. The picker test checks the different
        // buttons a picker shows.
        QCOMPARE(child<QToolButton>(w, u"btnModify"_s)->text(), u"编辑"_s);
        QVERIFY(child<QToolButton>(w, u"btnDel"_s)->isVisible());
        QVERIFY(child<QAction>(w, u"pmnText"_s)->isVisible());
        QVERIFY(!child<QWidget>(w, u"TabStatus"_s)->isVisible());

        // the tree: the company above the departments, siblings by name, everything open
        QTreeWidget *t = tree(w);
        QVERIFY(t->isVisible());
        // One top-level node carrying the full company name, with a single child under which the
        // eight departments compared below hang.
        QCOMPARE(t->topLevelItemCount(), 1);
        QTreeWidgetItem *root = t->topLevelItem(0);
        QCOMPARE(root->text(0), u"朗沐电子有限公司"_s);
        QCOMPARE(root->childCount(), 1);
        QTreeWidgetItem *company = root->child(0);
        QCOMPARE(company->text(0), u"朗沐电子"_s);
        // Sibling order must follow Chinese-locale collation. A copy is sorted with the same
        // collator and compared with what the tree shows, so any other order fails.
        QCollator chinese(QLocale(QLocale::Chinese, QLocale::China));
        QStringList siblings;
        for (int i = 0; i < company->childCount(); ++i)
            siblings << company->child(i)->text(0);
        QCOMPARE(siblings.size(), 8);
        QStringList byName = siblings;
        std::sort(byName.begin(), byName.end(),
                  [&](const QString &a, const QString &b) { return chinese.compare(a, b) < 0; });
        QCOMPARE(siblings, byName);
        // Every node that has children must be expanded. The total number of nodes equals the rows
        // of BM plus one for the top-level node.
        int nodes = 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it, ++nodes)
            QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
        QCOMPARE(nodes, count(u"select count(*) from BM"_s) + 1);
        QVERIFY(ui.messages().isEmpty());
        // A short wait lets pending paints finish before the screenshot is saved.
        QTest::qWait(50);
        w->grab().save(hrScreenshot(u"EmployeeList.png"_s));
    }

    // The box finds numbers and names by their start and mnemonics by their upper case; the department
    // restriction still holds, the box being unbracketed.
    void search_data()
    {
        // Each row gives the typed text and the names expected, compared after sorting. For
        // example, "zs" finds 钟顺 through the upper-case mnemonic, and a quote inside the text must
        // match rather than break the query.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("number prefix") << u"T91"_s << QStringList{u"O'Brien"_s, u"王'五"_s, u"钟顺"_s};
        QTest::newRow("name") << u"钟"_s << QStringList{u"钟顺"_s};
        QTest::newRow("mnemonic in lower case") << u"zs"_s << QStringList{u"钟顺"_s};
        QTest::newRow("quote") << u"O'Brien"_s << QStringList{u"O'Brien"_s};
        QTest::newRow("quote inside a name") << u"王'"_s << QStringList{u"王'五"_s};
        QTest::newRow("quote in a mnemonic") << u"w'w"_s << QStringList{u"王'五"_s};
        QTest::newRow("nothing") << u"没有这个人"_s << QStringList();
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        ScriptedUiService ui;
        TfrmEemployee *w = open();
        searchFor(w, text);
        QCOMPARE(names(w), sorted(found));
        // btnModify is enabled only when the search found at least one row.
        QCOMPARE(child<QToolButton>(w, u"btnModify"_s)->isEnabled(), !found.isEmpty());
        // 查找 runs the same search; the empty box lists everyone again
        searchFor(w, QString());
        QCOMPARE(w->FDataSet->recordCount(), listedEverywhere(*fx->server));
        child<QLineEdit>(w, u"RzBtnNo"_s)->setText(text);
        child<QPushButton>(w, u"btnFind"_s)->click();
        QCOMPARE(w->FDataSet->recordCount(), int(found.size()));
        QVERIFY(ui.messages().isEmpty());
    }

    // A department lists itself and everything below it; the root lists all. Tree and box ignore each other.
    void treeClicks()
    {
        ScriptedUiService ui;
        TfrmEemployee *w = open();
        // Counted over BMID 3, 31 and 32, the ids the command text must contain once 行政部 is
        // clicked.
        const int administration = count(u"select count(*) from YG where BMID in (3, 31, 32)"_s);
        // A search first narrows the list to one row, so the following click shows that the
        // department replaces the search instead of combining with it.
        searchFor(w, u"zs"_s);
        QCOMPARE(w->FDataSet->recordCount(), 1);
        click(w, node(w, u"行政部"_s));
        QCOMPARE(w->FDataSet->recordCount(), administration);
        QVERIFY(names(w).contains(u"钟顺"_s)); // in 人事科, below 行政部
        QVERIFY(w->FLastCommandText.contains(u"C.ID in (3,31,32)"_s, Qt::CaseInsensitive));
        // A department without children lists only its own employees, id 52.
        click(w, node(w, u"包装车间"_s));
        QCOMPARE(w->FDataSet->recordCount(), count(u"select count(*) from YG where BMID = 52"_s));
        // a search with a department chosen searches everywhere
        searchFor(w, u"T91"_s);
        QCOMPARE(names(w), sorted({u"O'Brien"_s, u"王'五"_s, u"钟顺"_s}));
        // the root after a search lists everyone
        click(w, tree(w)->topLevelItem(0));
        // The root counts every employee with an existing department, using the same inner join as
        // the list.
        QCOMPARE(w->FDataSet->recordCount(), count(u"select count(*) from YG Y inner join BM C on Y.BMID = C.ID"_s));
        QVERIFY(names(w).contains(u"钟顺"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // A clerk of 行政部 with data rights sees its employees and departments only, also in the picker and the
    // department look-up, and cannot write the whole table as a script; without data rights everything shows.
    void dataRights_data()
    {
        QTest::addColumn<bool>("dataRights");
        QTest::newRow("data rights on") << true;
        QTest::newRow("data rights off") << false;
    }
    void dataRights()
    {
        QFETCH(bool, dataRights);
        // Logs on with departments (3) and data rights on or off before the window opens, so the
        // window loads as that user.
        fx->logOnAs(u"ZHANG"_s, u"(3)"_s, dataRights);
        ScriptedUiService ui;
        TfrmEemployee *w = open();
        // The list is expected to count only 行政部's employees that have a name, while underRoot
        // counts them all.
        const int administration = count(u"select count(*) from YG where BMID in (3, 31, 32) and XM is not null"_s);
        const int expected = dataRights ? administration : listedEverywhere(*fx->server);
        // the root adds the employee with nothing to search by
        const int underRoot = count(dataRights ? u"select count(*) from YG where BMID in (3, 31, 32)"_s
                                               : u"select count(*) from YG Y inner join BM C on Y.BMID = C.ID"_s);
        QCOMPARE(w->FDataSet->recordCount(), expected);
        QCOMPARE(names(w).contains(u"王'五"_s), !dataRights); // 总经理办公室
        QCOMPARE(child<QAction>(w, u"pmnText"_s)->isVisible(), !dataRights);
        QTreeWidgetItem *root = tree(w)->topLevelItem(0);
        QCOMPARE(root->text(0), u"朗沐电子有限公司"_s);
        if (dataRights) {
            // 行政部's parent is not the user's: it stands right under the company
            QCOMPARE(root->childCount(), 1);
            QCOMPARE(root->child(0)->text(0), u"行政部"_s);
            QCOMPARE(root->child(0)->childCount(), 2);
        } else {
            QCOMPARE(root->child(0)->text(0), u"朗沐电子"_s);
        }
        // the root stays within the user's departments
        click(w, node(w, u"人事科"_s));
        click(w, root);
        QCOMPARE(w->FDataSet->recordCount(), underRoot);

        // the picker lists the same employees
        int pickerRows = -1;
        // The watcher acts on the next modal picker: it records the picker's row count and leaves
        // with btnExit.
        ModalWatcher watcher;
        watcher.onNext<TfrmEemployee>([&pickerRows](TfrmEemployee *picker) {
            pickerRows = picker->FDataSet->recordCount();
            child<QToolButton>(picker, u"btnExit"_s)->click();
        });
        TfrmEemployee::Choice chosen;
        // PickEmployee returns false when the picker is left without a choice.
        QVERIFY(!TfrmEemployee::PickEmployee(chosen));
        QVERIFY(watcher.acted());
        QCOMPARE(pickerRows, expected);
        // the department look-up of the dialog
        int departments = -1;
        // The list's edit dialog: with rights on, its department look-up holds three entries (行政部
        // and its two children); without them, every BM row.
        watcher.onNext<TfrmEmployeeEdit>([&departments](TfrmEmployeeEdit *dialog) {
            departments = child<QComboBox>(dialog, u"RzDBLookupComboBox_BMID"_s)->count();
            child<QPushButton>(dialog, u"btnCancel_New"_s)->click();
        });
        child<QToolButton>(w, u"btnModify"_s)->click();
        QVERIFY(watcher.acted());
        QCOMPARE(departments, dataRights ? 3 : count(u"select count(*) from BM"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // Deleting asks first (No preselected); the photo goes with the employee in one batch, so that No or a
    // refusal leaves both.
    void deleting_data()
    {
        // answer is the button the script returns to the confirmation. deleted says whether the
        // employee and photo rows are gone afterwards. The refused row answers Yes, but the server
        // has already lost the employee, so the delete fails.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goneBehind"); // another clerk deleted the employee first: the server refuses
        QTest::addColumn<bool>("deleted");
        QTest::newRow("No") << int(QMessageBox::No) << false << false;
        QTest::newRow("Yes") << int(QMessageBox::Yes) << false << true;
        QTest::newRow("refused") << int(QMessageBox::Yes) << true << false;
    }
    void deleting()
    {
        QFETCH(int, answer);
        QFETCH(bool, goneBehind);
        QFETCH(bool, deleted);
        // Gives employee 9102 a photo row, so the test can see whether the photo is removed
        // together with the employee.
        QCOMPARE(fx->server->execute(u"insert into yg_pict(ID, YGID, Ext, pict) values(501, 9102, '.jpg', 0x00)"_s), 1);
        ScriptedUiService ui;
        TfrmEemployee *w = open();
        searchFor(w, u"O'Brien"_s);
        QCOMPARE(w->FDataSet->recordCount(), 1);
        // Deleting the row on the server first makes the window's own delete fail;
        // expectUpdateError answers that failure with Skip.
        if (goneBehind) {
            QCOMPARE(fx->server->execute(u"delete from YG where ID = 9102"_s), 1);
            ui.expectUpdateError(UpdateError::Action::Skip);
        }
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::StandardButton(answer));
        child<QToolButton>(w, u"btnDel"_s)->click();
        // Every scripted answer was used up, so the confirmation, and the update error where one
        // was expected, really appeared.
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.pending().join(u',')));
        QCOMPARE(ui.messages().first().title, u"资料删除"_s);
        // The confirmation's default button is No, so pressing Enter keeps the data.
        QCOMPARE(ui.messages().first().defaultButton, QMessageBox::No);
        // Only the Yes row loses the photo. The refused row keeps it exactly as No does.
        QCOMPARE(count(u"select count(*) from yg_pict where YGID = 9102"_s), deleted ? 0 : 1);
        // When the employee was removed on the server beforehand, the YG row is gone either way,
        // so it is checked only in the other rows.
        if (!goneBehind)
            QCOMPARE(count(u"select count(*) from YG where ID = 9102"_s), deleted ? 0 : 1);
        // a refused deletion shows the row again
        QCOMPARE(w->FDataSet->recordCount(), deleted ? 0 : 1);
        // No pending changes remain in any row, whether the delete was applied, never made, or
        // dropped after the refusal.
        QCOMPARE(w->FDataSet->changeCount(), 0);

        // an empty list offers nothing to delete
        searchFor(w, u"没有这个人"_s);
        QVERIFY(!child<QToolButton>(w, u"btnDel"_s)->isEnabled());
    }

    // The picker behind every employee button: its own caption and buttons, a choice of five values, and an open
    // 员工资料 that keeps its rows and its record.
    void pickerFromAnEmployeeButton()
    {
        // Registers the HR modules before TProcAllButtonObj is asked to handle a button.
        HrModules::registerAll();
        ScriptedUiService ui;
        TfrmEemployee *list = open();
        // The open list is left on employee 9103 among three rows, so that at the end its rows and
        // current row can be checked as unchanged by the pickers opened in between.
        searchFor(list, u"T91"_s);
        QVERIFY(list->FDataSet->locate(u"ID"_s, {9103}));
        const int listRow = list->FDataSet->currentRow();

        // A stand-alone ButtonEdit given the object name of an employee button; ButtonClick
        // receives it and opens the picker the watcher checks.
        ButtonEdit field;
        field.setObjectName(u"RzButtonEdit_Emp"_s);
        ModalWatcher watcher;
        watcher.onNext<TfrmEemployee>([this](TfrmEemployee *picker) {
            QCOMPARE(picker->windowTitle(), u"请选择员工"_s);
            // The picker uses a dataset other than the list's shared Yg, which is how the list
            // keeps its rows.
            QVERIFY(picker->FDataSet != fx->data->dataset(u"Yg"_s));
            auto *choose = child<QToolButton>(picker, u"btnSelectExit"_s);
            QVERIFY(choose->isVisible());
            QCOMPARE(choose->text(), u"选中退出"_s);
            QCOMPARE(child<QToolButton>(picker, u"btnExit"_s)->text(), u"取消退出"_s);
            QVERIFY(!child<QToolButton>(picker, u"btnExcel"_s)->isVisible());
            // The Excel action sits in the toolbar right after a separator, and both the button
            // and that separator are hidden in the picker.
            const QList<QAction *> tools = child<QToolBar>(picker, u"ToolBar1"_s)->actions();
            const qsizetype excel = tools.indexOf(picker->findChild<QAction *>(u"aExcel"_s));
            QVERIFY(excel > 0 && tools.at(excel - 1)->isSeparator());
            QVERIFY(!tools.at(excel - 1)->isVisible());
            searchFor(picker, u"O'Brien"_s);
            QTest::qWait(50);
            picker->grab().save(hrScreenshot(u"EmployeePicker.png"_s));
            choose->click();
        });
        TProcAllButtonObj::instance().ButtonClick(field);
        QVERIFY(watcher.acted());
        // A choice writes the employee's id into the field's hint and the name into its text.
        QCOMPARE(field.hint(), u"9102"_s);
        QCOMPARE(field.text(), u"O'Brien"_s);

        // 取消退出 chooses nothing
        watcher.onNext<TfrmEemployee>([](TfrmEemployee *picker) { child<QToolButton>(picker, u"btnExit"_s)->click(); });
        TProcAllButtonObj::instance().ButtonClick(field);
        QVERIFY(watcher.acted());
        // Cancelling leaves the earlier hint as it was.
        QCOMPARE(field.hint(), u"9102"_s);

        // the static call answers all five; a double click chooses
        watcher.onNext<TfrmEemployee>([](TfrmEemployee *picker) {
            searchFor(picker, u"zs"_s);
            DatasetGrid *g = grid(picker);
            // Column 1 of the first row. The single click makes it current, then the double click
            // chooses it.
            const QRect cell = g->visualRect(g->model()->index(0, 1));
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        });
        TfrmEemployee::Choice chosen;
        // Choice receives the chosen row's id, number, name, department id and department name,
        // all as strings; here 钟顺 in 人事科, department 31.
        QVERIFY(TfrmEemployee::PickEmployee(chosen));
        QCOMPARE(chosen.id, u"9101"_s);
        QCOMPARE(chosen.number, u"T9101"_s);
        QCOMPARE(chosen.name, u"钟顺"_s);
        QCOMPARE(chosen.departmentId, u"31"_s);
        QCOMPARE(chosen.departmentName, u"人事科"_s);

        // without 编辑 a double click chooses nothing, 选中退出 still does
        watcher.onNext<TfrmEemployee>([](TfrmEemployee *picker) {
            searchFor(picker, u"zs"_s);
            QAction *modify = picker->findChild<QAction *>(u"aModify"_s);
            // With a tag of 1 on aModify and a new search, the action is disabled. The double
            // click then neither closes the picker nor sets FSelected.
            TfrmComJbzl::setTag(modify, 1);
            searchFor(picker, u"zs"_s);
            QVERIFY(!modify->isEnabled());
            DatasetGrid *g = grid(picker);
            const QRect cell = g->visualRect(g->model()->index(0, 1));
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            QVERIFY(picker->isVisible());
            QVERIFY(!picker->FSelected);
            child<QToolButton>(picker, u"btnSelectExit"_s)->click();
        });
        // Reset, so the id checked afterwards can only come from this pick.
        chosen = {};
        QVERIFY(TfrmEemployee::PickEmployee(chosen));
        QCOMPARE(chosen.id, u"9101"_s);

        // 员工资料 kept its rows and its record throughout
        QVERIFY(list->FDataSet->isActive());
        QCOMPARE(names(list), sorted({u"O'Brien"_s, u"王'五"_s, u"钟顺"_s}));
        QCOMPARE(list->FDataSet->currentRow(), listRow);
        QCOMPARE(list->FDataSet->value(u"ID"_s).toInt(), 9103);
        QVERIFY(ui.messages().isEmpty());
    }

    // 员工档案管理 and the navigation entry 员工档案 open the one 员工资料.
    void openedFromTheMainWindow()
    {
        HrModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        // mnuYgdy opens the list as a child window named frmEemployee. Running it again reuses
        // that window instead of adding a second one.
        main.main->runCommand(u"mnuYgdy"_s);
        QCOMPARE(main.children().size(), 1);
        auto *window = qobject_cast<TfrmEemployee *>(main.children().first()->widget());
        QVERIFY(window);
        QCOMPARE(window->objectName(), u"frmEemployee"_s);
        QVERIFY(main.tabTexts().join(u'|').contains(u"员工资料"_s));
        QCOMPARE(window->FDataSet->recordCount(), listedEverywhere(*fx->server));
        main.main->runCommand(u"mnuYgdy"_s);
        QCOMPARE(main.children().size(), 1);

        // The navigation adds a child window of its own, so later counts are taken relative to
        // withNavigation.
        TfrmMDIClient *navigation = main.main->openNavigation();
        const int withNavigation = main.children().size();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuYgdy"_s);
        QVERIFY(entry && entry->isEnabled());
        // Clicking the entry's picture goes to the existing list: no new child appears, and
        // findModule returns the same window.
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QCOMPARE(main.children().size(), withNavigation);
        QCOMPARE(main.main->windows().findModule(u"frmEemployee"_s), static_cast<QWidget *>(window));
        QTest::qWait(50);
        main.main->grab().save(hrScreenshot(u"EmployeesInMainWindow.png"_s));
        // The child may go away only after events are processed, hence QTRY_COMPARE, which
        // retries. Once the list has closed, the shared Yg dataset is closed too.
        child<QToolButton>(window, u"btnExit"_s)->click();
        QTRY_COMPARE(main.children().size(), withNavigation - 1);
        QVERIFY(!fx->data->dataset(u"Yg"_s)->isActive());
        QVERIFY(ui.messages().isEmpty());
    }
};

LUMO_TEST(TestEmployees)
#include "tst_employees.moc"
