#pragma once
// What every edit dialog does to its input controls before it shows: data-aware combo boxes fill their lists
// as they open (employee names of the user's departments for one named "EMPLOYEE", else the code list named by
// the combo, e.g. "MZ" 民族), except on the goods dialog "frmItemEdit", whose lists are its own.
#include <QWidget>

class ClientDataset;

class EditControls {
public:
    // listDataset: the generic dataset that runs the list queries (the data module's Tmpf).
    static void PrepareEditControls(QWidget &form, ClientDataset &listDataset);
    // The employee-name query for the user's departments.
    static QString employeeNamesSql();
};
