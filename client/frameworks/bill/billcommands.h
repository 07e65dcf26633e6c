#pragma once
// The bill window's commands: one action each (caption, shortcut, object name for rights and tests), the toolbar
// ToolBar1 whose buttons carry the short captions (删除 for 整单删除), the 操作 drop-down and the grid's context
// menu PopupMenu1. Which command is enabled is the window's business.
#include <QList>

class BillRights;
class QAction;
class QMenu;
class QString;
class QToolBar;
class QToolButton;
class QWidget;

class BillCommands {
public:
    // What decides which commands work.
    struct Situation {
        bool pending = false; // changes not yet saved
        bool bill = false;    // a bill is shown (stored or being made)
        bool inserting = false;
        bool view = false;
        bool single = false;
        bool atFirst = true;
        bool atLast = true;
        bool hasLines = false;
        int level = 0;  // audit levels passed
        int levels = 1; // audit levels of the company
        bool canInsert = false;
        bool canDelete = false;
        bool canPrint = false;
        bool canUnaudit = false;
        bool canAuditNext = false; // the user may audit level + 1
        // The levels and rights from the user's rights, once level is set.
        void allow(const BillRights &rights);
        bool fullyAudited() const { return level >= levels; }
        // the bill's lines and header may change
        bool editable() const { return bill && !view && level == 0; }
    };

    explicit BillCommands(QWidget *window);

    // The rights-based commands: print, new, delete, save, lines, moving, the operations.
    void applyButtons(const Situation &s);
    // The audit commands and what an audited bill forbids; the audit caption follows the level.
    void applyAudit(const Situation &s);
    // 审核 with one level, else 一审 … 九审 for the next level (the last one once fully audited).
    static QString auditCaption(int level, int levels);
    // A calculator on the path; empty when there is none.
    static QString calculatorProgram();
    // Starts it, or tells the clerk there is none.
    static void runCalculator();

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
    QAction *selectBill = nullptr; // off unless the bill enables it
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
