/*
 * Builds a list window's commands as QActions owned by the window, then lays them out on a toolbar
 * and in the grid's context menu. The constructor must run first, since makeToolBar() and
 * makeGridMenu() use the actions; makeToolBar() also records the separator that setExportVisible()
 * hides. A "tag" property per action feeds enable(), and the select and base-data modes only
 * retitle or show actions.
 */
#include "listactions.h"

#include "datasetgrid.h"
#include "frameworktexts.h"
#include "styleicons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {
QAction *makeAction(QWidget *window, const QString &name, const QString &text, const QString &buttonText,
                    const QKeySequence &shortcut, bool visible)
{
    // Owned by the window; adding it to the window makes its key work even when it has no button
    // or menu entry.
    auto *action = new QAction(text, window);
    action->setObjectName(name);
    action->setIconText(buttonText);
    action->setShortcut(shortcut);
    // the window's own keys, wherever the focus is inside it, but not those of other windows
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setVisible(visible);
    window->addAction(action);
    return action;
}
} // namespace

// The members are set in declaration order; 删除, 统计, 刷新, 栏目布局, 数据排序 and 选中 start hidden, and 过滤, 选中
// and 导出 have no key.
ListActions::ListActions(QWidget *window)
    : modify(makeAction(window, u"aModify"_s, u"打开(&M)"_s, u"打开"_s, QKeySequence(u"Ctrl+E"_s), true))
    , add(makeAction(window, u"aNew"_s, u"增加(&A)"_s, u"增加"_s, QKeySequence(u"Ctrl+A"_s), true))
    , remove(makeAction(window, u"aDel"_s, u"删除(&D)"_s, u"删除"_s, QKeySequence(u"Ctrl+D"_s), false))
    , search(makeAction(window, u"aSearch"_s, u"查找"_s, u"查找"_s, QKeySequence(u"Ctrl+F"_s), true))
    , filter(makeAction(window, u"aAll"_s, u"过滤"_s, u"过滤"_s, QKeySequence(), true))
    , print(makeAction(window, u"aPrint"_s, u"打印(&P)"_s, u"打印"_s, QKeySequence(u"Ctrl+P"_s), true))
    , total(makeAction(window, u"aTotal"_s, u"统计(&T)"_s, u"统计"_s, QKeySequence(u"F6"_s), false))
    , refresh(makeAction(window, u"aRefresh"_s, u"刷新(&R)"_s, u"刷新"_s, QKeySequence(u"F5"_s), false))
    , exit(makeAction(window, u"aExit"_s, u"返回"_s, u"退出"_s, QKeySequence(Qt::Key_Escape), true))
    , setColumns(
          makeAction(window, u"aSetColumn"_s, u"栏目布局(&O)"_s, u"栏目布局"_s, QKeySequence(u"Ctrl+O"_s), false))
    , setSort(makeAction(window, u"aSetSort"_s, u"数据排序(&S)"_s, u"数据排序"_s, QKeySequence(u"Ctrl+S"_s), false))
    , selectExit(makeAction(window, u"aSelectExit"_s, u"选中"_s, u"选中"_s, QKeySequence(), false))
    , exportData(makeAction(window, u"aExcel"_s, u"导出"_s, u"导出"_s, QKeySequence(), true))
    , m_window(window)
{
    // Icons come from the window's style; 刷新, 栏目布局 and 数据排序 get none.
    const auto icon = [window](QStyle::StandardPixmap pixmap) { return StyleIcons::standard(window, pixmap); };
    modify->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    add->setIcon(icon(QStyle::SP_FileIcon));
    remove->setIcon(icon(QStyle::SP_TrashIcon));
    search->setIcon(icon(QStyle::SP_FileDialogContentsView));
    filter->setIcon(icon(QStyle::SP_FileDialogListView));
    print->setIcon(icon(QStyle::SP_DriveFDIcon));
    total->setIcon(icon(QStyle::SP_FileDialogInfoView));
    exportData->setIcon(icon(QStyle::SP_DialogSaveButton));
    selectExit->setIcon(icon(QStyle::SP_DialogApplyButton));
    exit->setIcon(icon(QStyle::SP_DialogCloseButton));
}

QWidget *ListActions::makeToolBar(QMenu *exportMenu)
{
    auto *controlBar = new QWidget(m_window);
    controlBar->setObjectName(u"ControlBar1"_s);
    auto *barLayout = new QHBoxLayout(controlBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    m_toolBar = new QToolBar(controlBar);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    barLayout->addWidget(m_toolBar);
    exportData->setMenu(exportMenu);
    addTool(modify, u"btnModify"_s);
    addTool(add, u"btnNew"_s);
    addTool(remove, u"btnDel"_s);
    m_toolBar->addSeparator();
    addTool(search, u"btnSearch"_s);
    addTool(filter, u"btnAll"_s);
    m_toolBar->addSeparator();
    addTool(print, u"btnPrint"_s);
    addTool(total, u"btnTotal"_s);
    // Kept so that setExportVisible() can hide this separator together with the button.
    m_exportSeparator = m_toolBar->addSeparator();
    addTool(exportData, u"btnExcel"_s);
    // InstantPopup makes a click on 导出 open the menu at once instead of triggering the action.
    if (auto *excel = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(exportData)))
        excel->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addSeparator();
    addTool(selectExit, u"btnSelectExit"_s);
    addTool(exit, u"btnExit"_s);
    // the window's commands without a button come last among its actions
    for (QAction *hidden : {refresh, setColumns, setSort})
        m_window->addAction(hidden);
    return controlBar;
}

void ListActions::addTool(QAction *action, const QString &buttonName)
{
    m_toolBar->addAction(action);
    // widgetForAction gives null when the toolbar made no widget, and then nothing is named.
    if (QWidget *button = m_toolBar->widgetForAction(action))
        button->setObjectName(buttonName);
}

QMenu *ListActions::makeGridMenu(DatasetGrid *grid, const std::function<void()> &refresh)
{
    auto *menu = new QMenu(m_window);
    menu->setObjectName(u"PopupMenu1"_s);
    const auto entry = [this, menu](const QString &name, const QString &text, const std::function<void()> &run) {
        // Each entry is bound to m_window as context, so its slot stops when the window is gone.
        QAction *a = menu->addAction(text, m_window, run);
        a->setObjectName(name);
        return a;
    };
    // Most entries trigger the shared action, so they run the same handler as its button and key.
    const auto trigger = [](QAction *action) { return [action] { action->trigger(); }; };
    entry(u"pmnNew"_s, u"增加"_s, trigger(add));
    entry(u"pmnModify"_s, u"打开"_s, trigger(modify));
    entry(u"pmnDel"_s, u"删除"_s, trigger(remove));
    // Hidden like their actions; 删除 stays shown here although its action starts hidden.
    entry(u"pmnTotal"_s, u"统计"_s, trigger(total))->setVisible(false);
    entry(u"pmnRefresh"_s, u"刷新"_s, refresh);
    entry(u"pmnSetColumn"_s, u"栏目布局"_s, trigger(setColumns))->setVisible(false);
    entry(u"pmnSetSort"_s, u"数据排序"_s, trigger(setSort))->setVisible(false);
    entry(u"pmnSearch"_s, u"查找"_s, trigger(search));
    entry(u"pmnAll"_s, u"过滤"_s, trigger(filter));
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, m_window,
                     [grid, menu](const QPoint &at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
    return menu;
}

int ListActions::tagOf(const QAction *action)
{
    // Null, or an action without the property, gives 0.
    return action ? action->property("tag").toInt() : 0;
}

void ListActions::setTag(QAction *action, int tag)
{
    action->setProperty("tag", tag);
}

void ListActions::enable(bool hasRows)
{
    // Any non-zero tag keeps an action disabled; other actions such as 查找 are left as they are.
    print->setEnabled(tagOf(print) == 0);
    add->setEnabled(tagOf(add) == 0);
    total->setEnabled(tagOf(total) == 0);
    modify->setEnabled(tagOf(modify) == 0 && hasRows);
    remove->setEnabled(tagOf(remove) == 0 && hasRows);
}

void ListActions::setSelectMode(bool on)
{
    selectExit->setVisible(on);
    // The 选中 text is set in both modes; only 返回's button text switches, back to 退出 when off.
    selectExit->setIconText(FrameworkTexts::chooseAndExit());
    exit->setIconText(on ? FrameworkTexts::cancelAndExit() : u"退出"_s);
}

void ListActions::setExportVisible(bool visible)
{
    exportData->setVisible(visible);
    // Null before makeToolBar(), when only the action is toggled.
    if (m_exportSeparator)
        m_exportSeparator->setVisible(visible);
}

void ListActions::showAsBaseData()
{
    remove->setVisible(true);
    // Only the button text changes; the action's menu text keeps 打开.
    modify->setIconText(u"编辑"_s);
}
