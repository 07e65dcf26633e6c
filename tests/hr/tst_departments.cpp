/*
 * Drives the department window the way a clerk would, over a fresh demo database to which init
 * adds three departments and one employee. Each test then checks four things: the tree, the
 * window's dataset, the BM rows on the server, and the messages recorded by ScriptedUiService. A
 * new HrFixture is built before every test function and every data row, and dropped afterwards, so
 * nothing written by one test reaches the next. The helpers find a tree item by its text, commit
 * text into an editor the way an input method does, and read single values back from the server.
 * Any expected message must be queued on the scripted service before the press that raises it.
 */
#include "mainwindowfixture.h"
#include "datasetgrid.h"
#include "dbcheckbox.h"
#include "dblineedit.h"
#include "hrfixture.h"
#include "hrmodules.h"
#include "navigationentry.h"
#include "tfrmmdiclient.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "sqltext.h"
#include "tdepartfrm.h"
#include "testrunner.h"
#include "tfrmfindpublic.h"
#include "tkingfilter.h"
#include "tpub_projectfrm.h"
#include "tsearchmodalfrm.h"

#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The department window over the demo account set, driven through its toolbar, editors and tree.
class TestDepartments : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;

    // Searches every level of the tree for an exact text match and takes the first hit. It returns
    // nullptr when nothing matches, so callers can also assert that a department is gone.
    static QTreeWidgetItem *node(const TDepartFrm &w, const QString &text)
    {
        const auto found = w.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Focusing the editor and selecting all first makes the committed string replace the editor's
    // whole content instead of being inserted at the cursor.
    static void typeInto(const TDepartFrm &w, const QString &editor, const QString &text)
    {
        auto *edit = child<DbLineEdit>(w, editor);
        edit->setFocus();
        edit->selectAll();
        // Chinese text arrives from an input method as one commit
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(edit, &typed);
    }
    // Reads the server directly, not the window's dataset, so assertions see what was actually
    // stored.
    QVariant serverValue(const QString &sql) const { return fx->server->scalar(sql); }
    // Counts every BM row on the server. Tests compare it before and after a save or delete to
    // prove that exactly one row was added or removed, or none.
    int departments() const { return serverValue(u"select count(*) from BM"_s).toInt(); }

    // Two departments of our own below the root, one below the other, and a third with an employee in it.
    void addOwnDepartments()
    {
        // Each insert must report one affected row. 9001 sits under department 1 and 9002 under
        // 9001, so 测试部 has a child and 测试组 is a leaf. 9003 under 1 holds employee 9901, which
        // makes it the referenced department in the delete test. addUnderTheChosenNode expects the
        // proposed code 9004, one past 9003.
        QCOMPARE(fx->server->execute(u"insert into BM(ID, MC, ParentCode, ZT) values(9001, '测试部', 1, False)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into BM(ID, MC, ParentCode, ZT) values(9002, '测试组', 9001, False)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into BM(ID, MC, ParentCode, ZT) values(9003, '用工部', 1, False)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, BMID) values(9901, '9901', '王用工', 9003)"_s), 1);
    }

    // Waits until the window is mapped, so focus, geometry and grabs act on a shown window. A
    // failed QVERIFY here only returns from this helper; it does not stop the calling test.
    void open(TDepartFrm &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    void init()
    {
        // Runs before each test function and before each data row, so every case starts from the
        // demo data plus addOwnDepartments.
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        addOwnDepartments();
    }
    // Destroys the fixture after every test or row, before the next init builds another.
    void cleanup() { fx.reset(); }

    // Checks the window right after it opens: one root item, and every department under it with
    // every branch expanded. It also checks that the list page is shown, the root is current, the
    // grid's column titles and widths, and that the buttons are in browse mode.
    void showsTheTreeUnderTheCompany()
    {
        TDepartFrm w;
        open(w);
        QCOMPARE(w.windowTitle(), u"部门资料"_s);
        QCOMPARE(w.tree()->topLevelItemCount(), 1);
        QTreeWidgetItem *root = w.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), u"朗沐电子有限公司"_s);
        QVERIFY(w.isRootNode(root));
        // the company's own department 1 and every other one below it, all opened
        const QString first = serverValue(u"select MC from BM where ID = 1"_s).toString();
        QCOMPARE(root->child(0)->text(0), first);
        QCOMPARE(node(w, u"测试组"_s)->parent(), node(w, u"测试部"_s));
        int nodes = 0;
        // Walks every item depth-first. Each item with children must be expanded, and the total
        // must equal the server's department count plus one for the root, so no department is left
        // out or shown twice.
        for (QTreeWidgetItemIterator it(w.tree()); *it; ++it) {
            QVERIFY((*it)->isExpanded() || (*it)->childCount() == 0);
            ++nodes;
        }
        QCOMPARE(nodes, departments() + 1);
        QCOMPARE(w.pages()->currentWidget()->objectName(), u"TabSheetLB"_s);
        QCOMPARE(w.tree()->currentItem(), root);
        // Selecting the root also sets FRootSelected.
        QVERIFY(w.FRootSelected);
        // the grid's titles and widths
        const auto *model = w.grid()->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"部门代码"_s, u"部门名称"_s, u"上级部门"_s, u"非使用中"_s}));
        QList<int> widths;
        for (int c = 0; c < model->columnCount(); ++c)
            widths << w.grid()->columnWidth(c);
        // Pixel widths are compared exactly, so any change to the grid's column setup fails here.
        QCOMPARE(widths, (QList<int>{52, 131, 104, 52}));
        // browsing: the editing buttons are off
        QVERIFY(w.action(u"acInsert"_s)->isEnabled());
        QVERIFY(!w.action(u"acSave"_s)->isEnabled());
        QVERIFY(!w.action(u"asCancelDS"_s)->isEnabled());
        QVERIFY(!child<QToolButton>(w, u"btnSelectExit"_s)->isVisible());
        // The fixed size keeps the screenshot the same between runs. The short wait lets pending
        // layout and paint events run before grab.
        w.resize(900, 520);
        QTest::qWait(50);
        w.grab().save(hrScreenshot(u"Departments.png"_s));
    }

    // 新增 proposes the next code under the chosen node; the department is stored with a quote in its name.
    void addUnderTheChosenNode()
    {
        // The scripted service is created before the window so the window's messages go to it. At
        // the end no message may have been shown.
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        // Choosing a tree node moves the dataset to that department's row, and the new row's
        // proposed parent comes from that row.
        w.tree()->setCurrentItem(node(w, u"测试部"_s));
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9001);
        press(w, u"BtnNew"_s);
        QCOMPARE(w.pages()->currentWidget()->objectName(), u"TabSheetZL"_s);
        QCOMPARE(w.dataset().state(), ClientDataset::State::Insert);
        // The proposed code is 9004, one above the highest existing code 9003. The parent is the
        // chosen node 9001, with its name and a false ZT filled in.
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9004);
        QCOMPARE(w.dataset().value(u"ParentCode"_s).toInt(), 9001);
        QCOMPARE(w.dataset().value(u"ParentName"_s).toString(), u"测试部"_s);
        QCOMPARE(w.dataset().value(u"ZT"_s).toBool(), false);
        QVERIFY(w.action(u"acSave"_s)->isEnabled());
        QVERIFY(!w.action(u"acInsert"_s)->isEnabled());
        QVERIFY(!w.action(u"acDelete"_s)->isEnabled());
        // The single quote in the name is there to reach the save and the later look-up of the row
        // with a quote inside the value.
        typeInto(w, u"RzDBEdit_MC"_s, u"O'Brien部"_s);
        w.grab().save(hrScreenshot(u"DepartmentDetail.png"_s));
        press(w, u"btnSave"_s);
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QCOMPARE(serverValue(u"select MC from BM where ID = 9004"_s).toString(), u"O'Brien部"_s);
        QCOMPARE(serverValue(u"select ParentCode from BM where ID = 9004"_s).toInt(), 9001);
        // After the save the tree holds a new node under the chosen one and makes it current.
        QTreeWidgetItem *added = node(w, u"O'Brien部"_s);
        QVERIFY(added);
        QCOMPARE(added->parent(), node(w, u"测试部"_s));
        QCOMPARE(w.tree()->currentItem(), added);
        // clicking elsewhere and back finds the row of the quoted name again
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9002);
        w.tree()->setCurrentItem(added);
        QCOMPARE(w.dataset().value(u"MC"_s).toString(), u"O'Brien部"_s);
        QVERIFY(ui.messages().isEmpty());
    }

    // The proposed code may be replaced by a free one; a code in use is refused, and so is an empty key or name.
    void codesAndRequiredFields_data()
    {
        // An empty message means the save must succeed. Otherwise that exact text must be shown
        // and nothing stored. 9002 exists from init, while 40 and 41 are free.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("free code") << u"40"_s << u"新部门"_s << QString();
        QTest::newRow("code in use") << u"9002"_s << u"新部门"_s << u"已有同名类型代码，请重新设置部门代码"_s;
        QTest::newRow("no code") << QString() << u"新部门"_s << u"字段 [ID] 不能为空！"_s;
        QTest::newRow("no name") << u"41"_s << QString() << u"字段 [MC] 不能为空！"_s;
    }
    void codesAndRequiredFields()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // The server count is taken before the window opens, so it measures only this row's save.
        const int before = departments();
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        press(w, u"BtnNew"_s);
        // For the no-code row the ID is also set to null on the dataset itself, so the save starts
        // with no key at all.
        typeInto(w, u"RzDBEdit_ID"_s, code);
        if (code.isEmpty())
            w.dataset().setValue(u"ID"_s, QVariant());
        if (!name.isEmpty())
            typeInto(w, u"RzDBEdit_MC"_s, name);
        // The expectation is queued before the press because the message is raised while the save
        // runs.
        if (!message.isEmpty())
            ui.expectMessage(message);
        press(w, u"btnSave"_s);
        // A pending expectation means the message never appeared. The failure prints the missing
        // texts.
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.pending().join(u',')));
        if (message.isEmpty()) {
            QCOMPARE(departments(), before + 1);
            // Only the free-code row reaches this branch, so .arg puts 40 into the query.
            QCOMPARE(serverValue(u"select MC from BM where ID = %1"_s.arg(code)).toString(), name);
            QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        } else {
            QCOMPARE(departments(), before);
            // the row stays in the editors for the clerk to correct
            QCOMPARE(w.dataset().state(), ClientDataset::State::Insert);
            QCOMPARE(ui.messages().last().text, message);
        }
    }

    // Editing keeps the code: the row's own code is no duplicate. 取消 gives the old values back.
    void editSaveAndCancel()
    {
        // Edits 9002, saves it, then edits again and cancels, so both a save and a cancel are
        // checked on the same row.
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        press(w, u"btnModify"_s);
        QCOMPARE(w.pages()->currentWidget()->objectName(), u"TabSheetZL"_s);
        typeInto(w, u"RzDBEdit_MC"_s, u"测试二组"_s);
        QCOMPARE(w.dataset().state(), ClientDataset::State::Edit);
        // Saving an edit that keeps ID 9002 must not trip the duplicate-code check that refuses
        // 9002 for a new row.
        press(w, u"btnSave"_s);
        QCOMPARE(serverValue(u"select MC from BM where ID = 9002"_s).toString(), u"测试二组"_s);
        QVERIFY(node(w, u"测试二组"_s));

        typeInto(w, u"RzDBEdit_MC"_s, u"不要的名字"_s);
        // A text editor and the check box are both changed, so the cancel must undo both kinds of
        // control.
        child<DbCheckBox>(w, u"RzDBCheckBox_ZT"_s)->click();
        press(w, u"btnCancel"_s);
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QCOMPARE(w.dataset().value(u"MC"_s).toString(), u"测试二组"_s);
        QCOMPARE(child<DbLineEdit>(w, u"RzDBEdit_MC"_s)->text(), u"测试二组"_s);
        // A changeCount of 0 shows the cancelled edit left no pending change in the dataset.
        QCOMPARE(w.dataset().changeCount(), 0);

        // a new row given up leaves nothing behind
        const int rows = w.dataset().recordCount();
        press(w, u"BtnNew"_s);
        press(w, u"btnCancel"_s);
        QCOMPARE(w.dataset().recordCount(), rows);
        QVERIFY(ui.messages().isEmpty());
    }

    // A save the server refuses leaves the row in the editors as typed, with the code it had before.
    void refusedSaveKeepsTheRow_data()
    {
        // false edits 9002 and also types the code 9050 over it. true inserts a new row under the
        // chosen 9002.
        QTest::addColumn<bool>("adding");
        QTest::newRow("edited") << false;
        QTest::newRow("new") << true;
    }
    void refusedSaveKeepsTheRow()
    {
        QFETCH(bool, adding);
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        const int before = departments();
        if (adding) {
            press(w, u"BtnNew"_s);
        } else {
            press(w, u"btnModify"_s);
            // The code is retyped so the checks below can show the refused save puts the old code
            // 9002 back.
            typeInto(w, u"RzDBEdit_ID"_s, u"9050"_s);
        }
        // wider than the column: the server refuses it
        const QString tooLong(60, u'长');
        // Set on the dataset rather than typed, so the over-long name of 60 characters is what
        // goes to the server.
        w.dataset().setValue(u"MC"_s, tooLong);
        // The scripted service answers the server's update error with Skip. The checks below then
        // see the row kept in insert or edit.
        ui.expectUpdateError(UpdateError::Action::Skip);
        press(w, u"btnSave"_s);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(w.dataset().state(), adding ? ClientDataset::State::Insert : ClientDataset::State::Edit);
        QCOMPARE(w.dataset().value(u"MC"_s).toString(), tooLong);
        // a new department stays under the chosen node, an edited one under its parent
        QCOMPARE(w.dataset().value(u"ParentCode"_s).toInt(), adding ? 9002 : 9001);
        // After the refusal a new row's ID is null, while an edited row has 9002 again, not the
        // typed 9050.
        if (adding)
            QVERIFY(w.dataset().value(u"ID"_s).isNull());
        else
            QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9002);
        // Neither a row was added nor 9002's stored name changed.
        QCOMPARE(departments(), before);
        QCOMPARE(serverValue(u"select MC from BM where ID = 9002"_s).toString(), u"测试组"_s);
        // acSave stays on, so the clerk can save again after correcting.
        QVERIFY(w.action(u"acSave"_s)->isEnabled());

        // corrected, it saves
        w.dataset().setValue(u"MC"_s, u"O'Brien部"_s);
        // The refusal left a new row without a key, so a free code 9060 is given before the second
        // save.
        if (adding)
            w.dataset().setValue(u"ID"_s, 9060);
        press(w, u"btnSave"_s);
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QCOMPARE(serverValue(u"select MC from BM where ID = %1"_s.arg(adding ? 9060 : 9002)).toString(), u"O'Brien部"_s);
        // A new department adds one row, while an edit leaves the count as it was.
        QCOMPARE(departments(), adding ? before + 1 : before);
    }

    void deleting_data()
    {
        // Each row lists the messages in the order they must appear, the button the scripted
        // service answers with, and whether the department must be gone afterwards. Rows answered
        // 0 only show an error, so no button choice matters.
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        const QString root = u"朗沐电子"_s;
        QTest::newRow("root") << root << QStringList{u"根节点不能删除！"_s} << 0 << false;
        QTest::newRow("with children") << u"测试部"_s << QStringList{u"存在子节点，不能删除！"_s} << 0 << false;
        QTest::newRow("referenced") << u"用工部"_s << QStringList{u"部门可能被【仓库，员工，用户组】引用,不能删除！"_s} << 0
                                    << false;
        // 测试组 is a leaf, since nothing is added under 9002. No keeps it and Yes deletes it.
        QTest::newRow("leaf, No") << u"测试组"_s << QStringList{u"确定要删除吗?"_s} << int(QMessageBox::No) << false;
        QTest::newRow("leaf, Yes") << u"测试组"_s << QStringList{u"确定要删除吗?"_s} << int(QMessageBox::Yes) << true;
    }
    void deleting()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, messages);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        QTreeWidgetItem *n = node(w, department);
        QVERIFY(n);
        // The key is read before the delete, because afterwards the node is gone and the server
        // must be asked by ID.
        const int id = n->data(0, TTreeModelFrm::KeyRole).toInt();
        w.tree()->setCurrentItem(n);
        // Every expected message gets the row's answer. For the error-only rows that answer is 0.
        for (const QString &m : std::as_const(messages))
            ui.expectMessage(m, QMessageBox::StandardButton(answer));
        const int before = departments();
        press(w, u"btnDelete"_s);
        QCOMPARE(ui.messageTexts(), messages);
        // Only the children case's error title is checked here.
        if (messages.first() == u"存在子节点，不能删除！"_s)
            QCOMPARE(ui.messages().first().title, u"删除出错"_s);
        // A non-zero answer marks the confirmation rows. Their title is checked, and their default
        // button must be No, so pressing Enter keeps the department.
        if (answer) {
            QCOMPARE(ui.messages().first().title, u"资料删除"_s);
            QCOMPARE(ui.messages().first().defaultButton, QMessageBox::No);
        }
        // The server count, the row by ID and the tree node must all agree on whether the
        // department is gone.
        QCOMPARE(departments(), deleted ? before - 1 : before);
        QCOMPARE(serverValue(u"select count(*) from BM where ID = %1"_s.arg(id)).toInt(), deleted ? 0 : 1);
        QCOMPARE(node(w, department) == nullptr, deleted);
    }

    // 上级部门's button opens the tree picker; the chosen department becomes the parent.
    void parentThroughThePicker()
    {
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        // The watcher's lambda runs on the next TSearchModalFrm that is shown. It is registered
        // before the trigger that opens the picker, and acted() confirms it was called.
        ModalWatcher watcher;
        watcher.onNext<TSearchModalFrm>([](TSearchModalFrm *d) {
            auto *tree = d->findChild<QTreeWidget *>(u"tvTree"_s);
            const auto found = tree->findItems(u"用工部"_s, Qt::MatchExactly | Qt::MatchRecursive);
            // Exactly one match, so the choice cannot land on a department of the same name
            // elsewhere in the picker's tree.
            QCOMPARE(found.size(), 1);
            tree->setCurrentItem(found.first());
            d->findChild<QPushButton *>(u"btnSelect"_s)->click();
        });
        child<QAction>(w, u"btnParent"_s)->trigger();
        QVERIFY(watcher.acted());
        // Picking alone puts the row into edit, with ParentCode 9003 and the parent's name in the
        // button editor, before anything is saved.
        QCOMPARE(w.dataset().state(), ClientDataset::State::Edit);
        QCOMPARE(w.dataset().value(u"ParentCode"_s).toInt(), 9003);
        QCOMPARE(child<DbLineEdit>(w, u"RzDBButtonEdit_Parent"_s)->text(), u"用工部"_s);
        press(w, u"btnSave"_s);
        QCOMPARE(serverValue(u"select ParentCode from BM where ID = 9002"_s).toInt(), 9003);
        // After the save the tree moves 测试组's node under 用工部.
        QCOMPARE(node(w, u"测试组"_s)->parent(), node(w, u"用工部"_s));

        // cancelling the picker changes nothing
        watcher.onNext<TSearchModalFrm>([](TSearchModalFrm *d) { d->findChild<QPushButton *>(u"btnCancel"_s)->click(); });
        child<QAction>(w, u"btnParent"_s)->trigger();
        QVERIFY(watcher.acted());
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QVERIFY(ui.messages().isEmpty());
    }

    // Moving on from a changed row asks whether to save it; another node cannot be chosen meanwhile.
    void priorNextAndNodesWhileEditing_data()
    {
        // Yes stores the typed name. No keeps the name the server had.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("save") << int(QMessageBox::Yes) << u"测试组甲"_s;
        QTest::newRow("give up") << int(QMessageBox::No) << u"测试组"_s;
    }
    void priorNextAndNodesWhileEditing()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        // The row number is kept so the move with 前条 can be checked as exactly one row up.
        const int row = w.dataset().currentRow();
        // Typing into the name editor alone makes the row a changed one, with no press of 修改.
        typeInto(w, u"RzDBEdit_MC"_s, u"测试组甲"_s);

        // Choosing another node while the row is changed is refused with this message. The
        // selection returns to the edited node, and the dataset stays on 9002.
        ui.expectMessage(u"数据处于编辑状态，不能移动节点！"_s);
        QTreeWidgetItem *editing = w.tree()->currentItem();
        w.tree()->setCurrentItem(node(w, u"用工部"_s));
        QCOMPARE(w.tree()->currentItem(), editing);
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9002);

        // Moving with 前条 asks whether to save, titled 资料保存 with No as default. The answer decides
        // what the server holds, and either way the dataset moves up a row.
        ui.expectMessage(u"确定要保存吗?"_s, QMessageBox::StandardButton(answer));
        w.action(u"acPrior"_s)->trigger();
        QCOMPARE(ui.messages().last().title, u"资料保存"_s);
        QCOMPARE(ui.messages().last().defaultButton, QMessageBox::No);
        QCOMPARE(w.dataset().currentRow(), row - 1);
        QCOMPARE(serverValue(u"select MC from BM where ID = 9002"_s).toString(), stored);
        // the tree follows the row
        QCOMPARE(w.tree()->currentItem()->data(0, TTreeModelFrm::KeyRole), w.dataset().value(u"ID"_s));
        // Moving forward again lands on 9002, so the earlier move went exactly one row.
        w.action(u"acNext"_s)->trigger();
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9002);
        QVERIFY(ui.pending().isEmpty());

        // the first row turns 前条 off
        w.dataset().first();
        QVERIFY(!w.action(u"acPrior"_s)->isEnabled());
        // On the last row 后条 is off the same way.
        w.dataset().last();
        QVERIFY(!w.action(u"acNext"_s)->isEnabled());
    }

    // 返回 with a changed row: No keeps the window, Yes stores the change and closes.
    void returnAsks()
    {
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, u"测试组"_s));
        // Typing puts the row into edit, so 返回 has a change to ask about.
        typeInto(w, u"RzDBEdit_MC"_s, u"O'Brien部"_s);
        ui.expectMessage(u"确定要退出吗?"_s, QMessageBox::No);
        // No keeps the window open with the change still in edit.
        press(w, u"BtnExit"_s);
        QCOMPARE(ui.messages().last().title, u"退出"_s);
        QVERIFY(w.isVisible());
        // Escape is 返回 too, never a dialog's silent rejection
        ui.expectMessage(u"确定要退出吗?"_s, QMessageBox::No);
        // The window is activated and the tree focused, so the Escape key goes through the
        // window's own key handling.
        w.activateWindow();
        w.tree()->setFocus();
        QTest::keyClick(w.tree(), Qt::Key_Escape);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(w.dataset().state(), ClientDataset::State::Edit);
        // Yes saves the changed name, hides the window and closes its dataset.
        ui.expectMessage(u"确定要退出吗?"_s, QMessageBox::Yes);
        press(w, u"BtnExit"_s);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.dataset().isActive());
        QCOMPARE(serverValue(u"select MC from BM where ID = 9002"_s).toString(), u"O'Brien部"_s);
    }

    // 查找 and 过滤 work on the list, quotes and all.
    void findAndFilter()
    {
        // The quote is doubled in the SQL text, so the stored name holds a single quote.
        QCOMPARE(fx->server->execute(u"update BM set MC = 'O''Brien部' where ID = 9002"_s), 1);
        ScriptedUiService ui;
        TDepartFrm w;
        open(w);
        ModalWatcher watcher;
        // The find dialog is filled and run from the watcher. The window must then be on 9002,
        // with the tree's current node following.
        watcher.onNext<TfrmFindPublic>([](TfrmFindPublic *d) {
            d->findChild<QComboBox *>(u"cbField"_s)->setCurrentIndex(1);
            d->findChild<QLineEdit *>(u"edtText"_s)->setText(u"O'Brien部"_s);
            d->findChild<QPushButton *>(u"btnFind"_s)->click();
        });
        press(w, u"btnSearch"_s);
        QVERIFY(watcher.acted());
        QCOMPARE(w.dataset().value(u"ID"_s).toInt(), 9002);
        QCOMPARE(w.tree()->currentItem()->text(0), u"O'Brien部"_s);

        // One condition, 等于 the quoted name, must leave exactly one row in both the dataset and
        // the grid's model.
        watcher.onNext<TKingFilter>([](TKingFilter *d) {
            d->findChild<QComboBox *>(u"cbField"_s)->setCurrentIndex(1);
            auto *ops = d->findChild<QComboBox *>(u"cbOperator"_s);
            ops->setCurrentIndex(ops->findText(u"等于"_s));
            d->findChild<QComboBox *>(u"cbValue"_s)->setEditText(u"O'Brien部"_s);
            d->findChild<QPushButton *>(u"btnAdd"_s)->click();
            d->findChild<QPushButton *>(u"btnOk"_s)->click();
        });
        press(w, u"btnFilter"_s);
        QVERIFY(watcher.acted());
        QCOMPARE(w.dataset().recordCount(), 1);
        QCOMPARE(w.grid()->model()->rowCount(), 1);
        QVERIFY(ui.pending().isEmpty());
    }

    // The picker of the employee and transfer dialogs: 选中退出 answers the grid's row, 取消退出 nothing.
    void pickerInterface()
    {
        // PickDepartment fills id and name. Here it returns true after 选中退出 or a double click and
        // false after 取消退出.
        QVariant id;
        QString name;
        ModalWatcher watcher;
        watcher.onNext<TDepartFrm>([](TDepartFrm *d) {
            QCOMPARE(child<QToolButton>(*d, u"btnSelectExit"_s)->text(), u"选中退出"_s);
            QCOMPARE(child<QToolButton>(*d, u"BtnExit"_s)->text(), u"取消退出"_s);
            QVERIFY(child<QToolButton>(*d, u"btnSelectExit"_s)->isVisible());
            d->grab().save(hrScreenshot(u"DepartmentPicker.png"_s));
            // locate moves the picker's dataset to 9003, the row that 选中退出 answers with.
            QVERIFY(d->dataset().locate(u"ID"_s, {9003}));
            press(*d, u"btnSelectExit"_s);
        });
        QVERIFY(TDepartFrm::PickDepartment(id, name));
        QVERIFY(watcher.acted());
        QCOMPARE(id.toInt(), 9003);
        QCOMPARE(name, u"用工部"_s);

        watcher.onNext<TDepartFrm>([](TDepartFrm *d) { press(*d, u"BtnExit"_s); });
        // id is cleared first, so the null afterwards shows that cancelling wrote no key into it.
        id = QVariant();
        QVERIFY(!TDepartFrm::PickDepartment(id, name));
        QVERIFY(watcher.acted());
        QVERIFY(id.isNull());

        // a double click on a row chooses it
        watcher.onNext<TDepartFrm>([](TDepartFrm *d) {
            QVERIFY(d->dataset().locate(u"ID"_s, {9001}));
            // The grid's signal is emitted directly with the current row, in place of a mouse
            // double click.
            Q_EMIT d->grid()->rowDoubleClicked(d->dataset().currentRow());
        });
        QVERIFY(TDepartFrm::PickDepartment(id, name));
        QCOMPARE(name, u"测试部"_s);
    }

    // With data rights the session's department query shows only the user's departments.
    void dataRightsRestrictTheTree()
    {
        // With this query on the session the window loads only 9001 and 9002, each with its
        // parent's name joined in as ParentName.
        fx->session->FRights.FDeptSQL =
            u" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON C.ParentCode=A.ID where C.ID in (9001,9002) "_s;
        TDepartFrm w;
        open(w);
        QCOMPARE(w.dataset().recordCount(), 2);
        QTreeWidgetItem *root = w.tree()->topLevelItem(0);
        // 测试部's parent is not among them: it shows under the root all the same
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(root->child(0)->text(0), u"测试部"_s);
        // 测试组 still hangs under 测试部, so parent links inside the restricted set are kept.
        QCOMPARE(root->child(0)->child(0)->text(0), u"测试组"_s);
    }

    // The main window's commands open the department window as a child window and the code lists modally.
    void openedFromTheMainWindow()
    {
        // The HR modules are registered before the main window is built, and its commands are run
        // below.
        HrModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(u"mnuBm"_s);
        // mnuBm opens one MDI child whose widget is the TDepartFrm named DepartFrm, and its title
        // appears among the tab texts.
        QCOMPARE(main.children().size(), 1);
        auto *window = qobject_cast<TDepartFrm *>(main.children().first()->widget());
        QVERIFY(window);
        QCOMPARE(window->objectName(), u"DepartFrm"_s);
        QVERIFY(main.tabTexts().join(u'|').contains(u"部门资料"_s));
        QTest::qWait(50);
        main.main->grab().save(hrScreenshot(u"DepartmentsInMainWindow.png"_s));
        // a second command brings the same window forward
        main.main->runCommand(u"mnuBm"_s);
        QCOMPARE(main.children().size(), 1);
        press(*window, u"BtnExit"_s);
        // Polls until the child list is empty, allowing for a removal that happens later through
        // the event loop.
        QTRY_COMPARE(main.children().size(), 0);

        // the navigation entry 部门管理 runs the same command
        TfrmMDIClient *navigation = main.main->openNavigation();
        // The navigation window counts as a child itself, so later counts are taken relative to
        // this one.
        const int withNavigation = main.children().size();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuBm"_s);
        QVERIFY(entry && entry->isEnabled());
        // Clicking the entry's picture runs mnuBm, which must add one child and register the
        // DepartFrm module.
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QTRY_COMPARE(main.children().size(), withNavigation + 1);
        QVERIFY(main.main->windows().findModule(u"DepartFrm"_s));

        QString mode;
        ModalWatcher watcher;
        // The code-list window is read for its mode and closed from the watcher. mnuProject must
        // open it in lumohr mode.
        watcher.onNext<TPub_ProjectFrm>([&mode](TPub_ProjectFrm *d) {
            mode = d->mode();
            press(*d, u"BtnExit"_s);
        });
        main.main->runCommand(u"mnuProject"_s);
        QVERIFY(watcher.acted());
        QCOMPARE(mode, u"lumohr"_s);
        QVERIFY(ui.messages().isEmpty());
    }
};

LUMO_TEST(TestDepartments)
#include "tst_departments.moc"
