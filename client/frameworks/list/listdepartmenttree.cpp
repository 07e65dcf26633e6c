/*
 * Builds a department tree from rows of ID, ParentCode and MC and turns a click on a node into a
 * choice of the whole tree or one department. load reads the rows through the provider and SQL
 * that showCompanyTree may replace, fill turns them into tree items, and clicked and currentKey
 * then work on those items. Each item keeps its department ID under KeyRole. filterSql stands
 * apart: it turns a node's ID into the condition the list adds to its query.
 */
#include "listdepartmenttree.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "sqltext.h"
#include "styleicons.h"
#include "tglobal.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// The item data role holding a node's trimmed ID; the company root leaves it empty.
constexpr int KeyRole = Qt::UserRole;
const QString AllDepartmentsSql = u"select ID, ParentCode, MC from BM order by ID"_s;
}

// The provider and SQL start at the defaults; showCompanyTree may replace them and the root
// caption before load.
ListDepartmentTree::ListDepartmentTree(QWidget *window, std::function<void(bool)> choose)
    : m_window(window)
    , m_panel(new QWidget(window))
    , m_choose(std::move(choose))
    , m_provider(u"pTmp"_s)
    , m_sql(AllDepartmentsSql)
{
    m_panel->setObjectName(u"PanelLeft"_s);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree = new QTreeWidget(m_panel);
    m_tree->setObjectName(u"stDBTree1"_s);
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    m_panel->setVisible(false);
    // The window is the context object, so these connections end when the window is destroyed.
    QObject::connect(m_tree, &QTreeWidget::itemClicked, window, [this](QTreeWidgetItem *item) { clicked(item); });
    // Changes a node's icon on expand or collapse only when it has children; leaves keep the file
    // icon that fill gives them.
    const auto nodeIcon = [window](QTreeWidgetItem *item, bool expanded) {
        const QStyle::StandardPixmap folder = expanded ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon;
        if (item->childCount() > 0)
            item->setIcon(0, StyleIcons::standard(window, folder));
    };
    QObject::connect(m_tree, &QTreeWidget::itemExpanded, window, [nodeIcon](QTreeWidgetItem *i) { nodeIcon(i, true); });
    QObject::connect(m_tree, &QTreeWidget::itemCollapsed, window,
                     [nodeIcon](QTreeWidgetItem *i) { nodeIcon(i, false); });
}

void ListDepartmentTree::showCompanyTree(const QString &provider, const QString &sql, const QString &companyName)
{
    m_provider = provider;
    m_sql = sql;
    m_rootCaption = companyName;
}

// The sort runs after fetchAll so it orders the fetched rows, and fill then makes siblings in MC
// order.
bool ListDepartmentTree::load(ClientDataset &rows) const
{
    try {
        rows.close();
        rows.setProviderName(m_provider);
        rows.setCommandText(m_sql);
        rows.open();
        rows.fetchAll();
        // the nodes are made in row order, so that siblings come in name order
        if (!m_rootCaption.isEmpty())
            rows.setSort({{u"MC"_s, false}});
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
    return true;
}

// Any earlier nodes are cleared first, so an inactive dataset or one lacking ID, ParentCode or MC
// leaves the tree empty.
void ListDepartmentTree::fill(const ClientDataset *rows)
{
    m_tree->clear();
    if (!rows || !rows->isActive())
        return;
    const int idField = rows->fieldIndex(u"ID"_s);
    const int parentField = rows->fieldIndex(u"ParentCode"_s);
    const int nameField = rows->fieldIndex(u"MC"_s);
    if (idField < 0 || parentField < 0 || nameField < 0)
        return;
    struct Node {
        QString id;
        QString parent;
        QTreeWidgetItem *item;
    };
    QList<Node> nodes;
    QHash<QString, int> byId;
    for (int row = 0; row < rows->recordCount(); ++row) {
        Node node{rows->valueAt(row, idField).toString().trimmed(),
                  rows->valueAt(row, parentField).toString().trimmed(), new QTreeWidgetItem()};
        node.item->setText(0, rows->valueAt(row, nameField).toString());
        node.item->setData(0, KeyRole, node.id);
        // With duplicate IDs the first row wins, so every child naming that ID goes under the
        // first of them.
        if (!byId.contains(node.id))
            byId.insert(node.id, int(nodes.size()));
        nodes << node;
    }
    // a node goes under its parent unless the parent is missing or the walk up comes back to the node
    const auto parentOf = [&](int index) -> int {
        const QString &parent = nodes[index].parent;
        if (parent.isEmpty() || parent == nodes[index].id)
            return -1;
        return byId.value(parent, -1);
    };
    QList<int> attachTo(nodes.size(), -1);
    // Walks up from each node's parent until it runs out or meets a node already seen. With A
    // under B and B under A, A's walk reaches A again and A goes to the top, and so does B. A node
    // C under A also meets A again and goes to the top.
    for (int i = 0; i < nodes.size(); ++i) {
        int p = parentOf(i);
        QSet<int> seen{i};
        int walk = p;
        while (walk >= 0 && !seen.contains(walk)) {
            seen.insert(walk);
            walk = parentOf(walk);
        }
        if (walk >= 0) // a loop of parents: cut it here
            p = -1;
        attachTo[i] = p;
    }
    QTreeWidgetItem *root = nullptr;
    if (!m_rootCaption.isEmpty()) {
        // the root holds no key: a click on it lists every department
        root = new QTreeWidgetItem(QStringList{m_rootCaption});
        m_tree->addTopLevelItem(root);
    }
    for (int i = 0; i < nodes.size(); ++i) {
        if (attachTo[i] >= 0)
            nodes[attachTo[i]].item->addChild(nodes[i].item);
        else if (root)
            root->addChild(nodes[i].item);
        else
            m_tree->addTopLevelItem(nodes[i].item);
    }
    // With a root, every node opens. Without one, only the first top-level node opens.
    if (root)
        m_tree->expandAll();
    else if (m_tree->topLevelItemCount() > 0)
        m_tree->topLevelItem(0)->setExpanded(true);
    // Runs once every node is placed and opened, so each icon fits its final child count and
    // expanded state.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QTreeWidgetItem *item = *it;
        const QStyle::StandardPixmap icon = item->childCount() == 0 ? QStyle::SP_FileIcon
            : item->isExpanded()                                    ? QStyle::SP_DirOpenIcon
                                                                    : QStyle::SP_DirClosedIcon;
        (*it)->setIcon(0, StyleIcons::standard(m_window, icon));
    }
}

void ListDepartmentTree::clicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    m_tree->setCurrentItem(item);
    // When the tree has a single top-level item, as with a company root, a click on it chooses the
    // whole tree. Otherwise only an item with a key chooses, and a keyless item does nothing.
    if (!item->parent() && m_tree->topLevelItemCount() == 1) {
        m_choose(true);
        return;
    }
    if (!item->data(0, KeyRole).toString().isEmpty())
        m_choose(false);
}

QString ListDepartmentTree::currentKey() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, KeyRole).toString() : QString();
}

// When the rights give a subtree list it is used as is. Otherwise "12" goes in bare, giving " and
// field in (12)", and a non-numeric ID goes in through SqlText::quoted.
QString ListDepartmentTree::filterSql(const QString &field, const QString &nodeId)
{
    if (nodeId.isEmpty())
        return QString();
    QString ids;
    if (TGlobal::instance())
        ids = Global().FRights.DepartmentSubtree(nodeId, u"id"_s, TSystemFunctionRight::DepartmentRowsSQL);
    bool numeric = false;
    nodeId.toLongLong(&numeric);
    if (ids.isEmpty()) // the node alone, as a value that cannot break the text it goes into
        ids = numeric ? nodeId : SqlText::quoted(nodeId);
    return u" and "_s + field + u" in ("_s + ids + u")"_s;
}
