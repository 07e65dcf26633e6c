#pragma once
// Registers the administration windows (users, password change, the rights of groups, account sets, backup) with
// the window manager, and the command 压缩数据库; the main window's commands open them by class name.

namespace AdminModules {
// Safe to call more than once.
void registerAll();
}
