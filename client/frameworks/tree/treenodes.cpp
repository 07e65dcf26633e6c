/*
 * Builds a QTreeWidget from a flat dataset of key/parent rows and carries the tree's opened nodes
 * across a rebuild. Each item stores its row's key under KeyRole, and keys are compared trimmed
 * and lowercased, so "A1 " and "a1" name the same node. An optional root item with no key collects
 * rows whose parent is not found or would close a loop. The expected order is keep before fill and
 * reopen after it, with the root fill returned.
 */
#include "treenodes.h"

#include "clientdataset.h"

#include <QHash>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

using namespace Qt::StringLiterals;

// Used whenever setRoot gets an empty caption.
const QString TreeNodes::DefaultRootCaption = u"全部"_s;

namespace {
QString keyText(const QVariant &value)
{
    // A null key gives an empty string, which nodeOf treats as no key at all.
    return value.isNull() ? QString() : value.toString().trimmed().toLower();
}
} // namespace

TreeNodes::TreeNodes(QTreeWidget *tree)
    : m_tree(tree)
{
}

void TreeNodes::setFields(const QString &key, const QString &parent, const QString &shown)
{
    m_keyField = key;
    m_parentField = parent;
    // shown is a comma-separated list of fields; empty shows the key field alone.
    m_shownFields = shown.isEmpty() ? key : shown;
}

void TreeNodes::setRoot(bool shown, const QString &caption)
{
    m_rootShown = shown;
    m_rootCaption = caption;
    // A filled tree with a root has it as its only top-level item, so it is renamed in place;
    // switching the root on or off counts only at the next fill.
    if (shown && m_tree->topLevelItemCount() == 1 && isRoot(m_tree->topLevelItem(0)))
        m_tree->topLevelItem(0)->setText(0, rootCaption());
}

QString TreeNodes::rootCaption() const
{
    return m_rootCaption.isEmpty() ? DefaultRootCaption : m_rootCaption;
}

bool TreeNodes::isRoot(const QTreeWidgetItem *item) const
{
    // The root is told apart as a top-level item without KeyRole data, and only while the root is
    // shown.
    return item && m_rootShown && !item->parent() && !item->data(0, KeyRole).isValid();
}

int TreeNodes::level(const QTreeWidgetItem *item) const
{
    if (!item)
        return -1;
    // Counts the item and its ancestors from -1; with the root shown one more is taken off, e.g.
    // root→A→B gives B 3 items, level 2, minus 1 = 1, and the root itself -1.
    int level = -1;
    for (const QTreeWidgetItem *a = item; a; a = a->parent())
        ++level;
    return m_rootShown ? level - 1 : level;
}

QTreeWidgetItem *TreeNodes::nodeOf(const QVariant &key) const
{
    const QString wanted = keyText(key);
    // An empty or null key never matches; otherwise every item is searched in order and the first
    // match wins.
    if (wanted.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QVariant k = (*it)->data(0, KeyRole);
        if (k.isValid() && keyText(k) == wanted)
            return *it;
    }
    return nullptr;
}

QVariant TreeNodes::currentKey() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, KeyRole) : QVariant();
}

TreeNodes::Kept TreeNodes::keep() const
{
    Kept kept;
    // An empty tree marks the first fill, after which reopen expands everything.
    kept.first = m_tree->topLevelItemCount() == 0;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded()) {
            // The root has no key, so its state is kept in rootOpened instead of opened.
            if (isRoot(*it))
                continue;
            kept.opened.insert(keyText((*it)->data(0, KeyRole)));
        } else if (isRoot(*it)) {
            kept.rootOpened = false;
        }
    }
    kept.chosen = currentKey();
    kept.rootChosen = isRoot(m_tree->currentItem());
    return kept;
}

QTreeWidgetItem *TreeNodes::fill(ClientDataset *source, const std::function<void(QTreeWidgetItem *, int)> &decorate)
{
    // Clearing deletes every earlier item, so pointers taken from the old tree are no longer
    // valid.
    m_tree->clear();
    QTreeWidgetItem *root = nullptr;
    if (m_rootShown) {
        root = new QTreeWidgetItem(QStringList{rootCaption()});
        m_tree->addTopLevelItem(root);
        // decorate gets -1 for the root, the level the data rows never have.
        decorate(root, -1);
    }
    if (!source || !source->isActive())
        return root;
    // The dataset's current record is restored at the end, after fetchAll and the reads by row.
    const DatasetBookmark here = source->bookmark();
    source->fetchAll();
    const int key = source->fieldIndex(m_keyField);
    const int parent = source->fieldIndex(m_parentField);
    QList<int> shown;
    for (const QString &name : m_shownFields.split(u',', Qt::SkipEmptyParts)) {
        if (const int i = source->fieldIndex(name.trimmed()); i >= 0)
            shown << i;
    }
    // Without the key field or the parent field no rows are added, leaving at most the root.
    const int rows = (key >= 0 && parent >= 0) ? source->recordCount() : 0;
    QVector<QTreeWidgetItem *> items(rows);
    QHash<QString, QTreeWidgetItem *> byKey;
    for (int row = 0; row < rows; ++row) {
        QStringList parts;
        for (int i : std::as_const(shown))
            parts << source->displayTextAt(row, i);
        auto *item = new QTreeWidgetItem(QStringList{parts.join(u' ')});
        item->setData(0, KeyRole, source->valueAt(row, key));
        items[row] = item;
        // With duplicate keys the later row wins in byKey, so children hang under it while the
        // earlier row is still shown.
        byKey.insert(keyText(source->valueAt(row, key)), item);
    }
    // a node goes under its parent unless that would close a loop, so that no row disappears and nothing loops
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem *item = items[row];
        // Walks up from the intended parent; e.g. A names B and B names A: A goes under B, still
        // unattached, but for B the walk from A reaches B, so B goes to the root or the top level.
        QTreeWidgetItem *up = byKey.value(keyText(source->valueAt(row, parent)));
        for (QTreeWidgetItem *a = up; a; a = a->parent()) {
            if (a == item) {
                up = nullptr;
                break;
            }
        }
        if (up && up != item)
            up->addChild(item);
        else if (root)
            root->addChild(item);
        else
            m_tree->addTopLevelItem(item);
    }
    // Decorating waits until every link is made, so level gives each item's final depth.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (!isRoot(*it))
            decorate(*it, level(*it));
    }
    source->gotoBookmark(here);
    return root;
}

void TreeNodes::reopen(const Kept &kept, QTreeWidgetItem *root)
{
    if (kept.first) {
        m_tree->expandAll();
        return;
    }
    if (root)
        root->setExpanded(kept.rootOpened);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // Nodes whose key was not kept stay as fill left them, closed.
        if (kept.opened.contains(keyText((*it)->data(0, KeyRole))))
            (*it)->setExpanded(true);
    }
}
