/*
 * Builds a bill window's commands as actions on the window, a toolbar of buttons that mirror them
 * and a context menu. applyButtons and applyAudit then enable them from a Situation describing the
 * bill, the clerk's rights and pending edits. applyAudit runs after applyButtons, because it can
 * only switch more commands off. Buttons and context entries follow their action's enabled state,
 * so only the actions need setting.
 */
#include "billcommands.h"

#include "billrights.h"
#include "styleicons.h"
#include "textroutines.h"
#include "uiservice.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
QAction *makeAction(QWidget *window, const QString &name, const QString &text, const QKeySequence &shortcut = {})
{
    auto *action = new QAction(text, window);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // the window's own keys, also inside the main window's area
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // Added to the window so that its shortcut is live while the window or any of its children has
    // focus.
    window->addAction(action);
    return action;
}
}

BillCommands::BillCommands(QWidget *window)
    : m_window(window)
    , m_toolBar(new QToolBar(window))
    , m_context(new QMenu(window))
{
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    m_context->setObjectName(u"PopupMenu1"_s);

    prior = makeAction(window, u"acPrior"_s, u"前单"_s, QKeySequence(u"Ctrl+Up"_s));
    next = makeAction(window, u"acNext"_s, u"后单"_s, QKeySequence(u"Ctrl+Down"_s));
    first = makeAction(window, u"acFirst"_s, u"第一张单(&F)"_s, QKeySequence(u"Ctrl+Home"_s));
    last = makeAction(window, u"acLast"_s, u"最后一张单(&L)"_s, QKeySequence(u"Ctrl+End"_s));
    insert = makeAction(window, u"acNew"_s, u"新增(&N)"_s, QKeySequence(u"Ctrl+N"_s));
    save = makeAction(window, u"acSave"_s, u"保存(&S)"_s, QKeySequence(u"Ctrl+S"_s));
    cancel = makeAction(window, u"acCancel"_s, u"取消(&C)"_s);
    remove = makeAction(window, u"acDelete"_s, u"整单删除(&D)"_s, QKeySequence(u"Ctrl+D"_s));
    addLine = makeAction(window, u"acAddLine"_s, u"增加项目(&A)"_s, QKeySequence(Qt::Key_Insert));
    deleteLine = makeAction(window, u"acDeleteLine"_s, u"删除项目(&E)"_s, QKeySequence(u"Ctrl+Del"_s));
    audit = makeAction(window, u"acAudit"_s, u"审核"_s);
    unaudit = makeAction(window, u"acUnAudit"_s, u"反审"_s);
    format = makeAction(window, u"acFormat"_s, u"格式"_s);
    operate = makeAction(window, u"acOperate"_s, u"操作"_s);
    copyBill = makeAction(window, u"acCopyBill"_s, u"复制单据"_s);
    exportExcel = makeAction(window, u"acExportExcel"_s, u"导出Excel"_s);
    importCds = makeAction(window, u"acImportCds"_s, u"导入cds文件"_s);
    selectBill = makeAction(window, u"acSelectBill"_s, u"选择单据"_s);
    // what it chooses from is the bill's own business: off until a bill connects and enables it
    selectBill->setEnabled(false);
    print = makeAction(window, u"acPrint"_s, u"打印(&P)"_s, QKeySequence(u"Ctrl+P"_s));
    close = makeAction(window, u"acExit"_s, u"退出"_s, QKeySequence(Qt::Key_Escape));
    modify = makeAction(window, u"acModify"_s, u"修改"_s);
    calendar = makeAction(window, u"Tool_mnu"_s, u"万年历(&C)"_s);
    calculator = makeAction(window, u"acCalculator"_s, u"计算器(&A)"_s, QKeySequence(Qt::Key_F11));

    // Icons come through the shared cache, so opening another bill window does not decode them
    // again.
    const auto icon = [window](QStyle::StandardPixmap pixmap) { return StyleIcons::standard(window, pixmap); };
    prior->setIcon(icon(QStyle::SP_ArrowUp));
    next->setIcon(icon(QStyle::SP_ArrowDown));
    insert->setIcon(icon(QStyle::SP_FileIcon));
    save->setIcon(icon(QStyle::SP_DialogSaveButton));
    cancel->setIcon(icon(QStyle::SP_DialogCancelButton));
    remove->setIcon(icon(QStyle::SP_TrashIcon));
    addLine->setIcon(icon(QStyle::SP_FileDialogNewFolder));
    deleteLine->setIcon(icon(QStyle::SP_DialogDiscardButton));
    audit->setIcon(icon(QStyle::SP_DialogApplyButton));
    unaudit->setIcon(icon(QStyle::SP_DialogResetButton));
    format->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    operate->setIcon(icon(QStyle::SP_FileDialogContentsView));
    print->setIcon(icon(QStyle::SP_DriveFDIcon));
    close->setIcon(icon(QStyle::SP_DialogCloseButton));

    addButton(u"btnPrior"_s, u"前单"_s, prior);
    addButton(u"btnNext"_s, u"后单"_s, next);
    m_toolBar->addSeparator();
    addButton(u"btnNew"_s, u"新增"_s, insert);
    addButton(u"btnSave"_s, u"保存"_s, save);
    addButton(u"btnCancel"_s, u"取消"_s, cancel);
    addButton(u"btnDelete"_s, u"删除"_s, remove);
    m_toolBar->addSeparator();
    addButton(u"btnAddLine"_s, u"增行"_s, addLine);
    addButton(u"btnDeleteLine"_s, u"删行"_s, deleteLine);
    m_toolBar->addSeparator();
    m_auditButton = addButton(u"btnAudit"_s, u"审核"_s, audit);
    addButton(u"btnUnAudit"_s, u"反审"_s, unaudit);
    addButton(u"btnFormat"_s, u"格式"_s, format);
    // The operate button opens its menu as soon as it is pressed.
    QToolButton *operateButton = addButton(u"btnOperate"_s, u"操作"_s, operate);
    auto *operations = new QMenu(operateButton);
    operations->setObjectName(u"pmOperate"_s);
    operations->addActions({copyBill, exportExcel, importCds, selectBill});
    operateButton->setMenu(operations);
    operateButton->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addSeparator();
    addButton(u"btnPrint"_s, u"打印"_s, print);
    addButton(u"btnExit"_s, u"退出"_s, close);

    addDetail = m_context->addAction(u"增加明细(&A)"_s);
    addDetail->setObjectName(u"acAddDetail"_s);
    deleteDetail = m_context->addAction(u"删除明细(&E)"_s);
    deleteDetail->setObjectName(u"acDeleteDetail"_s);
    m_context->addSeparator();
    saveLocal = m_context->addAction(u"保存到本地"_s);
    saveLocal->setObjectName(u"acSaveLocal"_s);
    loadLocal = m_context->addAction(u"从本地加载数据"_s);
    loadLocal->setObjectName(u"acLoadLocal"_s);
    // Each context entry runs its toolbar action and copies that action's enabled state, but only
    // from the action's next change on.
    const auto follow = [](QAction *entry, QAction *command) {
        QObject::connect(entry, &QAction::triggered, command, &QAction::trigger);
        QObject::connect(command, &QAction::changed, entry,
                         [entry, command] { entry->setEnabled(command->isEnabled()); });
    };
    follow(addDetail, addLine);
    follow(deleteDetail, deleteLine);
}

QToolButton *BillCommands::addButton(const QString &name, const QString &caption, QAction *action)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setText(caption);
    // The icon is copied once, so an icon set on the action later does not reach the button.
    button->setIcon(action->icon());
    // Mnemonic ampersands are dropped from the tip: "保存(&S)" becomes "保存(S)".
    button->setToolTip(action->text().remove(u"&"_s));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Without focus, a click leaves the cursor in the box being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(action->isEnabled());
    // the button keeps its short caption; it follows the action's enabled state and runs it
    QObject::connect(button, &QToolButton::clicked, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    m_toolBar->addWidget(button);
    return button;
}

void BillCommands::setAuditCaption(const QString &caption)
{
    // Both are set because the button keeps its own text and does not follow the action's.
    audit->setText(caption);
    m_auditButton->setText(caption);
}

void BillCommands::applyButtons(const Situation &s)
{
    // Stored means a bill is loaded and is not a new one being inserted.
    const bool stored = s.bill && !s.inserting;
    // Printing needs a stored bill with no pending edits: a saved bill being edited must be saved
    // or cancelled first.
    print->setEnabled(s.canPrint && !s.pending && stored);
    close->setEnabled(!s.pending);
    insert->setEnabled(s.canInsert && !s.pending && !s.view);
    remove->setEnabled(s.canDelete && !s.pending && stored && !s.view);
    modify->setEnabled(!s.pending && stored && !s.view);
    // Save and cancel are on exactly while there are pending edits, outside view mode.
    save->setEnabled(s.pending && !s.view);
    cancel->setEnabled(s.pending && !s.view);
    addLine->setEnabled(s.editable());
    deleteLine->setEnabled(s.editable() && s.hasLines && s.canDelete);
    // Moving between bills needs a loaded bill among several; at the first bill prior and first
    // are off while next and last stay on.
    const bool moves = !s.single && s.bill;
    prior->setEnabled(moves && !s.atFirst);
    first->setEnabled(moves && !s.atFirst);
    next->setEnabled(moves && !s.atLast);
    last->setEnabled(moves && !s.atLast);
    operate->setEnabled(!s.view);
    copyBill->setEnabled(stored && !s.view);
    importCds->setEnabled(s.editable());
    exportExcel->setEnabled(stored);
    // Saving locally needs only a loaded bill, even in view mode or with pending edits.
    saveLocal->setEnabled(s.bill);
    loadLocal->setEnabled(s.editable());
}

void BillCommands::applyAudit(const Situation &s)
{
    setAuditCaption(auditCaption(s.level, s.levels));
    // Here stored also needs no pending edits, because audit and unaudit act on the saved bill.
    const bool stored = s.bill && !s.inserting && !s.pending;
    audit->setEnabled(stored && !s.fullyAudited() && s.canAuditNext);
    unaudit->setEnabled(stored && s.level > 0 && s.canUnaudit && !s.view);
    // These are the commands that change the bill; switching them off here overrides what
    // applyButtons enabled.
    if (!s.editable()) {
        for (QAction *command : {remove, addLine, deleteLine, modify, importCds, loadLocal})
            command->setEnabled(false);
    }
}

QString BillCommands::auditCaption(int level, int levels)
{
    // A number appears only with more than one level, at most nine, and it names the next level
    // without going past the last: level 0 of 3 gives ChineseDigit("1") followed by 审, and level 3
    // of 3 stays at 3.
    levels = std::min(levels, 9);
    if (levels <= 1)
        return u"审核"_s;
    return TextRoutines::ChineseDigit(QString::number(std::min(level + 1, levels))) + u"审"_s;
}

QString BillCommands::calculatorProgram()
{
    // The first of these calculator programs found on the search path is used; when none is found
    // the path is empty.
    for (const QString &program :
         {u"gnome-calculator"_s, u"kcalc"_s, u"galculator"_s, u"qalculate-gtk"_s, u"mate-calc"_s, u"xcalc"_s}) {
        if (const QString path = QStandardPaths::findExecutable(program); !path.isEmpty())
            return path;
    }
    return {};
}

void BillCommands::runCalculator()
{
    const QString program = calculatorProgram();
    // Warns both when no program is found and when it cannot be started.
    if (program.isEmpty() || !QProcess::startDetached(program, {}))
        UiService::current().warning(u"找不到计算器程序！"_s);
}

void BillCommands::Situation::allow(const BillRights &rights)
{
    // level must be set before allow is called, since the audit right checked is the one for the
    // level after it.
    levels = rights.levels();
    canInsert = rights.canInsert();
    canDelete = rights.canDelete();
    canPrint = rights.canPrint();
    canUnaudit = rights.canUnaudit();
    canAuditNext = rights.canAuditLevel(level + 1);
}
