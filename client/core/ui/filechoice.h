#pragma once
// The answer of an open or save dialog.
#include <QString>

struct FileChoice {
    QString fileName;    // empty when the dialog was cancelled
    int filterIndex = 0; // the chosen filter entry, counted from 1; 0 when cancelled

    bool accepted() const { return !fileName.isEmpty(); }
};
