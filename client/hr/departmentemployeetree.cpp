/*
 * Builds the department and employee tree and fills it lazily. build() adds the root and the top
 * departments, and each department starts with one placeholder child. The itemExpanded connection
 * runs open(), which swaps that placeholder for the department's sub-departments and employees.
 * Each node keeps its key and its kind in item data roles, and filterOfCurrent() reads them back
 * to turn the current node into an SQL condition. All queries run through rowsOf() on the shared
 * Tmp dataset. When the user's rights are restricted, they narrow both the top departments and
 * each level of children.
 */
#include "departmentemployeetree.h"

#include "commonroutines.h"
#include "datasetfailure.h"
#include "sqltext.h"
#include "styleicons.h"
#include "tdata.h"
#include "tglobal.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// Both roles are set on column 0. An item that never got KindRole, such as the placeholder, reads
// back as 0, which is NodeKind::None.
constexpr int KeyRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// Draws a 16x16 person on a transparent background: a 6x6 circle for the head, with a rounded 10x7
// body below it.
QIcon personIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(5, 1, 6, 6));
    painter.drawRoundedRect(QRectF(3, 8, 10, 7), 3, 3);
    return QIcon(pixmap);
}

// Returns null when there is no TGlobal instance. Callers either test for null or call it only
// after restrictedUser() returned true.
TSystemFunctionRight *rights()
{
    TGlobal *session = TGlobal::instance();
    return session ? &session->FRights : nullptr;
}

// The rows of a query through the data module's Tmp, every row fetched.
QList<QVariantList> rowsOf(const QString &sql, int columns)
{
    QList<QVariantList> rows;
    ClientDataset &ds = Data().tmp();
    // Tmp is shared, so it is closed before the new command text and again after the rows are
    // copied. Each row keeps only its first `columns` values.
    ds.close();
    ds.setCommandText(sql);
    ds.open();
    ds.fetchAll();
    for (int row = 0; row < ds.recordCount(); ++row) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values << ds.valueAt(row, column);
        rows << values;
    }
    ds.close();
    return rows;
}

} // namespace

const QString DepartmentEmployeeTree::Placeholder = u"<空>"_s;

DepartmentEmployeeTree::DepartmentEmployeeTree(QTreeWidget *tree)
    : m_tree(tree)
{
    // Every expansion goes through open(), which acts on departments only. The lambda captures
    // this, so this object must stay alive while the tree can emit the signal.
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, m_tree, [this](QTreeWidgetItem *item) { open(item); });
}

bool DepartmentEmployeeTree::restrictedUser()
{
    const TSystemFunctionRight *r = rights();
    // A user with no rights at all counts as unrestricted.
    return r && r->FDeptIDList != TSystemFunctionRight::InitialDeptIDList;
}

QString DepartmentEmployeeTree::rootFilter()
{
    const TSystemFunctionRight *r = rights();
    // With no rights, the initial list is used. For example, a list "3,5" gives " and C.ID In(3,5
    // )".
    return u" and C.ID In("_s + (r ? r->FDeptIDList : TSystemFunctionRight::InitialDeptIDList) + u" )"_s;
}

void DepartmentEmployeeTree::build()
{
    m_tree->clear();
    auto *root = new QTreeWidgetItem(QStringList{rights() ? rights()->FCompanyName : QString()});
    root->setData(0, KindRole, int(NodeKind::Root));
    root->setIcon(0, StyleIcons::standard(m_tree, QStyle::SP_DirHomeIcon));
    m_tree->addTopLevelItem(root);
    // An unrestricted user gets the departments whose ParentCode is null or 0. A restricted user
    // gets his own departments whose parent is null or outside his list, so a sub-department
    // becomes a top when its parent is hidden.
    QString tops = u" select id,mc,ParentCode from bm where iif(isnull(ParentCode), 0, ParentCode)=0"_s;
    if (restrictedUser()) {
        const QString mine = rights()->FDeptIDList;
        tops = u" select id,mc,ParentCode from bm where id in ("_s + mine
            + u") and (ParentCode is null or ParentCode"
              " not in ("_s
            + mine + u"))"_s;
    }
    addDepartments(root, tops + u" order by mc"_s);
    // Expanding the root also fires itemExpanded, and open() ignores it because the node kind is
    // Root.
    root->setExpanded(true);
}

void DepartmentEmployeeTree::addDepartments(QTreeWidgetItem *parent, const QString &sql)
{
    try {
        // rowsOf() runs before the loop, so a failed query adds no nodes and is reported here
        // instead of propagating.
        for (const QVariantList &row : rowsOf(sql, 2)) {
            auto *node = new QTreeWidgetItem(QStringList{row.at(1).toString()});
            node->setData(0, KeyRole, row.at(0).toString());
            node->setData(0, KindRole, int(NodeKind::Department));
            node->setIcon(0, StyleIcons::standard(m_tree, QStyle::SP_DirClosedIcon));
            // The placeholder gives the node an expand arrow. open() recognises it because it has
            // no kind.
            node->addChild(new QTreeWidgetItem(QStringList{Placeholder}));
            parent->addChild(node);
        }
    } catch (...) {
        DatasetFailure::report();
    }
}

void DepartmentEmployeeTree::addEmployees(QTreeWidgetItem *parent, const QString &departmentId)
{
    // Both icons are drawn once, on the first call, and shared from then on.
    static const QIcon man = personIcon(QColor(40, 90, 190));
    static const QIcon woman = personIcon(QColor(205, 70, 120));
    try {
        for (const QVariantList &row :
             rowsOf(u" select id,xm as mc,XB from yg where bmid="_s + departmentId + u" order by xm"_s, 3)) {
            auto *node = new QTreeWidgetItem(QStringList{row.at(1).toString()});
            node->setData(0, KeyRole, row.at(0).toString());
            node->setData(0, KindRole, int(NodeKind::Employee));
            // Any value other than "男", including an empty one, gets the second icon.
            node->setIcon(0, row.at(2).toString() == u"男"_s ? man : woman);
            parent->addChild(node);
        }
    } catch (...) {
        DatasetFailure::report();
    }
}

void DepartmentEmployeeTree::open(QTreeWidgetItem *item)
{
    if (kindOf(item) != NodeKind::Department)
        return;
    // The open-folder icon is set on every expansion. Children are loaded only when the single
    // child is the kindless placeholder. A department with no children, or with real ones, is
    // never reloaded.
    item->setIcon(0, StyleIcons::standard(m_tree, QStyle::SP_DirOpenIcon));
    if (item->childCount() != 1 || kindOf(item->child(0)) != NodeKind::None)
        return;
    // Removing the placeholder before loading means a later expansion sees the real children, or
    // none, and returns early.
    delete item->takeChild(0);
    // the key came from the table as a number; written back as one
    const QString key = SqlText::literal(item->data(0, KeyRole).toLongLong());
    // For a restricted user, only the children that appear in his own list are shown.
    QString children = u" select id,mc,ParentCode from bm where ParentCode="_s + key;
    if (restrictedUser())
        children += u" and id in ("_s + rights()->FDeptIDList + u")"_s;
    addDepartments(item, children + u" order by mc"_s);
    // Employees are added after the sub-departments, so they appear below them.
    addEmployees(item, key);
}

DepartmentEmployeeTree::NodeKind DepartmentEmployeeTree::kindOf(const QTreeWidgetItem *item) const
{
    // A null item, or an item without KindRole, gives None.
    return item ? NodeKind(item->data(0, KindRole).toInt()) : NodeKind::None;
}

QString DepartmentEmployeeTree::filterOfCurrent() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    const QString key = item ? item->data(0, KeyRole).toString() : QString();
    // Root gives rootFilter(). Employee gives, for example, " and Y.id=7". No current node gives
    // an empty string.
    switch (kindOf(item)) {
    case NodeKind::Root:
        return rootFilter();
    case NodeKind::Department: {
        QString ids =
            rights() ? rights()->DepartmentSubtree(key, u"id"_s, TSystemFunctionRight::DepartmentRowsSQL) : QString();
        // If DepartmentSubtree returns nothing, or there are no rights, only the department's own
        // key is used. For example, key 12 gives " and C.ID In(12 )".
        if (ids.isEmpty())
            ids = SqlText::literal(key.toLongLong());
        return u" and C.ID In("_s + ids + u" )"_s;
    }
    case NodeKind::Employee:
        return u" and Y.id="_s + SqlText::literal(key.toLongLong());
    case NodeKind::None:
        break;
    }
    return QString();
}
