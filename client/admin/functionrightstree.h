#pragma once
// The two check trees of 功能权限: the function tree of a group and, below it, the items of the selected function.
// Checking a function grants every item of its object type, children follow their node, and ancestors follow
// their children; the items of a function are written back into its granted list whenever the clerk leaves it.
// Nothing here touches the server: the window hands in the rows and reads back what to store.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

class FunctionRightsTree : public QObject {
    Q_OBJECT
public:
    // A row of the function tree joined with the group's grant (granted: the group holds the node).
    struct Function {
        QString nodeNo;
        QString name;
        QString parentNo;
        QString objectType;
        QString objectName;
        QString items;
        bool granted = false;
    };
    struct Item {
        QString itemNo;
        QString name;
        QString parentNo;
        QString description;
    };
    // What a checked node stores.
    struct Grant {
        QString nodeNo;
        QString objectName;
        QString items;
    };
    using ItemSource = std::function<QList<Item>(const QString &objectType)>;

    FunctionRightsTree(QTreeWidget &functions, QTreeWidget &items, ItemSource source, QObject *parent = nullptr);

    // Replaces the tree: nodes under the first node of their parent's number, the first node open.
    void load(const QList<Function> &rows);
    // The items of the selected function written back, then every checked node that guards an object.
    QList<Grant> grants();
    // The node of that number (first match), or null.
    QTreeWidgetItem *node(const QString &nodeNo) const;
    // The granted item codes of a node, "Insert,Delete".
    static QString itemsOf(const QTreeWidgetItem *node);
    static void setItemsOf(QTreeWidgetItem *node, const QString &items);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void functionChecked(QTreeWidgetItem *node);
    void itemChecked(QTreeWidgetItem *item);
    void currentChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void expanded(QTreeWidgetItem *node);
    // The item tree's checked codes into the function it shows.
    void writeBack();
    void showItems(QTreeWidgetItem *function);
    QStringList allItemsOf(const QString &objectType) const;
    // node and everything under it take the state; functions among them take all or none of their items.
    void setBranch(QTreeWidgetItem *node, Qt::CheckState state);
    static void followUp(QTreeWidgetItem *node);
    static void setChildrenState(QTreeWidgetItem *node, Qt::CheckState state);
    static void mark(QTreeWidgetItem *node, bool selected);

    QTreeWidget &m_functions;
    QTreeWidget &m_items;
    ItemSource m_source;
    QTreeWidgetItem *m_shown = nullptr; // the function whose items the item tree shows
    bool m_adjusting = false;
};
