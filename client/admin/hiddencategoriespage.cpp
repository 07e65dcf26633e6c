/*
 * Edits the goods categories that a user group must not see. load() reads the group's rows into
 * the table, and the clerk adds categories through the item-type picker or removes the current
 * row. statements() turns the table into SQL that replaces the group's stored set. Nothing is
 * written to the server here; the caller runs the statements.
 */
#include "hiddencategoriespage.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "sqltext.h"
#include "tdata.h"
#include "tsearchmodalfrm.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

HiddenCategoriesPage::HiddenCategoriesPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TabSheet_HPLB"_s);
    DBGridHPLB = new QTableWidget(0, 2, this);
    DBGridHPLB->setObjectName(u"DBGridHPLB"_s);
    DBGridHPLB->setHorizontalHeaderLabels({u"类别编码"_s, u"货品类别"_s});
    DBGridHPLB->horizontalHeader()->setStretchLastSection(true);
    DBGridHPLB->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridHPLB->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridHPLB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridHPLB->setContextMenuPolicy(Qt::ActionsContextMenu);
    aAddType = new QAction(u"增加(&A)"_s, DBGridHPLB);
    aAddType->setObjectName(u"aAddType"_s);
    aAddType->setShortcut(QKeySequence(Qt::Key_Insert));
    aAddType->setShortcutContext(Qt::WidgetShortcut);
    aDelType = new QAction(u"删除(&D)"_s, DBGridHPLB);
    aDelType->setObjectName(u"aDelType"_s);
    DBGridHPLB->addAction(aAddType);
    DBGridHPLB->addAction(aDelType);
    connect(aAddType, &QAction::triggered, this, &HiddenCategoriesPage::addCategory);
    connect(aDelType, &QAction::triggered, this, &HiddenCategoriesPage::deleteCategory);

    auto *note = new QLabel(u"注意：设置货品类别后，用户组将看不到这些类别的货品"_s, this);
    note->setObjectName(u"lblNote"_s);
    note->setStyleSheet(u"color: #b00000"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(DBGridHPLB, 1);
    layout->addWidget(note);
}

void HiddenCategoriesPage::load(const QString &groupId)
{
    m_group = groupId;
    DBGridHPLB->setRowCount(0);
    ClientDataset &ds = CommonRoutines::PoolDataset();
    ds.close();
    // The join supplies the category name. A category missing from Pub_ItemType keeps its row with
    // an empty name.
    ds.setCommandText(
        u" select H.UserGroupNo,H.ItemType,L.TypeName as aHPLBMC  from Sys_GroupUnRight_HPLB H Left outer "
        "join Pub_ItemType L on H.ItemType=L.ItemType where H.UserGroupNo="_s
        + groupId + u" order by H.UserGroupNo"_s);
    ds.open();
    // All rows are fetched before recordCount is read, so the loop covers the whole result. Column
    // 1 is ItemType and column 2 is its name.
    ds.fetchAll();
    for (int row = 0; row < ds.recordCount(); ++row)
        addRow(ds.valueAt(row, 1).toString(), ds.valueAt(row, 2).toString());
    ds.close();
}

void HiddenCategoriesPage::addRow(const QString &itemType, const QString &name)
{
    const int row = DBGridHPLB->rowCount();
    DBGridHPLB->insertRow(row);
    DBGridHPLB->setItem(row, 0, new QTableWidgetItem(itemType));
    DBGridHPLB->setItem(row, 1, new QTableWidgetItem(name));
    // Each added row becomes the current one, so the delete action removes the row added last
    // unless the clerk picks another.
    DBGridHPLB->setCurrentCell(row, 0);
}

QStringList HiddenCategoriesPage::categories() const
{
    QStringList shown;
    // Column 0 always holds an item, because every row comes from addRow.
    for (int row = 0; row < DBGridHPLB->rowCount(); ++row)
        shown << DBGridHPLB->item(row, 0)->text();
    return shown;
}

QStringList HiddenCategoriesPage::statements() const
{
    // The delete runs first, so the inserts replace the stored set. An empty table yields only the
    // delete, which clears the group.
    QStringList sql{u"delete from Sys_GroupUnRight_HPLB where UserGroupNo="_s + m_group};
    for (const QString &itemType : categories())
        sql << u" insert into Sys_GroupUnRight_HPLB(UserGroupNo,ItemType)  values("_s + m_group + u","_s
                   + SqlText::quoted(itemType) + u")"_s;
    return sql;
}

void HiddenCategoriesPage::addCategory()
{
    // a dataset of its own: the picker closes what it reads through
    ClientDataset types(&Data().cn(), u"pItemType"_s);
    QVariant key;
    QString caption;
    try {
        if (!TSearchModalFrm::PickTreeNode(u"itemtype"_s, QVariant(), types, key, caption, window()))
            return;
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    const QString itemType = key.toString();
    // A cancelled pick, an empty key, or a category already listed adds nothing.
    if (itemType.isEmpty() || categories().contains(itemType))
        return;
    addRow(itemType, caption);
}

void HiddenCategoriesPage::deleteCategory()
{
    const int row = DBGridHPLB->currentRow();
    // currentRow is -1 when no row is current, and then nothing is removed.
    if (row >= 0)
        DBGridHPLB->removeRow(row);
}
