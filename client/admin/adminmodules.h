#pragma once
// Registers the administration windows (users, password change) with the window manager; the main window's
// commands open them by class name.

namespace AdminModules {
// Safe to call more than once.
void registerAll();
}
