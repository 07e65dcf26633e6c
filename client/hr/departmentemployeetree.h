#pragma once
// The HR record window's tree: the company at the root, departments below it, and under each department its
// sub-departments and then its employees by name. A department is read the first time it is opened (until then
// it holds a "<空>" placeholder). A user whose department list is restricted sees his departments only, the
// tops being those whose parent he cannot see.
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

class DepartmentEmployeeTree {
public:
    enum class NodeKind { None, Root, Department, Employee };

    // Placeholder text of a department not yet opened.
    static const QString Placeholder;

    explicit DepartmentEmployeeTree(QTreeWidget *tree);

    // Clears the tree and adds the root (opened) and the top departments.
    void build();
    NodeKind kindOf(const QTreeWidgetItem *item) const;
    // F of the current node: every department the user may see for the root, the department and those under it,
    // the employee alone; empty without a node.
    QString filterOfCurrent() const;
    // " and C.ID In(<the user's departments> )": the root's filter, also the first load of a restricted user.
    static QString rootFilter();
    // Whether the user's departments are a list of his own rather than every department.
    static bool restrictedUser();

private:
    void open(QTreeWidgetItem *item);
    void addDepartments(QTreeWidgetItem *parent, const QString &sql);
    void addEmployees(QTreeWidgetItem *parent, const QString &departmentId);

    QTreeWidget *m_tree;
};
