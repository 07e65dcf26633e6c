#pragma once
// The one object that answers the picker buttons of edit fields and fills drop-down lists for every module
// window: a department pick also leaves the department filter fragment behind for the list that asked.
#include <QString>
#include <QVariant>

#include <functional>

class ClientDataset;
class QComboBox;
class QWidget;
class ButtonEdit;

class TProcAllButtonObj {
public:
    // Chooses an employee (the employee list in selection mode); true with the ID and name when one was chosen.
    using EmployeePicker = std::function<bool(QWidget *parent, QVariant &id, QString &name)>;

    static TProcAllButtonObj &instance();

    // " and C.ID in (…)" for the department last picked, empty after a pick of nothing or of 全部.
    QString FFilterSQL;
    // Receives gID and gName of a group pick.
    ClientDataset *FTargetDataSet = nullptr;
    // Fills the drop-down lists (the data module's Tmpf).
    ClientDataset *FListDataSet = nullptr;

    // Fills a combo before it opens: employee names of the user's departments for "EMPLOYEE", else its code list.
    void ComboDropDown(QComboBox &combo);
    // The picker behind an edit field, chosen by its object name without regard to case.
    void ButtonClick(QWidget &field);
    // Hooks every data-aware combo box of the form to ComboDropDown (not on "frmItemEdit") and makes the data
    // module's Tmpf the list dataset.
    void PrepareEditControls(QWidget *form);

    static void setEmployeePicker(const EmployeePicker &picker);
    // The registered employee picker; without one the clerk is told it is not available and nothing is chosen.
    static bool pickEmployee(QWidget *parent, QVariant &id, QString &name);

private:
    TProcAllButtonObj() = default;
    void pickDepartment(ButtonEdit &edit);
    void pickMany(ButtonEdit &edit, const QString &kind, bool writeTarget);
};
