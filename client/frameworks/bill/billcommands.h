#pragma once
// The bill window's commands: one action each (caption, shortcut, object name for rights and tests), the toolbar
// ToolBar1 whose buttons carry the short captions (删除 for 整单删除), the 操作 drop-down and the grid's context
// menu PopupMenu1. Which command is enabled is the window's business.
#include <QList>

class QAction;
class QMenu;
class QString;
class QToolBar;
class QToolButton;
class QWidget;

class BillCommands {
public:
    explicit BillCommands(QWidget *window);

    QToolBar *toolBar() const { return m_toolBar; }
    QMenu *contextMenu() const { return m_context; }
    QToolButton *auditButton() const { return m_auditButton; }
    // The audit command's caption on its action and button (审核, 一审 …).
    void setAuditCaption(const QString &caption);

    QAction *prior = nullptr;
    QAction *next = nullptr;
    QAction *first = nullptr;
    QAction *last = nullptr;
    QAction *insert = nullptr;
    QAction *save = nullptr;
    QAction *cancel = nullptr;
    QAction *remove = nullptr;
    QAction *addLine = nullptr;
    QAction *deleteLine = nullptr;
    QAction *audit = nullptr;
    QAction *unaudit = nullptr;
    QAction *format = nullptr;
    QAction *operate = nullptr;
    QAction *copyBill = nullptr;
    QAction *exportExcel = nullptr;
    QAction *importCds = nullptr;
    QAction *selectBill = nullptr;
    QAction *print = nullptr;
    QAction *close = nullptr;
    QAction *modify = nullptr;
    QAction *calendar = nullptr;
    QAction *calculator = nullptr;
    // the context menu's own entries for adding and deleting lines follow addLine and deleteLine
    QAction *addDetail = nullptr;
    QAction *deleteDetail = nullptr;
    QAction *saveLocal = nullptr;
    QAction *loadLocal = nullptr;

private:
    QToolButton *addButton(const QString &name, const QString &caption, QAction *action);

    QWidget *m_window;
    QToolBar *m_toolBar;
    QMenu *m_context;
    QToolButton *m_auditButton = nullptr;
};
