#pragma once
// The layouts of the HR record dialogs and the print-template dialog, and their registration with the HR
// function table under the class names the functions name.
#include "tfrmygrecordedit.h"

class HrRecordDialogs {
public:
    // The layout of a dialog class other than the transfer's, which has its own class; an empty layout (no
    // object name) for a class not listed.
    static TfrmYgRecordEdit::Layout layoutOf(const QString &className);
    static QStringList classNames();
    static void registerAll();
};
