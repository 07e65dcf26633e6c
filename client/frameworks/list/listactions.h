#pragma once
// The list window's commands: each action with its menu text, button text and key, the toolbar that shows them
// (ControlBar1 holding ToolBar1), the grid's context menu, and the rule by which they are enabled. Rights and
// tests find the actions and their buttons by object name.
#include <QString>

#include <functional>

class DatasetGrid;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

class ListActions {
public:
    // The actions on the window, with their keys working anywhere inside it.
    explicit ListActions(QWidget *window);

    // The toolbar in its control bar; 导出 opens exportMenu.
    QWidget *makeToolBar(QMenu *exportMenu);
    // The grid's context menu; its 刷新 runs refresh, the other entries trigger their actions.
    QMenu *makeGridMenu(DatasetGrid *grid, const std::function<void()> &refresh);
    QToolBar *toolBar() const { return m_toolBar; }

    // The tag of an action: 1 keeps it disabled for good whatever enable() finds.
    static int tagOf(const QAction *action);
    static void setTag(QAction *action, int tag);
    // 打印, 增加 and 统计 by their tags; 打开 and 删除 also need a row.
    void enable(bool hasRows);
    // 选中退出 shown, 返回 reading 取消退出; or both back.
    void setSelectMode(bool on);
    // A base-data list: 删除 shown and 打开 reading 编辑.
    void showAsBaseData();
    // 导出 with the separator before it.
    void setExportVisible(bool visible);

    QAction *const modify;
    QAction *const add;
    QAction *const remove;
    QAction *const search;
    QAction *const filter;
    QAction *const print;
    QAction *const total;
    QAction *const refresh;
    QAction *const exit;
    QAction *const setColumns;
    QAction *const setSort;
    QAction *const selectExit;
    QAction *const exportData;

private:
    void addTool(QAction *action, const QString &buttonName);

    QWidget *m_window;
    QToolBar *m_toolBar = nullptr;
    QAction *m_exportSeparator = nullptr;
};
