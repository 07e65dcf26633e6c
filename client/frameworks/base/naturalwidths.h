#pragma once
// Edit forms as a desktop business program lays them out: each editor at its own natural width beside its
// label, not stretched across the window however wide the clerk makes it.
class QWidget;

namespace NaturalWidths {
// Every form layout inside root keeps its fields at their size hints from now on.
void keep(QWidget *root);
}
