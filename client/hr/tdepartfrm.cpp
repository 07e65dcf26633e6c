/*
 * Maintains the BM department table through the pBm dataset. TTreeModelFrm shows it as a tree
 * keyed by ID and ParentCode and captioned by MC. The base form calls the overridden hooks in
 * turn: prepareShow sets the query from the session's rights, initNewRecord fills a new row,
 * checkBeforePost rejects missing or duplicate codes, canDelete protects the root and referenced
 * departments, and saveRefused restores the old code. PickDepartment runs the form modally in
 * select mode and returns what GetSearchModalValue captured. The parent department changes only
 * through chooseParent's tree picker.
 */
#include "tdepartfrm.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetabort.h"
#include "datasetfailure.h"
#include "dbcheckbox.h"
#include "dblineedit.h"
#include "styleicons.h"
#include "tdata.h"
#include "tglobal.h"
#include "tsearchmodalfrm.h"
#include "uiservice.h"

#include <QAction>
#include <QFormLayout>
#include <QStyle>
#include <QTreeWidgetItem>

using namespace Qt::StringLiterals;

TDepartFrm::TDepartFrm(QWidget *parent)
    : TTreeModelFrm(parent)
{
    setObjectName(u"DepartFrm"_s);
    setWindowTitle(u"部门资料"_s);
    m_depart = new ClientDataset(&Data().cn(), u"pBm"_s, this);
    m_depart->setObjectName(u"Depart"_s);
    setTableName(u"bm"_s);
    setTreeFields(u"ID"_s, u"ParentCode"_s, u"MC"_s);
    setRootNode(true);
    setMasterDataset(m_depart);
    setKeepsRefusedRow(true);
    // Each column entry gives the field, its caption and its width in pixels.
    setColumns({{u"id"_s, u"部门代码"_s, 52},
                {u"MC"_s, u"部门名称"_s, 131},
                {u"ParentName"_s, u"上级部门"_s, 104},
                {u"ZT"_s, u"非使用中"_s, 52}});

    QWidget *page = detailPage();
    m_id = new DbLineEdit(m_depart, u"ID"_s, page);
    m_id->setObjectName(u"RzDBEdit_ID"_s);
    m_name = new DbLineEdit(m_depart, u"MC"_s, page);
    m_name->setObjectName(u"RzDBEdit_MC"_s);
    m_parent = new DbLineEdit(m_depart, u"ParentName"_s, page);
    m_parent->setObjectName(u"RzDBButtonEdit_Parent"_s);
    // Read-only so that ParentName can only change together with ParentCode, through the trailing
    // pick action.
    m_parent->setReadOnly(true);
    QAction *pick =
        m_parent->addAction(StyleIcons::standard(this, QStyle::SP_FileDialogStart), QLineEdit::TrailingPosition);
    pick->setObjectName(u"btnParent"_s);
    pick->setToolTip(u"选择上级部门"_s);
    m_unused = new DbCheckBox(u"非使用中"_s, m_depart, u"ZT"_s, page);
    m_unused->setObjectName(u"RzDBCheckBox_ZT"_s);
    // 金额 belongs to the row but is not shown
    auto *amount = new DbLineEdit(m_depart, u"JE"_s, page);
    amount->setObjectName(u"RzDBEdit_JE"_s);
    amount->setVisible(false);
    auto *form = new QFormLayout(page);
    form->addRow(u"部门代码"_s, m_id);
    form->addRow(u"部门名称"_s, m_name);
    form->addRow(u"上级部门"_s, m_parent);
    form->addRow(QString(), m_unused);
    connect(pick, &QAction::triggered, this, &TDepartFrm::chooseParent);
}

TDepartFrm::~TDepartFrm() = default;

bool TDepartFrm::PickDepartment(QVariant &id, QString &name, QWidget *parent)
{
    // The window lives on the stack and is destroyed when this function returns, so the choice is
    // copied out first.
    TDepartFrm window(parent);
    window.SelectMode(true);
    // Accepting the dialog without a selected row still counts as no choice.
    if (window.exec() != QDialog::Accepted || !window.isSelected())
        return false;
    id = window.chosenId();
    name = window.chosenName();
    return true;
}

QString TDepartFrm::departmentQuery() const
{
    // the session restricts the departments when data rights are on
    if (TGlobal *session = TGlobal::instance())
        return session->FRights.FDeptSQL;
    return QString();
}

void TDepartFrm::prepareShow()
{
    m_depart->setCommandText(departmentQuery());
    // When the session names a company, that name becomes the root node's caption. Otherwise the
    // root set in the constructor stays.
    if (TGlobal *session = TGlobal::instance(); session && !session->FRights.FCompanyName.isEmpty())
        setRootNode(true, session->FRights.FCompanyName);
}

void TDepartFrm::GetSearchModalValue()
{
    // Read while the dataset is positioned on the chosen row.
    m_chosenId = m_depart->value(u"ID"_s);
    m_chosenName = m_depart->fieldByName(u"MC"_s).asString();
}

void TDepartFrm::initNewRecord(ClientDataset &dataset)
{
    dataset.setValue(u"ZT"_s, false);
    const QTreeWidgetItem *node = selectedNode();
    if (node && !isRootNode(node)) {
        // A new department becomes a child of the selected node. With no selection, or with the
        // root selected, ParentCode is left unset.
        dataset.setValue(u"ParentCode"_s, node->data(0, KeyRole));
        dataset.setValue(u"ParentName"_s, node->text(0));
    }
    // Proposes the next code as max(ID)+1, or 1 when the table is empty. For example, existing IDs
    // 1, 2 and 5 give 6. The duplicate check before posting still applies.
    CommonRoutines::FillFromQuery(u"select iif(isnull(max(ID)), 1, max(ID)+1) from bm"_s, dataset, u"ID"_s, false);
    m_name->setFocus();
}

void TDepartFrm::checkBeforePost(ClientDataset &dataset)
{
    // The required checks run in order and stop at the first that reports true; the post is then
    // aborted.
    if (CheckRequired(dataset, u"ID"_s, m_id) || CheckRequired(dataset, u"MC"_s, m_name))
        throw DatasetAbort();
    const qint64 id = dataset.fieldByName(u"ID"_s).asLargeInt();
    // The key the row had before editing is kept for two uses: takenByAnother excludes the row's
    // own key, and saveRefused restores it.
    m_idBeforeEdit = keyBeforeEdit(dataset, u"ID"_s);
    // The ID is inserted as the integer read by asLargeInt, so it enters the SQL as a number.
    const bool taken = takenByAnother(u"select ID from BM where 1=1 and ID =  %1 "_s.arg(id), m_idBeforeEdit);
    if (taken) {
        UiService::current().warning(u"已有同名类型代码，请重新设置部门代码"_s, u"提示"_s);
        m_id->setFocus();
        throw DatasetAbort();
    }
}

bool TDepartFrm::canDelete()
{
    // With no row there is nothing to protect, so deletion is allowed.
    if (m_depart->isEmpty())
        return true;
    const QVariant id = m_depart->value(u"ID"_s);
    // RootDepartment (ID 1) is refused with a warning.
    if (!id.isNull() && id.toLongLong() == RootDepartment) {
        UiService::current().warning(u"根节点不能删除！"_s, u"提示"_s);
        return false;
    }
    // Any reference to the department's ID, as text, under DEPT blocks the deletion.
    return !CommonRoutines::IsReferenced(u"DEPT"_s, m_depart->fieldByName(u"ID"_s).asString());
}

void TDepartFrm::saveRefused()
{
    // the row is back in edit as typed, with the code it had before
    if (m_depart->state() == ClientDataset::State::Edit || m_depart->state() == ClientDataset::State::Insert)
        m_depart->setValue(u"ID"_s, m_idBeforeEdit);
    m_id->setFocus();
}

void TDepartFrm::decorateNode(QTreeWidgetItem *item, int level)
{
    Q_UNUSED(level)
    item->setIcon(0, StyleIcons::standard(this, QStyle::SP_DirIcon));
}

void TDepartFrm::chooseParent()
{
    if (!m_depart->isActive())
        return;
    // A separate dataset feeds the picker, so loading it does not move m_depart's current row.
    ClientDataset departments(&Data().cn(), u"pBm"_s);
    departments.setCommandText(departmentQuery());
    QVariant key;
    QString caption;
    // The department being edited is passed to the picker; it is null when there is no row.
    const QVariant own = m_depart->isEmpty() ? QVariant() : m_depart->value(u"ID"_s);
    try {
        if (!TSearchModalFrm::PickTreeNode(u"Depart"_s, own, departments, key, caption, this))
            return;
        // A browsed row is put into edit so the two fields can be set. With no row there is
        // nothing to edit, so nothing changes.
        if (m_depart->state() == ClientDataset::State::Browse) {
            if (m_depart->isEmpty())
                return;
            m_depart->edit();
        }
        m_depart->setValue(u"ParentCode"_s, key);
        m_depart->setValue(u"ParentName"_s, caption);
    } catch (...) {
        DatasetFailure::report();
    }
}
