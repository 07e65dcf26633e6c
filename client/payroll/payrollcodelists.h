#pragma once
// The payroll code lists by caption (计件工种, 计件工序, 计时工种), each configured on its data-module dataset and
// run as a modal window that is freed when it closes. Other captions are functions of the HR record window.
#include <QString>

class QWidget;
class TfrmMain;
class TSingleTableFrm_1;

namespace PayrollCodeLists {
// The window of the caption, configured and not yet shown; null for a caption that is not a payroll code list.
TSingleTableFrm_1 *make(const QString &caption, QWidget *parent = nullptr);
// Shows the list modally over the main window; any other caption opens the HR record window as a child window
// switched to that function; a caption of neither opens nothing.
void OpenCodeList(const QString &caption, TfrmMain &main);
}
