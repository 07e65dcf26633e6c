/*
 * Tree editor for the Pub_Project entries, built from ItemType, ParentCode and TypeName; nodes at
 * ListTypeLevel are the categories. Entries can be inserted only under a selected category, and
 * categories cannot be deleted. A new entry takes its parent from the selected node and its key
 * from max(ItemType)+1. checkBeforePost requires a name no other entry has, and records the key
 * before editing, which saveRefused puts back when the dataset is in edit.
 */
#include "tpub_projectfrm.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetabort.h"
#include "dblineedit.h"
#include "sqltext.h"
#include "styleicons.h"
#include "tdata.h"
#include "uiservice.h"

#include <QFormLayout>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItem>

using namespace Qt::StringLiterals;

TPub_ProjectFrm::TPub_ProjectFrm(const QString &mode, QWidget *parent)
    : TTreeModelFrm(parent)
    , m_mode(mode)
{
    setObjectName(u"Pub_ProjectFrm"_s);
    setWindowTitle(u"基本资料"_s);
    m_items = new ClientDataset(&Data().cn(), u"pPub_Project"_s, this);
    m_items->setObjectName(u"ItemType"_s);
    setTableName(u"Pub_Project"_s);
    setTreeFields(u"ItemType"_s, u"ParentCode"_s, u"TypeName"_s);
    setMasterDataset(m_items);
    setKeepsRefusedRow(true);
    setColumns({{u"ItemType"_s, u"代码"_s, 0}, {u"TypeName"_s, u"名称"_s, 182}, {u"ParentName"_s, u"上级"_s, 161}});

    QWidget *page = detailPage();
    m_name = new DbLineEdit(m_items, u"TypeName"_s, page);
    m_name->setObjectName(u"RzDBEdit_TypeName"_s);
    auto *parentName = new DbLineEdit(m_items, u"ParentName"_s, page);
    parentName->setObjectName(u"RzDBEdit_ParentName"_s);
    parentName->setReadOnly(true);
    auto *form = new QFormLayout(page);
    form->addRow(u"名    称"_s, m_name);
    form->addRow(u"上    级"_s, parentName);
}

TPub_ProjectFrm::~TPub_ProjectFrm() = default;

// An empty tree is left as is. Otherwise the first top-level node is selected and located; with a
// non-empty mode the level-1 nodes are then collapsed.
void TPub_ProjectFrm::afterShow()
{
    QTreeWidget *t = tree();
    if (t->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *root = t->topLevelItem(0);
    t->setCurrentItem(root);
    LocateNode();
    t->setFocus();
    if (m_mode.isEmpty())
        return;
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        if (nodeLevel(*it) == 1)
            (*it)->setExpanded(false);
    }
}

bool TPub_ProjectFrm::canInsert()
{
    if (nodeLevel(selectedNode()) != ListTypeLevel) {
        UiService::current().information(u"请先在左边选择基本信息类别！"_s, u"提示"_s);
        return false;
    }
    return true;
}

// The key query gives 1 on an empty table and otherwise the largest key plus one: a largest
// ItemType of 17 gives 18.
void TPub_ProjectFrm::initNewRecord(ClientDataset &dataset)
{
    const QTreeWidgetItem *type = selectedNode();
    dataset.setValue(u"ZT"_s, false);
    dataset.setValue(u"ParentCode"_s, type->data(0, KeyRole));
    dataset.setValue(u"ParentName"_s, type->text(0));
    CommonRoutines::FillFromQuery(u"select iif(isnull(max(ItemType)), 1, max(ItemType)+1) from Pub_Project"_s, dataset,
                                  u"ItemType"_s, false);
    m_name->setFocus();
}

// The name check runs first; the key before editing is kept so takenByAnother does not count the
// entry being edited, and so saveRefused can restore it.
void TPub_ProjectFrm::checkBeforePost(ClientDataset &dataset)
{
    if (CheckRequired(dataset, u"TypeName"_s, m_name))
        throw DatasetAbort();
    const QString name = dataset.fieldByName(u"TypeName"_s).asString();
    m_keyBeforeEdit = keyBeforeEdit(dataset, u"ItemType"_s);
    const bool taken = takenByAnother(
        u"select ItemType, TypeName from pub_Project where 1=1 and TypeName =  %1 "_s.arg(SqlText::quoted(name)),
        m_keyBeforeEdit);
    if (taken) {
        UiService::current().warning(u"已有同名，请重新设置名称"_s, u"提示"_s);
        m_name->setFocus();
        throw DatasetAbort();
    }
}

void TPub_ProjectFrm::saveRefused()
{
    // a new entry keeps the key it was proposed, so that saving again needs no new one
    if (m_items->state() == ClientDataset::State::Edit)
        m_items->setValue(u"ItemType"_s, m_keyBeforeEdit);
    m_name->setFocus();
}

bool TPub_ProjectFrm::canDelete()
{
    if (nodeLevel(selectedNode()) == ListTypeLevel) {
        UiService::current().warning(u"不能删除基本信息类别！"_s, u"提示"_s);
        return false;
    }
    return true;
}

// Categories get the info icon, levels above them a folder, and entries below them a file.
void TPub_ProjectFrm::decorateNode(QTreeWidgetItem *item, int level)
{
    const QStyle::StandardPixmap icon = level == ListTypeLevel ? QStyle::SP_FileDialogInfoView
        : level < ListTypeLevel                                ? QStyle::SP_DirIcon
                                                               : QStyle::SP_FileIcon;
    item->setIcon(0, StyleIcons::standard(this, icon));
}
