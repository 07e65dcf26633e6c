#pragma once
// The nodes of a self-referencing table in a tree widget: each row a node under the row its parent field names,
// showing one or more fields, with an optional extra root node above the top rows. Keys match as the text they
// show, without regard to case or blanks around them. Rebuilding keeps the nodes the clerk had opened.
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class ClientDataset;
class QTreeWidget;
class QTreeWidgetItem;

class TreeNodes {
public:
    // The key a node stands for; the extra root node holds none.
    static constexpr int KeyRole = Qt::UserRole;
    static const QString DefaultRootCaption; // "全部"

    // What a rebuild keeps of the nodes before it.
    struct Kept {
        bool first = true; // there were no nodes yet
        QSet<QString> opened;
        bool rootOpened = true;
        QVariant chosen;
        bool rootChosen = false;
    };

    explicit TreeNodes(QTreeWidget *tree);

    // Key, parent-key and shown columns (a comma list; the key when empty).
    void setFields(const QString &key, const QString &parent, const QString &shown = QString());
    const QString &keyField() const { return m_keyField; }
    // The extra root node, captioned "全部" when no caption is given; a root node shown already takes the caption.
    void setRoot(bool shown, const QString &caption = QString());
    QString rootCaption() const;

    bool isRoot(const QTreeWidgetItem *item) const;
    // 0 for the top rows of the table, -1 for the extra root node and for no node.
    int level(const QTreeWidgetItem *item) const;
    // The node of a key; nullptr when no node holds it.
    QTreeWidgetItem *nodeOf(const QVariant &key) const;
    QVariant currentKey() const;

    Kept keep() const;
    // Clears the tree and makes a node for every row of source (all fetched, its current row kept); the root
    // node, when shown, is returned. decorate sees the root node as it is made (level -1), the others once every
    // node has its place. A row whose parent is missing, itself or one of its own descendants goes to the top.
    QTreeWidgetItem *fill(ClientDataset *source, const std::function<void(QTreeWidgetItem *, int)> &decorate);
    // Opens the nodes kept open, or every node after the first fill.
    void reopen(const Kept &kept, QTreeWidgetItem *root);

private:
    QTreeWidget *m_tree;
    QString m_keyField;
    QString m_parentField;
    QString m_shownFields;
    bool m_rootShown = false;
    QString m_rootCaption;
};
