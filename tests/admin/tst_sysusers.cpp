/*
 * Drives the user list window and its edit dialog against a live server, through an AdminFixture
 * that init builds anew for each test row and cleanup drops. Each test logs on as one user and
 * opens the list with open(). The list is kept in a guarded pointer, so cleanup can delete it even
 * when a check failed partway. Modal dialogs are reached through inDialog, which arms a
 * ModalWatcher before the trigger runs, and text goes in through type, which commits it to the
 * bound field. A ScriptedUiService per test scripts and records the message boxes, and the
 * server's AppUser table is queried afterwards to see what was saved or refused.
 */
#include "adminfixture.h"
#include "adminmodules.h"
#include "buttonedit.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmsysuser.h"
#include "tfrmsysuseredit.h"
#include "tmultiselectfrm.h"
#include "widgetlookup.h"

#include <QAbstractItemModel>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// 用户管理 over the demo account set: who may open, delete and see what, and the user dialog with its group picker
// and code rules, checked on the server.
class TestSysUsers : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;
    // Guarded pointer: cleanup deletes whatever list the test left, and it reads null when no
    // window was opened or Qt already destroyed it.
    QPointer<TfrmSysUser> window;

    // Logs on before constructing the window, so the window is created under that user's session.
    TfrmSysUser *open(const QString &user)
    {
        fx->logOnAs(user);
        window = new TfrmSysUser;
        window->resize(640, 360);
        window->show();
        // A window that never appears is only warned about, not failed; the test's own checks then
        // decide.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("the list did not show");
        return window;
    }
    // The grid is found by object name, so renaming it in the form breaks every lookup here.
    static DatasetGrid *grid(const QWidget *w) { return child<DatasetGrid>(w, u"DBGrid1"_s); }
    // Collects the horizontal header captions in column order, so a hidden password column shows
    // as a missing title, e.g. three titles for a clerk instead of four.
    static QStringList titles(const QWidget *w)
    {
        QStringList shown;
        const QAbstractItemModel *model = grid(w)->model();
        for (int c = 0; c < model->columnCount(); ++c)
            shown << model->headerData(c, Qt::Horizontal).toString();
        return shown;
    }
    // Moves the window's dataset to the row with that code. A failing QVERIFY returns only from
    // this helper, so the caller keeps running after the failure is recorded.
    static void goTo(TfrmSysUser *w, const QString &code) { QVERIFY(w->FDataSet->locate(u"uCode"_s, {code})); }
    // Reads a single-value query from the server as an int, for the count(*) checks.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // Runs act with the user dialog of the next 增加 or 打开; false when none opened.
    static bool inDialog(const std::function<void()> &trigger, const std::function<void(TfrmSysUserEdit *)> &act)
    {
        // The callback is registered before the trigger, since a modal dialog opened by the
        // trigger is handled while the trigger is still running.
        ModalWatcher watcher;
        watcher.onNext<TfrmSysUserEdit>(act);
        trigger();
        // acted tells whether act ran; the refusal tests use it to show that no dialog appeared.
        return watcher.acted();
    }
    static void type(QWidget *dialog, const QString &editor, const QString &text)
    {
        auto *box = child<DbLineEdit>(dialog, editor);
        box->setFocus();
        // Selecting all makes the committed string replace the editor's content instead of being
        // inserted into it.
        box->selectAll();
        // as an input method commits it, for Chinese text too
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(box, &typed);
        // commit must succeed, so the typed text has reached the bound field before any button is
        // pressed.
        QVERIFY(box->commit());
    }

private Q_SLOTS:
    // Registration happens once for the class, before the first init.
    void initTestCase() { AdminModules::registerAll(); }
    void init()
    {
        // A new fixture per row gives each row fresh demo data, so rows that insert, delete or
        // rename users cannot affect each other.
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup()
    {
        // The window is deleted first, while the fixture's server and session still exist.
        delete window.data();
        fx.reset();
    }

    // Only the administrator (code exactly SYS) sees the passwords in the list and the password editor.
    void passwordsOnlyForTheAdministrator_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("shown");
        QTest::newRow("administrator") << u"SYS"_s << true;
        QTest::newRow("clerk") << u"ZHANG"_s << false;
    }
    void passwordsOnlyForTheAdministrator()
    {
        QFETCH(QString, user);
        QFETCH(bool, shown);
        // Created before the window so every message box is captured; none is expected in this
        // test.
        ScriptedUiService ui;
        TfrmSysUser *w = open(user);
        QCOMPARE(w->windowTitle(), u"用户管理"_s);
        // Both users see the same four demo users; only the columns differ.
        QCOMPARE(w->FDataSet->recordCount(), 4);
        const QStringList expected = shown ? QStringList{u"用户代码"_s, u"用户名称"_s, u"用户密码"_s, u"用户组"_s}
                                           : QStringList{u"用户代码"_s, u"用户名称"_s, u"用户组"_s};
        QCOMPARE(titles(w), expected);
        // Panel1 stays hidden and btnDel stays visible for the administrator and the clerk alike.
        QVERIFY(!child<QWidget>(w, u"Panel1"_s)->isVisible());
        QVERIFY(child<QToolButton>(w, u"btnDel"_s)->isVisible());
        if (shown)
            w->grab().save(adminScreenshot(u"UserList.png"_s));

        goTo(w, u"ZHANG"_s);
        // Starts as the opposite of the expected value, so the final compare fails if the dialog
        // never ran.
        bool passwordVisible = !shown;
        QVERIFY(inDialog([w] { child<QToolButton>(w, u"btnModify"_s)->click(); },
                         [&passwordVisible](TfrmSysUserEdit *dialog) {
                             passwordVisible = child<DbLineEdit>(dialog, u"RzDBEdit_Password"_s)->isVisible();
                             // ZHANG's groups show as the hint (3), whoever opens the record.
                             QCOMPARE(child<ButtonEdit>(dialog, u"RzDBButtonEdit_Group"_s)->hint(), u"(3)"_s);
                             child<QPushButton>(dialog, u"btnCancel_New"_s)->click();
                         }));
        QCOMPARE(passwordVisible, shown);
        QVERIFY(ui.messages().isEmpty());
    }

    // The group box follows the record: 后一 and 前一 reload its IDs for the picker, 新增 starts it empty.
    void groupsFollowTheRecord()
    {
        ScriptedUiService ui;
        TfrmSysUser *w = open(u"SYS"_s);
        goTo(w, u"ZHANG"_s);
        QStringList hints;
        QVERIFY(inDialog([w] { child<QToolButton>(w, u"btnModify"_s)->click(); },
                         [&hints](TfrmSysUserEdit *dialog) {
                             auto *groups = child<ButtonEdit>(dialog, u"RzDBButtonEdit_Group"_s);
                             hints << groups->hint();
                             // Next moves to a record whose hint is (4); its text is appended to
                             // the hint, so one string checks both.
                             child<QPushButton>(dialog, u"btnNext_New"_s)->click();
                             hints << groups->hint() + groups->text();
                             child<QPushButton>(dialog, u"btnPrior_New"_s)->click();
                             hints << groups->hint();
                             QVERIFY(child<QWidget>(dialog, u"TabSheet_JBXX"_s)->isEnabled());
                             // the administrator's row can be passed, not changed
                             child<QPushButton>(dialog, u"btnPrior_New"_s)->click();
                             hints << groups->hint();
                             QVERIFY(!child<QWidget>(dialog, u"TabSheet_JBXX"_s)->isEnabled());
                             // Nothing was edited, so rejecting leaves the table as it was.
                             dialog->reject();
                         }));
        // The trace in order: ZHANG (3), the next user (4) with 财务部组, ZHANG again (3), then the
        // administrator (1).
        QCOMPARE(hints, (QStringList{u"(3)"_s, u"(4)财务部组"_s, u"(3)"_s, u"(1)"_s}));
        QVERIFY(ui.messages().isEmpty());
    }

    // The administrator's row is neither opened nor deleted (any spelling of SYS), nor does a clerk delete himself.
    void protectedRowsAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("refusal");
        const QString noChange = u"不能修改 'SYS - 管理员' 的资料!"_s;
        const QString noDelete = u"不能删除 'SYS - 管理员' 的资料!"_s;
        QTest::newRow("open SYS") << u"SYS"_s << u"SYS"_s << u"btnModify"_s << noChange;
        QTest::newRow("double click on SYS") << u"SYS"_s << u"SYS"_s << u"double click"_s << noChange;
        QTest::newRow("delete SYS") << u"SYS"_s << u"SYS"_s << u"btnDel"_s << noDelete;
        // A data row for the case-insensitive check: the administrator's code is stored in lower
        // case.
        QTest::newRow("delete sys of old data") << u"SYS"_s << u"sys"_s << u"btnDel"_s << noDelete;
        QTest::newRow("delete oneself") << u"ZHANG"_s << u"ZHANG"_s << u"btnDel"_s << u"不能删除当前登录用户的资料！"_s;
    }
    void protectedRowsAreRefused()
    {
        QFETCH(QString, user);
        QFETCH(QString, row);
        QFETCH(QString, operation);
        QFETCH(QString, refusal);
        // Runs before the window loads, so the list shows the lower-case code. The compare to 1
        // asserts that exactly one row, ID 1, changed.
        if (row == u"sys"_s)
            QCOMPARE(fx->server->execute(u"update AppUser set uCode = 'sys' where ID = 1"_s), 1);
        ScriptedUiService ui;
        // The refusal is queued before the window opens; pending() being empty afterwards shows
        // that it was displayed.
        ui.expectMessage(refusal);
        TfrmSysUser *w = open(user);
        goTo(w, row);
        const bool opened = inDialog(
            [w, operation] {
                if (operation == u"double click"_s) {
                    DatasetGrid *g = grid(w);
                    // Targets column 0 of the current row; a single click first, so the double
                    // click lands on the row that is already current.
                    const QRect cell = g->visualRect(g->model()->index(w->FDataSet->currentRow(), 0));
                    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell.center());
                } else {
                    child<QToolButton>(w, operation)->click();
                }
            },
            [](TfrmSysUserEdit *dialog) { dialog->reject(); });
        QVERIFY(!opened);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, u"用户管理"_s);
        QCOMPARE(ui.messages().last().icon, QMessageBox::Warning);
        // Nothing was deleted: the demo's four users remain.
        QCOMPARE(count(u"select count(*) from AppUser"_s), 4);
    }

    // 增加 with two groups from the picker: the next ID, "(2,3)" and the names; the hint starts empty.
    void newUserTakesTheChosenGroups()
    {
        ScriptedUiService ui;
        TfrmSysUser *w = open(u"SYS"_s);
        // 增加 is pressed while WANGJG is current; the group hint and text must still start empty.
        goTo(w, u"WANGJG"_s);
        QVERIFY(inDialog([w] { child<QToolButton>(w, u"btnNew"_s)->click(); },
                         [](TfrmSysUserEdit *dialog) {
                             auto *groups = child<ButtonEdit>(dialog, u"RzDBButtonEdit_Group"_s);
                             QVERIFY(groups->hint().isEmpty());
                             QVERIFY(groups->text().isEmpty());
                             type(dialog, u"RzDBEdit_ID"_s, u"LIMING"_s);
                             type(dialog, u"RzDBEdit_Name"_s, u"李明"_s);
                             type(dialog, u"RzDBEdit_Password"_s, u"secret"_s);
                             // A second watcher, armed inside the first callback, catches the
                             // picker that clickButton opens modally.
                             ModalWatcher picker;
                             picker.onNext<TMultiSelectFrm>([](TMultiSelectFrm *select) {
                                 auto *list = select->findChild<QListWidget *>();
                                 for (int i = 0; i < list->count(); ++i) {
                                     const QString text = list->item(i)->text();
                                     // Items are matched by the ID suffix in their text. Checking
                                     // (2) and (3) gives the hint (2,3) and the names in that
                                     // order.
                                     if (text.endsWith(u"(2)"_s) || text.endsWith(u"(3)"_s))
                                         list->item(i)->setCheckState(Qt::Checked);
                                 }
                                 select->accept();
                             });
                             groups->clickButton();
                             QVERIFY(picker.acted());
                             QCOMPARE(groups->hint(), u"(2,3)"_s);
                             QCOMPARE(groups->text(), u"总经理办公室组,行政部组"_s);
                             dialog->grab().save(adminScreenshot(u"UserEdit.png"_s));
                             child<QPushButton>(dialog, u"btnOk_New"_s)->click();
                         }));
        QVERIFY(ui.messages().isEmpty());
        // ID 5 is expected for the first user added after the four demo users.
        QCOMPARE(fx->server->scalar(u"select ID from AppUser where uCode = 'LIMING'"_s).toInt(), 5);
        QCOMPARE(fx->server->scalar(u"select gID from AppUser where uCode = 'LIMING'"_s).toString(), u"(2,3)"_s);
        QCOMPARE(fx->server->scalar(u"select gName from AppUser where uCode = 'LIMING'"_s).toString(),
                 u"总经理办公室组,行政部组"_s);
        // The password reaches the server exactly as typed.
        QCOMPARE(fx->server->scalar(u"select uPassword from AppUser where uCode = 'LIMING'"_s).toString(), u"secret"_s);
    }

    // A code another user has, in any case, is refused; a user keeping his own code saves; the key editor takes
    // no more than the column holds.
    void codesMustDiffer_data()
    {
        QTest::addColumn<QString>("row"); // empty: a new user
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("stored"); // the code as it reaches the server
        QTest::newRow("another user's in lower case") << QString() << u"zhang"_s << true << QString();
        QTest::newRow("the administrator's") << QString() << u"sys"_s << true << QString();
        QTest::newRow("renamed to another user's") << u"LIUF"_s << u"Zhang"_s << true << QString();
        QTest::newRow("keeping one's own") << u"ZHANG"_s << u"ZHANG"_s << false << u"ZHANG"_s;
        // Nine characters typed into a key editor that keeps eight: ABCDEFGHI is saved as
        // ABCDEFGH.
        QTest::newRow("nine characters") << QString() << u"ABCDEFGHI"_s << false << u"ABCDEFGH"_s;
    }
    void codesMustDiffer()
    {
        QFETCH(QString, row);
        QFETCH(QString, code);
        QFETCH(bool, refused);
        QFETCH(QString, stored);
        ScriptedUiService ui;
        if (refused)
            ui.expectMessage(u"用户代码不能重复，请重新输入！"_s);
        TfrmSysUser *w = open(u"SYS"_s);
        if (!row.isEmpty())
            goTo(w, row);
        // An empty row means 增加; otherwise the named row is opened with 打开.
        const QString button = row.isEmpty() ? u"btnNew"_s : u"btnModify"_s;
        QVERIFY(inDialog([w, button] { child<QToolButton>(w, button)->click(); },
                         [&](TfrmSysUserEdit *dialog) {
                             type(dialog, u"RzDBEdit_ID"_s, code);
                             if (row.isEmpty()) {
                                 type(dialog, u"RzDBEdit_Name"_s, u"新用户"_s);
                                 // The new user's group is set straight on the dataset instead of
                                 // through the picker, which this test leaves aside.
                                 dialog->FDataSet->setValue(u"gID"_s, u"(3)"_s);
                                 dialog->FDataSet->setValue(u"gName"_s, u"行政部组"_s);
                             } else {
                                 type(dialog, u"RzDBEdit_Name"_s, u"改过的名字"_s);
                             }
                             child<QPushButton>(dialog, u"btnOk_New"_s)->click();
                             // After a refusal the dialog is still open, so it is rejected to let
                             // the trigger return.
                             if (refused)
                                 dialog->reject();
                         }));
        QVERIFY(ui.pending().isEmpty());
        if (refused) {
            // Neither typed name reached the server, and the clashing code exists exactly once
            // regardless of case, e.g. zhang matches only ZHANG.
            QCOMPARE(count(u"select count(*) from AppUser where uName in ('新用户', '改过的名字')"_s), 0);
            QCOMPARE(count(u"select count(*) from AppUser where ucase(uCode) = "_s + u"'"_s + code.toUpper() + u"'"_s),
                     1);
        } else {
            QCOMPARE(count(u"select count(*) from AppUser where uCode = '"_s + stored + u"'"_s), 1);
            // An added user makes five rows; an edit keeps four.
            QCOMPARE(count(u"select count(*) from AppUser"_s), row.isEmpty() ? 5 : 4);
        }
    }

    // Deleting another user sends the deletion to the server.
    void deletesAnotherUser()
    {
        ScriptedUiService ui;
        // The confirmation is answered Yes. ZHANG may delete LIUF, though not himself.
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::Yes);
        TfrmSysUser *w = open(u"ZHANG"_s);
        goTo(w, u"LIUF"_s);
        child<QToolButton>(w, u"btnDel"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(count(u"select count(*) from AppUser where uCode = 'LIUF'"_s), 0);
        // The list drops the row as well, leaving three.
        QCOMPARE(w->FDataSet->recordCount(), 3);
    }
};

LUMO_TEST(TestSysUsers)
#include "tst_sysusers.moc"
