#pragma once
// Registers the HR module windows with the window manager and their menu commands with the main window.
namespace HrModules {
// Safe to call more than once.
void registerAll();
}
