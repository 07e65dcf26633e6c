#pragma once
// The window manager: opens module windows inside the main window, one window per class and at most
// MaxChildWindows children at once, opens dialogs modally, and keeps the window tab bar in step with the
// child windows (a tab per window, captions followed, tabs removed when windows close). Module classes are
// registered by name with a factory, so the manager needs no module headers.
#include "moduleplacement.h"
#include "ttabcontrolex.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QWidget;
class TfrmMain;

class TShowMDIWindowObj : public QObject {
    Q_OBJECT
public:
    // mode: the mode text of the modal-with-mode style, empty otherwise. Modal styles need a QDialog.
    using Factory = std::function<QWidget *(const QString &mode)>;
    static constexpr int MaxChildWindows = 31;

    explicit TShowMDIWindowObj(QObject *parent = nullptr);
    ~TShowMDIWindowObj() override;

    static void registerClass(const QString &className, const Factory &factory);
    static void unregisterClass(const QString &className);
    static bool hasClass(const QString &className);
    // The window's name: the class name without its leading "T".
    static QString windowName(const QString &className);

    // Set once by the main window: the tab bar it serves and the area its child windows live in.
    void setTabBar(TTabControlEx *tabBar, QMdiArea *area);
    TTabControlEx *tabBar() const { return m_tabBar; }

    // Child style: the open window of that class brought forward, else a new one; nothing when the class is
    // unknown or MaxChildWindows children are open (the clerk is told).
    QWidget *showModule(const QString &className, TfrmMain &main);
    // Modal and modal-with-mode styles: true when the dialog closed with OK. The dialog is owned by the main
    // window while it runs, so that a module window can find its placement.
    bool showModal(const QString &className, const QString &mode = QString());
    // Makes window a child window of the area; its tab follows it from now on.
    QMdiSubWindow *adopt(QWidget *window, Qt::WindowFlags flags);
    // The open child window with this window name, else nullptr.
    QWidget *findModule(const QString &windowName) const;

    // 1: add a tab for the caption unless there is one, and select it; -1: remove the caption's tab.
    void showTab(int action, const QString &caption);

    const ModulePlacement &placement() const { return m_placement; }
    void setPlacement(const ModulePlacement &placement) { m_placement = placement; }
    // Puts a module window where the placement says: a child window in the area, any other as a dialog over
    // the main window. Nothing before a placement is set.
    void applyPlacement(QWidget *window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMdiSubWindow *subWindowWithCaption(const QString &caption) const;
    void tabSelected(int index);
    void tabClosing(const QString &text);
    void subWindowActivated(QMdiSubWindow *window);

    QPointer<TTabControlEx> m_tabBar;
    QPointer<QMdiArea> m_area;
    QHash<QObject *, QString> m_captions; // the caption each child's tab was made with
    ModulePlacement m_placement;
    bool m_syncing = false;
};
