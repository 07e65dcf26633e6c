/*
 * Tests the module window manager, reached as fixture.windows, together with the main window's tab
 * bar that mirrors its MDI children. MainWindowFixture supplies the main window, registers window
 * and dialog classes by name, and lists the open child windows and the tab texts. Each test keeps
 * a ScriptedUiService alive, so any message box is answered without blocking. The cases cover the
 * object name derived from a class name and one window per class. They also cover the limit on
 * open children, and how tabs and windows stay in step through activation, retitling and closing.
 * The rest cover the shared close button, windows that refuse to close, modal dialogs and window
 * placement.
 */
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {
// A module window whose own close handling keeps it open (as one asking about unsaved changes does).
class StubbornWindow : public QWidget {
protected:
    // Ignoring the close event keeps the window open, so a test can check that a refused close
    // leaves its tab in place.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

const QString Padding = QStringLiteral("   ");
// Tab texts end in three spaces, and tabTexts lists the navigation tab first even when
// openNavigation was not called.
const QString NavigationTab = QStringLiteral("业务导航   ");
}

class TestWindowManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A leading capital T is dropped from the class name to form the window's object name; a name
    // without it is kept as it is.
    void windowNames_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("form") << "TfrmSysUser" << "frmSysUser";
        QTest::newRow("frame class") << "TDepartFrm" << "DepartFrm";
        QTest::newRow("no leading T") << "Rs_SingleFrm" << "Rs_SingleFrm";
    }
    void windowNames()
    {
        QFETCH(QString, className);
        QFETCH(QString, windowName);
        QCOMPARE(TShowMDIWindowObj::windowName(className), windowName);
    }

    void oneWindowPerClass()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.registerWindow(QStringLiteral("TfrmEemployee"), QStringLiteral("员工资料"));
        fixture.registerWindow(QStringLiteral("TDepartFrm"), QStringLiteral("部门资料"));
        QWidget *employees = fixture.windows.showModule(QStringLiteral("TfrmEemployee"), *fixture.main);
        QVERIFY(employees);
        QCOMPARE(employees->objectName(), QStringLiteral("frmEemployee"));
        QWidget *departments = fixture.windows.showModule(QStringLiteral("TDepartFrm"), *fixture.main);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), departments);

        // again: the open window comes forward, also from minimised, and nothing new is made
        employees->parentWidget()->showMinimized();
        QCOMPARE(fixture.windows.showModule(QStringLiteral("TfrmEemployee"), *fixture.main), employees);
        // Still two children, so showModule returned the open window instead of creating another.
        QCOMPARE(fixture.children().size(), 2);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), employees);
        QVERIFY(!employees->parentWidget()->isMinimized());
        QCOMPARE(fixture.windows.findModule(QStringLiteral("frmEemployee")), employees);
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "员工资料   ", "部门资料   "}));
        // The employee tab at index 1 became current when its window came forward.
        QCOMPARE(fixture.main->tabBar()->currentIndex(), 1);

        // closed, it is made anew
        QPointer<QWidget> gone = employees;
        employees->parentWidget()->close();
        // The window goes away asynchronously, so QTRY_VERIFY waits until the QPointer turns null.
        QTRY_VERIFY(!gone);
        QWidget *again = fixture.windows.showModule(QStringLiteral("TfrmEemployee"), *fixture.main);
        QVERIFY(again);
        QCOMPARE(fixture.children().size(), 2);
        QVERIFY(ui.messages().isEmpty());
    }

    // An unregistered class gives null from showModule and false from showModal, and no child
    // window is created.
    void unknownClassOpensNothing()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QVERIFY(!fixture.windows.showModule(QStringLiteral("TNoSuchFrm"), *fixture.main));
        QVERIFY(!fixture.windows.showModal(QStringLiteral("TNoSuchFrm")));
        QCOMPARE(fixture.children().size(), 0);
    }

    // With the navigation open, thirty modules make thirty-one children, which is the limit. The
    // thirty-first module is refused with one OK-only message and gets no window or tab. An
    // already open module still comes forward without a message, and closing one makes room for
    // the refused one.
    void atMostThirtyOneChildWindows()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->openNavigation();
        for (int i = 1; i <= 31; ++i)
            fixture.registerWindow(QStringLiteral("TModule%1").arg(i), QStringLiteral("窗体%1").arg(i));
        for (int i = 1; i <= 30; ++i)
            QVERIFY(fixture.windows.showModule(QStringLiteral("TModule%1").arg(i), *fixture.main));
        QCOMPARE(fixture.children().size(), 31);

        ui.expectMessage(QStringLiteral("打开太多的窗体，请关掉不必要的窗体！"));
        QVERIFY(!fixture.windows.showModule(QStringLiteral("TModule31"), *fixture.main));
        QCOMPARE(ui.messages().size(), 1);
        QCOMPARE(ui.messages().first().title, QStringLiteral("提示"));
        QCOMPARE(ui.messages().first().buttons, QMessageBox::Ok);
        QCOMPARE(fixture.children().size(), 31);
        QCOMPARE(fixture.main->tabBar()->count(), 31);

        // an open one still comes forward at the limit
        QWidget *first = fixture.windows.findModule(QStringLiteral("Module1"));
        QCOMPARE(fixture.windows.showModule(QStringLiteral("TModule1"), *fixture.main), first);
        QCOMPARE(ui.messages().size(), 1);

        // one closed makes room
        QPointer<QWidget> gone = first;
        first->parentWidget()->close();
        QTRY_VERIFY(!gone);
        QVERIFY(fixture.windows.showModule(QStringLiteral("TModule31"), *fixture.main));
        QCOMPARE(ui.messages().size(), 1);
    }

    void tabsFollowTheWindows()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->openNavigation();
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab}));
        fixture.registerWindow(QStringLiteral("TfrmSysUser"), QStringLiteral("用户管理"));
        fixture.registerWindow(QStringLiteral("TfrmPopedom"), QStringLiteral("权限分配"));
        QWidget *users = fixture.windows.showModule(QStringLiteral("TfrmSysUser"), *fixture.main);
        QWidget *rights = fixture.windows.showModule(QStringLiteral("TfrmPopedom"), *fixture.main);
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "用户管理   ", "权限分配   "}));
        QCOMPARE(fixture.main->tabBar()->currentIndex(), 2);

        // selecting a tab brings its window forward
        fixture.main->tabBar()->setCurrentIndex(1);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), users);
        fixture.main->tabBar()->setCurrentIndex(0);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), fixture.main->navigation());
        // activating a window selects its tab
        fixture.main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(rights->parentWidget()));
        QCOMPARE(fixture.main->tabBar()->currentIndex(), 2);

        // a new caption moves the tab to the end under the new text
        users->setWindowTitle(QStringLiteral("用户列表"));
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "权限分配   ", "用户列表   "}));
        // behind the active window it stays behind
        QCOMPARE(fixture.main->tabBar()->currentIndex(), 1);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), rights);

        // selecting the re-captioned tab still finds its window
        fixture.main->tabBar()->setCurrentIndex(2);
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow()->widget(), users);

        // closing a window removes its tab
        rights->parentWidget()->close();
        // Tabs are removed only after the windows close, so QTRY_COMPARE waits for them.
        QTRY_COMPARE(fixture.tabTexts(), QStringList({NavigationTab, "用户列表   "}));
        users->parentWidget()->close();
        QTRY_COMPARE(fixture.tabTexts(), QStringList({NavigationTab}));
    }

    // A maximised child window, then another tab: the chosen window shows normally in the area, and the main
    // window's title stays its own when the child closes.
    void maximisedWindowAndTabSwitching()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->show();
        const QString title = fixture.main->windowTitle();
        fixture.main->openNavigation();
        fixture.registerWindow(QStringLiteral("TfrmSysUser"), QStringLiteral("用户管理"));
        QWidget *users = fixture.windows.showModule(QStringLiteral("TfrmSysUser"), *fixture.main);
        auto *usersFrame = qobject_cast<QMdiSubWindow *>(users->parentWidget());
        // The user window is maximised before switching, which is the case where the navigation
        // window must not inherit the maximised state.
        usersFrame->showMaximized();
        QVERIFY(usersFrame->isMaximized());

        fixture.main->tabBar()->setCurrentIndex(0);
        QMdiSubWindow *navigation = fixture.main->mdiArea()->activeSubWindow();
        QCOMPARE(navigation->widget(), fixture.main->navigation());
        QVERIFY(navigation->isVisible());
        // a window of fixed size is never maximised (it would sit frameless in a corner of an empty grey area)
        QVERIFY(!navigation->isMaximized());
        QVERIFY(navigation->widget()->isVisible());
        const QRect area = fixture.main->mdiArea()->viewport()->rect();
        // The navigation frame's centre must lie inside the area's viewport, so the frame is not
        // pushed out of sight.
        QVERIFY(area.contains(navigation->geometry().center()));
        // back and forth, the child maximised again, the navigation again a normal window
        fixture.main->tabBar()->setCurrentIndex(1);
        usersFrame->showMaximized();
        fixture.main->tabBar()->setCurrentIndex(0);
        QVERIFY(!navigation->isMaximized());
        QVERIFY(navigation->isVisible());
        // The save result is not checked, so the screenshot cannot fail the test.
        fixture.main->grab().save(screenshotFile(QStringLiteral("NavigationAfterMaximisedChild.png")));
        QVERIFY(navigation->widget()->isVisible());

        fixture.main->tabBar()->setCurrentIndex(1);
        usersFrame->close();
        QTRY_COMPARE(fixture.tabTexts(), QStringList({NavigationTab}));
        // The title is compared with the one read at the start, before any child was maximised.
        QCOMPARE(fixture.main->windowTitle(), title);
    }

    // The tab bar has one shared close button, 16 by 16, placed inside the current tab with its
    // right edge 3 pixels in from the tab's right edge. It is hidden while the navigation tab is
    // current.
    void closeButtonOnTheActiveTabOnly()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->openNavigation();
        fixture.registerWindow(QStringLiteral("TFrmRptRsTx"), QStringLiteral("人事信息提醒"));
        QWidget *reminders = fixture.windows.showModule(QStringLiteral("TFrmRptRsTx"), *fixture.main);
        TTabControlEx *bar = fixture.main->tabBar();
        QToolButton *close = bar->closeButton();
        QCOMPARE(bar->height(), 23);
        QCOMPARE(close->size(), QSize(16, 16));
        QCOMPARE(close->toolTip(), QStringLiteral("关闭"));

        QCOMPARE(bar->currentIndex(), 1);
        QVERIFY(close->isVisible());
        QVERIFY(bar->tabRect(1).contains(close->geometry()));
        QCOMPARE(close->geometry().right(), bar->tabRect(1).right() - 3);

        // never on the navigation tab
        bar->setCurrentIndex(0);
        QVERIFY(!close->isVisible());
        QVERIFY(fixture.main->navigation()->isVisible());

        // pressing it closes the active tab's window
        bar->setCurrentIndex(1);
        QVERIFY(close->isVisible());
        QPointer<QWidget> gone = reminders;
        // Clicking closes the current window; once its tab is gone, the navigation tab becomes
        // current and the button hides.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(!gone);
        QTRY_COMPARE(fixture.tabTexts(), QStringList({NavigationTab}));
        QCOMPARE(bar->currentIndex(), 0);
        QVERIFY(!close->isVisible());
    }

    void windowThatStaysKeepsItsTab()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // The class is registered directly with a factory that returns a window refusing every
        // close.
        TShowMDIWindowObj::registerClass(QStringLiteral("TfrmGz_Month"), [](const QString &) {
            auto *window = new StubbornWindow;
            window->setWindowTitle(QStringLiteral("工资表"));
            return window;
        });
        fixture.registered << QStringLiteral("TfrmGz_Month");
        QPointer<QWidget> window = fixture.windows.showModule(QStringLiteral("TfrmGz_Month"), *fixture.main);
        QToolButton *close = fixture.main->tabBar()->closeButton();
        QTest::mouseClick(close, Qt::LeftButton);
        // A short wait lets any queued close or deletion run before the window is checked to still
        // exist.
        QTest::qWait(20);
        QVERIFY(window);
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "工资表   "}));
        QVERIFY(close->isVisible());
    }

    // openNavigation returns the same window when called twice. Its frame has no close or min/max
    // buttons and a fixed 620 by 420 size, and closing the frame leaves it visible with its tab.
    void navigationNeverCloses()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        TfrmMDIClient *navigation = fixture.main->openNavigation();
        QCOMPARE(fixture.main->openNavigation(), navigation);
        auto *sub = qobject_cast<QMdiSubWindow *>(navigation->parentWidget());
        QVERIFY(sub);
        QVERIFY(!sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!sub->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        QCOMPARE(navigation->size(), QSize(620, 420));
        QCOMPARE(sub->windowTitle(), QStringLiteral("业务导航"));
        sub->close();
        QTest::qWait(20);
        QVERIFY(navigation->isVisible());
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab}));
    }

    // A step starting with + adds a tab or selects the existing one, and a step starting with -
    // removes one. Captions are trimmed before matching, so a duplicate add selects rather than
    // duplicates, and removing an unknown caption does nothing.
    void showTab_data()
    {
        QTest::addColumn<QStringList>("steps"); // "+caption" or "-caption"
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("current");
        QTest::newRow("added once") << QStringList({"+员工资料", "+员工资料"})
                                    << QStringList({NavigationTab, "员工资料   "}) << 1;
        QTest::newRow("existing tab selected") << QStringList({"+员工资料", "+部门资料", "+员工资料"})
                                               << QStringList({NavigationTab, "员工资料   ", "部门资料   "}) << 1;
        QTest::newRow("removed by trimmed text") << QStringList({"+员工资料", "+部门资料", "- 员工资料 "})
                                                 << QStringList({NavigationTab, "部门资料   "}) << 1;
        QTest::newRow("removing an unknown caption changes nothing")
            << QStringList({"+员工资料", "-工资表"}) << QStringList({NavigationTab, "员工资料   "}) << 1;
    }
    void showTab()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, tabs);
        QFETCH(int, current);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        for (const QString &step : steps)
            fixture.windows.showTab(step.startsWith(QLatin1Char('+')) ? 1 : -1, step.mid(1));
        QCOMPARE(fixture.tabTexts(), tabs);
        QCOMPARE(fixture.main->tabBar()->currentIndex(), current);
    }

    // All HR functions share one template window, which changes caption and tab.
    void hrTemplateWindowIsReused()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->openNavigation();
        fixture.registerWindow(QStringLiteral("TRs_SingleFrm"), QStringLiteral("人事单表模板"));
        // hrFunction makes a menu handler that opens the single template window, or brings it
        // forward, and then sets the caption of that function, which also renames its tab.
        const auto hrFunction = [](const QString &caption) {
            return [caption](TfrmMain &main) {
                if (QWidget *window = main.windows().showModule(QStringLiteral("TRs_SingleFrm"), main))
                    window->setWindowTitle(caption);
            };
        };
        fixture.main->setCommandHandler(QStringLiteral("mnuYgll"), hrFunction(QStringLiteral("员工履历管理")));
        fixture.main->setCommandHandler(QStringLiteral("mnuYght"), hrFunction(QStringLiteral("员工合同管理")));
        fixture.main->findChild<QAction *>(QStringLiteral("mnuYgll"))->trigger();
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "员工履历管理   "}));
        fixture.main->findChild<QAction *>(QStringLiteral("mnuYght"))->trigger();
        // The second command reuses the template window: still two children, the navigation and
        // the template, and one retitled tab.
        QCOMPARE(fixture.children().size(), 2);
        QCOMPARE(fixture.children().last()->widget()->windowTitle(), QStringLiteral("员工合同管理"));
        QCOMPARE(fixture.tabTexts(), QStringList({NavigationTab, "员工合同管理   "}));
        QCOMPARE(fixture.main->tabBar()->currentIndex(), 1);
    }

    void modalDialogs_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("cancelled") << false;
    }
    // showModal returns whether the dialog was accepted. The registered dialog receives the second
    // argument as its mode, the hourglass is shown exactly once, and no MDI child is created.
    void modalDialogs()
    {
        QFETCH(bool, accept);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QString mode;
        fixture.registerDialog(QStringLiteral("TfrmGz_ItemEdit"), &mode);
        QPointer<QDialog> shown;
        ModalWatcher watcher;
        watcher.onNext<QDialog>([&](QDialog *dialog) {
            shown = dialog;
            accept ? dialog->accept() : dialog->reject();
        });
        QCOMPARE(fixture.windows.showModal(QStringLiteral("TfrmGz_ItemEdit"), QStringLiteral("工资项目")), accept);
        QVERIFY(watcher.acted());
        QCOMPARE(mode, QStringLiteral("工资项目"));
        QVERIFY(!shown); // freed by its opener
        QCOMPARE(ui.hourglassCount(), 1);
        QCOMPARE(ui.hourglassDepth(), 0); // the cursor is back before the dialog shows
        QCOMPARE(fixture.children().size(), 0);
    }

    void placementAppliedToChild()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // compute derives the placement rectangles from the two sizes, and applyPlacement moves
        // the window's MDI frame to placement.child.
        ModulePlacement placement = ModulePlacement::compute(QSize(1280, 800), QSize(1280, 770));
        fixture.windows.setPlacement(placement);
        fixture.registerWindow(QStringLiteral("TfrmEemployee"), QStringLiteral("员工资料"));
        QWidget *window = fixture.windows.showModule(QStringLiteral("TfrmEemployee"), *fixture.main);
        fixture.windows.applyPlacement(window);
        QCOMPARE(window->parentWidget()->geometry(), placement.child);
    }
};
LUMO_TEST(TestWindowManager)
#include "tst_windowmanager.moc"
