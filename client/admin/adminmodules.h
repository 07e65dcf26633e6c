#pragma once
// Registers the administration windows (users, password change, the rights of groups) with the window manager;
// the main window's commands open them by class name.

namespace AdminModules {
// Safe to call more than once.
void registerAll();
}
