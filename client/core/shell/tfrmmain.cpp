/*
 * Builds the main window from two static tables, the top menus and the commands, and sends every
 * command through runCommand. runCommand first looks for a handler in the command table, which is
 * seeded here with exit, help and about and then merged with CommandTable::defaults(). Failing
 * that, a Child or modal command whose class the window manager knows opens through it; anything
 * else gets an information box saying the function is not available. Rights are applied in the
 * constructor and again by applyMenuRights, which also passes them to the navigation window once
 * it exists. Module placement is computed once, from the geometry the window has on its screen,
 * and handed to the window manager.
 */
#include "tfrmmain.h"

#include "drawnicons.h"
#include "helppage.h"
#include "helpwindow.h"
#include "moduleplacement.h"
#include "tfrmmdiclient.h"
#include "tfrmstart.h"
#include "tnetcardinfo.h"
#include "tshowmdiwindowobj.h"
#include "ttabcontrolex.h"
#include "uiservice.h"
#include "unexpecteduicall.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// How a command opens its module when no handler is registered for it: Child and the modal styles go through
// the window manager once the module's class is registered; Handler commands need a handler (HR template,
// code lists, imports, server work, windows that are set up after opening).
enum class Style { Handler, Child, Modal, ModalWithMode };

// One menu item: the menu it sits in, its rights name and caption, and how runCommand opens it
// when no handler is registered. mode is passed to showModal for both modal styles; in the table
// it is filled only for ModalWithMode rows.
struct MenuCommand {
    const char *menu; // the top-level menu or submenu it sits in
    const char *name;
    const char *caption;
    Style style = Style::Handler;
    const char *className = "";
    const char *mode = "";
    bool separatorBefore = false;
    // A hidden item is still built as an action, so rights and runCommand reach it by name; it
    // just never shows.
    bool hidden = false;
};

struct TopMenu {
    const char *name;
    const char *caption;
};

// The order here is the order of the menu bar. buildMenu looks menus up by these names, so every
// command's menu field must appear here.
const TopMenu TopMenus[] = {
    {"menuFile", "文件"}, {"menuHr", "人事管理"}, {"menuPayroll", "工资管理"},
    {"menuTool", "工具"}, {"menuHelp", "帮助"},
};

// Table order is menu order. Fields fill in by position, so a row that needs separatorBefore or
// hidden must spell out style, className and mode first, as the Handler rows with empty strings
// do. Rows with only three fields open only through a registered handler.
const MenuCommand Commands[] = {
    {"menuFile", "mnuDataIn_YG", "导入员工资料"},
    {"menuFile", "mnuBm", "部门管理", Style::Child, "TDepartFrm", "", true},
    {"menuFile", "mnuProject", "基础资料管理", Style::ModalWithMode, "TPub_ProjectFrm", "lumohr"},
    {"menuFile", "mnuUser", "用户管理", Style::Child, "TfrmSysUser", "", true},
    {"menuFile", "Password_mnu", "更换密码", Style::Modal, "TfrmSysPassword"},
    {"menuFile", "mnuPopedom", "权限设置", Style::Child, "TfrmPopedom"},
    {"menuFile", "mnuAcount", "帐套管理", Style::Modal, "TfrmZTManager", "", true},
    {"menuFile", "mnuSystemSet", "系统设置", Style::Modal, "TSystemSetFrm"},
    {"menuFile", "mnuBackup", "备份数据", Style::Modal, "TFrmExportSQL", "", true},
    {"menuFile", "mnuRestore", "恢复数据"},
    {"menuFile", "mnuCompact", "压缩数据库"},
    {"menuFile", "Exit_mnu", "退出系统", Style::Handler, "", "", true},
    {"menuHr", "mnuYgdy", "员工档案管理", Style::Child, "TfrmEemployee"},
    {"menuHr", "mnuYgll", "员工履历管理", Style::Handler, "", "", true},
    {"menuHr", "mnuYght", "员工合同管理"},
    {"menuHr", "mnuYgpx", "员工培训管理"},
    {"menuHr", "mnuYgkp", "员工考评管理"},
    {"menuHr", "mnuYgdd", "员工调动管理"},
    {"menuHr", "mnuYgjc", "员工奖惩管理"},
    {"menuHr", "mnuYgtx", "员工调薪管理"},
    {"menuHr", "mnuYgzj", "员工证照管理"},
    {"menuHr", "mnuYgsrtx", "人事信息提醒", Style::Child, "TFrmRptRsTx", "", true},
    {"menuHr", "mnuYgxxfx", "员工信息分析图表"},
    {"menuHr", "mnuYgdatj", "员工档案统计列表", Style::Handler, "", "", false, true},
    {"menuPayroll", "mnuGzxm", "工资项目", Style::ModalWithMode, "TfrmGz_ItemEdit", "工资项目"},
    {"menuPayroll", "mnuCpgz", "计件工种", Style::Handler, "", "", true},
    {"menuPayroll", "mnuCpgx", "计件工序"},
    {"menuPayroll", "mnuJJGZ", "计件工资管理"},
    {"menuPayroll", "mnuGongZ", "计时工种", Style::Handler, "", "", true},
    {"menuPayroll", "mnuJSGZ", "计时工资管理"},
    {"menuPayroll", "mnuGz_Month", "工资表管理", Style::Modal, "TfrmGz_MonthWork", "", true},
    {"menuPayroll", "mnuGz_MonthHz", "工资表汇总"},
    {"menuPayroll", "mnuGz_Rpt_ygtz", "员工工资台帐", Style::Child, "TFrmRpt_Ygmx", "", true},
    {"menuPayroll", "mnuGz_Rpt_yghztz", "员工工资台帐汇总"},
    {"menuPayroll", "mnuGz_Rpt_bmhztz", "部门工资台帐汇总"},
    {"menuTool", "Tool_mnu", "万年历", Style::Modal, "TCalendarExFrm"},
    {"menuHelp", "HelpBook_mnu", "系统帮助"},
    {"menuHelp", "mbAbout", "关于"},
};

// A linear, case-sensitive search over the table. It answers nullptr for a name the table lacks,
// such as one that only a module handler knows.
const MenuCommand *findCommand(const QString &name)
{
    for (const MenuCommand &command : Commands)
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

// The tables hold UTF-8 literals; QLatin1String would garble the Chinese captions, so every
// caption and mode goes through here.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
}

TfrmMain::TfrmMain(TShowMDIWindowObj &windows, const MenuRights &rights, const QString &programFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_windows(windows)
    , m_rights(rights)
    , m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder)
    , m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); })
    , m_area(new QMdiArea)
    , m_tabBar(new TTabControlEx)
{
    setObjectName(QStringLiteral("frmMain"));
    m_area->setObjectName(QStringLiteral("ImageMain"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This filter on the viewport rescales the background picture on each resize; see eventFilter.
    m_area->viewport()->installEventFilter(this);
    // The picture loads before the window is laid out, because the first Resize event already
    // reads m_background.
    loadBackground();

    auto *centre = new QWidget;
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_tabBar);
    setCentralWidget(centre);

    // Tab 0 stands for the navigation window; the trailing spaces widen the tab.
    m_tabBar->addTab(TfrmMDIClient::caption() + QStringLiteral("   "));
    // The window manager gets the tab bar and the area before any command can open a module
    // through it.
    m_windows.setTabBar(m_tabBar, m_area);

    buildMenu();
    // buildStatusBar reads the account name and version title from TNetCardInfo, so that must be
    // filled before the main window is built.
    buildStatusBar();

    // The placement is taken from the size the window has when maximised on its screen, once.
    const QRect screen = this->screen()->availableGeometry();
    // Setting the geometry to the screen's available area gives width() and height() real values
    // before the window is shown.
    setGeometry(screen);
    // The client leaves out the menu bar's suggested height. For example, a 1920x1040 area with a
    // 22-pixel menu bar gives a 1920x1018 client.
    const QSize client(width(), height() - menuBar()->sizeHint().height());
    m_windows.setPlacement(ModulePlacement::compute(frameGeometry().size(), client));
    setWindowTitle(TNetCardInfo::instance().versionInfo.titleWithVersion());
    setWindowIcon(DrawnIcons::tile(QStringLiteral("人"), QColor(33, 118, 210), 32));

    // These are the commands whose work belongs to the main window itself; every other handler
    // comes from the defaults or from setCommandHandler.
    m_commands.set(QStringLiteral("Exit_mnu"), [](TfrmMain &main) { main.close(); });
    m_commands.set(QStringLiteral("HelpBook_mnu"), [](TfrmMain &main) { main.showHelp(); });
    m_commands.set(QStringLiteral("mbAbout"), [](TfrmMain &main) { TfrmStart::about(&main); });
    m_commands.merge(CommandTable::defaults());

    // This runs last, so every menu action exists when rights enable or disable it. m_navigation
    // is still null here, so only the menus are touched.
    applyMenuRights(m_rights);
}

TfrmMain::~TfrmMain() = default;

TfrmMain *TfrmMain::containing(const QWidget *widget)
{
    // Climbs from a widget to its top-level window, then to that window's parent widget, so a
    // dialog parented inside a module still finds the main window. The walk ends at a top-level
    // window with no parent.
    for (const QWidget *w = widget; w; w = w->window()->parentWidget()) {
        if (auto *main = qobject_cast<TfrmMain *>(w->window()))
            return main;
    }
    return nullptr;
}

void TfrmMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Used only while building, so that commands can find their menu by name.
    QHash<QString, QMenu *> menus;
    for (const TopMenu &top : TopMenus) {
        QMenu *menu = bar->addMenu(text(top.caption));
        menu->setObjectName(QLatin1String(top.name));
        // The menu's action carries the same name, so the top-level menu can also be found as an
        // action by name.
        menu->menuAction()->setObjectName(QLatin1String(top.name));
        menus.insert(QLatin1String(top.name), menu);
    }
    // the one submenu, first in 文件; it carries a rights name of its own
    QMenu *dataIn = menus.value(QStringLiteral("menuFile"))->addMenu(QStringLiteral("Excel数据导入"));
    dataIn->setObjectName(QStringLiteral("mnuDataIn"));
    dataIn->menuAction()->setObjectName(QStringLiteral("mnuDataIn"));
    menus.insert(QStringLiteral("mnuDataIn"), dataIn);

    for (const MenuCommand &command : Commands) {
        // mnuDataIn_YG is the only command placed in the submenu. Its menu field says menuFile, so
        // the submenu is picked by name here.
        QMenu *menu = command.name == QLatin1String("mnuDataIn_YG") ? dataIn : menus.value(QLatin1String(command.menu));
        if (command.separatorBefore)
            menu->addSeparator();
        // Each action is parented to its menu, which hangs under the menu bar of this window, so
        // the recursive findChild in runCommand reaches it.
        auto *action = new QAction(text(command.caption), menu);
        action->setObjectName(QLatin1String(command.name));
        action->setVisible(!command.hidden);
        menu->addAction(action);
        const QString name = action->objectName();
        // The lambda captures the name and not the table row, so a handler set later with
        // setCommandHandler is still the one run at click time.
        connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
    }
}

void TfrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // A positive width fixes the panel's size; 0 adds it with stretch 1, so it takes the space
    // left over.
    auto panel = [bar](const QString &name, int width) {
        auto *label = new QLabel;
        label->setObjectName(name);
        label->setIndent(4);
        if (width > 0) {
            label->setFixedWidth(width);
            bar->addWidget(label);
        } else {
            bar->addWidget(label, 1);
        }
        return label;
    };
    m_account = panel(QStringLiteral("pnlAccount"), 180);
    m_operator = panel(QStringLiteral("pnlOperator"), 120);
    m_date = panel(QStringLiteral("pnlDate"), 110);
    m_notice = panel(QStringLiteral("pnlNotice"), 0);
    setAccountName(TNetCardInfo::instance().accountName);
    // An empty name still shows the label prefix until the session sets the operator.
    setOperatorName(QString());
    setDate(QDate::currentDate());
    setNotice(QStringLiteral("欢迎使用") + TNetCardInfo::instance().versionInfo.title);
}

void TfrmMain::loadBackground()
{
    // A missing or unloadable client.jpg leaves m_background null and the area gets a flat colour.
    // With a picture, eventFilter sets the background on each resize instead.
    const QString path = QDir(m_programFolder).filePath(QStringLiteral("client.jpg"));
    if (QFileInfo::exists(path))
        m_background.load(path);
    if (m_background.isNull())
        m_area->setBackground(QColor(214, 224, 238));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // the picture is stretched over the whole area, as the area changes size
    if (watched == m_area->viewport() && event->type() == QEvent::Resize && !m_background.isNull())
        m_area->setBackground(
            m_background.scaled(m_area->viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The event is never consumed, so the viewport still handles its own resize.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::applyMenuRights(const MenuRights &rights)
{
    // Stored first, so a navigation window opened later starts from these rights.
    m_rights = rights;
    // The answer replaces allowedMenus outright rather than adding to it.
    m_allowedMenus = rights.applyMenuRights(this);
    if (m_navigation)
        m_navigation->applyRights(rights);
}

TfrmMDIClient *TfrmMain::openNavigation()
{
    // m_navigation is a QPointer and clears itself if the widget is destroyed, so a later call
    // would then build a new one.
    if (m_navigation) {
        // After adopt, the widget's parent is its sub-window, which is what the area activates.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_navigation->parentWidget()))
            m_area->setActiveSubWindow(sub);
        return m_navigation;
    }
    // The runner sends entry clicks back through runCommand, so the navigation shares the menu's
    // handlers and its not-available message.
    m_navigation = new TfrmMDIClient(m_rights, [this](const QString &command) { runCommand(command); });
    QMdiSubWindow *sub = m_windows.adopt(m_navigation, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Sizing to the fixed-size widget first lets centre use the real frame size.
    sub->adjustSize();
    const auto centre = [this, sub] {
        const QSize free = m_area->viewport()->size() - sub->size();
        // The window is centred across and placed a third of the way down; qMax keeps it from
        // going past the top-left when the area is smaller. For example, a 1200x800 viewport and a
        // 640x460 window leave 560x340 free, so it moves to (280, 113).
        sub->move(qMax(0, free.width() / 2), qMax(0, free.height() / 3));
    };
    centre();
    // the area maximises whatever it activates while another window is maximised; the navigation has a fixed size
    // and would sit frameless in a corner of an empty area, so it stays a normal window
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [sub, centre](Qt::WindowStates, Qt::WindowStates now) {
        // Only the change into the maximised state is undone; normal and minimised changes are
        // left alone.
        if (now.testFlag(Qt::WindowMaximized)) {
            sub->showNormal();
            centre();
        }
    });
    m_area->setActiveSubWindow(sub);
    return m_navigation;
}

void TfrmMain::setAccountName(const QString &name)
{
    m_account->setText(QStringLiteral("帐套：") + name);
}

void TfrmMain::setOperatorName(const QString &name)
{
    m_operator->setText(QStringLiteral("操作员：") + name);
}

void TfrmMain::setDate(const QDate &date)
{
    m_date->setText(QStringLiteral("时间：") + date.toString(QStringLiteral("yyyy-MM-dd")));
}

void TfrmMain::setNotice(const QString &text)
{
    m_notice->setText(text);
}

// The lookup order is the handler table, then the table style, then the not-available message. A
// Handler-style command, or a Child or modal one whose class is not registered, falls through to
// the message. The message shows the action's caption when an action of that name exists, and an
// empty caption otherwise.
void TfrmMain::runCommand(const QString &name)
{
    try {
        // A handler registered by name wins over the table style, so a module can take over even a
        // Child or modal command.
        if (const CommandTable::Handler handler = m_commands.find(name)) {
            handler(*this);
            return;
        }
        if (const MenuCommand *command = findCommand(name)) {
            const QString className = text(command->className);
            if (command->style == Style::Child && TShowMDIWindowObj::hasClass(className)) {
                // Child modules get the main window, so they open in its area.
                m_windows.showModule(className, *this);
                return;
            }
            if ((command->style == Style::Modal || command->style == Style::ModalWithMode)
                && TShowMDIWindowObj::hasClass(className)) {
                m_windows.showModal(className, text(command->mode));
                return;
            }
        }
        const QAction *chosen = findChild<QAction *>(name);
        UiService::current().information(notAvailableText(chosen ? chosen->text() : QString()), QStringLiteral("提示"));
    } catch (const UnexpectedUiCall &) {
        throw;
    } catch (const std::exception &error) {
        // a module that fails stops its command; the clerk reads why and goes on working
        UiService::current().error(QString::fromUtf8(error.what()));
    }
}

void TfrmMain::setCommandHandler(const QString &name, const CommandTable::Handler &handler)
{
    m_commands.set(name, handler);
}

QString TfrmMain::helpFilePath() const
{
    // This only builds the path; unlike showHelp, it does not go through HelpPage::ensure.
    return QDir(m_programFolder).filePath(HelpPage::fileName());
}

void TfrmMain::showHelp()
{
    const QString path = HelpPage::ensure(m_programFolder);
    // When the opener answers true, the work ends here; an opener that answers false leads to the
    // built-in window.
    if (m_openUrl(QUrl::fromLocalFile(path)))
        return;
    // no program for HTML on this desktop: the page in a window of ours
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    if (!m_helpWindow->showPage(path))
        UiService::current().error(QStringLiteral("无法打开帮助文件：") + QDir::toNativeSeparators(path));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Any answer other than Yes keeps the window open and emits nothing.
    if (UiService::current().question(QStringLiteral("确实要退出系统吗？"), QStringLiteral("退出系统"),
                                      QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // exiting is emitted only after confirmation and before accept, so listeners run while the
    // window still exists.
    Q_EMIT exiting();
    event->accept();
}
