#pragma once
// Registers the payroll windows with the window manager and their menu commands with the main window.
namespace PayrollModules {
// Safe to call more than once.
void registerAll();
}
