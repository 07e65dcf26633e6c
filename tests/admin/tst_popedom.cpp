/*
 * Tests TfrmPopedom over a fresh demo account set for every test. init builds the AdminFixture;
 * open logs on as a user, shows a new editor and moves its group grid to a group ID; cleanup
 * deletes the window and then the fixture. The function tree (tvFunc) and the item tree (tvItem)
 * are driven through rightsTree nodes, check states, selection and key presses. Results are read
 * back either from the trees or from the Sys_GroupFuncRight, Sys_GroupUnRight_HPLB and
 * AppUserGroup tables through scalar queries on the server. Modal dialogs are answered through
 * ModalWatcher and message boxes through ScriptedUiService, whose pending list must be empty once
 * a script has been used up.
 */
#include "adminfixture.h"
#include "adminmodules.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "functionrightstree.h"
#include "hiddencategoriespage.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmpopedom.h"
#include "tfrmusergroupedit.h"
#include "tsearchmodalfrm.h"
#include "widgetlookup.h"

#include <QAction>
#include <QDate>
#include <QInputMethodEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

// 权限分配 over the demo account set (group 3 holds the HR functions and 更换密码, WANGJG holds groups 5 and 8): the
// check rules of the two trees, 应用 as the next login reads it, and deleting groups with what belongs to them.
class TestPopedom : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;
    // A QPointer, so cleanup deletes only a window that still exists; it is null when the test
    // opened none, and deleting null does nothing.
    QPointer<TfrmPopedom> window;

    // WA_DeleteOnClose is turned off so that cleanup, not a close, ends the window. A window that
    // is not exposed, or a group ID missing from DBGrid1's dataset, only produces a warning, and
    // the trees then show whatever row is current.
    TfrmPopedom *open(int group, const QString &user = u"SYS"_s)
    {
        fx->logOnAs(user);
        window = new TfrmPopedom;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the editor did not show");
        if (!window->findChild<DatasetGrid *>(u"DBGrid1"_s)->dataset()->locate(u"ID"_s, {group}))
            qWarning("no group %d", group);
        return window;
    }
    static QTreeWidget *functions(const QWidget *w) { return child<QTreeWidget>(w, u"tvFunc"_s); }
    static QTreeWidget *items(const QWidget *w) { return child<QTreeWidget>(w, u"tvItem"_s); }
    // Walks every tvItem entry depth first and compares the code stored under UserRole + 5;
    // returns null when the function shown has no item with that code.
    static QTreeWidgetItem *itemOf(const QWidget *w, const QString &code)
    {
        // item captions are "name: description"; the code is what the tree keeps
        for (QTreeWidgetItemIterator it(items(w)); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole + 5).toString() == code)
                return *it;
        }
        return nullptr;
    }
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // Lists "node=items" in tree order for each function node of group 3's stored rows. A node
    // appears only when its row exists, so "0105=" (a row with empty items) can be told apart from
    // a node with no row at all.
    QStringList storedRights(int group) const
    {
        QStringList rows;
        auto connection = fx->server->connect();
        for (QTreeWidgetItemIterator it(functions(window)); *it; ++it) {
            const QString node = (*it)->data(0, Qt::UserRole).toString();
            const QVariant items = fx->server->scalar(
                u"select FuncItems from Sys_GroupFuncRight where UserGroupNo = %1 and FuncNodeNo = '%2'"_s.arg(group)
                    .arg(node));
            if (count(
                    u"select count(*) from Sys_GroupFuncRight where UserGroupNo = %1 and FuncNodeNo = '%2'"_s.arg(group)
                        .arg(node)))
                rows << node + u'=' + items.toString();
        }
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { AdminModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup()
    {
        // The window is deleted before the fixture that holds the server and the data module.
        delete window.data();
        fx.reset();
    }

    // The tree as loaded: nested by parent numbers, the group's grants checked, the first node open, one branch
    // open at a time, the selected node underlined in blue, and its items captioned "name: description".
    void loadsTheGroupsTree()
    {
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        QCOMPARE(w->windowTitle(), u"权限分配"_s);
        QTreeWidget *tree = functions(w);
        // The demo tree has three top-level nodes; HR, second among them, has 11 direct children.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QTreeWidgetItem *file = tree->topLevelItem(0);
        QTreeWidgetItem *hr = tree->topLevelItem(1);
        QVERIFY(file->isExpanded());
        QCOMPARE(hr->childCount(), 11);
        // Nesting follows the node numbers: 020201 hangs under 0202.
        QCOMPARE(w->rightsTree().node(u"020201"_s)->parent(), w->rightsTree().node(u"0202"_s));
        QCOMPARE(hr->checkState(0), Qt::Checked);
        QCOMPARE(w->rightsTree().node(u"0205"_s)->checkState(0), Qt::Unchecked);
        // itemsOf joins a node's granted item codes with commas, in item order; for group 3's 0203
        // this gives Insert,Print.
        QCOMPARE(FunctionRightsTree::itemsOf(w->rightsTree().node(u"0203"_s)), u"Insert,Print"_s);
        // Opening one branch closes the branch that was open before.
        hr->setExpanded(true);
        QVERIFY(!file->isExpanded());

        tree->setCurrentItem(w->rightsTree().node(u"0203"_s));
        QVERIFY(w->rightsTree().node(u"0203"_s)->font(0).underline());
        QCOMPARE(w->rightsTree().node(u"0203"_s)->foreground(0).color(), QColor(Qt::blue));
        QVERIFY(!file->font(0).underline());
        // Selecting a function fills tvItem with that function's items, each checked if the node
        // grants it.
        QCOMPARE(items(w)->topLevelItemCount(), 3);
        QCOMPARE(items(w)->topLevelItem(0)->text(0), u"新增: 增加和修改资料"_s);
        QCOMPARE(itemOf(w, u"Insert"_s)->checkState(0), Qt::Checked);
        QCOMPARE(itemOf(w, u"Delete"_s)->checkState(0), Qt::Unchecked);
        // an unchecked function shows no items
        tree->setCurrentItem(w->rightsTree().node(u"0205"_s));
        QCOMPARE(items(w)->topLevelItemCount(), 0);
        w->grab().save(adminScreenshot(u"Popedom.png"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // Steps on group 3's tree ("select N", "check N", "uncheck N", "key Y|N", "item CODE on|off") and the state of
    // nodes afterwards ("N=checked:items" or "N=unchecked").
    void checkRules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        // "N=checked:" with nothing after the colon checks only the state and ignores the items;
        // see the comparison in checkRules.
        QTest::newRow("a grouping node grants everything under it")
            << QStringList{u"check 03"_s}
            << QStringList{u"03=checked:"_s, u"0301=checked:Insert,Delete,Print"_s, u"0308=checked:Print"_s,
                           u"0307=checked:Insert,Delete,Print,Auditing1,UnAudit"_s};
        QTest::newRow("a checked child checks its parent")
            << QStringList{u"check 0301"_s} << QStringList{u"03=checked:"_s, u"0302=unchecked"_s};
        QTest::newRow("the last child unchecked unchecks its parent")
            << QStringList{u"uncheck 0105"_s} << QStringList{u"01=unchecked"_s};
        QTest::newRow("a child left checked keeps the parent")
            << QStringList{u"uncheck 0201"_s} << QStringList{u"02=checked:"_s, u"0201=unchecked"_s};
        QTest::newRow("children follow their node")
            << QStringList{u"uncheck 0202"_s} << QStringList{u"020201=unchecked"_s, u"0202=unchecked"_s};
        QTest::newRow("Y checks the selected node")
            << QStringList{u"select 0205"_s, u"key Y"_s} << QStringList{u"0205=checked:Insert,Delete,Print"_s};
        QTest::newRow("N unchecks the selected node")
            << QStringList{u"select 0201"_s, u"key N"_s} << QStringList{u"0201=unchecked"_s};
        // Item changes stay in tvItem until another function is selected or a node is expanded,
        // and only then reach the node that itemsOf reads.
        QTest::newRow("items are written back when the function is left")
            << QStringList{u"select 0201"_s, u"item Delete off"_s, u"select 0202"_s}
            << QStringList{u"0201=checked:Insert,Print"_s};
        QTest::newRow("items are written back when a node opens")
            << QStringList{u"select 0203"_s, u"item Delete on"_s, u"expand 03"_s}
            << QStringList{u"0203=checked:Insert,Delete,Print"_s};
        // Checking the function on display first checks all its items; unchecking Print and then
        // leaving leaves Insert,Delete.
        QTest::newRow("checking the shown function checks all its items")
            << QStringList{u"select 0205"_s, u"check 0205"_s, u"item Print off"_s, u"select 0201"_s}
            << QStringList{u"0205=checked:Insert,Delete"_s};
        // Unchecking Print on 0201 and then checking 0301 must not undo the change before 0201's
        // items are written back.
        QTest::newRow("item checks of another function survive a check elsewhere")
            << QStringList{u"select 0201"_s, u"item Print off"_s, u"check 0301"_s, u"select 0202"_s}
            << QStringList{u"0201=checked:Insert,Delete"_s, u"0301=checked:Insert,Delete,Print"_s};
    }
    void checkRules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        FunctionRightsTree &tree = w->rightsTree();
        // Each step is split on spaces, and the first word chooses the action; any other word is
        // ignored.
        for (const QString &step : std::as_const(steps)) {
            const QStringList words = step.split(u' ');
            if (words[0] == u"select"_s) {
                functions(w)->setCurrentItem(tree.node(words[1]));
            } else if (words[0] == u"check"_s || words[0] == u"uncheck"_s) {
                tree.node(words[1])->setCheckState(0, words[0] == u"check"_s ? Qt::Checked : Qt::Unchecked);
            } else if (words[0] == u"expand"_s) {
                tree.node(words[1])->setExpanded(true);
            } else if (words[0] == u"key"_s) {
                functions(w)->setFocus();
                QTest::keyClick(functions(w), words[1] == u"Y"_s ? Qt::Key_Y : Qt::Key_N);
            } else if (words[0] == u"item"_s) {
                QTreeWidgetItem *item = itemOf(w, words[1]);
                // A missing item fails the test, and the step's text is the message.
                QVERIFY2(item, qPrintable(step));
                item->setCheckState(0, words[2] == u"on"_s ? Qt::Checked : Qt::Unchecked);
            }
        }
        for (const QString &line : std::as_const(expected)) {
            const QString nodeNo = line.section(u'=', 0, 0);
            const QString state = line.section(u'=', 1);
            QTreeWidgetItem *node = tree.node(nodeNo);
            QVERIFY2(node, qPrintable(nodeNo));
            // For example, "03=checked:" matches a checked 03 whatever its items are, while
            // "0205=checked:Insert,Delete,Print" also compares itemsOf(0205).
            const QString actual =
                node->checkState(0) == Qt::Checked
                    ? u"checked:"_s + (state.endsWith(u':') ? QString() : FunctionRightsTree::itemsOf(node))
                    : u"unchecked"_s;
            QCOMPARE(nodeNo + u'=' + actual, line);
        }
        // None of the steps may raise a message box.
        QVERIFY(ui.messages().isEmpty());
    }

    // 应用 writes one positional row per checked guarding node; the next login of a member enables exactly those
    // commands and reads the items of a bill node.
    void applyIsWhatTheNextLoginReads()
    {
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        FunctionRightsTree &tree = w->rightsTree();
        // Unchecking 02 takes all of its children with it. 0201 and 0307 are then checked again,
        // which grants all their items, and 0307 loses Delete in the item tree before the apply.
        tree.node(u"02"_s)->setCheckState(0, Qt::Unchecked);
        tree.node(u"0201"_s)->setCheckState(0, Qt::Checked);
        tree.node(u"0307"_s)->setCheckState(0, Qt::Checked);
        functions(w)->setCurrentItem(tree.node(u"0307"_s));
        itemOf(w, u"Delete"_s)->setCheckState(0, Qt::Unchecked);
        ui.expectMessage(u"保存成功！"_s);
        child<QPushButton>(w, u"btnApply"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // Rows are written only for the checked nodes listed: 0105 with empty items, 0201 with
        // every item, and 0307 without Delete. Grouping nodes such as 02 and 03 get no row.
        QCOMPARE(storedRights(3),
                 (QStringList{u"0105="_s, u"0201=Insert,Delete,Print"_s, u"0307=Insert,Print,Auditing1,UnAudit"_s}));
        // GrantDate is stored as the date of the apply, as yyyy-MM-dd text.
        QCOMPARE(
            fx->server
                ->scalar(u"select GrantDate from Sys_GroupFuncRight where UserGroupNo = 3 and FuncNodeNo = '0307'"_s)
                .toString(),
            QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        // Exactly one of group 3's rows carries the object name mnuGz_Month, under company code
        // LUMO.
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = 3 and CompanyCode = 'LUMO' and "
                       "ObjectName = 'mnuGz_Month'"_s),
                 1);

        // a fresh login as ZHANG
        TSystemFunctionRight rights;
        // A separate TSystemFunctionRight loads group "(3)" the way ZHANG's login would, from the
        // same datasets; the session's own rights are not touched.
        rights.setDatasets(&fx->data->tmp(), &fx->data->tmpf(), &fx->data->tmpl());
        rights.LoadFunctionRights(u"ZHANG"_s, u"(3)"_s, u"Sys_FuncTree_erp"_s);
        QVERIFY(rights.isAllowed(u"mnuYgdy"_s));
        QVERIFY(rights.isAllowed(u"mnuGz_Month"_s));
        QVERIFY(rights.isAllowed(u"mnuPassword"_s));
        QVERIFY(!rights.isAllowed(u"mnuYgll"_s));
        QVERIFY(!rights.isAllowed(u"mnuPopedom"_s));
        {
            // The main window is built with the loaded menu rights, and ApplyMenuRights then
            // enables or disables its actions. Of the five commands, only the two granted stay
            // enabled.
            MainWindowFixture main(rights.menuRights());
            rights.ApplyMenuRights(main.main.get());
            QStringList enabled;
            for (const QString &command :
                 {u"mnuYgdy"_s, u"mnuYgll"_s, u"mnuGz_Month"_s, u"mnuPopedom"_s, u"mnuUser"_s}) {
                auto *action = main.main->findChild<QAction *>(command);
                QVERIFY2(action, qPrintable(command));
                if (action->isEnabled())
                    enabled << command;
            }
            QCOMPARE(enabled, (QStringList{u"mnuYgdy"_s, u"mnuGz_Month"_s}));
        }
        // The object rights for mnuGz_Month follow the stored items: Insert, Print, Auditing1 and
        // UnAudit set their flags, the missing Delete leaves FCanDelete false, and Auditing1 gives
        // audit level "1".
        rights.LoadObjectRights(u"(3)"_s, u"ZHANG"_s, CommonRoutines::PoolDataset(), u"mnuGz_Month"_s);
        QVERIFY(rights.FCanInsert && rights.FCanPrint && rights.FCanAudit && rights.FCanUnAudit);
        QVERIFY(!rights.FCanDelete);
        QCOMPARE(rights.FAuditLevelList, QStringList{u"1"_s});
    }

    // Nothing checked: every row of the group goes, none is written, other groups keep theirs.
    void applyingNothingClearsTheGroup()
    {
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        // Unchecking each top-level node clears every node beneath it as well.
        for (int i = 0; i < functions(w)->topLevelItemCount(); ++i)
            functions(w)->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        // Other groups' rows are counted first, so the apply can be shown to touch only group 3.
        const int others = count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo <> 3"_s);
        ui.expectMessage(u"保存成功！"_s);
        w->apply();
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = 3"_s), 0);
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo <> 3"_s), others);
    }

    // A row the server refuses (items wider than the column) leaves every old right in place and no success.
    void refusedApplyChangesNothing()
    {
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        const QStringList before = storedRights(3);
        FunctionRightsTree &tree = w->rightsTree();
        tree.node(u"0301"_s)->setCheckState(0, Qt::Checked);
        // Selecting 01 moves the display away from 0301, so the 300-character item list set next
        // is what the apply tries to store.
        functions(w)->setCurrentItem(tree.node(u"01"_s));
        FunctionRightsTree::setItemsOf(tree.node(u"0301"_s), QString(300, u'I'));
        // The server's 255-character limit on FuncItems rejects the row, and its error text must
        // be the only message shown.
        ui.expectMessage(u"CHECK constraint failed: length(\"FuncItems\") <= 255"_s);
        w->apply();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!ui.messageTexts().contains(u"保存成功！"_s));
        // Every right stored before the apply is still there and unchanged.
        QCOMPARE(storedRights(3), before);
    }

    // Deleting a group: refused while a user's gID holds its number, whatever the names say; else asked (No by
    // default) and removed with its rights and hidden categories.
    void deleteGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("deleted");
        // Group 5 is refused while a user still holds it. Group 3 is refused after a rename, so
        // the check follows the number in gID, not the name. Group 7 is held by nobody, so it is
        // deleted.
        QTest::newRow("held second in a user's list") << 5 << QString() << false;
        QTest::newRow("renamed since the user got it")
            << 3 << u"update AppUserGroup set gName = '行政新组' where ID = 3"_s << false;
        QTest::newRow("held by nobody") << 7 << QString() << true;
    }
    void deleteGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, setup);
        QFETCH(bool, deleted);
        if (!setup.isEmpty())
            QCOMPARE(fx->server->execute(setup), 1);
        // A right and a hidden category are added for the group, so the delete can be shown to
        // remove both or to keep both.
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupFuncRight values('LUMO', %1, '0102', 'mnuBm', '', "
                                     "'2026-01-01')"_s.arg(group)),
                 1);
        QCOMPARE(fx->server->execute(
                     u"insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values(%1, '01')"_s.arg(group)),
                 1);
        ScriptedUiService ui;
        // A deletable group is confirmed with Yes; a held group must show only the refusal.
        if (deleted) {
            ui.expectMessage(u"确定要删除此用户组别吗?"_s, QMessageBox::Yes);
        } else {
            ui.expectMessage(u"用户组被【用户管理】引用,不能删除！"_s);
        }
        TfrmPopedom *w = open(group);
        // groupId confirms that the grid sits on the requested group before btnDelGroup is
        // clicked.
        QCOMPARE(w->groupId(), QString::number(group));
        child<QToolButton>(w, u"btnDelGroup"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        if (deleted) {
            QCOMPARE(ui.messages().first().title, u"资料删除"_s);
            QCOMPARE(ui.messages().first().defaultButton, QMessageBox::No);
        } else {
            QCOMPARE(ui.messages().first().title, u"资料删除失败"_s);
        }
        // One row of each kind remains when the delete is refused, and none when it goes through.
        const int left = deleted ? 0 : 1;
        QCOMPARE(count(u"select count(*) from AppUserGroup where ID = %1"_s.arg(group)), left);
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = %1 and FuncNodeNo = '0102'"_s.arg(
                     group)),
                 left);
        QCOMPARE(count(u"select count(*) from Sys_GroupUnRight_HPLB where UserGroupNo = %1"_s.arg(group)), left);
    }

    // A group added after the last one was deleted gets its number and starts without rights or categories.
    void newGroupReusingANumberStartsClean()
    {
        // WANGJG is left with group 5 only, which makes group 8 deletable; the extra hidden
        // category for 8 is there to prove it does not pass to the new group.
        QCOMPARE(fx->server->execute(u"update AppUser set gID = '(5)', gName = '生产部组' where uCode = 'WANGJG'"_s),
                 1);
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values(8, '01')"_s), 1);
        ScriptedUiService ui;
        ui.expectMessage(u"确定要删除此用户组别吗?"_s, QMessageBox::Yes);
        TfrmPopedom *w = open(8);
        w->deleteGroup();
        QCOMPARE(count(u"select count(*) from AppUserGroup where ID = 8"_s), 0);

        ModalWatcher watcher;
        // The name is typed as committed input-method text and then committed. activated is
        // emitted by hand because setCurrentIndex alone does not emit it, and the dialog reacts to
        // that signal.
        watcher.onNext<TfrmUserGroupEdit>([](TfrmUserGroupEdit *dialog) {
            auto *name = child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s);
            name->setFocus();
            QInputMethodEvent typed;
            typed.setCommitString(u"新仓储组"_s);
            QCoreApplication::sendEvent(name, &typed);
            QVERIFY(name->commit());
            auto *department = child<DbLookupComboBox>(dialog, u"RzDBLookupComboBox_bmid"_s);
            const int index = department->findText(u"仓储部"_s);
            QVERIFY(index >= 0);
            department->setCurrentIndex(index);
            Q_EMIT department->activated(index);
            child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        });
        child<QToolButton>(w, u"btnAddGroup"_s)->click();
        QVERIFY(watcher.acted());
        QVERIFY(ui.pending().isEmpty());
        // The new group gets ID 8 again, the number of the group just deleted.
        QCOMPARE(fx->server->scalar(u"select ID from AppUserGroup where gName = '新仓储组'"_s).toInt(), 8);
        QCOMPARE(w->groupId(), u"8"_s);
        // the list read again brings the department's name
        QCOMPARE(child<DatasetGrid>(w, u"DBGrid1"_s)->dataset()->value(u"mc"_s).toString(), u"仓储部"_s);
        // No node is checked and no rows exist for 8, so nothing of the deleted group 8 carries
        // over.
        for (QTreeWidgetItemIterator it(functions(w)); *it; ++it)
            QCOMPARE((*it)->checkState(0), Qt::Unchecked);
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = 8"_s), 0);
        QCOMPARE(count(u"select count(*) from Sys_GroupUnRight_HPLB where UserGroupNo = 8"_s), 0);
    }

    // 货品类别权限: the group's hidden categories with their names; a category picked from the tree and one
    // dropped reach the server together with 应用 on that page.
    void hiddenCategories()
    {
        // Two top-level categories, 11 and 12, are created (ParentCode 0). Groups 3 and 4 both
        // hide 11, so the apply can be shown to touch only group 3.
        QCOMPARE(fx->server->execute(
                     u"insert into Pub_ItemType(ItemType, TypeName, ParentCode) values(11, '电子元件', 0)"_s),
                 1);
        QCOMPARE(fx->server->execute(
                     u"insert into Pub_ItemType(ItemType, TypeName, ParentCode) values(12, '包装材料', 0)"_s),
                 1);
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values(3, '11')"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values(4, '11')"_s), 1);
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        // Page index 1 is the categories page; column 1 of its grid shows the category name.
        child<QTabWidget>(w, u"PageControl1"_s)->setCurrentIndex(1);
        auto *grid = child<QTableWidget>(w, u"DBGridHPLB"_s);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 1)->text(), u"电子元件"_s);

        ModalWatcher watcher;
        // The picker searches its whole tree for the exact name, and btnSelect hands the selected
        // category back.
        watcher.onNext<TSearchModalFrm>([](TSearchModalFrm *picker) {
            auto *tree = child<QTreeWidget>(picker, u"tvTree"_s);
            const auto found = tree->findItems(u"包装材料"_s, Qt::MatchExactly | Qt::MatchRecursive);
            QCOMPARE(found.size(), 1);
            tree->setCurrentItem(found.first());
            child<QPushButton>(picker, u"btnSelect"_s)->click();
        });
        w->categoriesPage().addCategory();
        QVERIFY(watcher.acted());
        // The added category appears in the page's list at once, before anything is stored.
        QCOMPARE(w->categoriesPage().categories(), (QStringList{u"11"_s, u"12"_s}));
        // Row 0 holds 11; deleting it changes the page only, and the apply then stores the page's
        // list: 12 alone.
        grid->setCurrentCell(0, 0);
        w->categoriesPage().deleteCategory();
        ui.expectMessage(u"保存成功！"_s);
        child<QPushButton>(w, u"btnApply"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->server->scalar(u"select ItemType from Sys_GroupUnRight_HPLB where UserGroupNo = 3"_s).toString(),
                 u"12"_s);
        QCOMPARE(count(u"select count(*) from Sys_GroupUnRight_HPLB where UserGroupNo = 3"_s), 1);
        QCOMPARE(count(u"select count(*) from Sys_GroupUnRight_HPLB where UserGroupNo = 4"_s), 1);
        // the function rights were not part of it
        QCOMPARE(count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = 3"_s), 8);
    }

    // A double click on a group opens it for 修改; the new department's name shows once the list is read again.
    void editGroupByDoubleClick()
    {
        ScriptedUiService ui;
        TfrmPopedom *w = open(3);
        ModalWatcher watcher;
        watcher.onNext<TfrmUserGroupEdit>([](TfrmUserGroupEdit *dialog) {
            QCOMPARE(dialog->FMode, u"M"_s);
            auto *department = child<DbLookupComboBox>(dialog, u"RzDBLookupComboBox_bmid"_s);
            const int index = department->findText(u"财务部"_s);
            QVERIFY(index >= 0);
            department->setCurrentIndex(index);
            Q_EMIT department->activated(index);
            child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        });
        auto *grid = child<DatasetGrid>(w, u"DBGrid1"_s);
        // The click on the current row's first cell selects it first, so the double click lands on
        // the current group.
        const QRect cell = grid->visualRect(grid->model()->index(grid->dataset()->currentRow(), 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(watcher.acted());
        QVERIFY(ui.messages().isEmpty());
        // The department chosen in the dialog is stored as bmid 4, and the group keeps ID 3.
        QCOMPARE(fx->server->scalar(u"select bmid from AppUserGroup where ID = 3"_s).toInt(), 4);
        QCOMPARE(w->groupId(), u"3"_s);
        QCOMPARE(grid->dataset()->value(u"mc"_s).toString(), u"财务部"_s);
    }

    // A clerk taking 权限设置 from his own group is asked first (No by default); No stores nothing.
    void ownLockOutIsAsked_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("no") << QMessageBox::No;
        QTest::newRow("yes") << QMessageBox::Yes;
    }
    void ownLockOutIsAsked()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        // Group 3 is given 0106 with mnuPopedom, so ZHANG, a member, holds the editor's own right.
        QCOMPARE(fx->server->execute(u"insert into Sys_GroupFuncRight values('LUMO', 3, '0106', 'mnuPopedom', '', "
                                     "'2026-01-01')"_s),
                 1);
        ScriptedUiService ui;
        // The confirmation is answered with the row's button; only Yes goes on to store the rights
        // and show the success message.
        ui.expectMessage(u"应用后您将不能再使用【权限设置】，确定吗？"_s, answer);
        if (answer == QMessageBox::Yes)
            ui.expectMessage(u"保存成功！"_s);
        TfrmPopedom *w = open(3, u"ZHANG"_s);
        QCOMPARE(w->rightsTree().node(u"0106"_s)->checkState(0), Qt::Checked);
        w->rightsTree().node(u"0106"_s)->setCheckState(0, Qt::Unchecked);
        w->apply();
        QVERIFY(ui.pending().isEmpty());
        // The confirmation defaults to No.
        QCOMPARE(ui.messages().first().defaultButton, QMessageBox::No);
        // After No, the mnuPopedom row is still there; after Yes, it is gone.
        QCOMPARE(
            count(u"select count(*) from Sys_GroupFuncRight where UserGroupNo = 3 and ObjectName = 'mnuPopedom'"_s),
            answer == QMessageBox::Yes ? 0 : 1);
    }
};

LUMO_TEST(TestPopedom)
#include "tst_popedom.moc"
