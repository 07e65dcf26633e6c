/*
 * Builds the tree window's command set. The constructor makes each action on the window through
 * makeAction, then puts a button for every action except 前条 and 后条 onto ToolBar1 inside
 * ControlBar1, in groups split by separators; 数据导出's button opens the PopOut menu instead of
 * acting itself. The window reaches the actions as public members, connects to them directly, and
 * calls update and setSelectMode as its dataset's state changes. The SQL-text menu entry stays
 * hidden until setSqlExportVisible turns it on.
 */
#include "treetoolbar.h"

#include "commontexts.h"
#include "frameworktexts.h"
#include "styleicons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

QAction *TreeToolBar::makeAction(QWidget *window, const QString &name, const QString &text, const QIcon &icon,
                                 const QKeySequence &shortcut)
{
    // The action is parented to the window and added to it, so the window owns it and its shortcut
    // fires only through that window; findChild on the window finds it by the object name.
    auto *action = new QAction(text, window);
    action->setObjectName(name);
    // An empty sequence means no key: neither the shortcut nor the context is set, and the context
    // stays at Qt's default.
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // the window's own keys, also inside the main window's area
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    action->setIcon(icon);
    window->addAction(action);
    return action;
}

QToolButton *TreeToolBar::makeButton(QToolBar *toolBar, const QString &buttonName, QAction *action)
{
    auto *button = new QToolButton(toolBar);
    button->setObjectName(buttonName);
    // The default action gives the button its text, icon and enabled state, so enabling or
    // disabling the action is all the button needs.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // NoFocus keeps a click on the button from taking the keyboard focus.
    button->setFocusPolicy(Qt::NoFocus);
    toolBar->addWidget(button);
    return button;
}

TreeToolBar::TreeToolBar(QWidget *window)
    : m_controlBar(new QWidget(window))
{
    m_controlBar->setObjectName(u"ControlBar1"_s);
    m_toolBar = new QToolBar(m_controlBar);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    auto *barLayout = new QHBoxLayout(m_controlBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 lets the toolbar take the whole width of the control bar.
    barLayout->addWidget(m_toolBar, 1);

    // Icons are taken from the window's style, not from the application's.
    const auto icon = [window](QStyle::StandardPixmap pixmap) { return StyleIcons::standard(window, pixmap); };
    modify = makeAction(window, u"acModify"_s, u"编辑"_s, icon(QStyle::SP_FileDialogDetailedView));
    insert = makeAction(window, u"acInsert"_s, u"增加"_s, icon(QStyle::SP_FileIcon), QKeySequence(u"Ctrl+N"_s));
    save = makeAction(window, u"acSave"_s, u"保存"_s, icon(QStyle::SP_DialogSaveButton), QKeySequence(u"Ctrl+S"_s));
    cancel = makeAction(window, u"asCancelDS"_s, u"取消"_s, icon(QStyle::SP_DialogCancelButton));
    remove = makeAction(window, u"acDelete"_s, u"删除"_s, icon(QStyle::SP_TrashIcon), QKeySequence(u"Ctrl+D"_s));
    search = makeAction(window, u"acSearch"_s, u"查找"_s, icon(QStyle::SP_FileDialogContentsView));
    filter = makeAction(window, u"acAll"_s, u"过滤"_s, icon(QStyle::SP_FileDialogListView));
    print = makeAction(window, u"acPrint"_s, u"打印"_s, icon(QStyle::SP_DriveFDIcon), QKeySequence(u"Ctrl+P"_s));
    exportData = makeAction(window, u"acExport"_s, u"数据导出"_s, icon(QStyle::SP_ArrowDown));
    selectExit = makeAction(window, u"aSelectExit"_s, u"选中"_s, icon(QStyle::SP_DialogApplyButton));
    // Escape is bound to 返回, so it goes through the same unsaved-changes check as the button.
    close =
        makeAction(window, u"acReturn"_s, u"返回"_s, icon(QStyle::SP_DialogCloseButton), QKeySequence(Qt::Key_Escape));
    // 前条 and 后条 have no icon and get no button below; they are reached only by Ctrl+Up and
    // Ctrl+Down.
    prior = makeAction(window, u"acPrior"_s, u"前条"_s, QIcon(), QKeySequence(u"Ctrl+Up"_s));
    next = makeAction(window, u"acNext"_s, u"后条"_s, QIcon(), QKeySequence(u"Ctrl+Down"_s));

    addButton(u"btnModify"_s, modify);
    addButton(u"BtnNew"_s, insert);
    addButton(u"btnSave"_s, save);
    addButton(u"btnCancel"_s, cancel);
    addButton(u"btnDelete"_s, remove);
    m_toolBar->addSeparator();
    addButton(u"btnSearch"_s, search);
    addButton(u"btnFilter"_s, filter);
    m_toolBar->addSeparator();
    addButton(u"btnPrint"_s, print);
    // With InstantPopup a click only opens PopOut and never triggers exportData, so the exports
    // run through toExcel and toSqlText.
    QToolButton *excel = addButton(u"btnExcel"_s, exportData);
    auto *popOut = new QMenu(excel);
    popOut->setObjectName(u"PopOut"_s);
    toExcel = popOut->addAction(CommonTexts::exportToExcel());
    toExcel->setObjectName(u"acExcel"_s);
    toSqlText = popOut->addAction(FrameworkTexts::exportToSqlText());
    toSqlText->setObjectName(u"acSqlText"_s);
    toSqlText->setVisible(false);
    excel->setMenu(popOut);
    excel->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addSeparator();
    // The button is kept so setSelectMode can find its toolbar entry.
    m_selectButton = addButton(u"btnSelectExit"_s, selectExit);
    addButton(u"BtnExit"_s, close);
}

QToolButton *TreeToolBar::addButton(const QString &buttonName, QAction *action)
{
    return makeButton(m_toolBar, buttonName, action);
}

void TreeToolBar::update(bool editing, bool canPrior, bool canNext)
{
    // selectExit, close, prior and next are not in this list, so editing never disables 选中 or 返回.
    for (QAction *command : {insert, remove, print, modify, search, filter, exportData})
        command->setEnabled(!editing);
    save->setEnabled(editing);
    cancel->setEnabled(editing);
    prior->setEnabled(canPrior);
    next->setEnabled(canNext);
}

// Calling it with the same value again gives the same result, because both the visibility and the
// texts are set outright.
void TreeToolBar::setSelectMode(bool on)
{
    // a button on a toolbar shows and hides through its toolbar entry
    for (QAction *entry : m_toolBar->actions()) {
        // QToolBar::addWidget returns a QWidgetAction for the button; hiding that entry also
        // removes its space from the toolbar layout.
        if (m_toolBar->widgetForAction(entry) == m_selectButton)
            entry->setVisible(on);
    }
    // the toolbar lays out later; the button is to show at once
    if (m_toolBar->isVisible())
        m_selectButton->setVisible(on);
    // The off-state texts are the same as the constructor's.
    selectExit->setText(on ? FrameworkTexts::chooseAndExit() : u"选中"_s);
    close->setText(on ? FrameworkTexts::cancelAndExit() : u"返回"_s);
}

void TreeToolBar::setSqlExportVisible(bool visible)
{
    toSqlText->setVisible(visible);
}
