#pragma once
// The department tree beside a list (PanelLeft holding stDBTree1): rows of ID, ParentCode and MC as nodes, and a
// click on a node choosing the departments the list shows, the node's own and those under it. By default every
// department by ID with the top node open; a module may show the company's tree instead.
#include <QString>

#include <functional>

class ClientDataset;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class ListDepartmentTree {
public:
    // Made hidden on the window; a click on a node calls choose, with true for the single top node (every
    // department) and false for another node that holds a key.
    ListDepartmentTree(QWidget *window, std::function<void(bool wholeTree)> choose);

    QWidget *panel() const { return m_panel; }
    QTreeWidget *tree() const { return m_tree; }

    // The rows of sql (ID, ParentCode, MC) read through provider, under one root node captioned with the
    // company's name, siblings in name order, every node open.
    void showCompanyTree(const QString &provider, const QString &sql, const QString &companyName);
    // The provider the rows are to be read through.
    const QString &provider() const { return m_provider; }

    // Reads the departments into rows; false, the failure shown, when it fails.
    bool load(ClientDataset &rows) const;
    // The nodes of rows; a node whose parent is missing or that sits in a loop of parents goes to the top.
    void fill(const ClientDataset *rows);
    // The key of the current node, empty without one.
    QString currentKey() const;
    // " and <field> in (…)" with the node's department and those under it as the session's rights give them,
    // else the node alone; empty for no node.
    static QString filterSql(const QString &field, const QString &nodeId);

private:
    void clicked(QTreeWidgetItem *item);

    QWidget *m_window;
    QWidget *m_panel;
    QTreeWidget *m_tree;
    std::function<void(bool)> m_choose;
    QString m_provider;
    QString m_sql;
    QString m_rootCaption; // empty: no root node above the departments
};
