#pragma once
// The client's main window: the frame every module window opens in. Menu bar with every function of this
// edition (each command's object name is its rights name), background picture, status bar, and the window
// tab bar at the bottom. Commands run through a table that modules fill, so the window needs no module code;
// a command nobody has provided yet says so.
#include "commandtable.h"
#include "commontexts.h"
#include "menurights.h"
#include "tfrmmdiclient.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <functional>

class HelpWindow;
class QDate;
class QLabel;
class QMdiArea;
class QMenu;
class QUrl;
class TShowMDIWindowObj;
class TTabControlEx;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    // programFolder: where client.jpg and help.html are; the program's own folder when empty.
    TfrmMain(TShowMDIWindowObj &windows, const MenuRights &rights, const QString &programFolder = QString(),
             QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The main window that widget lives in, or that owns the dialog it lives in (through its parents); nullptr
    // when there is none.
    static TfrmMain *containing(const QWidget *widget);

    QMdiArea *mdiArea() const { return m_area; }
    TTabControlEx *tabBar() const { return m_tabBar; }
    TShowMDIWindowObj &windows() const { return m_windows; }
    const QString &programFolder() const { return m_programFolder; }

    // ApplyMenuRights: also done at creation. The names of the menu commands that ended enabled.
    void applyMenuRights(const MenuRights &rights);
    const MenuRights &rights() const { return m_rights; }
    const QStringList &allowedMenus() const { return m_allowedMenus; }

    // The navigation window, opened once and kept for the whole run.
    TfrmMDIClient *openNavigation();
    TfrmMDIClient *navigation() const { return m_navigation; }

    void setAccountName(const QString &name);
    void setOperatorName(const QString &name);
    void setDate(const QDate &date);
    void setNotice(const QString &text);

    // Runs a menu command by its name, as its menu item or navigation entry does.
    void runCommand(const QString &name);
    // Replaces (or with an empty handler removes) this window's handler of one command.
    void setCommandHandler(const QString &name, const CommandTable::Handler &handler);
    static QString notAvailableText(const QString &caption = QString()) { return CommonTexts::notAvailable(caption); }

    // How 系统帮助 opens the help file; the desktop's opener unless replaced (tests).
    void setUrlOpener(const UrlOpener &opener) { m_openUrl = opener; }
    QString helpFilePath() const;

Q_SIGNALS:
    // The clerk confirmed leaving: the server connections end here, before the window closes.
    void exiting();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void loadBackground();
    void showHelp();

    TShowMDIWindowObj &m_windows;
    MenuRights m_rights;
    QString m_programFolder;
    QStringList m_allowedMenus;
    CommandTable m_commands;
    UrlOpener m_openUrl;
    QPointer<HelpWindow> m_helpWindow;
    QMdiArea *m_area;
    TTabControlEx *m_tabBar;
    QPointer<TfrmMDIClient> m_navigation;
    QPixmap m_background;
    QLabel *m_account = nullptr;
    QLabel *m_operator = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_notice = nullptr;
};
