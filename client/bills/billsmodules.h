#pragma once
// Registers the cash bill windows with the window manager, their commands (not offered on any menu in this
// edition) and the drill-down of detail reports into the bills and transfers.
namespace BillsModules {
// Safe to call more than once.
void registerAll();
}
