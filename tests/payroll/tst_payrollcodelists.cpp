/*
 * Tests the single-table edit window TSingleTableFrm_1 as PayrollCodeLists builds it for the
 * captions 计件工种, 计件工序 and 计时工种, which work on Gz_GZong, Gz_GXu and Gz_GongZ according to the
 * queries. Each test opens a window through open, drives it through named actions and editors, and
 * checks the action states, the dataset and the server rows. Typing goes through typeInto, which
 * commits text with an input-method event. A ScriptedUiService made before the window answers its
 * message boxes and file choices. An empty pending list afterwards shows that every expected
 * message was raised.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "filechoice.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "payrollcodelists.h"
#include "payrollfixture.h"
#include "payrollmodules.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tgz_gxufrm.h"
#include "tgz_gzongfrm.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// The single-table windows through the three payroll code lists: toolbar and states, adding, saving, refusals,
// deleting, moving while editing, closing, the query, printing and export.
class TestPayrollCodeLists : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Builds the window for a caption and returns it only once it is exposed. A null result makes
    // the caller's QVERIFY(w) fail, instead of the test acting on a window that is not shown.
    static std::unique_ptr<TSingleTableFrm_1> open(const QString &caption)
    {
        std::unique_ptr<TSingleTableFrm_1> w(PayrollCodeLists::make(caption));
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }
    // Focuses the editor and selects its text, so that the committed string replaces the current
    // value instead of being added to it.
    static void typeInto(QWidget &w, const QString &editor, const QString &text)
    {
        auto *edit = child<DbLineEdit>(w, editor);
        edit->setFocus();
        edit->selectAll();
        // An input-method commit inserts the whole string in one event, which also carries Chinese
        // text that single key clicks cannot type.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(edit, &typed);
    }
    static bool enabled(const TSingleTableFrm_1 &w, const QString &action) { return w.action(action)->isEnabled(); }
    // Reads the first value of an aggregate query as an int, for the row-count checks below.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    void toolbar_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("keys");
        // Each row holds the action name, the tool-button name, the button caption and the
        // shortcut's portable text; an empty string means no shortcut.
        QTest::newRow("前条") << u"acPrior"_s << u"btnPrior"_s << u"前条"_s << u"Ctrl+Up"_s;
        QTest::newRow("后条") << u"acNext"_s << u"btnNext"_s << u"后条"_s << u"Ctrl+Down"_s;
        QTest::newRow("新增") << u"acInsert"_s << u"btnInsert"_s << u"新增"_s << u"Ctrl+N"_s;
        QTest::newRow("修改") << u"acModify"_s << u"btnModify"_s << u"修改"_s << QString();
        QTest::newRow("删除") << u"acDelete"_s << u"btnDelete"_s << u"删除"_s << u"Ctrl+D"_s;
        QTest::newRow("保存") << u"acSave"_s << u"BtnSave"_s << u"保存"_s << u"Ctrl+S"_s;
        QTest::newRow("取消") << u"asCancelDS"_s << u"BtnCancel"_s << u"取消"_s << QString();
        QTest::newRow("查找") << u"acSearch"_s << u"btnSearch"_s << u"查找"_s << QString();
        QTest::newRow("过滤") << u"acAll"_s << u"btnFilter"_s << u"过滤"_s << QString();
        QTest::newRow("打印") << u"acPrint"_s << u"btnPrint"_s << u"打印"_s << u"Ctrl+P"_s;
        QTest::newRow("数据导出") << u"acExport"_s << u"btnExcel"_s << u"数据导出"_s << QString();
        QTest::newRow("返回") << u"acReturn"_s << u"btnExit"_s << u"返回"_s << u"Esc"_s;
    }
    void toolbar()
    {
        QFETCH(QString, action);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        QFETCH(QString, keys);
        ScriptedUiService ui;
        auto w = open(u"计件工种"_s);
        QVERIFY(w);
        QCOMPARE(child<QToolButton>(*w, button)->text(), caption);
        QCOMPARE(w->action(action)->shortcut().toString(), keys);
        QVERIFY(child<QToolButton>(*w, button)->isVisible());
        // Whatever the row, 修改's action text reads 编辑, while the 修改 row shows that its button
        // caption stays 修改.
        QCOMPARE(w->action(u"acModify"_s)->text(), u"编辑"_s);
    }

    // 新增 proposes the next key and opens the editors; 保存 stores and closes them; the states follow.
    void addAndSave()
    {
        ScriptedUiService ui;
        auto w = open(u"计件工种"_s);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"计件工种"_s);
        // The fixture holds three piece-work types. 新增 proposes key 4 here, and key 1 on an empty
        // table, as firstRecordOfAnEmptyTable shows.
        QCOMPARE(w->grid()->model()->rowCount(), 3);
        QVERIFY(!w->editorGroup()->isEnabled());
        // With no date field given, the date checkbox is hidden; the key editor is hidden as well,
        // so the key is only proposed and never typed.
        QVERIFY(!child<QCheckBox>(*w, u"CheckBoxRQ"_s)->isVisible());
        QVERIFY(!w->keyEditor()->isVisible());
        QVERIFY(enabled(*w, u"acInsert"_s) && !enabled(*w, u"acSave"_s) && !enabled(*w, u"asCancelDS"_s));
        w->action(u"acInsert"_s)->trigger();
        QVERIFY(w->editorGroup()->isEnabled());
        // 新增 enables the editors and moves the focus to the name editor.
        QCOMPARE(QApplication::focusWidget(), child<DbLineEdit>(*w, u"DBEdit_Name"_s));
        QCOMPARE(w->masterDataset()->value(u"ID"_s).toInt(), 4);
        // While inserting, save is on and insert and delete are off.
        QVERIFY(!enabled(*w, u"acInsert"_s) && enabled(*w, u"acSave"_s) && !enabled(*w, u"acDelete"_s));
        typeInto(*w, u"DBEdit_Name"_s, u"喷涂"_s);
        w->grab().save(hrScreenshot(u"PieceWorkTypes.png"_s));
        w->action(u"acSave"_s)->trigger();
        // Saving raised no message, and the row is on the server under the proposed key 4.
        QVERIFY(ui.messages().isEmpty());
        QCOMPARE(fx->server->scalar(u"select F_Name from Gz_GZong where ID = 4"_s).toString(), u"喷涂"_s);
        QVERIFY(!w->editorGroup()->isEnabled());
        QVERIFY(enabled(*w, u"acInsert"_s) && !enabled(*w, u"acSave"_s));
        // 编辑, then 取消 gives the stored name back
        w->action(u"acModify"_s)->trigger();
        QVERIFY(w->editorGroup()->isEnabled());
        typeInto(*w, u"DBEdit_Name"_s, u"改名"_s);
        w->action(u"asCancelDS"_s)->trigger();
        // Cancel gives back the stored 喷涂, not the typed 改名, and disables the editors again.
        QCOMPARE(w->masterDataset()->value(u"F_Name"_s).toString(), u"喷涂"_s);
        QVERIFY(!w->editorGroup()->isEnabled());
    }

    // A post made by moving to another row in the grid is sent as 保存 sends it.
    void movingInTheGridSends()
    {
        ScriptedUiService ui;
        auto w = open(u"计时工种"_s);
        QVERIFY(w);
        // The grid is read-only outside editing and becomes editable under 修改.
        QVERIFY(w->grid()->isReadOnly());
        w->grid()->setCurrentIndex(w->grid()->model()->index(0, 0));
        w->action(u"acModify"_s)->trigger();
        QVERIFY(!w->grid()->isReadOnly());
        typeInto(*w, u"DBEdit_Name"_s, u"普工甲"_s);
        // Moving to row 2 posts the pending edit and sends it: editing ends, the server holds the
        // new name, no change stays queued, and the grid is read-only again.
        w->grid()->setCurrentIndex(w->grid()->model()->index(2, 0));
        QVERIFY(!w->isEditing());
        QCOMPARE(fx->server->scalar(u"select F_Name from Gz_GongZ where ID = 1"_s).toString(), u"普工甲"_s);
        QCOMPARE(w->masterDataset()->changeCount(), 0);
        QVERIFY(w->grid()->isReadOnly());
        QVERIFY(ui.messages().isEmpty());
    }

    void firstRecordOfAnEmptyTable()
    {
        // Emptying the table makes the proposed key 1.
        fx->server->execute(u"delete from Gz_GongZ"_s);
        ScriptedUiService ui;
        auto w = open(u"计时工种"_s);
        QVERIFY(w);
        w->action(u"acInsert"_s)->trigger();
        QCOMPARE(w->masterDataset()->value(u"ID"_s).toInt(), 1);
        // a key of 0 is stored as 1
        w->masterDataset()->setValue(u"ID"_s, 0);
        typeInto(*w, u"DBEdit_Name"_s, u"普工"_s);
        w->action(u"acSave"_s)->trigger();
        QCOMPARE(count(u"select count(*) from Gz_GongZ where ID = 1 and F_Name = '普工'"_s), 1);
    }

    // The server refuses the change (the row was deleted behind the client): the row stays in edit as typed.
    void refusedSaveKeepsTheRowAsTyped()
    {
        ScriptedUiService ui;
        auto w = open(u"计时工种"_s);
        QVERIFY(w);
        // locate makes the row with ID 2 current before it is edited.
        QVERIFY(w->masterDataset()->locate(u"ID"_s, {2}));
        w->action(u"acModify"_s)->trigger();
        typeInto(*w, u"DBEdit_Name"_s, u"高级电工"_s);
        typeInto(*w, u"DBEdit_Dw"_s, u"天"_s);
        // The row is deleted on the server behind the window, so the update finds nothing, and the
        // scripted update error answers Abort.
        fx->server->execute(u"delete from Gz_GongZ where ID = 2"_s);
        ui.expectUpdateError(UpdateError::Action::Abort);
        w->action(u"acSave"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        // After Abort, the dataset stays in edit with both typed values in its fields and in the
        // editor, and no change is left queued.
        QVERIFY(w->isEditing());
        QVERIFY(w->editorGroup()->isEnabled());
        QCOMPARE(w->masterDataset()->value(u"F_Name"_s).toString(), u"高级电工"_s);
        QCOMPARE(w->masterDataset()->value(u"F_Dw"_s).toString(), u"天"_s);
        QCOMPARE(child<DbLineEdit>(*w, u"DBEdit_Name"_s)->text(), u"高级电工"_s);
        QCOMPARE(w->masterDataset()->changeCount(), 0);
        // Cancel takes the window out of edit before it is destroyed.
        w->action(u"asCancelDS"_s)->trigger();
    }

    void deleting()
    {
        ScriptedUiService ui;
        auto w = open(u"计件工种"_s);
        QVERIFY(w);
        // a type with processes stays
        ui.expectMessage(u"该计件工种下还有计件工序，不能删除！"_s);
        // Deleting the current type is refused with a message while processes refer to it, and the
        // table still holds three rows.
        w->action(u"acDelete"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(count(u"select count(*) from Gz_GZong"_s), 3);
        // The new row is inserted behind the window, so the window is closed and reopened to load
        // it; reassigning w destroys the old window.
        fx->server->execute(u"insert into Gz_GZong (ID, F_Name) values (9, '空闲')"_s);
        w->action(u"acReturn"_s)->trigger();
        w = open(u"计件工种"_s);
        QVERIFY(w->masterDataset()->locate(u"ID"_s, {9}));
        // The confirmation is titled 资料删除 and defaults to No. Answering No keeps row 9, and the
        // second attempt with Yes removes it.
        ui.expectMessage(u"确定要删除吗?"_s, QMessageBox::No);
        w->action(u"acDelete"_s)->trigger();
        QCOMPARE(ui.messages().last().title, u"资料删除"_s);
        QCOMPARE(ui.messages().last().defaultButton, QMessageBox::No);
        QCOMPARE(count(u"select count(*) from Gz_GZong where ID = 9"_s), 1);
        ui.expectMessage(u"确定要删除吗?"_s, QMessageBox::Yes);
        w->action(u"acDelete"_s)->trigger();
        QCOMPARE(count(u"select count(*) from Gz_GZong where ID = 9"_s), 0);
        QVERIFY(ui.pending().isEmpty());
    }

    // A process needs its type; once stored, the grid shows the type's name from the joined query.
    void processNeedsItsType()
    {
        ScriptedUiService ui;
        auto w = open(u"计件工序"_s);
        QVERIFY(w);
        QCOMPARE(w->grid()->model()->rowCount(), 8);
        // Opening the process list also activates the types dataset, which the type lookup combo
        // reads from.
        QVERIFY(fx->data->dataset(u"Gz_GZong"_s)->isActive());
        w->action(u"acInsert"_s)->trigger();
        typeInto(*w, u"DBEdit_Name"_s, u"螺丝紧固"_s);
        // Saving without a type is refused with a 录入错误 message, and the row stays in insert.
        ui.expectMessage(u"'计件工种'未录入, 请继续录入!"_s);
        w->action(u"acSave"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, u"录入错误"_s);
        QVERIFY(w->isEditing());
        auto *type = child<DbLookupComboBox>(*w, u"DBLookupComboBox_GzID"_s);
        type->setCurrentIndex(type->findText(u"焊接"_s));
        // setCurrentIndex does not emit activated, so the signal is emitted here to hand the
        // choice to the dataset as a user's pick would.
        Q_EMIT type->activated(type->currentIndex());
        w->action(u"acSave"_s)->trigger();
        // The stored process has F_GzID 2, the key of 焊接 in the fixture, and the current row shows
        // 焊接 as GzName.
        QCOMPARE(count(u"select F_GzID from Gz_GXu where F_Name = '螺丝紧固'"_s), 2);
        QCOMPARE(w->masterDataset()->value(u"F_Name"_s).toString(), u"螺丝紧固"_s);
        QCOMPARE(w->masterDataset()->value(u"GzName"_s).toString(), u"焊接"_s);
        w->grab().save(hrScreenshot(u"PieceWorkProcesses.png"_s));
    }

    void movingWhileEditingAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("stored");
        // The answer is passed as an int and cast back to a button. Yes stores one row, and No
        // stores none.
        QTest::newRow("Yes stores") << int(QMessageBox::Yes) << 1;
        QTest::newRow("No drops") << int(QMessageBox::No) << 0;
    }
    void movingWhileEditingAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, stored);
        ScriptedUiService ui;
        auto w = open(u"计时工种"_s);
        QVERIFY(w);
        w->masterDataset()->first();
        w->action(u"acInsert"_s)->trigger();
        typeInto(*w, u"DBEdit_Name"_s, u"临时工"_s);
        ui.expectMessage(u"确定要保存吗?"_s, QMessageBox::StandardButton(answer));
        // Moving to the prior row during insert asks 确定要保存吗? with No as the default; either answer
        // ends the edit.
        w->action(u"acPrior"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, u"资料保存"_s);
        QCOMPARE(ui.messages().last().defaultButton, QMessageBox::No);
        QVERIFY(!w->isEditing());
        QCOMPARE(count(u"select count(*) from Gz_GongZ where F_Name = '临时工'"_s), stored);
    }

    void closingWithUnsavedChangesAsks()
    {
        ScriptedUiService ui;
        auto w = open(u"计件工种"_s);
        QVERIFY(w);
        w->action(u"acInsert"_s)->trigger();
        typeInto(*w, u"DBEdit_Name"_s, u"喷涂"_s);
        ui.expectMessage(u"数据没有保存，确实退出吗？"_s, QMessageBox::No);
        // Answering No to the exit question keeps the window open with the insert still pending.
        w->action(u"acReturn"_s)->trigger();
        QVERIFY(w->isVisible());
        QCOMPARE(ui.messages().last().title, u"退出"_s);
        ui.expectMessage(u"数据没有保存，确实退出吗？"_s, QMessageBox::Yes);
        // reject asks the same question, and Yes closes the window without saving. Closing
        // deactivates the types dataset, and the table keeps its three rows.
        w->reject();
        QVERIFY(!w->isVisible());
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!fx->data->dataset(u"Gz_GZong"_s)->isActive());
        QCOMPARE(count(u"select count(*) from Gz_GZong"_s), 3);
    }

    void query_data()
    {
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("dateField");
        QTest::addColumn<bool>("filterOn");
        QTest::addColumn<QString>("sql");
        // Each row holds the custom SQL, the date field, whether the filter is on, and the exact
        // expected text, spaces included.
        QTest::newRow("table") << QString() << QString() << true << u" select * from Gz_JJGZ where  1=1"_s;
        QTest::newRow("date off") << QString() << u"RQ"_s << false << u" select * from Gz_JJGZ where  1=1"_s;
        // The date filter is a half-open range from the first day up to, but not including, the
        // day after the last, written with # date literals.
        QTest::newRow("date on") << QString() << u"RQ"_s << true
                                 << u" select * from Gz_JJGZ where  1=1 and RQ >= #2026-05-01# and RQ < #2026-06-01#"_s;
        // A custom query with its own where gets the range appended with and, while one without a
        // where gets a new where clause.
        QTest::newRow("custom with where") << u"select A.* from Gz_JJGZ A where A.F_SL > 0"_s << u"A.RQ"_s << true
                                           << u"select A.* from Gz_JJGZ A where A.F_SL > 0 and A.RQ >= #2026-05-01# "
                                              u"and A.RQ < #2026-06-01#"_s;
        QTest::newRow("custom without where")
            << u"select * from Gz_JJGZ"_s << u"RQ"_s << true
            << u"select * from Gz_JJGZ where RQ >= #2026-05-01# and RQ < #2026-06-01#"_s;
    }
    void query()
    {
        QFETCH(QString, custom);
        QFETCH(QString, dateField);
        QFETCH(bool, filterOn);
        QFETCH(QString, sql);
        TSingleTableFrm_1 w;
        // Called without a dataset, so only the composed SQL is checked and the window is never
        // shown.
        w.ShowFrm_Rs_SingleForm_1(nullptr, u"计件"_s, dateField, QString(), custom, u"Gz_JJGZ"_s);
        w.setDateRange(QDate(2026, 5, 1), QDate(2026, 5, 31));
        w.setDateFilterOn(filterOn);
        QCOMPARE(w.composedSql(), sql);
    }

    // The filter counts the whole last day and reloads when switched on.
    void dateFilterReloads()
    {
        fx->server->execute(u"delete from Gz_GongZ"_s);
        ScriptedUiService ui;
        TSingleTableFrm_1 w;
        // Here the window is bound to the fixture's dataset, with RQ as the date field.
        w.ShowFrm_Rs_SingleForm_1(fx->data->dataset(u"GZ_JJGZ"_s), u"计件"_s, u"RQ"_s, QString(), QString(),
                                  u"Gz_JJGZ"_s);
        fx->server->execute(u"delete from Gz_JJGZ"_s);
        // One row falls in the afternoon of the range's last day and one at midnight of the next
        // day. The filter must keep the first row and drop the second.
        fx->server->execute(u"insert into Gz_JJGZ (ID, RQ, F_empID) values (1, #2026-05-31 14:00:00#, 1)"_s);
        fx->server->execute(u"insert into Gz_JJGZ (ID, RQ, F_empID) values (2, #2026-06-01#, 1)"_s);
        w.setDateRange(QDate(2026, 5, 1), QDate(2026, 5, 31));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // With the filter still off, both rows are loaded.
        QCOMPARE(w.masterDataset()->recordCount(), 2);
        // F2 switches the filter on, ticks the date checkbox and reloads, so two rows become one,
        // the row with ID 1.
        QTest::keyClick(&w, Qt::Key_F2);
        QVERIFY(child<QCheckBox>(w, u"CheckBoxRQ"_s)->isChecked());
        QCOMPARE(w.masterDataset()->recordCount(), 1);
        QCOMPARE(w.masterDataset()->value(u"ID"_s).toInt(), 1);
        w.grab().save(hrScreenshot(u"SingleTableDateFilter.png"_s));
    }

    void withoutDatasetSaysSo()
    {
        ScriptedUiService ui;
        // Expected before the window exists, because the 提示 message comes while the window is
        // shown without a dataset; afterwards insert stays disabled.
        ui.expectMessage(u"没有设置数据源！"_s);
        TSingleTableFrm_1 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().first().title, u"提示"_s);
        QVERIFY(!w.action(u"acInsert"_s)->isEnabled());
    }

    void printAndExport()
    {
        QTemporaryDir dir;
        ScriptedUiService ui;
        auto w = open(u"计时工种"_s);
        QVERIFY(w);
        const QString pdf = dir.filePath(u"GongZ.pdf"_s);
        // setPrintFile sends 打印 into a PDF file, and a size over 1000 bytes shows that a page was
        // written.
        w->setPrintFile(pdf);
        w->action(u"acPrint"_s)->trigger();
        QVERIFY(QFile(pdf).size() > 1000);
        const QString book = dir.filePath(u"GongZ.csv"_s);
        // The file choice is answered with the path and choice 2; the written file is then read
        // back as UTF-8 text, and the column caption and a fixture name must appear in it.
        ui.expectFile({book, 2});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(book));
        child<QAction>(*w, u"acExcel"_s)->trigger();
        QFile csv(book);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        QVERIFY(text.contains(u"名称"_s) && text.contains(u"夜班值守"_s));
        // an empty list is not exported
        fx->server->execute(u"delete from Gz_GongZ"_s);
        // Reopening loads the emptied table, and export then refuses with a message instead of
        // writing a file.
        w->action(u"acReturn"_s)->trigger();
        w = open(u"计时工种"_s);
        ui.expectMessage(u"没有数据,不能导出！"_s);
        child<QAction>(*w, u"acExcel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
    }

    void menuCommands_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("rows");
        // The row counts are the fixture's: three piece-work types, eight processes and five
        // hourly types.
        QTest::newRow("mnuCpgz") << u"mnuCpgz"_s << u"计件工种"_s << 3;
        QTest::newRow("mnuCpgx") << u"mnuCpgx"_s << u"计件工序"_s << 8;
        QTest::newRow("mnuGongZ") << u"mnuGongZ"_s << u"计时工种"_s << 5;
    }
    void menuCommands()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(int, rows);
        PayrollModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        ModalWatcher watcher;
        QString title;
        int shown = -1;
        // The list runs modally; the handler records its title and row count and closes it through
        // 返回.
        watcher.onNext<TSingleTableFrm_1>([&](TSingleTableFrm_1 *w) {
            title = w->windowTitle();
            shown = w->grid()->model()->rowCount();
            if (command == u"mnuGongZ"_s)
                w->grab().save(hrScreenshot(u"HourlyWorkTypes.png"_s));
            w->action(u"acReturn"_s)->trigger();
        });
        main.main->runCommand(command);
        QCOMPARE(title, caption);
        QCOMPARE(shown, rows);
        // After the types list or the hourly list closes, the types dataset is inactive; after the
        // process list, it is not checked.
        QVERIFY(!fx->data->dataset(u"Gz_GZong"_s)->isActive() || command == u"mnuCpgx"_s);
    }
};

LUMO_TEST(TestPayrollCodeLists)
#include "tst_payrollcodelists.moc"
