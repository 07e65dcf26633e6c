/*
 * Qt Test cases for TfrmMDIClient, the navigation window whose area buttons switch between pages
 * of entries, each entry made of a picture and a caption label. The navigation is built with a
 * rights set and a callback that receives the name of the command an entry runs; most tests pass a
 * callback that only records or ignores it. The Entries table gives, for each entry, its area
 * button, object name, caption, command and whether a caption click also runs it. The rights and
 * command tests open the navigation through MainWindowFixture instead, so its commands reach the
 * main window's handlers and messages.
 */
#include "mainwindowfixture.h"
#include "navigationentry.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace {
struct Entry {
    // Object name of the area button whose page holds the entry.
    const char *area;
    // The entry's own object name, which rights are matched against; it can differ from the
    // command it runs.
    const char *name;
    const char *caption;
    // Command name handed to the callback; mnuYgWork runs mnuYgll and mnuPassword runs
    // Password_mnu.
    const char *command;
    // True only where clicking the caption runs the command as clicking the picture does.
    bool captionClick;
};

const Entry Entries[] = {
    {"FlatBBase", "mnuBm", "部门管理", "mnuBm", false},
    {"FlatBBase", "mnuProject", "基础资料管理", "mnuProject", false},
    {"FlatBPur", "mnuYgdy", "员工档案", "mnuYgdy", false},
    {"FlatBPur", "mnuYgdd", "员工调动", "mnuYgdd", false},
    {"FlatBPur", "mnuYgkp", "员工考评", "mnuYgkp", false},
    {"FlatBPur", "mnuYgpx", "员工培训", "mnuYgpx", false},
    {"FlatBPur", "mnuYgjc", "员工奖惩", "mnuYgjc", false},
    {"FlatBPur", "mnuYght", "员工合同", "mnuYght", false},
    {"FlatBPur", "mnuYgtx", "员工调薪", "mnuYgtx", false},
    {"FlatBPur", "mnuYgzj", "员工证照", "mnuYgzj", false},
    {"FlatBPur", "mnuYgWork", "员工履历", "mnuYgll", false},
    {"FlatBPur", "mnuYgxxfx", "员工信息分析图表", "mnuYgxxfx", true},
    {"FlatBPur", "mnuYgsrtx", "人事信息提醒", "mnuYgsrtx", true},
    {"FlatBSale", "mnuGzxm", "工资项目", "mnuGzxm", false},
    {"FlatBSale", "mnuGz_Month", "工资表管理", "mnuGz_Month", false},
    {"FlatBSale", "mnuJJGZ", "计件数据录入", "mnuJJGZ", false},
    {"FlatBSale", "mnuJSGZ", "计时工资", "mnuJSGZ", false},
    {"FlatBSale", "mnuGz_MonthHz", "工资台账汇总", "mnuGz_MonthHz", false},
    {"FlatBSale", "mnuGz_Rpt_bmhztz", "部门工资台帐汇总", "mnuGz_Rpt_bmhztz", true},
    {"FlatBSale", "mnuGz_Rpt_yghztz", "员工工资台帐汇总", "mnuGz_Rpt_yghztz", true},
    {"FlatBSale", "mnuGz_Rpt_ygtz", "员工工资台帐", "mnuGz_Rpt_ygtz", true},
    {"FlatBSystem", "mnuUser", "用户管理", "mnuUser", false},
    {"FlatBSystem", "mnuPassword", "更换密码", "Password_mnu", false},
    {"FlatBSystem", "mnuBackup", "备份数据", "mnuBackup", false},
    {"FlatBSystem", "mnuRestore", "恢复数据", "mnuRestore", false},
    {"FlatBSystem", "mnuPopedom", "权限设置", "mnuPopedom", false},
};

// FlatBAbout has no entries in the table, so its page is identified by the lblContact text.
const char *const Buttons[] = {"FlatBBase", "FlatBPur", "FlatBSale", "FlatBSystem", "FlatBAbout"};

QPushButton *button(TfrmMDIClient &navigation, const QString &name)
{
    return navigation.findChild<QPushButton *>(name);
}

NavigationEntry *entry(TfrmMDIClient &navigation, const QString &name)
{
    return navigation.findChild<NavigationEntry *>(name);
}
}

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnHumanResources()
    {
        // An administrator rights set and a callback that ignores commands are enough to test the
        // layout.
        TfrmMDIClient navigation(MenuRights::administrator(), [](const QString &) {});
        navigation.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigation));
        QCOMPARE(navigation.windowTitle(), QStringLiteral("业务导航"));
        QCOMPARE(navigation.size(), QSize(620, 420));
        QVERIFY(navigation.pages()->currentWidget()->isAncestorOf(entry(navigation, QStringLiteral("mnuYgdy"))));
        // The active area button is marked by three trailing spaces after its caption.
        QCOMPARE(button(navigation, QStringLiteral("FlatBPur"))->text(), QStringLiteral("人事管理   "));
    }

    void areaButtons_data()
    {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QString>("entryOnPage"); // an entry the page shows, or the contact text
        // For each button, the first entry of its area in the table is taken as proof of the page;
        // an area without entries falls back to lblContact.
        for (const char *name : Buttons) {
            QString shown = QStringLiteral("lblContact");
            for (const Entry &e : Entries)
                if (QLatin1String(e.area) == QLatin1String(name)) {
                    shown = QLatin1String(e.name);
                    break;
                }
            QTest::newRow(name) << QString::fromLatin1(name) << shown;
        }
    }
    void areaButtons()
    {
        QFETCH(QString, clicked);
        QFETCH(QString, entryOnPage);
        TfrmMDIClient navigation(MenuRights::administrator(), [](const QString &) {});
        navigation.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigation));
        QPushButton *pressed = button(navigation, clicked);
        QTest::mouseClick(pressed, Qt::LeftButton);

        QWidget *shown = navigation.findChild<QWidget *>(entryOnPage);
        QVERIFY(shown);
        QVERIFY(navigation.pages()->currentWidget()->isAncestorOf(shown));
        QVERIFY(shown->isVisible());
        for (const char *name : Buttons) {
            QPushButton *b = button(navigation, QLatin1String(name));
            const bool active = b == pressed;
            // Only the pressed button is wide (107 against 83) and white; the others keep the
            // light blue background.
            QCOMPARE(b->width(), active ? 107 : 83);
            QCOMPARE(b->palette().color(QPalette::Window), active ? QColor(Qt::white) : QColor(239, 244, 255));
            QCOMPARE(b->text().endsWith(QStringLiteral("   ")), active);
            // Every caption is four characters once the marking spaces are trimmed.
            QCOMPARE(b->text().trimmed().size(), 4);
        }
        QWidget *shape = navigation.findChild<QWidget *>(QStringLiteral("Shape1"));
        // The frame surrounds the pressed button with a margin: a button at (x, y) of width 107
        // and height h gives the rect (x - 4, y - 4, 113, h + 7).
        QCOMPARE(shape->geometry(), QRect(pressed->x() - 4, pressed->y() - 4, pressed->width() + 6, pressed->height() + 7));
        // pressed again: still marked once, not padded twice
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(pressed->text(), pressed->text().trimmed() + QStringLiteral("   "));
    }

    void entries_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("captionClick");
        for (const Entry &e : Entries)
            QTest::newRow(e.name) << QString::fromLatin1(e.area) << QString::fromLatin1(e.name)
                                  << QString::fromUtf8(e.caption) << QString::fromLatin1(e.command) << e.captionClick;
    }
    void entries()
    {
        QFETCH(QString, area);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, command);
        QFETCH(bool, captionClick);
        QStringList ran;
        // Each command the entry runs is appended, so the count shows how many clicks reached the
        // callback.
        TfrmMDIClient navigation(MenuRights::administrator(), [&ran](const QString &c) { ran << c; });
        navigation.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigation));
        // The area is chosen first so that the entry's page is the one shown.
        QTest::mouseClick(button(navigation, area), Qt::LeftButton);
        NavigationEntry *found = entry(navigation, name);
        QVERIFY(found);
        QVERIFY(found->isVisible());
        QCOMPARE(found->captionLabel()->text(), caption);
        QCOMPARE(found->captionLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
        QVERIFY(!found->picture()->icon().isNull());

        QTest::mouseClick(found->picture(), Qt::LeftButton);
        // A picture click runs the entry's command exactly once.
        QCOMPARE(ran, QStringList({command}));
        QTest::mouseClick(found->captionLabel(), Qt::LeftButton);
        // A caption click adds a second run only for entries marked captionClick.
        QCOMPARE(ran.size(), captionClick ? 2 : 1);
    }

    void everyEntryIsListed()
    {
        TfrmMDIClient navigation(MenuRights::administrator(), [](const QString &) {});
        QStringList names;
        for (NavigationEntry *e : navigation.entries())
            names << e->objectName();
        QStringList expected;
        for (const Entry &e : Entries)
            expected << QLatin1String(e.name);
        // Both lists are sorted, so only the set of entries is compared, not their order in the
        // window.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    void rights_data()
    {
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("enabled");
        QStringList all;
        for (const Entry &e : Entries)
            all << QLatin1String(e.name);
        QTest::newRow("administrator") << true << QStringList() << all;
        // the entry's own name counts, also the first granted one; 员工履历 and 更换密码 have names of their own
        QTest::newRow("clerk") << false
                               << QStringList({"mnuYgdy", "mnuYgll", "mnuYgWork", "mnuGz_Rpt_ygtz", "Password_mnu"})
                               << QStringList({"mnuYgdy", "mnuYgWork", "mnuGz_Rpt_ygtz"});
        // The password entry is enabled by granting its own name, mnuPassword.
        QTest::newRow("password entry by its own name") << false << QStringList({"mnuPassword"})
                                                        << QStringList({"mnuPassword"});
        QTest::newRow("nothing granted") << false << QStringList() << QStringList();
    }
    void rights()
    {
        QFETCH(bool, administrator);
        QFETCH(QStringList, granted);
        QFETCH(QStringList, enabled);
        ScriptedUiService ui;
        // through the main window, as the session hands the rights over
        MainWindowFixture fixture(administrator ? MenuRights::administrator() : MenuRights::granted(granted));
        TfrmMDIClient *navigation = fixture.main->openNavigation();
        QStringList enabledNow;
        for (const Entry &e : Entries) {
            NavigationEntry *found = entry(*navigation, QLatin1String(e.name));
            if (found->isEnabled())
                enabledNow << found->objectName();
            // the caption greys with the picture
            const QLabel *caption = found->captionLabel();
            // The colour is read from the palette group that matches the label's state, so a
            // greyed caption yields its disabled colour.
            const QColor text = caption->palette().color(caption->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                          QPalette::WindowText);
            // Black text goes with an enabled entry and only with one.
            QCOMPARE(text == QColor(Qt::black), found->isEnabled());
        }
        QCOMPARE(enabledNow, enabled);

        // a disabled entry cannot be clicked
        if (!administrator) {
            QStringList ran;
            // No clerk row grants mnuYght, so its entry is disabled and the click must not reach
            // this handler.
            fixture.main->setCommandHandler(QStringLiteral("mnuYght"), [&ran](TfrmMain &) { ran << "ran"; });
            QTest::mouseClick(entry(*navigation, QStringLiteral("mnuYght"))->picture(), Qt::LeftButton);
            QVERIFY(ran.isEmpty());
        }
    }

    void entryRunsTheMenuCommand()
    {
        ScriptedUiService ui;
        MainWindowFixture fixture;
        TfrmMDIClient *navigation = fixture.main->openNavigation();
        fixture.registerWindow(QStringLiteral("TfrmEemployee"), QStringLiteral("员工资料"));
        // The entry runs the menu command, which opens the registered module window as it would
        // from the menu.
        QTest::mouseClick(entry(*navigation, QStringLiteral("mnuYgdy"))->picture(), Qt::LeftButton);
        QVERIFY(fixture.windows.findModule(QStringLiteral("frmEemployee")));
        // Tab texts carry the same three-space padding, with the navigation's tab first.
        QCOMPARE(fixture.tabTexts(), QStringList({"业务导航   ", "员工资料   "}));
        // one without a module yet says so, as the menu does
        ui.expectMessage(TfrmMain::notAvailableText(fixture.main->findChild<QAction *>(QStringLiteral("mnuYgkp"))->text()));
        QTest::mouseClick(entry(*navigation, QStringLiteral("mnuYgkp"))->picture(), Qt::LeftButton);
        QCOMPARE(ui.messages().size(), 1);
    }

    void screenshots()
    {
        // A payroll clerk with three rights, so the saved picture shows enabled and greyed entries
        // side by side.
        TfrmMDIClient navigation(MenuRights::granted({QStringLiteral("mnuGzxm"), QStringLiteral("mnuGz_Month"),
                                                      QStringLiteral("mnuGz_Rpt_ygtz")}),
                                 [](const QString &) {});
        navigation.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigation));
        QTest::mouseClick(button(navigation, QStringLiteral("FlatBSale")), Qt::LeftButton);
        QVERIFY(navigation.grab().save(screenshotFile(QStringLiteral("NavigationPayrollClerk.png"))));
        QTest::mouseClick(button(navigation, QStringLiteral("FlatBAbout")), Qt::LeftButton);
        QVERIFY(navigation.grab().save(screenshotFile(QStringLiteral("NavigationContact.png"))));
    }
};
LUMO_TEST(TestNavigation)
#include "tst_navigation.moc"
