/*
 * Qt Test cases for the main window TfrmMain, each built through MainWindowFixture with a
 * ScriptedUiService declared first, so the service outlives the window, records every message box
 * and returns the answers scripted with expectMessage. The menu tests walk the menu bar through
 * menuActions and allMenuActions and check them against MenuTable, which gives each command's
 * object name, caption and top-level menu. The tests then check which commands the rights enable,
 * and what a command does when triggered: the exit question, the not-available message, handlers
 * from CommandTable or setCommandHandler, module windows and modal dialogs, the About splash and
 * the help page. The remaining tests cover the status bar panels, the background picture,
 * ModulePlacement's arithmetic and saved screenshots.
 */
#include "commandtable.h"
#include "helpwindow.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "moduleplacement.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"
#include "tfrmstart.h"
#include "tnetcardinfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

namespace {
// Every command of the menu with its caption and top-level menu.
struct MenuItem {
    // Object name of the QAction, found with findChild; menuRights_data treats only names
    // beginning with "mnu" as rights-controlled.
    const char *name;
    // Expected QAction text, compared exactly, so any mnemonic or dots would have to be part of
    // it.
    const char *caption;
    // Expected title of the top-level menu under which the command is reachable, submenus
    // included.
    const char *top;
};
// Drives menuCommands row by row, and menuBarLayout uses its size to prove the menu bar holds
// nothing beyond it.
const QList<MenuItem> MenuTable = {
    {"mnuDataIn", "Excel数据导入", "文件"},       {"mnuDataIn_YG", "导入员工资料", "文件"},
    {"mnuBm", "部门管理", "文件"},                {"mnuProject", "基础资料管理", "文件"},
    {"mnuUser", "用户管理", "文件"},              {"Password_mnu", "更换密码", "文件"},
    {"mnuPopedom", "权限设置", "文件"},           {"mnuAcount", "帐套管理", "文件"},
    {"mnuSystemSet", "系统设置", "文件"},         {"mnuBackup", "备份数据", "文件"},
    {"mnuRestore", "恢复数据", "文件"},           {"mnuCompact", "压缩数据库", "文件"},
    {"Exit_mnu", "退出系统", "文件"},             {"mnuYgdy", "员工档案管理", "人事管理"},
    {"mnuYgll", "员工履历管理", "人事管理"},      {"mnuYght", "员工合同管理", "人事管理"},
    {"mnuYgpx", "员工培训管理", "人事管理"},      {"mnuYgkp", "员工考评管理", "人事管理"},
    {"mnuYgdd", "员工调动管理", "人事管理"},      {"mnuYgjc", "员工奖惩管理", "人事管理"},
    {"mnuYgtx", "员工调薪管理", "人事管理"},      {"mnuYgzj", "员工证照管理", "人事管理"},
    {"mnuYgsrtx", "人事信息提醒", "人事管理"},    {"mnuYgxxfx", "员工信息分析图表", "人事管理"},
    {"mnuYgdatj", "员工档案统计列表", "人事管理"}, {"mnuGzxm", "工资项目", "工资管理"},
    {"mnuCpgz", "计件工种", "工资管理"},          {"mnuCpgx", "计件工序", "工资管理"},
    {"mnuJJGZ", "计件工资管理", "工资管理"},      {"mnuGongZ", "计时工种", "工资管理"},
    {"mnuJSGZ", "计时工资管理", "工资管理"},      {"mnuGz_Month", "工资表管理", "工资管理"},
    {"mnuGz_MonthHz", "工资表汇总", "工资管理"},  {"mnuGz_Rpt_ygtz", "员工工资台帐", "工资管理"},
    {"mnuGz_Rpt_yghztz", "员工工资台帐汇总", "工资管理"}, {"mnuGz_Rpt_bmhztz", "部门工资台帐汇总", "工资管理"},
    {"Tool_mnu", "万年历", "工具"},               {"HelpBook_mnu", "系统帮助", "帮助"},
    {"mbAbout", "关于", "帮助"},
};
// The one command menuCommands expects to be invisible; menuRights still expects it in
// allowedMenus but leaves it out of the enabled-state comparison.
const QString Hidden = QStringLiteral("mnuYgdatj");

// findChild searches all descendants by object name and returns null when none matches, which
// menuCommands checks; the other tests dereference the result directly.
QAction *action(TfrmMain &main, const QString &name)
{
    return main.findChild<QAction *>(name);
}

// The menu commands as the clerk sees them: the actions of the menu bar's menus, submenus included.
QList<QAction *> menuActions(QMenu *menu)
{
    // Depth first: a submenu's own action is added before the actions inside it.
    QList<QAction *> found;
    // Separators carry no command, so they never reach the result.
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        found << a;
        if (a->menu())
            found << menuActions(a->menu());
    }
    return found;
}

// Unlike menuActions, this also collects the top-level actions themselves, so their enabled state
// is checked in menuRights too.
QList<QAction *> allMenuActions(TfrmMain &main)
{
    QList<QAction *> found;
    for (QAction *top : main.menuBar()->actions()) {
        found << top;
        found << menuActions(top->menu());
    }
    return found;
}
}

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void menuCommands_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("topMenu");
        for (const MenuItem &item : MenuTable)
            QTest::newRow(item.name) << QString::fromLatin1(item.name) << QString::fromUtf8(item.caption)
                                     << QString::fromUtf8(item.top);
    }
    void menuCommands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, topMenu);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // The row's object name is passed to QVERIFY2 so that a missing command is named in the
        // failure.
        QAction *command = action(*fixture.main, name);
        QVERIFY2(command, qPrintable(name));
        QCOMPARE(command->text(), caption);
        // Every command is visible except Hidden.
        QCOMPARE(command->isVisible(), name != Hidden);
        // reachable from the menu bar, under its top-level menu
        QMenu *top = nullptr;
        // A command found under a submenu is still credited to the top-level menu that holds the
        // submenu, because menuActions recurses.
        for (QAction *t : fixture.main->menuBar()->actions())
            if (menuActions(t->menu()).contains(command))
                top = t->menu();
        QVERIFY(top);
        QCOMPARE(top->title(), topMenu);
    }

    void menuBarLayout()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QStringList titles;
        for (QAction *top : fixture.main->menuBar()->actions())
            titles << top->text();
        // The comparison is order-sensitive, so the top-level menus must appear in exactly this
        // order.
        QCOMPARE(titles, QStringList({"文件", "人事管理", "工资管理", "工具", "帮助"}));
        QCOMPARE(fixture.main->windowTitle(), QStringLiteral("Lumo人事工资管理系统V6.7"));
        // nothing beyond the table, and no name twice
        QStringList names;
        // Actions whose object names begin with "menu" are left out of the count; the rest must
        // match MenuTable.
        for (QAction *a : allMenuActions(*fixture.main))
            if (!a->objectName().startsWith(QLatin1String("menu")))
                names << a->objectName();
        // The count alone could hide one name listed twice in place of a missing one; the second
        // comparison after removeDuplicates rules that out. Together with menuCommands finding
        // every table name in the menu, the menu's commands are exactly the table's.
        QCOMPARE(names.size(), MenuTable.size());
        names.removeDuplicates();
        QCOMPARE(names.size(), MenuTable.size());
    }

    void menuRights_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("enabled"); // of the rights-controlled ("mnu") commands, hidden one included
        // The "mnu" filter leaves out Password_mnu, Exit_mnu, Tool_mnu, HelpBook_mnu and mbAbout,
        // which menuRights expects always enabled.
        QStringList all;
        for (const MenuItem &item : MenuTable)
            if (QLatin1String(item.name).startsWith(QLatin1String("mnu")))
                all << QLatin1String(item.name);
        QTest::newRow("administrator") << true << QStringList() << all;
        // mnuYgdy is first in the granted list and still expected enabled; mnuYgWork and
        // mnuPassword match no menu command, so they enable nothing here.
        QTest::newRow("clerk: the first granted name counts too")
            << false << QStringList({"mnuYgdy", "mnuYght", "mnuGz_Month", "mnuYgWork", "mnuPassword"})
            << QStringList({"mnuYgdy", "mnuYght", "mnuGz_Month"});
        // "MNUBM" enables mnuBm and "mnugzxm" enables mnuGzxm, and the expected list keeps the
        // menu's own spelling.
        QTest::newRow("names compared without case") << false << QStringList({"MNUBM", "mnugzxm"})
                                                     << QStringList({"mnuBm", "mnuGzxm"});
        // Granting mnuDataIn_YG enables only that command; mnuDataIn stays disabled.
        QTest::newRow("the import submenu is a function of its own")
            << false << QStringList({"mnuDataIn_YG"}) << QStringList({"mnuDataIn_YG"});
        QTest::newRow("nothing granted") << false << QStringList() << QStringList();
    }
    void menuRights()
    {
        QFETCH(bool, administrator);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, enabled);
        ScriptedUiService ui;
        // Rights are given to the fixture at construction, so the menu is already in its final
        // state when the test reads it.
        MainWindowFixture fixture(administrator ? MenuRights::administrator() : MenuRights::granted(granted));
        QStringList enabledNow;
        // Walking in menu order makes enabledNow come out in MenuTable order, which the expected
        // lists follow because QCOMPARE on string lists is order-sensitive.
        for (QAction *a : allMenuActions(*fixture.main)) {
            if (a->objectName() == Hidden) // Qt disables a hidden action whatever it was set to
                continue;
            if (MenuRights::isRightsControlled(a->objectName())) {
                if (a->isEnabled())
                    enabledNow << a->objectName();
            } else {
                QVERIFY2(a->isEnabled(), qPrintable(a->objectName())); // top menus, exit, password, tools, help
            }
        }
        // allowedMenus reports the granted rights-controlled commands in menu order, Hidden
        // included.
        QCOMPARE(fixture.main->allowedMenus(), enabled);
        enabled.removeOne(Hidden);
        QCOMPARE(enabledNow, enabled);
    }

    void toolbarButtonsFollowTheirCommand()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // A toolbar button named after a command plus "1" is expected to follow that command's
        // rights: mnuYgdy is granted, so mnuYgdy1 stays enabled, and mnuYght is not, so mnuYght1
        // is disabled.
        auto *granted = new QToolButton(fixture.main.get());
        granted->setObjectName(QStringLiteral("mnuYgdy1"));
        auto *refused = new QToolButton(fixture.main.get());
        refused->setObjectName(QStringLiteral("mnuYght1"));
        // a module window's own button of a similar name is no component of the main window
        fixture.registerWindow(QStringLiteral("TfrmEemployee"), QStringLiteral("员工资料"));
        QWidget *module = fixture.windows.showModule(QStringLiteral("TfrmEemployee"), *fixture.main);
        auto *moduleButton = new QToolButton(module);
        moduleButton->setObjectName(QStringLiteral("mnuPrint1"));
        // A module's own action named like a command must stay enabled and must not be counted in
        // allowedMenus.
        auto *moduleAction = new QAction(module);
        moduleAction->setObjectName(QStringLiteral("mnuPrint"));
        // Rights can be applied again after construction, and the new set replaces the
        // administrator rights the fixture started with.
        fixture.main->applyMenuRights(MenuRights::granted({QStringLiteral("mnuYgdy")}));
        QVERIFY(granted->isEnabled());
        QVERIFY(!refused->isEnabled());
        QVERIFY(moduleButton->isEnabled());
        QVERIFY(moduleAction->isEnabled());
        QVERIFY(!fixture.main->allowedMenus().contains(QStringLiteral("mnuPrint")));
    }

    void closeQuestion_data()
    {
        // The answer travels as an int because the data column holds a plain type; it is cast back
        // to QMessageBox::StandardButton when scripted.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No keeps the window") << int(QMessageBox::No) << false;
        QTest::newRow("Yes closes it") << int(QMessageBox::Yes) << true;
    }
    void closeQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QSignalSpy exiting(fixture.main.get(), &TfrmMain::exiting);
        // The scripted answer is returned to the window's question in place of a real dialog.
        ui.expectMessage(QStringLiteral("确实要退出系统吗？"), QMessageBox::StandardButton(answer));
        action(*fixture.main, QStringLiteral("Exit_mnu"))->trigger();
        QCOMPARE(ui.messages().size(), 1);
        const UiMessage &asked = ui.messages().first();
        QCOMPARE(asked.title, QStringLiteral("退出系统"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        // No keeps the window shown and emits nothing; Yes hides it and emits exiting exactly
        // once.
        QCOMPARE(fixture.main->isVisible(), !closes);
        QCOMPARE(exiting.count(), closes ? 1 : 0);
    }

    void commandsNotYetAvailable_data()
    {
        QTest::addColumn<QString>("name");
        // Each row is a command with no handler or registered module, so triggering it only shows
        // the not-available message.
        QTest::newRow("HR template") << "mnuYght";
        QTest::newRow("child window of a module not built") << "mnuYgdy";
        QTest::newRow("modal dialog of a module not built") << "mnuAcount";
        QTest::newRow("dialog with a mode") << "mnuGzxm";
        QTest::newRow("server work") << "mnuCompact";
        QTest::newRow("calendar") << "Tool_mnu";
    }
    void commandsNotYetAvailable()
    {
        QFETCH(QString, name);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QAction *chosen = action(*fixture.main, name);
        // The expected text is built from the action's own caption, so the row needs no caption of
        // its own.
        ui.expectMessage(TfrmMain::notAvailableText(chosen->text()));
        chosen->trigger();
        QCOMPARE(ui.messages().size(), 1);
        QVERIFY2(ui.messages().first().text.endsWith(QStringLiteral("”功能尚未提供。")), qPrintable(ui.messages().first().text));
        // Besides the message, no MDI child window may have been opened.
        QCOMPARE(fixture.children().size(), 0);
    }

    // The function chosen is named by its caption, without mnemonic or dots.
    void notAvailableNamesTheFunction_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // A mnemonic in brackets is dropped together with its brackets, e.g. "权限设置(&Q)" gives
        // "权限设置".
        QTest::newRow("mnemonic") << "权限设置(&Q)" << "“权限设置”功能尚未提供。";
        QTest::newRow("dots") << "备份数据..." << "“备份数据”功能尚未提供。";
        // A lone '&' inside the caption is removed as well, leaving the rest of the caption
        // joined.
        QTest::newRow("ampersand inside") << "帐套&管理" << "“帐套管理”功能尚未提供。";
        // An empty caption gives the general sentence with no quoted name.
        QTest::newRow("none") << "" << "该功能尚未提供。";
    }
    void notAvailableNamesTheFunction()
    {
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QCOMPARE(TfrmMain::notAvailableText(caption), text);
    }

    void registeredHandlersRun()
    {
        ScriptedUiService ui;
        QStringList ran;
        // The default table is set before the fixture is made and cleared after the inner block
        // has destroyed it, so later tests, such as the server-work row of
        // commandsNotYetAvailable, again see mnuCompact as not available.
        CommandTable::defaults().set(QStringLiteral("mnuCompact"), [&ran](TfrmMain &) { ran << "module"; });
        {
            MainWindowFixture fixture;
            action(*fixture.main, QStringLiteral("mnuCompact"))->trigger();
            // a window's own handler replaces the registered one, and may replace the built-in ones
            fixture.main->setCommandHandler(QStringLiteral("mnuCompact"), [&ran](TfrmMain &) { ran << "window"; });
            fixture.main->setCommandHandler(QStringLiteral("mbAbout"), [&ran](TfrmMain &) { ran << "about"; });
            action(*fixture.main, QStringLiteral("mnuCompact"))->trigger();
            action(*fixture.main, QStringLiteral("mbAbout"))->trigger();
            // removing the handler brings back the plain message
            fixture.main->setCommandHandler(QStringLiteral("mnuCompact"), {});
            ui.expectMessage(TfrmMain::notAvailableText(action(*fixture.main, QStringLiteral("mnuCompact"))->text()));
            action(*fixture.main, QStringLiteral("mnuCompact"))->trigger();
        }
        CommandTable::defaults().set(QStringLiteral("mnuCompact"), {});
        // Four triggers give three entries: the default handler, the window's replacement, and the
        // replaced About; the last mnuCompact trigger adds none.
        QCOMPARE(ran, QStringList({"module", "window", "about"}));
        // An empty pending list shows that the scripted not-available message was actually asked
        // for.
        QVERIFY(ui.pending().isEmpty());
    }

    void failingCommandTellsWhy()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        fixture.main->setCommandHandler(QStringLiteral("mnuRestore"), [](TfrmMain &) {
            // The exception's what() text becomes the message shown to the user.
            throw std::runtime_error("文件不是SQL文本");
        });
        ui.expectMessage(QStringLiteral("文件不是SQL文本"));
        action(*fixture.main, QStringLiteral("mnuRestore"))->trigger();
        QCOMPARE(ui.messages().size(), 1);
        // The failure is reported with a Critical icon and does not close the main window.
        QCOMPARE(ui.messages().first().icon, QMessageBox::Critical);
        QVERIFY(fixture.main->isVisible());
    }

    void childCommandOpensRegisteredWindow()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // Registering the class lets mnuBm open it as an MDI child with the caption given here.
        fixture.registerWindow(QStringLiteral("TDepartFrm"), QStringLiteral("部门资料"));
        action(*fixture.main, QStringLiteral("mnuBm"))->trigger();
        QCOMPARE(fixture.children().size(), 1);
        QWidget *window = fixture.children().first()->widget();
        // The widget's object name is the class name without its leading "T", as
        // findModule("frmEemployee") relies on for TfrmEemployee elsewhere.
        QCOMPARE(window->objectName(), QStringLiteral("DepartFrm"));
        // The newly opened child becomes the active subwindow.
        QCOMPARE(fixture.main->mdiArea()->activeSubWindow(), fixture.children().first());
        QVERIFY(ui.messages().isEmpty());
    }

    void modalCommandsPassTheirMode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("mode");
        QTest::newRow("基础资料管理") << "mnuProject" << "TPub_ProjectFrm" << "lumohr";
        QTest::newRow("工资项目") << "mnuGzxm" << "TfrmGz_ItemEdit" << "工资项目";
        // An empty mode is expected here, which the initial "not created" value keeps distinct
        // from a dialog that was never built.
        QTest::newRow("帐套管理, no mode") << "mnuAcount" << "TfrmZTManager" << "";
    }
    void modalCommandsPassTheirMode()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, mode);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QString modeSeen = QStringLiteral("not created");
        // The registered dialog writes the mode it was constructed with into modeSeen.
        fixture.registerDialog(className, &modeSeen);
        ModalWatcher watcher;
        // The watcher accepts the next dialog as soon as it runs modally, so the trigger call
        // returns instead of blocking.
        watcher.onNext<QDialog>([](QDialog *dialog) { dialog->accept(); });
        action(*fixture.main, name)->trigger();
        QVERIFY(watcher.acted());
        QCOMPARE(modeSeen, mode);
        // The wait cursor is shown exactly once and fully restored afterwards: one push, depth
        // back to zero.
        QCOMPARE(ui.hourglassCount(), 1);
        QCOMPARE(ui.hourglassDepth(), 0);
    }

    void aboutShowsTheSplashUntilClicked()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        bool wasVisible = false;
        bool frameless = false;
        QSize size;
        ModalWatcher watcher;
        // This runs while the splash is modal; the click at the end is what closes it and lets the
        // trigger call return.
        watcher.onNext<TfrmStart>([&](TfrmStart *splash) {
            wasVisible = splash->isVisible();
            frameless = splash->windowFlags().testFlag(Qt::FramelessWindowHint);
            size = splash->size();
            QVERIFY(splash->grab().save(screenshotFile(QStringLiteral("About.png"))));
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(40, 40));
        });
        action(*fixture.main, QStringLiteral("mbAbout"))->trigger();
        QVERIFY(watcher.acted());
        QVERIFY(wasVisible);
        QVERIFY(frameless);
        // The splash takes exactly the size of its picture.
        QCOMPARE(size, TfrmStart::picture().size());
        // After the click, no modal widget may remain.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void splashIgnoresClicksWhileStarting()
    {
        TfrmStart splash(TfrmStart::Mode::StartUp);
        splash.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        const QRect desktop = splash.screen()->availableGeometry();
        // A tolerance of one pixel allows for integer halving when the sizes are odd.
        QVERIFY(qAbs(splash.geometry().center().x() - desktop.center().x()) <= 1);
        QVERIFY(qAbs(splash.geometry().center().y() - desktop.center().y()) <= 1);
        QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(40, 40));
        QTest::keyClick(&splash, Qt::Key_Escape);
        // In start-up mode neither the click nor Escape closes the splash.
        QVERIFY(splash.isVisible());
        // nor during the start-up wait, which keeps it on screen
        QTimer::singleShot(20, &splash, [&splash] { QTest::mouseClick(&splash, Qt::LeftButton, {}, QPoint(60, 60)); });
        splash.showForStartUp(150);
        QVERIFY(splash.isVisible());
        QVERIFY(splash.grab().save(screenshotFile(QStringLiteral("Splash.png"))));
    }

    void helpOpensTheHelpPage()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        QList<QUrl> opened;
        // Replaces the desktop URL opener; returning true reports that the page was opened.
        fixture.main->setUrlOpener([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        action(*fixture.main, QStringLiteral("HelpBook_mnu"))->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().toLocalFile(), fixture.main->helpFilePath());
        // The help page is written into the fixture's folder, next to the program's other files.
        QCOMPARE(QFileInfo(fixture.main->helpFilePath()).dir().absolutePath(), QDir(fixture.dir.path()).absolutePath());
        QFile page(fixture.main->helpFilePath());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QVERIFY(html.contains(QStringLiteral("<html")));
        QVERIFY(html.contains(QStringLiteral("Lumo人事工资管理系统")));
        QVERIFY(ui.messages().isEmpty());
    }

    void helpKeepsAPageThatIsThere()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // A page already at the help path must survive a help request unchanged.
        QFile own(fixture.main->helpFilePath());
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("<html>本公司的帮助</html>");
        own.close();
        fixture.main->setUrlOpener([](const QUrl &) { return true; });
        action(*fixture.main, QStringLiteral("HelpBook_mnu"))->trigger();
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(own.readAll()), QStringLiteral("<html>本公司的帮助</html>"));
    }

    // A desktop without a program for HTML: the page opens in a window of ours; a page that cannot be read says so.
    void helpWithoutADesktopOpener()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // Returning false tells the window that no desktop program opened the page, so it falls
        // back to its own HelpWindow.
        fixture.main->setUrlOpener([](const QUrl &) { return false; });
        action(*fixture.main, QStringLiteral("HelpBook_mnu"))->trigger();
        QVERIFY(ui.messages().isEmpty());
        auto *help = fixture.main->findChild<HelpWindow *>(QStringLiteral("frmHelp"));
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->windowTitle(), QStringLiteral("系统帮助"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("开始使用")));
        // asked again, the same window comes forward
        action(*fixture.main, QStringLiteral("HelpBook_mnu"))->trigger();
        // A second request reuses the window named frmHelp instead of creating another.
        QCOMPARE(fixture.main->findChildren<HelpWindow *>().size(), 1);
        help->grab().save(screenshotFile(QStringLiteral("HelpWindow.png")));

        QVERIFY(QFile::remove(fixture.main->helpFilePath()));
        QVERIFY(QDir().mkpath(fixture.main->helpFilePath())); // a folder where the page should be: unreadable
        // The path in the message is shown with the platform's native separators.
        ui.expectMessage(QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(fixture.main->helpFilePath()));
        action(*fixture.main, QStringLiteral("HelpBook_mnu"))->trigger();
        QVERIFY(ui.pending().isEmpty());
    }

    void statusBar()
    {
        ScriptedUiService ui;
        // The account name is taken from the TNetCardInfo singleton when the window is built, and
        // is cleared straight after so later tests start without it; the panel keeps the value it
        // read.
        TNetCardInfo::instance().accountName = QStringLiteral("演示帐套");
        MainWindowFixture fixture;
        TNetCardInfo::instance().accountName.clear();
        auto panel = [&](const char *name) { return fixture.main->statusBar()->findChild<QLabel *>(QLatin1String(name)); };
        QCOMPARE(panel("pnlAccount")->text(), QStringLiteral("帐套：演示帐套"));
        // The date panel starts at today's date in yyyy-MM-dd form.
        QCOMPARE(panel("pnlDate")->text(), QStringLiteral("时间：") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        fixture.main->setOperatorName(QStringLiteral("O'Brien 王"));
        fixture.main->setDate(QDate(2026, 3, 9));
        fixture.main->setAccountName(QStringLiteral("001 分公司"));
        QCOMPARE(panel("pnlOperator")->text(), QStringLiteral("操作员：O'Brien 王"));
        QCOMPARE(panel("pnlDate")->text(), QStringLiteral("时间：2026-03-09"));
        QCOMPARE(panel("pnlAccount")->text(), QStringLiteral("帐套：001 分公司"));
        // The panels have fixed widths: 180, 120 and 110 pixels.
        QCOMPARE(panel("pnlAccount")->width(), 180);
        QCOMPARE(panel("pnlOperator")->width(), 120);
        QCOMPARE(panel("pnlDate")->width(), 110);
        QVERIFY(!panel("pnlNotice")->text().isEmpty());
    }

    void backgroundPicture_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("client.jpg present") << true;
        QTest::newRow("client.jpg missing") << false;
    }
    void backgroundPicture()
    {
        QFETCH(bool, present);
        ScriptedUiService ui;
        // A fresh empty folder per row decides whether client.jpg exists.
        QTemporaryDir folder;
        if (present) {
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor(200, 30, 40));
            QVERIFY(picture.save(QDir(folder.path()).filePath(QStringLiteral("client.jpg")), "JPG"));
        }
        TShowMDIWindowObj windows;
        // The window is built directly instead of through the fixture so that its folder can be
        // chosen; the picture is looked up in the folder passed as the third argument.
        TfrmMain main(windows, MenuRights::administrator(), folder.path());
        main.resize(900, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QBrush background = main.mdiArea()->background();
        QCOMPARE(!background.textureImage().isNull(), present);
        if (present) {
            // stretched over the whole area
            QCOMPARE(background.textureImage().size(), main.mdiArea()->viewport()->size());
            const QColor middle = background.textureImage().pixelColor(background.textureImage().rect().center());
            // JPEG is lossy, so the centre pixel is checked loosely against the filled colour
            // (200, 30, 40) rather than exactly.
            QVERIFY(middle.red() > 150 && middle.green() < 80);
        }
    }

    void placement_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("child");
        QTest::addColumn<QRect>("modal");
        QTest::addColumn<QSize>("bill");
        // The expectations fit this arithmetic: child width 1280 - 1280/8 = 1120, height 770 -
        // 770/7 = 660, x = 1280/2 - 1120/2 = 80. The modal rect adds y = 800 - 770 = 30. The bill
        // size is 1280 - 1280/4 = 960 by 770 - 770/5 = 616.
        QTest::newRow("1280x800") << QSize(1280, 800) << QSize(1280, 770) << QRect(80, 0, 1120, 660)
                                  << QRect(80, 30, 1120, 660) << QSize(960, 616);
        // integer divisions: 767/7 = 109, 1023/8 = 127, 1023/4 = 255, 767/5 = 153
        QTest::newRow("odd sizes") << QSize(1031, 801) << QSize(1023, 767) << QRect(515 - 448, 0, 896, 658)
                                   << QRect(67, 34, 896, 658) << QSize(768, 614);
    }
    void placement()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, client);
        QFETCH(QRect, child);
        QFETCH(QRect, modal);
        QFETCH(QSize, bill);
        // compute is a pure function of the outer window size and the client area size, so no
        // window is needed.
        const ModulePlacement placement = ModulePlacement::compute(window, client);
        QCOMPARE(placement.child, child);
        QCOMPARE(placement.modal, modal);
        QCOMPARE(placement.bill, bill);
    }

    void placementIsComputedOnce()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        const ModulePlacement first = fixture.windows.placement();
        QVERIFY(first.isValid());
        // from the size the window had when it was made: the screen's
        const QSize screen = fixture.main->screen()->availableGeometry().size();
        // The window is made at the available screen size, so the child width follows the width -
        // width/8 rule applied to the screen.
        QCOMPARE(first.child.width(), screen.width() - screen.width() / 8);
        fixture.main->resize(700, 500);
        // Resizing the window later leaves the stored placement unchanged.
        QCOMPARE(fixture.windows.placement().child, first.child);
    }

    void screenshot()
    {
        ScriptedUiService ui;
        TNetCardInfo::instance().accountName = QStringLiteral("001 演示帐套");
        MainWindowFixture fixture;
        TNetCardInfo::instance().accountName.clear();
        fixture.main->setOperatorName(QStringLiteral("系统管理员"));
        // stand-ins for module windows, with a few rows so that they look like lists
        const auto listWindow = [&fixture](const QString &className, const QString &caption, const QStringList &header,
                                           const QList<QStringList> &rows) {
            // The factory captures the header and rows by value, so it can still build the table
            // after listWindow has returned.
            TShowMDIWindowObj::registerClass(className, [=](const QString &) {
                auto *table = new QTableWidget(int(rows.size()), int(header.size()));
                table->setWindowTitle(caption);
                table->setHorizontalHeaderLabels(header);
                for (int r = 0; r < rows.size(); ++r)
                    for (int c = 0; c < header.size(); ++c)
                        table->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
                return table;
            });
            fixture.registered << className;
        };
        listWindow(QStringLiteral("TfrmEemployee"), QStringLiteral("员工资料"), {"编号", "姓名", "部门", "入职日期"},
                   {{"0001", "张伟", "总经理办公室", "2015-03-02"}, {"0002", "王芳", "财务部", "2016-07-18"},
                    {"0003", "李娜", "人力资源部", "2018-01-08"}, {"0004", "O'Brien", "销售部", "2020-05-11"}});
        listWindow(QStringLiteral("TDepartFrm"), QStringLiteral("部门资料"), {"编号", "部门名称"},
                   {{"01", "总经理办公室"}, {"02", "财务部"}, {"03", "人力资源部"}, {"04", "销售部"}});
        action(*fixture.main, QStringLiteral("mnuYgdy"))->trigger();
        action(*fixture.main, QStringLiteral("mnuBm"))->trigger();
        // parentWidget is the MDI subwindow frame, so this moves and sizes the whole child window.
        fixture.windows.findModule(QStringLiteral("frmEemployee"))->parentWidget()->setGeometry(24, 20, 470, 300);
        fixture.windows.findModule(QStringLiteral("DepartFrm"))->parentWidget()->setGeometry(930, 380, 320, 260);
        fixture.main->openNavigation();
        // A short wait lets the windows lay out and paint before the grab.
        QTest::qWait(50);
        QVERIFY(fixture.main->grab().save(screenshotFile(QStringLiteral("MainWindow.png"))));
    }
};
LUMO_TEST(TestMainWindow)
#include "tst_mainwindow.moc"
