/*
 * Manages user groups and their rights. The group grid shows the shared AppUserGroup dataset, and
 * a change of current group reloads the function tree and the hidden-category page. Add and edit
 * run TfrmUserGroupEdit on the same dataset and then reopen it. Delete sends the group row
 * together with its function and category rows in one applyTogether. 应用 saves only the visible
 * tab: category statements come from HiddenCategoriesPage, and function rights become one delete
 * plus an insert per grant, each sent through ExecBatch.
 */
#include "tfrmpopedom.h"

#include "batchprotocol.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "functionrightstree.h"
#include "hiddencategoriespage.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmusergroupedit.h"
#include "tglobal.h"
#include "uiservice.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Every read, insert and delete of Sys_GroupFuncRight here is filtered or stamped with this code.
const QString CompanyCode = u"LUMO"_s;
// The object name of this form's own menu command; confirmOwnLockOut looks for it among the
// grants.
const QString PopedomCommand = u"mnuPopedom"_s;

// Reads every row of a query through a pooled dataset.
template<typename Row>
QList<Row> readRows(const QString &sql, const std::function<Row(const ClientDataset &, int)> &make)
{
    // The pooled dataset is shared, so it is closed before taking the new command and again after
    // reading. fetchAll runs before recordCount so the loop sees every row.
    ClientDataset &ds = CommonRoutines::PoolDataset();
    ds.close();
    ds.setCommandText(sql);
    ds.open();
    ds.fetchAll();
    QList<Row> rows;
    for (int row = 0; row < ds.recordCount(); ++row)
        rows << make(ds, row);
    ds.close();
    return rows;
}

QString text(const ClientDataset &ds, int row, int column)
{
    const QVariant value = ds.valueAt(row, column);
    // Null becomes an empty QString, so a null column and an empty one read the same.
    return value.isNull() ? QString() : value.toString();
}

// Given to FunctionRightsTree to read the items of an object type from Sys_FuncItem.
QList<FunctionRightsTree::Item> itemsOfType(const QString &objectType)
{
    return readRows<FunctionRightsTree::Item>(
        u"select FuncItemNo,FuncItemName,PrevItemNo,FuncItemDesc from Sys_FuncItem where ObjectType="_s
            + SqlText::quoted(objectType),
        [](const ClientDataset &ds, int row) {
            return FunctionRightsTree::Item{text(ds, row, 0), text(ds, row, 1), text(ds, row, 2), text(ds, row, 3)};
        });
}

} // namespace

TfrmPopedom::TfrmPopedom(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"frmPopedom"_s);
    setWindowTitle(u"权限分配"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // A shared dataset from the data module, not owned by this form; it is opened on first show.
    m_groups = Data().dataset(u"AppUserGroup"_s);
    setupUi();
    // The tree works on both tree widgets, so it can only be made after setupUi.
    m_tree = new FunctionRightsTree(*tvFunc, *tvItem, itemsOfType, this);
}

TfrmPopedom::~TfrmPopedom() = default;

void TfrmPopedom::setupUi()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(u"ToolBar1"_s);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto command = [this, toolBar](const QString &name, const QString &caption, const QKeySequence &key,
                                         void (TfrmPopedom::*run)()) {
        auto *action = new QAction(caption, this);
        action->setObjectName(name);
        action->setShortcut(key);
        // Keeps Insert and Ctrl+Delete active only while focus is inside this form.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        toolBar->addAction(action);
        if (QWidget *button = toolBar->widgetForAction(action))
            button->setObjectName(u"btn"_s + name.mid(1));
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    aAddGroup = command(u"aAddGroup"_s, u"增加用户组"_s, QKeySequence(Qt::Key_Insert), &TfrmPopedom::addGroup);
    aEditGroup = command(u"aEditGroup"_s, u"修改用户组"_s, {}, &TfrmPopedom::editGroup);
    aDelGroup =
        command(u"aDelGroup"_s, u"删除用户组"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete), &TfrmPopedom::deleteGroup);
    toolBar->addSeparator();
    aExit = new QAction(u"返回"_s, this);
    aExit->setObjectName(u"aExit"_s);
    aExit->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(aExit);
    toolBar->addAction(aExit);
    if (QWidget *button = toolBar->widgetForAction(aExit))
        button->setObjectName(u"btnExit"_s);
    connect(aExit, &QAction::triggered, this, &QDialog::reject);

    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(m_groups);
    DBGrid1->datasetModel()->setColumnFields({u"gName"_s, u"mc"_s});
    connect(DBGrid1, &DatasetGrid::rowDoubleClicked, this, [this](int) { editGroup(); });
    connect(DBGrid1->datasetModel(), &DatasetTableModel::currentRowChanged, this, [this](int) {
        // Only a different group ID reloads, so row changes that keep the same group leave the
        // pages as they are.
        if (groupId() != m_loadedGroup)
            loadRights();
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    auto *functionsPage = new QWidget;
    functionsPage->setObjectName(u"TabSheet_Func"_s);
    auto *split = new QSplitter(Qt::Vertical, functionsPage);
    tvFunc = new QTreeWidget(split);
    tvFunc->setObjectName(u"tvFunc"_s);
    tvFunc->setHeaderHidden(true);
    tvItem = new QTreeWidget(split);
    tvItem->setObjectName(u"tvItem"_s);
    tvItem->setHeaderHidden(true);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *functionsLayout = new QVBoxLayout(functionsPage);
    functionsLayout->setContentsMargins(2, 2, 2, 2);
    functionsLayout->addWidget(split);
    PageControl1->addTab(functionsPage, u"功能权限"_s);
    m_categories = new HiddenCategoriesPage;
    PageControl1->addTab(m_categories, u"货品类别权限"_s);

    btnApply = new QPushButton(u"应用[&A]"_s, this);
    btnApply->setObjectName(u"btnApply"_s);
    btnApply->setAutoDefault(false);
    connect(btnApply, &QPushButton::clicked, this, &TfrmPopedom::apply);
    btnClose = new QPushButton(u"关闭"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setAutoDefault(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *sides = new QSplitter(Qt::Horizontal, this);
    sides->addWidget(DBGrid1);
    sides->addWidget(PageControl1);
    sides->setStretchFactor(0, 2);
    sides->setStretchFactor(1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->addWidget(toolBar);
    layout->addWidget(sides, 1);
    layout->addLayout(buttons);
    resize(820, 540);
}

void TfrmPopedom::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // Runs on the first show only; showing the form again keeps its group and pages.
    if (m_shown)
        return;
    m_shown = true;
    applyModulePlacement();
    openGroups();
}

QString TfrmPopedom::groupId() const
{
    // "0" is put into the queries as it stands. An ID of 12 gives "12".
    if (!m_groups || !m_groups->isActive() || m_groups->isEmpty())
        return u"0"_s;
    const QVariant id = m_groups->value(u"ID"_s);
    return id.isNull() ? u"0"_s : QString::number(id.toLongLong());
}

void TfrmPopedom::openGroups()
{
    try {
        // The ID is taken before close so the same group can be made current again after
        // reopening; "0" skips the locate.
        const QString keep = groupId();
        m_groups->close();
        m_groups->open();
        // The labels are set on every open, and refreshColumns then makes the grid show them.
        m_groups->fieldByName(u"gName"_s).setDisplayLabel(u"用户组"_s);
        m_groups->fieldByName(u"mc"_s).setDisplayLabel(u"所属部门"_s);
        DBGrid1->datasetModel()->refreshColumns();
        if (keep != u"0"_s)
            m_groups->locate(u"ID"_s, {keep.toLongLong()});
    } catch (...) {
        DatasetFailure::report();
    }
    // Runs even when opening failed, so the commands and pages follow whatever the dataset then
    // holds.
    enableCommands();
    loadRights();
}

void TfrmPopedom::loadRights()
{
    // Set before the query, so a failed load still counts as loaded and a row change to the same
    // group does not retry it.
    m_loadedGroup = groupId();
    try {
        const QString sql =
            u"select F.FuncNodeNo,F.FuncNodeName,F.PrevNodeNo,F.ObjectType,F.ObjectName,U.UserGroupNo,U.FuncItems "
            "from Sys_FuncTree_hr F left outer join (select * from Sys_GroupFuncRight where CompanyCode=%1 and "
            "UserGroupNo=%2) U on F.FuncNodeNo=U.FuncNodeNo order by F.FuncNodeNo"_s.arg(SqlText::quoted(CompanyCode),
                                                                                         m_loadedGroup);
        // Copied into the lambda. The last field is true only where the left outer join matched a
        // row of this group; unmatched functions read UserGroupNo as empty.
        const QString group = m_loadedGroup;
        m_tree->load(readRows<FunctionRightsTree::Function>(sql, [group](const ClientDataset &ds, int row) {
            return FunctionRightsTree::Function{text(ds, row, 0),         text(ds, row, 1), text(ds, row, 2),
                                                text(ds, row, 3),         text(ds, row, 4), text(ds, row, 6),
                                                text(ds, row, 5) == group};
        }));
        // Sits in the same try after the tree, so a failed function query skips the category page.
        m_categories->load(m_loadedGroup);
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmPopedom::enableCommands()
{
    const bool any = m_groups && m_groups->isActive() && !m_groups->isEmpty();
    aEditGroup->setEnabled(any);
    aDelGroup->setEnabled(any);
}

void TfrmPopedom::openGroupDialog(const QString &mode)
{
    auto *dialog = new TfrmUserGroupEdit(m_groups, this);
    dialog->FMode = mode;
    // Kept alive past exec so FSaved and FSavedID can still be read, then deleted here.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // A rejected dialog with FSaved set still counts as saved, so the list is read again.
    const bool saved = dialog->exec() == QDialog::Accepted || dialog->FSaved;
    const QVariant id = dialog->FSavedID;
    delete dialog;
    if (saved) {
        // read again for the department's name
        openGroups();
        // openGroups has loaded the rights of the previously current group. Finding the saved ID
        // makes that group current and loads its rights.
        if (id.isValid() && m_groups->locate(u"ID"_s, {id}))
            loadRights();
    }
    enableCommands();
}

void TfrmPopedom::addGroup()
{
    openGroupDialog(u"A"_s);
}

void TfrmPopedom::editGroup()
{
    // Checked here too, because a double click in the grid reaches this without going through the
    // action.
    if (aEditGroup->isEnabled())
        openGroupDialog(u"M"_s);
}

void TfrmPopedom::deleteGroup()
{
    if (!aDelGroup->isEnabled())
        return;
    const QString id = groupId();
    // by number: the names in AppUser.gName may be old or several
    if (CommonRoutines::IsReferenced(u"YHZID"_s, id))
        return;
    if (UiService::current().question(u"确定要删除此用户组别吗?"_s, u"资料删除"_s, QMessageBox::Yes | QMessageBox::No,
                                      QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        m_groups->deleteRecord();
        // The rights rows are removed in the same call as the group row. If it is refused,
        // cancelUpdates puts the deleted row back.
        const QVector<BatchStep> along{
            BatchStep::execute(u"delete from Sys_GroupFuncRight where CompanyCode=%1 and UserGroupNo=%2"_s.arg(
                SqlText::quoted(CompanyCode), id)),
            BatchStep::execute(u"delete from Sys_GroupUnRight_HPLB where UserGroupNo="_s + id)};
        if (!Data().applyTogether({m_groups}, along))
            m_groups->cancelUpdates();
    } catch (...) {
        m_groups->cancelUpdates();
        DatasetFailure::report();
    }
    enableCommands();
    // Follows the new current row, or the same group when the deletion was undone.
    loadRights();
}

bool TfrmPopedom::confirmOwnLockOut(const QStringList &grantedObjects)
{
    TGlobal *session = TGlobal::instance();
    // No session, an administrator, or grants that still include the command means no question is
    // asked.
    if (!session || session->isAdministrator() || grantedObjects.contains(PopedomCommand))
        return true;
    const QString groups = TSystemFunctionRight::groupListForSql(session->FRights.FGroupList);
    const QString id = groupId();
    // The first and last characters of the group list are cut and the rest is split at commas.
    // "(3,7)" gives 3 and 7, so editing group 5 asks nothing.
    if (!groups.mid(1, groups.size() - 2).split(u',').contains(id))
        return true;
    // Only a group that held the command before is asked about, since otherwise nothing is taken
    // away.
    const bool heldBefore = CommonRoutines::RecordExists(
        u"select top 1 1 from Sys_GroupFuncRight where CompanyCode=%1 and UserGroupNo=%2 and ObjectName=%3"_s.arg(
            SqlText::quoted(CompanyCode), id, SqlText::quoted(PopedomCommand)));
    if (!heldBefore)
        return true;
    return UiService::current().question(u"应用后您将不能再使用【权限设置】，确定吗？"_s, windowTitle(),
                                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void TfrmPopedom::apply()
{
    // Only the page shown is saved; changes on the other page wait until that page is shown and 应用
    // is pressed.
    if (PageControl1->currentWidget() == m_categories)
        applyCategories();
    else
        applyFunctions();
}

void TfrmPopedom::applyCategories()
{
    if (const std::optional<StepFailure> failure = CommonRoutines::ExecBatch(m_categories->statements())) {
        UiService::current().error(failure->message, windowTitle());
        return;
    }
    UiService::current().information(u"保存成功！"_s, windowTitle());
}

void TfrmPopedom::applyFunctions()
{
    const QString id = groupId();
    const QList<FunctionRightsTree::Grant> grants = m_tree->grants();
    QStringList objects;
    for (const FunctionRightsTree::Grant &grant : grants)
        objects << grant.objectName;
    try {
        if (!confirmOwnLockOut(objects))
            return;
        // One date is shared by every row of this apply and written as the sixth value.
        const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        // The delete comes first, then one insert per grant, all in one ExecBatch. For example,
        // three grants give four statements.
        QStringList statements{u"delete from Sys_GroupFuncRight where CompanyCode=%1 and UserGroupNo=%2"_s.arg(
            SqlText::quoted(CompanyCode), id)};
        for (const FunctionRightsTree::Grant &grant : grants)
            statements << u"insert into Sys_GroupFuncRight values(%1,%2,%3,%4,%5,%6)"_s.arg(
                SqlText::quoted(CompanyCode), id, SqlText::quoted(grant.nodeNo), SqlText::quoted(grant.objectName),
                SqlText::quoted(grant.items), SqlText::quoted(today));
        if (const std::optional<StepFailure> failure = CommonRoutines::ExecBatch(statements)) {
            UiService::current().error(failure->message, windowTitle());
            return;
        }
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    UiService::current().information(u"保存成功！"_s, windowTitle());
}
