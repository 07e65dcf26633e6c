#pragma once
// Registers the HR module windows with the window manager and their menu commands with the main window.
#include <QString>

class TfrmMain;

namespace HrModules {
// Safe to call more than once.
void registerAll();
// The HR record window as a child window (the one there is, or a new one), switched to the function.
void openHrFunction(TfrmMain &main, const QString &caption);
}
