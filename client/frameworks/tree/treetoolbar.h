#pragma once
// The tree window's commands: its actions (编辑 … 返回, and 前条/后条 without buttons), their buttons on ToolBar1
// in ControlBar1, 数据导出's menu (PopOut: 导出为Excel, 导出为SQL文本), and which of them work while a row is
// being edited. Rights and tests find the actions and buttons by object name.
#include <QKeySequence>

class QAction;
class QIcon;
class QString;
class QToolBar;
class QToolButton;
class QWidget;

class TreeToolBar {
public:
    // The actions on the window, the control bar (controlBar()) made as the window's first widget.
    explicit TreeToolBar(QWidget *window);

    QWidget *controlBar() const { return m_controlBar; }
    // While a row is being edited only 保存 and 取消 work; 前条 and 后条 as the rows allow.
    void update(bool editing, bool canPrior, bool canNext);
    // 选中 shown as "选中退出" and 返回 reading "取消退出"; or both back.
    void setSelectMode(bool on);
    void setSqlExportVisible(bool visible);

    // A window's command: named for rights and tests, its shortcut working inside the window (also in the main
    // window's area). Shared with the other toolbar windows.
    static QAction *makeAction(QWidget *window, const QString &name, const QString &text, const QIcon &icon,
                               const QKeySequence &shortcut = {});
    // The flat button of a command on a toolbar, text under its icon, taking no focus.
    static QToolButton *makeButton(QToolBar *toolBar, const QString &buttonName, QAction *action);

    QAction *modify = nullptr;
    QAction *insert = nullptr;
    QAction *save = nullptr;
    QAction *cancel = nullptr;
    QAction *remove = nullptr;
    QAction *search = nullptr;
    QAction *filter = nullptr;
    QAction *print = nullptr;
    QAction *exportData = nullptr;
    QAction *selectExit = nullptr;
    QAction *close = nullptr;
    QAction *prior = nullptr;
    QAction *next = nullptr;
    QAction *toExcel = nullptr;
    QAction *toSqlText = nullptr;

private:
    QToolButton *addButton(const QString &buttonName, QAction *action);

    QWidget *m_controlBar;
    QToolBar *m_toolBar;
    QToolButton *m_selectButton = nullptr;
};
