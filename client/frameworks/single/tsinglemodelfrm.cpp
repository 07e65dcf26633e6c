/*
 * Runs a single-table edit window over a master ClientDataset that must be set before the first
 * show. The toolbar commands are move, insert, edit, delete, save, cancel, search, filter, print,
 * export and return. On first show it hooks the dataset's post, cancel, new-record, before-post
 * and data-change events, opens the dataset, and from then on updateStates enables the commands
 * from the dataset's state. Edits are posted locally and sent by applyUpdates in sendChanges.
 * m_sending marks posts made by save and delete so the AfterPost hook does not send them a second
 * time. Closing by 返回, Esc or the title bar passes through mayClose, then releases the hooks and
 * closes the dataset.
 */
#include "tsinglemodelfrm.h"

#include "commonroutines.h"
#include "commontexts.h"
#include "datasetabort.h"
#include "datasetfailure.h"
#include "styleicons.h"
#include "treetoolbar.h"
#include "typedrow.h"
#include "uiscope.h"
#include "uiservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSingleModelFrm::TSingleModelFrm(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setupUi();
}

TSingleModelFrm::~TSingleModelFrm() = default;

void TSingleModelFrm::setupUi()
{
    auto *controlBar = new QWidget(this);
    controlBar->setObjectName(u"ControlBar1"_s);
    m_toolBar = new QToolBar(controlBar);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    auto *barLayout = new QHBoxLayout(controlBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_toolBar, 1);

    const auto icon = [this](QStyle::StandardPixmap pixmap) { return StyleIcons::standard(this, pixmap); };
    // The helper makes the action, wires it to the given member function and adds a toolbar button
    // only when a button name is given. The connected lambda keeps this and the member pointer by
    // value, so it outlives setupUi.
    const auto command = [&](const QString &name, const QString &text, QStyle::StandardPixmap pixmap,
                             const QKeySequence &keys, const QString &button, void (TSingleModelFrm::*run)()) {
        QAction *a = TreeToolBar::makeAction(this, name, text, icon(pixmap), keys);
        connect(a, &QAction::triggered, this, [this, run] { (this->*run)(); });
        if (!button.isEmpty())
            TreeToolBar::makeButton(m_toolBar, button, a);
        return a;
    };
    command(u"acPrior"_s, u"前条"_s, QStyle::SP_ArrowUp, QKeySequence(u"Ctrl+Up"_s), u"btnPrior"_s,
            &TSingleModelFrm::priorRecord);
    command(u"acNext"_s, u"后条"_s, QStyle::SP_ArrowDown, QKeySequence(u"Ctrl+Down"_s), u"btnNext"_s,
            &TSingleModelFrm::nextRecord);
    m_toolBar->addSeparator();
    command(u"acInsert"_s, u"新增"_s, QStyle::SP_FileIcon, QKeySequence(u"Ctrl+N"_s), u"btnInsert"_s,
            &TSingleModelFrm::insertRecord);
    QAction *modifyAction =
        command(u"acModify"_s, u"编辑"_s, QStyle::SP_FileDialogDetailedView, {}, QString(), &TSingleModelFrm::modify);
    QToolButton *modifyButton = TreeToolBar::makeButton(m_toolBar, u"btnModify"_s, modifyAction);
    // the button reads 修改 while the command is 编辑
    modifyButton->setText(u"修改"_s);
    // changed fires on every enable or disable from updateStates, so the 修改 label is set again
    // each time.
    connect(modifyAction, &QAction::changed, modifyButton, [modifyButton] { modifyButton->setText(u"修改"_s); });
    command(u"acDelete"_s, u"删除"_s, QStyle::SP_TrashIcon, QKeySequence(u"Ctrl+D"_s), u"btnDelete"_s,
            &TSingleModelFrm::deleteRecord);
    // 保存 is built by hand because save returns bool, which the helper's void member pointer cannot
    // take.
    QAction *saveAction = TreeToolBar::makeAction(this, u"acSave"_s, u"保存"_s, icon(QStyle::SP_DialogSaveButton),
                                                  QKeySequence(u"Ctrl+S"_s));
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    TreeToolBar::makeButton(m_toolBar, u"BtnSave"_s, saveAction);
    command(u"asCancelDS"_s, u"取消"_s, QStyle::SP_DialogCancelButton, {}, u"BtnCancel"_s,
            &TSingleModelFrm::cancelEdit);
    m_toolBar->addSeparator();
    command(u"acSearch"_s, u"查找"_s, QStyle::SP_FileDialogContentsView, {}, u"btnSearch"_s, &TSingleModelFrm::search);
    command(u"acAll"_s, u"过滤"_s, QStyle::SP_FileDialogListView, {}, u"btnFilter"_s, &TSingleModelFrm::filter);
    m_toolBar->addSeparator();
    command(u"acPrint"_s, u"打印"_s, QStyle::SP_DriveFDIcon, QKeySequence(u"Ctrl+P"_s), u"btnPrint"_s,
            &TSingleModelFrm::print);
    QAction *exportAction = TreeToolBar::makeAction(this, u"acExport"_s, u"数据导出"_s, icon(QStyle::SP_ArrowDown));
    // The export action has no handler of its own; its button opens popOut at once and the menu
    // entry runs exportExcel.
    QToolButton *excel = TreeToolBar::makeButton(m_toolBar, u"btnExcel"_s, exportAction);
    auto *popOut = new QMenu(excel);
    popOut->setObjectName(u"PopOut"_s);
    QAction *toExcel = popOut->addAction(CommonTexts::exportToExcel());
    toExcel->setObjectName(u"acExcel"_s);
    connect(toExcel, &QAction::triggered, this, [this] { exportExcel(); });
    excel->setMenu(popOut);
    excel->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addSeparator();
    command(u"acReturn"_s, u"返回"_s, QStyle::SP_DialogCloseButton, QKeySequence(Qt::Key_Escape), u"btnExit"_s,
            &TSingleModelFrm::returnClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(controlBar);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(4, 0, 4, 4);
    layout->addLayout(m_body, 1);
}

void TSingleModelFrm::setButtonVisible(const QString &buttonName, bool visible)
{
    // a button on a toolbar shows and hides through its toolbar entry
    for (QAction *entry : m_toolBar->actions())
        if (QWidget *button = m_toolBar->widgetForAction(entry); button && button->objectName() == buttonName)
            entry->setVisible(visible);
}

QAction *TSingleModelFrm::action(const QString &name) const
{
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TSingleModelFrm::setMasterDataset(ClientDataset *dataset)
{
    m_master = dataset;
}

bool TSingleModelFrm::isEditing() const
{
    return m_master
        && (m_master->state() == ClientDataset::State::Insert || m_master->state() == ClientDataset::State::Edit);
}

void TSingleModelFrm::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // Hooking and opening happen only on the first show.
    if (m_shown)
        return;
    m_shown = true;
    if (!m_master) {
        UiService::current().message({u"没有设置数据源！"_s, u"提示"_s, QMessageBox::Information});
        // With no master, open is false, so every command is disabled and acNext's check never
        // reads the null master.
        updateStates();
        return;
    }
    // When prepareShow refuses, the dataset is neither hooked nor opened.
    if (!prepareShow())
        return;
    using Event = ClientDataset::Event;
    // Every hook is held in m_hooks until closeDataset releases it.
    m_hooks.hook(*m_master, Event::AfterPost, [this](ClientDataset &ds) { ZbAfterPost(ds); });
    m_hooks.hook(*m_master, Event::AfterCancel, [this](ClientDataset &ds) { ZbAfterCancel(ds); });
    m_hooks.hook(*m_master, Event::NewRecord, [this](ClientDataset &ds) { ZbNewRecord(ds); });
    m_hooks.hook(*m_master, Event::BeforePost, [this](ClientDataset &ds) { checkBeforePost(ds); });
    m_hooks.hookDataChange(*m_master, [this](ClientDataset &, Field *) { sMxDataChange(); });
    OpenDataSet();
    updateStates();
}

void TSingleModelFrm::OpenDataSet()
{
    if (!m_master)
        return;
    UiScope wait = UiService::current().hourglass();
    try {
        m_master->close();
        m_master->open();
    } catch (...) {
        // The hourglass ends before the error box appears.
        wait.finish();
        DatasetFailure::report();
    }
    // The commands are refreshed even after a failed open, so they match a closed dataset.
    updateStates();
}

void TSingleModelFrm::sMxDataChange()
{
    updateStates();
}

void TSingleModelFrm::updateStates()
{
    const bool editing = isEditing();
    const bool open = m_master && m_master->isActive();
    // Browsing and editing commands are disabled while a row is being edited; 保存 and 取消 are
    // enabled only then.
    for (const QString &name :
         {u"acInsert"_s, u"acDelete"_s, u"acPrint"_s, u"acModify"_s, u"acSearch"_s, u"acAll"_s, u"acExport"_s})
        action(name)->setEnabled(open && !editing);
    action(u"acSave"_s)->setEnabled(editing);
    action(u"asCancelDS"_s)->setEnabled(editing);
    const int row = open ? m_master->currentRow() : -1;
    const int rows = open ? m_master->recordCount() : 0;
    action(u"acPrior"_s)->setEnabled(open && row > 0);
    // On row 9 of 10 fetched rows, 后条 stays enabled only if more rows can be fetched.
    action(u"acNext"_s)->setEnabled(open && (row < rows - 1 || m_master->canFetchMore()));
    // editingChanged fires only when the state differs from the last call, not on every refresh.
    if (editing != m_wasEditing) {
        m_wasEditing = editing;
        editingChanged(editing);
    }
}

void TSingleModelFrm::insertRecord()
{
    if (!m_master || !m_master->isActive())
        return;
    try {
        m_master->append();
        // A new key is fetched only when FTableName is set and the dataset has an ID field.
        if (!FTableName.isEmpty() && m_master->findField(u"ID"_s))
            m_master->setValue(u"ID"_s, CommonRoutines::NextKey(FTableName));
    } catch (...) {
        DatasetFailure::report();
    }
    // The refresh and afterInsert run even when append threw.
    updateStates();
    afterInsert();
}

void TSingleModelFrm::modify()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return;
    try {
        m_master->edit();
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

void TSingleModelFrm::ZbAfterPost(ClientDataset &)
{
    // a post by a move in the grid is sent as 保存 sends it
    if (!m_sending)
        sendChanges(TypedRow::of(*m_master, u"ID"_s));
}

bool TSingleModelFrm::sendChanges(const TypedRow &typed)
{
    // With nothing pending there is nothing to send, which counts as success.
    if (!m_master || m_master->changeCount() == 0)
        return true;
    bool refused = false;
    try {
        // A positive return counts as refused rows, and so does an exception.
        refused = m_master->applyUpdates(0) > 0;
    } catch (...) {
        DatasetFailure::report();
        refused = true;
    }
    if (refused) {
        // the refusal has been shown; the row comes back as typed, still unsaved
        try {
            // The pending change log is dropped, then the snapshot is written back so the clerk's
            // input is not lost.
            m_master->cancelUpdates();
            if (!typed.isEmpty())
                typed.restore(*m_master, u"ID"_s);
        } catch (...) {
            DatasetFailure::report();
        }
        updateStates();
        return false;
    }
    updateStates();
    afterSave();
    return true;
}

bool TSingleModelFrm::save()
{
    if (!m_master || !m_master->isActive())
        return false;
    // m_sending keeps the AfterPost hook from sending this post, since save sends it below.
    m_sending = true;
    try {
        if (isEditing()) {
            Q_EMIT m_master->updatingRecord();
            if (m_master->findField(u"ID"_s) && m_master->value(u"ID"_s).toLongLong() == 0)
                m_master->setValue(u"ID"_s, 1);
            m_master->post();
        }
    } catch (const DatasetAbort &) {
        m_sending = false;
        updateStates();
        return false;
    } catch (...) {
        m_sending = false;
        DatasetFailure::report();
        updateStates();
        return false;
    }
    m_sending = false;
    // The snapshot is taken after posting, so a refusal restores what was posted. An empty dataset
    // passes an empty snapshot, so nothing is restored.
    return sendChanges(m_master->isEmpty() ? TypedRow() : TypedRow::of(*m_master, u"ID"_s));
}

void TSingleModelFrm::cancelEdit()
{
    if (!m_master || !m_master->isActive())
        return;
    try {
        if (isEditing())
            m_master->cancel();
        // cancelUpdates also drops posted but unsent changes, so 取消 discards everything not yet
        // applied.
        m_master->cancelUpdates();
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

void TSingleModelFrm::deleteRecord()
{
    // Deleting is refused while a row is being edited.
    if (!m_master || !m_master->isActive() || m_master->isEmpty() || isEditing())
        return;
    try {
        // An exception from canDelete is treated as a refusal after it is reported.
        if (!canDelete())
            return;
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    if (!UiService::current().confirmDestructive(u"确定要删除吗?"_s, CommonTexts::deleteTitle()))
        return;
    m_sending = true;
    try {
        m_master->deleteRecord();
    } catch (...) {
        DatasetFailure::report();
    }
    m_sending = false;
    // The send runs even if the delete threw; with nothing pending it returns at once. The empty
    // snapshot means a refusal restores no row.
    sendChanges(TypedRow());
}

void TSingleModelFrm::moveRecord(int distance)
{
    if (!m_master || !m_master->isActive())
        return;
    // Moving while editing asks first. No cancels the edit, and a failed save keeps the current
    // row.
    if (isEditing()) {
        const auto answer = UiService::current().question(u"确定要保存吗?"_s, u"资料保存"_s,
                                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            if (!save())
                return;
        } else {
            cancelEdit();
        }
    }
    try {
        m_master->moveBy(distance);
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

bool TSingleModelFrm::mayClose()
{
    // Unsaved means a row is being edited or posted changes are still waiting to be applied.
    const bool unsaved = isEditing() || (m_master && m_master->isActive() && m_master->changeCount() > 0);
    if (!unsaved)
        return true;
    if (!UiService::current().yesNo(u"数据没有保存，确实退出吗？"_s, u"退出"_s))
        return false;
    // After the clerk agrees to leave, the edits are cancelled before the window closes.
    cancelEdit();
    return true;
}

void TSingleModelFrm::returnClose()
{
    if (!mayClose())
        return;
    // m_closing is set before closing so that reject and closeEvent, when reached during the
    // close, do not ask again.
    m_closing = true;
    closeDataset();
    TFrmLumoBase::reject();
}

void TSingleModelFrm::reject()
{
    // Esc and the title bar's close ask like 返回
    if (!m_closing && !mayClose())
        return;
    m_closing = true;
    closeDataset();
    TFrmLumoBase::reject();
}

void TSingleModelFrm::closeEvent(QCloseEvent *event)
{
    if (!m_closing && !mayClose()) {
        event->ignore();
        return;
    }
    m_closing = true;
    closeDataset();
    TFrmLumoBase::closeEvent(event);
}

void TSingleModelFrm::closeDataset()
{
    // Hooks are released before the dataset closes, and m_master is cleared so later refreshes see
    // no dataset.
    m_hooks.release();
    if (m_master) {
        try {
            m_master->close();
        } catch (...) {
            DatasetFailure::report();
        }
    }
    m_master = nullptr;
}
