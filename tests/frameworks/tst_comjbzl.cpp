/*
 * Exercises the list-window framework built on TfrmComJbzl against a live server, through
 * YglbList, YgList and the local BillList. Each test opens a window through the fixture, finds its
 * toolbar buttons, actions, grid, status tab bar and department tree by object name, drives them
 * with simulated keys and mouse clicks, and then checks both the window's dataset and the server's
 * tables. A ScriptedUiService in each test records every message box and gives the answers queued
 * with expectMessage. A ModalWatcher runs a lambda on the next modal dialog of a given type, so a
 * dialog opened with a blocking exec can still be filled in and closed. init and cleanup set up
 * and tear down the fixture around every test.
 */
#include "datasetgrid.h"
#include "datasetgridfooter.h"
#include "dblineedit.h"
#include "filterconditionstore.h"
#include "gridprintout.h"
#include "keytyping.h"
#include "listwindowfixture.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "tdata.h"
#include "testrunner.h"
#include "widgetlookup.h"
#include "tfrmfindpublic.h"
#include "tglobal.h"
#include "tkingfilter.h"
#include "ttabcontrolex.h"
#include "xlsxreader.h"
#include "yglbedit.h"
#include "yglblist.h"
#include "yglist.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// A list window whose query reads the status tab: the status filter is what reaches the server.
class BillList : public TfrmComJbzl {
public:
    // Gives the title the "工资表" form, which the "plain" row of captionRules shows leads to status
    // tabs but no tree, so statusTabs gets a visible TabStatus.
    BillList()
    {
        // Object name and title are set before the dataset and before show, because the caption
        // rules read them when the window is shown.
        setObjectName(u"frmGzList"_s);
        setWindowTitle(u"工资表列表"_s);
        setDataset(Data().dataset(u"Gz_Monthzb"_s));
    }
    void OpenDataSet() override
    {
        // Limiting the query to IDs 90001 to 90009 keeps out every bill except the ones statusTabs
        // inserts. FStatusFilter goes in before the ordering, so with " and uFlag <2" the text
        // ends "between 90001 and 90009 and uFlag <2 order by ID". The base class then opens the
        // dataset with this text.
        FDataSet->setCommandText(u"select * from Gz_MonthZb where ID between 90001 and 90009"_s + FStatusFilter + u" order by ID"_s);
        TfrmComJbzl::OpenDataSet();
    }
};

// The list framework driven through its toolbar, grid, tabs and tree against a real server.
class TestComJbzl : public QObject, protected ListWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // QVERIFY aborts the test at once if the fixture cannot start, so no test runs against a
    // half-built setup.
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // A base-data list: no status tabs, delete shown, SQL text offered, 编辑 for 打开, no footer; the actions
    // carry their captions and keys.
    void baseDataListLayout()
    {
        // Declared first in each test, so it catches the messages the window shows while it opens.
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        QVERIFY(!child<QTabBar>(list, u"TabStatus"_s)->isVisible());
        // QTRY_VERIFY polls, so the check also passes if visibility only settles once the event
        // loop has run.
        QTRY_VERIFY(child<QToolButton>(list, u"btnDel"_s)->isVisible());
        QCOMPARE(child<QToolButton>(list, u"btnModify"_s)->text(), u"编辑"_s);
        QVERIFY(child<QAction>(list, u"pmnText"_s)->isVisible());
        // "员工" in the caption brings the tree
        QVERIFY(child<QWidget>(list, u"PanelLeft"_s)->isVisible());
        QVERIFY(!child<QToolButton>(list, u"btnSelectExit"_s)->isVisible());
        QCOMPARE(child<QToolButton>(list, u"btnExit"_s)->text(), u"退出"_s);
        // An empty footer field list means this base-data grid shows no totals row.
        QVERIFY(child<DatasetGrid>(list, u"DBGrid1"_s)->footerFields().isEmpty());
        QCOMPARE(list->FDataSet->recordCount(), 3);
        // The mask drops the vertical bits, so only the horizontal centring of the headers is
        // compared.
        QCOMPARE(child<DatasetGrid>(list, u"DBGrid1"_s)->horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(child<QLabel>(list, u"lbl_Search"_s)->text(), u"请输入编号\\名称\\助记码查找："_s);
        // No message box may appear at all while a correctly set up list opens.
        QVERIFY(ui.messages().isEmpty());
        QVERIFY(list->grab().save(screenshotPath(u"comjbzl_yglb.png"_s)));
    }

    void actions_data()
    {
        // One row per named action: its caption, its shortcut and whether it is visible as
        // designed.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::newRow("aModify") << "aModify" << "打开(&M)" << "Ctrl+E" << true;
        QTest::newRow("aNew") << "aNew" << "增加(&A)" << "Ctrl+A" << true;
        QTest::newRow("aDel") << "aDel" << "删除(&D)" << "Ctrl+D" << false;
        QTest::newRow("aSearch") << "aSearch" << "查找" << "Ctrl+F" << true;
        // An empty string gives an empty QKeySequence, so aAll must have no shortcut.
        QTest::newRow("aAll") << "aAll" << "过滤" << "" << true;
        QTest::newRow("aPrint") << "aPrint" << "打印(&P)" << "Ctrl+P" << true;
        QTest::newRow("aTotal") << "aTotal" << "统计(&T)" << "F6" << false;
        QTest::newRow("aRefresh") << "aRefresh" << "刷新(&R)" << "F5" << false;
        QTest::newRow("aExit") << "aExit" << "返回" << "Esc" << true;
        QTest::newRow("aSetColumn") << "aSetColumn" << "栏目布局(&O)" << "Ctrl+O" << false;
        QTest::newRow("aSetSort") << "aSetSort" << "数据排序(&S)" << "Ctrl+S" << false;
    }
    // Before any caption rule: an ordinary list as designed.
    void actions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, visible);
        // Built on the stack and never shown, so the caption rules that run on show have not
        // changed anything yet. This is why aDel reads hidden here, while a base-data list shows
        // it.
        TfrmComJbzl list;
        auto *action = child<QAction>(&list, name);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(action->isVisible(), visible);
    }

    // An employee list: status tabs, the tree panel, 打开, delete hidden, and "JE" columns summed under "合计".
    void employeeListLayoutAndFooter()
    {
        ScriptedUiService ui;
        auto *list = open<YgList>();
        QVERIFY(child<QTabBar>(list, u"TabStatus"_s)->isVisible());
        // Tab 2 is the audited tab. statusTabs shows that this index sets the filter " and
        // uFlag>=2".
        QCOMPARE(child<QTabBar>(list, u"TabStatus"_s)->tabText(2), u"审核"_s);
        QVERIFY(child<QWidget>(list, u"PanelLeft"_s)->isVisible());
        QVERIFY(!child<QToolButton>(list, u"btnDel"_s)->isVisible());
        QCOMPARE(child<QToolButton>(list, u"btnModify"_s)->text(), u"打开"_s);
        QVERIFY(!child<QAction>(list, u"pmnText"_s)->isVisible());
        QCOMPARE(child<DatasetGrid>(list, u"DBGrid1"_s)->footerFields(), QStringList{u"JBJE"_s});
        // Scans the model's field names for JBJE and gives -1 if the model has no columns or no
        // such field.
        const int jeColumn = child<DatasetGrid>(list, u"DBGrid1"_s)->datasetModel()->columnCount() > 0
                                 ? [&] {
                                       for (int c = 0; c < child<DatasetGrid>(list, u"DBGrid1"_s)->datasetModel()->columnCount(); ++c)
                                           if (child<DatasetGrid>(list, u"DBGrid1"_s)->datasetModel()->fieldNameAt(c) == u"JBJE"_s)
                                               return c;
                                       return -1;
                                   }()
                                 : -1;
        // Greater than zero, not just found: column 0 carries the "合计" label, so the JBJE sum must
        // sit in a later column.
        QVERIFY(jeColumn > 0);
        QCOMPARE(child<DatasetGrid>(list, u"DBGrid1"_s)->footerText(0), u"合计"_s);
        // The list's JBJE column must add up to twice the server's JBGZ sum. For example, JBGZ
        // values of 100 and 200 mean JBJE must total 600.
        const double total = server->scalar(u"select sum(JBGZ) * 2 from YG"_s).toDouble();
        QCOMPARE(list->FDataSet->sum(u"JBJE"_s), total);
        QVERIFY(!child<DatasetGrid>(list, u"DBGrid1"_s)->footerText(jeColumn).isEmpty());
        QVERIFY(child<QTreeWidget>(list, u"stDBTree1"_s)->topLevelItemCount() >= 1);
        QVERIFY(ui.messages().isEmpty());
        // A fixed size keeps the saved screenshot the same from one run to the next.
        list->resize(1000, 560);
        QVERIFY(list->grab().save(screenshotPath(u"comjbzl_yg.png"_s)));
    }

    void captionRules_data()
    {
        // Each row pairs an object name and a caption with the expected tabs, tree and base-data
        // look.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<bool>("tree");
        QTest::addColumn<bool>("baseData"); // delete shown, SQL text offered, 编辑
        QTest::newRow("base data") << "frmA" << "部门资料" << false << false << true;
        QTest::newRow("choice") << "frmB" << "选择员工" << false << true << true;
        QTest::newRow("personnel") << "frmC" << "人事档案" << true << true << false;
        // Caption "商品" has no "员工" in it, so this row shows that the object name frmHp alone
        // brings tabs and the tree.
        QTest::newRow("goods by name") << "frmHp" << "商品" << true << true << false;
        QTest::newRow("plain") << "frmD" << "工资表" << true << false << false;
    }
    void captionRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, tabs);
        QFETCH(bool, tree);
        QFETCH(bool, baseData);
        ScriptedUiService ui;
        // Allocated on the heap and appended to the fixture's windows list. Name, title, table and
        // dataset are all set before show, because the rules run when the window is shown.
        auto *list = new TfrmComJbzl;
        windows << list;
        list->setObjectName(name);
        list->setWindowTitle(caption);
        list->FTableName = u"YGLB"_s;
        list->setDataset(data->dataset(u"Yglb"_s));
        list->show();
        QCOMPARE(child<QTabBar>(list, u"TabStatus"_s)->isVisible(), tabs);
        QCOMPARE(child<QWidget>(list, u"PanelLeft"_s)->isVisible(), tree);
        QCOMPARE(child<QAction>(list, u"pmnText"_s)->isVisible(), baseData);
        QCOMPARE(child<QAction>(list, u"aDel"_s)->isVisible(), baseData);
        // The same flag decides the button caption: "编辑" for base data, "打开" otherwise.
        QCOMPARE(child<QToolButton>(list, u"btnModify"_s)->text(), baseData ? u"编辑"_s : u"打开"_s);
        QVERIFY(ui.messages().isEmpty());
    }

    // A hint set by the module becomes the caption on show.
    void hintBecomesCaption()
    {
        ScriptedUiService ui;
        auto *list = new YglbList;
        windows << list;
        // Only the tooltip is set here; nothing sets the title by hand before show.
        list->setToolTip(u"员工类别资料（新）"_s);
        list->show();
        QCOMPARE(list->windowTitle(), u"员工类别资料（新）"_s);
    }

    void setButtonFollowsTagsAndRows()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        // While the list has rows, the row actions are enabled.
        QVERIFY(child<QAction>(list, u"aModify"_s)->isEnabled());
        QVERIFY(child<QAction>(list, u"aDel"_s)->isEnabled());
        // Tagging aNew and aPrint with 1 makes them follow the row count like aModify and aDel, as
        // the checks after the empty search show.
        TfrmComJbzl::setTag(child<QAction>(list, u"aNew"_s), 1);
        TfrmComJbzl::setTag(child<QAction>(list, u"aPrint"_s), 1);
        child<QLineEdit>(list, u"RzBtnNo"_s)->setText(u"没有这个"_s);
        // Enter in the search box runs the search; no record matches this text, so the list
        // becomes empty.
        QTest::keyClick(child<QLineEdit>(list, u"RzBtnNo"_s), Qt::Key_Return);
        QCOMPARE(list->FDataSet->recordCount(), 0);
        QVERIFY(!child<QAction>(list, u"aNew"_s)->isEnabled());
        QVERIFY(!child<QAction>(list, u"aPrint"_s)->isEnabled());
        QVERIFY(!child<QAction>(list, u"aModify"_s)->isEnabled());
        QVERIFY(!child<QAction>(list, u"aDel"_s)->isEnabled());
        // deleting in an empty list says so and deletes nothing
        ui.expectMessage(u"请选择网格内一条记录！"_s);
        QAction *del = child<QAction>(list, u"aDel"_s);
        del->setEnabled(true);
        del->trigger();
        QCOMPARE(ui.messages().last().title, u"资料删除"_s);
        // yglbNames still gives "3", as at the start of the test, so nothing was deleted on the
        // server.
        QCOMPARE(yglbNames(), u"3"_s);
        // the search box: Enter presses 查找, the module's query reads the box
        child<QLineEdit>(list, u"RzBtnNo"_s)->setText(u"Brien"_s);
        QTest::keyClick(child<QLineEdit>(list, u"RzBtnNo"_s), Qt::Key_Return);
        // The match carries an apostrophe, so this also checks that the quote in the stored name
        // does not break the query.
        QCOMPARE(column(*list->FDataSet, u"MC"_s), QStringList{u"O'Brien工"_s});
        // The query built from the box wraps the text in % on both sides, so it matches anywhere
        // in the name.
        QVERIFY(list->FLastCommandText.contains(u"'%Brien%'"_s));
    }

    // 增加, 编辑 and 删除 through the toolbar: the dialog opens modally, saves to the server, and the list shows it.
    void addEditDeleteThroughToolbar()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        // onNext arms a handler for the next YglbEdit. acted() then shows that the handler really
        // ran before the click returned.
        ModalWatcher watcher;
        watcher.onNext<YglbEdit>([](YglbEdit *dialog) {
            QCOMPARE(dialog->windowTitle(), u"员工类别基础资料增加"_s);
            // For a new row the dialog offers the next free ID, 4, after the three existing rows.
            QCOMPARE(child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s)->text(), u"4"_s);
            // Typing a name with an apostrophe checks that saving quotes it correctly on its way
            // to the server.
            KeyTyping::type(dialog->RzDBEdit_Name, u"O'Neil工"_s);
            child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        });
        child<QToolButton>(list, u"btnNew"_s)->click();
        QVERIFY(watcher.acted());
        QCOMPARE(server->scalar(u"select MC from YGLB where ID = 4"_s).toString(), u"O'Neil工"_s);
        QCOMPARE(list->FDataSet->recordCount(), 4);
        // Once closed, the edit dialog is no longer held by the list.
        QVERIFY(list->FEditForm.isNull());

        // Moves to ID 2 so that 编辑 opens that row.
        QVERIFY(list->FDataSet->locate(u"ID"_s, {2}));
        watcher.onNext<YglbEdit>([](YglbEdit *dialog) {
            QCOMPARE(dialog->windowTitle(), u"员工类别基础资料修改"_s);
            // In modify mode the dialog hides its insert button.
            QVERIFY(!child<QPushButton>(dialog, u"btnInsert_New"_s)->isVisible());
            dialog->RzDBEdit_Name->selectAll();
            KeyTyping::type(dialog->RzDBEdit_Name, u"合同工"_s);
            child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        });
        child<QToolButton>(list, u"btnModify"_s)->click();
        QVERIFY(watcher.acted());
        QCOMPARE(server->scalar(u"select MC from YGLB where ID = 2"_s).toString(), u"合同工"_s);

        // 取消 leaves the server and the list as they were
        watcher.onNext<YglbEdit>([](YglbEdit *dialog) {
            dialog->RzDBEdit_Name->selectAll();
            KeyTyping::type(dialog->RzDBEdit_Name, u"作废"_s);
            child<QPushButton>(dialog, u"btnCancel_New"_s)->click();
        });
        // Ctrl+E only reaches aModify when the list is the active window, so the test activates it
        // and waits before sending the key.
        list->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(list));
        child<DatasetGrid>(list, u"DBGrid1"_s)->setFocus();
        QTest::keyClick(child<DatasetGrid>(list, u"DBGrid1"_s), Qt::Key_E, Qt::ControlModifier);
        QVERIFY(watcher.acted());
        QCOMPARE(list->FDataSet->value(u"MC"_s).toString(), u"合同工"_s);
        // A changeCount of zero shows that 取消 left no unsent edit behind in the list.
        QCOMPARE(list->FDataSet->changeCount(), 0);

        // Answering No must leave the row; the message must also offer No as its default button.
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::No);
        child<QToolButton>(list, u"btnDel"_s)->click();
        QCOMPARE(ui.messages().last().defaultButton, QMessageBox::No);
        QCOMPARE(ui.messages().last().title, u"资料删除"_s);
        QCOMPARE(yglbNames(), u"4"_s);
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::Yes);
        child<QToolButton>(list, u"btnDel"_s)->click();
        QCOMPARE(yglbNames(), u"3"_s);
        QVERIFY(server->scalar(u"select count(*) from YGLB where ID = 2"_s).toInt() == 0);
        QCOMPARE(list->FDataSet->recordCount(), 3);
        QCOMPARE(list->FDataSet->changeCount(), 0);
        // Every queued answer was used, so no expected message was skipped.
        QVERIFY(ui.pending().isEmpty());
    }

    // A delete the server refuses (another clerk deleted the record first) leaves nothing pending to be sent
    // again later, and the list shows the record it could not delete.
    void refusedDelete()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        QVERIFY(list->FDataSet->locate(u"ID"_s, {2}));
        // The row goes from the server before the list deletes it, so the list's delete will find
        // nothing to remove.
        QCOMPARE(server->execute(u"delete from YGLB where ID = 2"_s), 1);
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::Yes);
        // Answers the update error with Skip, which is the path that must drop the failed change.
        ui.expectUpdateError(UpdateError::Action::Skip);
        child<QAction>(list, u"aDel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(list->FDataSet->changeCount(), 0);
        // All three records stay in the list, including the one that could not be deleted, while
        // the server now reports "2".
        QCOMPARE(list->FDataSet->recordCount(), 3);
        QCOMPARE(yglbNames(), u"2"_s);
    }

    // Ctrl+A runs 增加 wherever the focus is in the window; the dialog's hint "A" appends.
    void ctrlARunsNew()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        // The status tip of aNew is handed to the dialog as its mode, as FMode below shows.
        child<QAction>(list, u"aNew"_s)->setStatusTip(u"A"_s);
        // The cursor starts on the first row, so row 3 below can only come from appending at the
        // end.
        list->FDataSet->first();
        ModalWatcher watcher;
        QString mode;
        int row = -1;
        watcher.onNext<YglbEdit>([&](YglbEdit *dialog) {
            mode = dialog->FMode;
            row = dialog->FDataSet->currentRow();
            dialog->reject();
        });
        child<DatasetGrid>(list, u"DBGrid1"_s)->setFocus();
        QTest::keyClick(child<DatasetGrid>(list, u"DBGrid1"_s), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(watcher.acted());
        QCOMPARE(mode, u"A"_s);
        // With rows 0 to 2 already present, row 3 is the new record appended after them.
        QCOMPARE(row, 3);
        // Rejecting the dialog takes the appended record away again, so the count is back to
        // three.
        QCOMPARE(list->FDataSet->recordCount(), 3);
    }

    void sortByTitleClick()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        QHeaderView *header = child<DatasetGrid>(list, u"DBGrid1"_s)->horizontalHeader();
        // Uses the column of MC: column 1 if MC is the field there, otherwise column 0.
        const int mc = child<DatasetGrid>(list, u"DBGrid1"_s)->datasetModel()->fieldNameAt(1) == u"MC"_s ? 1 : 0;
        // Clicks the middle of that header section, so the click lands on this column whatever its
        // width.
        const int x = header->sectionViewportPosition(mc) + header->sectionSize(mc) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(list->FDataSet->sort().first().field, u"MC"_s);
        QVERIFY(!list->FDataSet->sort().first().descending);
        QCOMPARE(header->sortIndicatorSection(), mc);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        const QStringList ascending = column(*list->FDataSet, u"MC"_s);
        // A second click on the same header turns the sort to descending, which must give exactly
        // the reversed list.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QVERIFY(list->FDataSet->sort().first().descending);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QStringList reversed = ascending;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(column(*list->FDataSet, u"MC"_s), reversed);
        // A third click goes back to ascending order.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        QCOMPARE(column(*list->FDataSet, u"MC"_s), ascending);
    }

    void findAndFilterThroughActions()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        // Searching starts from the first row; finding "临时" by 名称 must move the cursor to ID 2.
        list->FDataSet->first();
        ModalWatcher watcher;
        watcher.onNext<TfrmFindPublic>([](TfrmFindPublic *dialog) {
            auto *field = dialog->findChild<QComboBox *>(u"cbField"_s);
            field->setCurrentIndex(field->findText(u"名称"_s));
            dialog->findChild<QLineEdit *>(u"edtText"_s)->setText(u"临时"_s);
            dialog->findChild<QPushButton *>(u"btnFind"_s)->click();
        });
        child<DatasetGrid>(list, u"DBGrid1"_s)->setFocus();
        QTest::keyClick(child<DatasetGrid>(list, u"DBGrid1"_s), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(watcher.acted());
        QCOMPARE(list->FDataSet->value(u"ID"_s).toInt(), 2);

        // The filter dialog needs its condition added with btnAdd before btnOk applies the filter.
        watcher.onNext<TKingFilter>([](TKingFilter *dialog) {
            auto *field = dialog->findChild<QComboBox *>(u"cbField"_s);
            field->setCurrentIndex(field->findText(u"名称"_s));
            auto *op = dialog->findChild<QComboBox *>(u"cbOperator"_s);
            op->setCurrentIndex(op->findText(u"包含"_s));
            dialog->findChild<QComboBox *>(u"cbValue"_s)->setEditText(u"Brien"_s);
            dialog->findChild<QPushButton *>(u"btnAdd"_s)->click();
            dialog->findChild<QPushButton *>(u"btnOk"_s)->click();
        });
        child<QToolButton>(list, u"btnAll"_s)->click();
        QVERIFY(watcher.acted());
        QVERIFY(list->FDataSet->isFiltered());
        QCOMPARE(column(*list->FDataSet, u"MC"_s), QStringList{u"O'Brien工"_s});
    }

    void statusTabs_data()
    {
        // Each row gives a tab index, the FStatusFilter it must produce, and the bill IDs it must
        // show in ID order.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("全部") << 0 << "" << QList<int>{90001, 90002, 90003, 90004};
        QTest::newRow("草稿") << 1 << " and uFlag <2" << QList<int>{90001, 90002};
        QTest::newRow("审核") << 2 << " and uFlag>=2" << QList<int>{90003, 90004};
    }
    // The audit levels of the session decide what counts as audited; a bill audited at a level the company has
    // since given up (3 of now 2) is audited, not a draft.
    void statusTabs()
    {
        QFETCH(int, tab);
        QFETCH(QString, filter);
        QFETCH(QList<int>, ids);
        // Inserts four bills with uFlag 0 to 3, one for each level.
        for (const auto &[id, flag] : {std::pair{90001, 0}, {90002, 1}, {90003, 2}, {90004, 3}})
            QCOMPARE(server->execute(u"insert into Gz_MonthZb(ID, DJBH, uFlag) values(%1, 'GZ%1', %2)"_s.arg(id).arg(flag)), 1);
        // With two audit levels, flag 2 and the outdated flag 3 both meet ">=2", so 90003 and
        // 90004 are audited.
        session->FRights.FAuditLevels = 2;
        ScriptedUiService ui;
        auto *list = open<BillList>();
        auto *tabs = child<QTabBar>(list, u"TabStatus"_s);
        QVERIFY(tabs->isVisible());
        // Moves to a different tab first, so the next setCurrentIndex always changes the index and
        // fires the switch. For tab 0 the bar goes to 1 first, because setting the index that is
        // already current would change nothing.
        tabs->setCurrentIndex(tab == 0 ? 1 : 0);
        tabs->setCurrentIndex(tab);
        QCOMPARE(list->FStatusFilter, filter);
        QList<int> shown;
        // Reads the IDs in dataset order, which the query sorts by ID.
        for (int row = 0; row < list->FDataSet->recordCount(); ++row)
            shown << list->FDataSet->valueAt(row, list->FDataSet->fieldIndex(u"ID"_s)).toInt();
        QCOMPARE(shown, ids);
    }

    // The tree shows the departments; a node restricts the list to its subtree, the root shows everything.
    // Parents that loop or are missing still show, at the top.
    void departmentTree()
    {
        // Departments 801 and 802 name each other as parent, forming a loop.
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(801, '环A', 802)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(802, '环B', 801)"_s), 1);
        // Department 803 points to parent 999, which does not exist; 804 is its child, so the
        // orphan has a subtree.
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(803, '孤儿', 999)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(804, '孤儿之子', 803)"_s), 1);
        // One employee sits in the loop and one under the orphan's child, so clicking a node can
        // show rows from below it.
        QCOMPARE(server->execute(u"insert into YG(ID, BH, XM, BMID, JBGZ) values(7001, '7001', '环员', 801, 100)"_s), 1);
        QCOMPARE(server->execute(u"insert into YG(ID, BH, XM, BMID, JBGZ) values(7002, '7002', '孙员', 804, 100)"_s), 1);
        ScriptedUiService ui;
        auto *list = open<YgList>();
        const int all = server->scalar(u"select count(*) from YG"_s).toInt();
        QCOMPARE(list->FDataSet->recordCount(), all);
        QTreeWidget *tree = child<QTreeWidget>(list, u"stDBTree1"_s);
        const auto find = [&](const QString &name) {
            const QList<QTreeWidgetItem *> items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
            return items.isEmpty() ? nullptr : items.first();
        };
        QTreeWidgetItem *orphan = find(u"孤儿"_s);
        QVERIFY(orphan);
        // The orphan is placed at the top level, and its child stays under it.
        QVERIFY(!orphan->parent());
        QCOMPARE(orphan->childCount(), 1);
        QVERIFY(find(u"环A"_s) && find(u"环B"_s));
        // The loop cannot be nested without end, so at least one of its two departments must be at
        // the top level.
        QVERIFY(!find(u"环A"_s)->parent() || !find(u"环B"_s)->parent());

        tree->scrollToItem(orphan);
        // The list shows the whole subtree under the clicked node, so 803 brings in only the
        // employee of 804.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(orphan).center());
        QCOMPARE(list->FTreeNodeID, u"803"_s);
        QCOMPARE(column(*list->FDataSet, u"XM"_s), QStringList{u"孙员"_s});

        // the company root (department 1 with everything under it)
        QTreeWidgetItem *root = nullptr;
        // Takes a top-level item with more than one child as the company root; if several qualify,
        // the last one wins.
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->childCount() > 1)
                root = tree->topLevelItem(i);
        }
        QVERIFY(root);
        QTreeWidgetItem *department = root->child(0);
        tree->scrollToItem(department);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(department).center());
        const QString id = department->data(0, Qt::UserRole).toString();
        // The server's subtree ID list gives the expected count, which the list must match after
        // the click.
        const QString ids = session->FRights.DepartmentSubtree(id, u"id"_s, TSystemFunctionRight::DepartmentRowsSQL);
        QCOMPARE(list->FDataSet->recordCount(), server->scalar(u"select count(*) from YG where BMID in (%1)"_s.arg(ids)).toInt());
        QVERIFY(list->FDataSet->recordCount() < all);
        QVERIFY(list->FLastCommandText.contains(u"BMID in ("_s));
    }

    void selectionMode()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        // Select mode shows 选中退出 and relabels 退出 as 取消退出.
        list->SelectMode(true);
        QTRY_VERIFY(child<QToolButton>(list, u"btnSelectExit"_s)->isVisible());
        QCOMPARE(child<QToolButton>(list, u"btnSelectExit"_s)->text(), u"选中退出"_s);
        QCOMPARE(child<QToolButton>(list, u"btnExit"_s)->text(), u"取消退出"_s);
        QVERIFY(list->FDataSet->locate(u"ID"_s, {3}));
        // a double click chooses, as 选中退出 does
        const QModelIndex index = child<DatasetGrid>(list, u"DBGrid1"_s)->model()->index(2, 1);
        QTest::mouseClick(child<DatasetGrid>(list, u"DBGrid1"_s)->viewport(), Qt::LeftButton, {}, child<DatasetGrid>(list, u"DBGrid1"_s)->visualRect(index).center());
        QTest::mouseDClick(child<DatasetGrid>(list, u"DBGrid1"_s)->viewport(), Qt::LeftButton, {}, child<DatasetGrid>(list, u"DBGrid1"_s)->visualRect(index).center());
        QVERIFY(list->FSelected);
        QCOMPARE(list->FSelectedID, u"3"_s);
        QCOMPARE(list->FSelectedName, u"O'Brien工"_s);
        // Choosing accepts and hides the window; the second window shows that 取消退出 rejects without
        // choosing.
        QCOMPARE(list->result(), int(QDialog::Accepted));
        QVERIFY(!list->isVisible());

        auto *second = open<YglbList>();
        second->SelectMode(true);
        child<QToolButton>(second, u"btnExit"_s)->click();
        QVERIFY(!second->FSelected);
        QCOMPARE(second->result(), int(QDialog::Rejected));
    }

    // A picker lives on its caller's stack and is read after it closes: choosing must not free it.
    void pickerOnTheStack()
    {
        ScriptedUiService ui;
        // Lives on this stack frame, so anything that frees it on choosing would destroy an object
        // that is still in scope.
        YglbList picker;
        picker.SelectMode(true);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QVERIFY(picker.FDataSet->locate(u"ID"_s, {3}));
        child<QToolButton>(&picker, u"btnSelectExit"_s)->click();
        // a deleteLater of a stack object would run here
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(picker.FSelected);
        QCOMPARE(picker.FSelectedName, u"O'Brien工"_s);
        QVERIFY(!picker.isVisible());
    }

    // The dataset's own handlers are back once the window has closed, and the dataset is closed.
    void closeGivesHandlersBack()
    {
        ClientDataset *ds = data->dataset(u"Yglb"_s);
        int newRecords = 0;
        // Installed before the window opens, so the window has to keep this handler and give it
        // back.
        ds->setHandler(ClientDataset::Event::NewRecord, [&](ClientDataset &) { ++newRecords; });
        ScriptedUiService ui;
        QPointer<YglbList> list = open<YglbList>();
        ds->append();
        QCOMPARE(newRecords, 1); // the window's hook still runs what was there
        ds->cancel();
        child<QToolButton>(list.data(), u"btnExit"_s)->click();
        QVERIFY(!ds->isActive());
        // QPointer turns null when the window frees itself after 返回.
        QTRY_VERIFY(list.isNull()); // freed itself
        ds->setCommandText(u"select * from YGLB"_s);
        // The window closed the dataset, so it is reopened by hand to show that the original
        // handler alone still counts new records.
        ds->open();
        ds->append();
        QCOMPARE(newRecords, 2);
        ds->cancel();
        ds->close();
    }

    // As a child window: its tab comes with it and goes when 返回 closes it, and the window is freed.
    void childWindowTab()
    {
        ScriptedUiService ui;
        QMdiArea area;
        TTabControlEx tabs;
        // The session's window list attaches this tab bar to the MDI area, so adopted sub-windows
        // get a tab.
        session->FWindows.setTabBar(&tabs, &area);
        area.resize(900, 600);
        area.show();
        QPointer<YglbList> list = new YglbList;
        session->FWindows.adopt(list, Qt::SubWindow);
        QVERIFY(list->isChildWindow());
        const auto hasTab = [&] {
            for (int i = 0; i < tabs.count(); ++i) {
                // Tab text is trimmed before comparing, so spaces around the title do not matter.
                if (tabs.tabText(i).trimmed() == u"员工类别资料"_s)
                    return true;
            }
            return false;
        };
        QVERIFY(hasTab());
        QCOMPARE(list->FDataSet->recordCount(), 3);
        child<QToolButton>(list.data(), u"btnExit"_s)->click();
        QTRY_VERIFY(list.isNull());
        // The tab goes only after the window is freed; QTRY_VERIFY waits for both to happen.
        QTRY_VERIFY(!hasTab());
        QVERIFY(area.subWindowList().isEmpty());
        // Closing the child window also closes the shared Yglb dataset.
        QVERIFY(!data->dataset(u"Yglb"_s)->isActive());
    }

    // Without a dataset the window says so and stays empty.
    void missingDataset()
    {
        ScriptedUiService ui;
        // No setDataset call is made, so showing the window must report the missing dataset as a
        // critical error.
        ui.expectMessage(u"没有设置数据集！"_s);
        TfrmComJbzl list;
        list.setWindowTitle(u"空"_s);
        list.show();
        QCOMPARE(ui.messages().first().title, u"出错提示"_s);
        QCOMPARE(ui.messages().first().icon, QMessageBox::Critical);
        // Without a dataset the row actions stay disabled and no tree panel appears.
        QVERIFY(!child<QAction>(list, u"aModify"_s)->isEnabled());
        QVERIFY(!child<QWidget>(list, u"PanelLeft"_s)->isVisible());
    }
};

LUMO_TEST(TestComJbzl)
#include "tst_comjbzl.moc"
