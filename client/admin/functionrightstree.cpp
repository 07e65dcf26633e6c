/*
 * Keeps the function tree and the item tree of a group's rights consistent. load() builds the
 * function tree from flat rows, using nest() to hang each node under its parent's number. Check
 * changes reach functionChecked or itemChecked only when m_adjusting is false and the check state
 * really moved. Every programmatic change runs under m_adjusting and ends by recording the new
 * states as known. m_shown ties the item tree to one function: writeBack() must run before the
 * item tree is rebuilt or the function tree changes, or the clerk's item checks are lost. grants()
 * reads the result.
 */
#include "functionrightstree.h"

#include <QBrush>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace Qt::StringLiterals;

namespace {

// Data roles on column 0. KnownState holds the last check state seen, so changes that are not
// check changes can be told apart.
enum Role { NodeNo = Qt::UserRole, ParentNo, ObjectType, ObjectName, Items, ItemNo, KnownState };

// Builds top-level items, then moves each under the first item whose number is its parent's.
template<typename Numbered>
void nest(QTreeWidget &tree, QList<QTreeWidgetItem *> &made, Numbered numberOf, Numbered parentOf)
{
    // Every item starts at top level, so moving it later is always a removal from its current
    // place followed by addChild. Example: A (1, no parent), B (2, parent 1), C (3, parent 2) ends
    // as A > B > C.
    for (QTreeWidgetItem *item : made)
        tree.addTopLevelItem(item);
    for (QTreeWidgetItem *item : made) {
        const QString parent = parentOf(item);
        if (parent.isEmpty())
            continue;
        for (QTreeWidgetItem *candidate : made) {
            if (candidate == item || numberOf(candidate) != parent)
                continue;
            // a parent inside the item's own branch would cut the branch off the tree
            bool loop = false;
            // Walks up from the candidate. Example: A (no 1, parent 2) and B (no 2, parent 1): A
            // goes under B, then for B the walk from A reaches B, so B stays at top level.
            for (QTreeWidgetItem *up = candidate; up && !loop; up = up->parent())
                loop = up == item;
            if (loop)
                break;
            if (QTreeWidgetItem *owner = item->parent())
                owner->removeChild(item);
            else
                tree.takeTopLevelItem(tree.indexOfTopLevelItem(item));
            candidate->addChild(item);
            break;
        }
    }
}

bool isChecked(const QTreeWidgetItem *item)
{
    return item->checkState(0) == Qt::Checked;
}

// itemChanged also comes for a caption's font or colour: only a new check state counts, and it is taken as known
bool checkStateMoved(QTreeWidgetItem *item)
{
    const int state = item->checkState(0);
    // Items made without KnownState read as 0, which equals Unchecked, until takeStatesAsKnown has
    // run.
    if (item->data(0, KnownState).toInt() == state)
        return false;
    item->setData(0, KnownState, state);
    return true;
}

// Every branch takes its check state as known once the adjustments are over.
void takeStatesAsKnown(QTreeWidget &tree)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        (*it)->setData(0, KnownState, int((*it)->checkState(0)));
}

} // namespace

FunctionRightsTree::FunctionRightsTree(QTreeWidget &functions, QTreeWidget &items, ItemSource source, QObject *parent)
    : QObject(parent), m_functions(functions), m_items(items), m_source(std::move(source))
{
    // m_adjusting keeps the check changes made by this class from cascading into further handlers.
    connect(&m_functions, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_adjusting && checkStateMoved(item))
            functionChecked(item);
    });
    connect(&m_items, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_adjusting && checkStateMoved(item))
            itemChecked(item);
    });
    connect(&m_functions, &QTreeWidget::currentItemChanged, this, &FunctionRightsTree::currentChanged);
    connect(&m_functions, &QTreeWidget::itemExpanded, this, &FunctionRightsTree::expanded);
    m_functions.installEventFilter(this);
}

void FunctionRightsTree::load(const QList<Function> &rows)
{
    {
        QScopedValueRollback adjusting(m_adjusting, true);
        m_shown = nullptr;
        m_items.clear();
        m_functions.clear();
        QList<QTreeWidgetItem *> made;
        for (const Function &row : rows) {
            auto *node = new QTreeWidgetItem(QStringList{row.name});
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, row.granted ? Qt::Checked : Qt::Unchecked);
            node->setData(0, NodeNo, row.nodeNo);
            node->setData(0, ParentNo, row.parentNo);
            node->setData(0, ObjectType, row.objectType);
            node->setData(0, ObjectName, row.objectName);
            node->setData(0, Items, row.items);
            made << node;
        }
        const auto number = [](QTreeWidgetItem *item) { return item->data(0, NodeNo).toString(); };
        const auto parent = [](QTreeWidgetItem *item) { return item->data(0, ParentNo).toString(); };
        // The unary plus turns both lambdas into plain function pointers, so they share the single
        // type that nest expects.
        nest(m_functions, made, +number, +parent);
        // a grouping node has no row of its own: it shows checked when something under it is granted
        for (QTreeWidgetItem *node : made) {
            // Marks every ancestor of a granted node as checked. Only this upward pass is done;
            // unchecked nodes change nothing.
            for (QTreeWidgetItem *up = node->parent(); up && isChecked(node); up = up->parent())
                up->setCheckState(0, Qt::Checked);
        }
        takeStatesAsKnown(m_functions);
    }
    // This runs after the rollback, so the currentItemChanged caused by setCurrentItem reaches
    // currentChanged and fills the item tree.
    if (QTreeWidgetItem *first = m_functions.topLevelItem(0)) {
        first->setExpanded(true);
        m_functions.setCurrentItem(first);
    }
}

QTreeWidgetItem *FunctionRightsTree::node(const QString &nodeNo) const
{
    for (QTreeWidgetItemIterator it(&m_functions); *it; ++it) {
        if ((*it)->data(0, NodeNo).toString() == nodeNo)
            return *it;
    }
    return nullptr;
}

QString FunctionRightsTree::itemsOf(const QTreeWidgetItem *node)
{
    return node->data(0, Items).toString();
}

void FunctionRightsTree::setItemsOf(QTreeWidgetItem *node, const QString &items)
{
    node->setData(0, Items, items);
}

QList<FunctionRightsTree::Grant> FunctionRightsTree::grants()
{
    // Without this, item checks made since the clerk last changed function would be missing from
    // that function's list.
    writeBack();
    QList<Grant> granted;
    for (QTreeWidgetItemIterator it(&m_functions); *it; ++it) {
        const QTreeWidgetItem *node = *it;
        const QString objectName = node->data(0, ObjectName).toString();
        // Grouping nodes without an object name are left out even when they are checked.
        if (isChecked(node) && !objectName.isEmpty())
            granted << Grant{node->data(0, NodeNo).toString(), objectName, itemsOf(node)};
    }
    return granted;
}

QStringList FunctionRightsTree::allItemsOf(const QString &objectType) const
{
    QStringList codes;
    // With no object type or no source the list is empty, so a checked function gets an empty
    // items string.
    if (objectType.isEmpty() || !m_source)
        return codes;
    for (const Item &item : m_source(objectType))
        codes << item.itemNo;
    return codes;
}

void FunctionRightsTree::functionChecked(QTreeWidgetItem *node)
{
    // the clerk's item checks first, so that a function the check leaves alone keeps them
    writeBack();
    {
        QScopedValueRollback adjusting(m_adjusting, true);
        // Checking copies every item code of the object type into each node of the branch;
        // unchecking clears all of them.
        setBranch(node, node->checkState(0));
        followUp(node);
        takeStatesAsKnown(m_functions);
    }
    // The item tree is rebuilt for the current function, because setBranch may have changed its
    // items string.
    showItems(m_functions.currentItem());
}

void FunctionRightsTree::setBranch(QTreeWidgetItem *node, Qt::CheckState state)
{
    node->setCheckState(0, state);
    const QString objectType = node->data(0, ObjectType).toString();
    if (state == Qt::Checked) {
        if (!objectType.isEmpty())
            setItemsOf(node, allItemsOf(objectType).join(u','));
    } else {
        setItemsOf(node, {});
    }
    for (int i = 0; i < node->childCount(); ++i)
        setBranch(node->child(i), state);
}

void FunctionRightsTree::followUp(QTreeWidgetItem *node)
{
    // Climbs until an ancestor already has the state its children imply. Example: unchecking the
    // last checked child unchecks its parent, then the grandparent is checked only if no other
    // child is checked.
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent()) {
        bool anyChecked = false;
        for (int i = 0; i < parent->childCount() && !anyChecked; ++i)
            anyChecked = isChecked(parent->child(i));
        const Qt::CheckState state = anyChecked ? Qt::Checked : Qt::Unchecked;
        if (parent->checkState(0) == state)
            break;
        parent->setCheckState(0, state);
    }
}

void FunctionRightsTree::setChildrenState(QTreeWidgetItem *node, Qt::CheckState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, state);
        setChildrenState(node->child(i), state);
    }
}

void FunctionRightsTree::itemChecked(QTreeWidgetItem *item)
{
    QScopedValueRollback adjusting(m_adjusting, true);
    // Only the item tree changes here. The function's items string is updated later by writeBack.
    setChildrenState(item, item->checkState(0));
    followUp(item);
    takeStatesAsKnown(m_items);
}

void FunctionRightsTree::writeBack()
{
    if (!m_shown)
        return;
    QStringList codes;
    for (QTreeWidgetItemIterator it(&m_items); *it; ++it) {
        if (isChecked(*it))
            codes << (*it)->data(0, ItemNo).toString();
    }
    // Overwrites the shown function's list with the checked codes, in tree order. No checked codes
    // gives an empty string.
    setItemsOf(m_shown, codes.join(u','));
}

void FunctionRightsTree::showItems(QTreeWidgetItem *function)
{
    QScopedValueRollback adjusting(m_adjusting, true);
    m_items.clear();
    // Clearing m_shown first stops writeBack from writing an empty item tree into the previously
    // shown function; an unchecked function leaves it null.
    m_shown = nullptr;
    if (function && isChecked(function)) {
        const QString objectType = function->data(0, ObjectType).toString();
        const QStringList granted = itemsOf(function).split(u',', Qt::SkipEmptyParts);
        QList<QTreeWidgetItem *> made;
        if (m_source && !objectType.isEmpty()) {
            for (const Item &row : m_source(objectType)) {
                auto *item = new QTreeWidgetItem(QStringList{u"%1: %2"_s.arg(row.name, row.description)});
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, granted.contains(row.itemNo) ? Qt::Checked : Qt::Unchecked);
                item->setData(0, ItemNo, row.itemNo);
                item->setData(0, ParentNo, row.parentNo);
                made << item;
            }
        }
        const auto number = [](QTreeWidgetItem *item) { return item->data(0, ItemNo).toString(); };
        const auto parent = [](QTreeWidgetItem *item) { return item->data(0, ParentNo).toString(); };
        nest(m_items, made, +number, +parent);
        if (QTreeWidgetItem *first = m_items.topLevelItem(0))
            first->setExpanded(true);
        takeStatesAsKnown(m_items);
        m_shown = function;
    }
}

void FunctionRightsTree::currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // The previous function's item checks are stored before showItems replaces the item tree.
    writeBack();
    if (previous)
        mark(previous, false);
    if (current)
        mark(current, true);
    showItems(current);
}

void FunctionRightsTree::expanded(QTreeWidgetItem *node)
{
    writeBack();
    // one branch open at a time
    QTreeWidgetItem *parent = node->parent();
    const int count = parent ? parent->childCount() : m_functions.topLevelItemCount();
    // Collapses every sibling at the same level, or every top-level node when the expanded node
    // has no parent.
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *sibling = parent ? parent->child(i) : m_functions.topLevelItem(i);
        if (sibling != node)
            sibling->setExpanded(false);
    }
}

void FunctionRightsTree::mark(QTreeWidgetItem *node, bool selected)
{
    QFont font = node->font(0);
    font.setUnderline(selected);
    node->setFont(0, font);
    node->setForeground(0, QBrush(selected ? Qt::blue : Qt::black));
}

bool FunctionRightsTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_functions && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QTreeWidgetItem *current = m_functions.currentItem();
        // Y or N sets the check state; the resulting itemChanged runs functionChecked as a mouse
        // click would. The key press is consumed.
        if (current && (key == Qt::Key_Y || key == Qt::Key_N)) {
            current->setCheckState(0, key == Qt::Key_Y ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
