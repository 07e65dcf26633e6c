#pragma once
// One message box as client code asks for it and as a scripted responder records it.
#include <QMessageBox>
#include <QString>

struct UiMessage {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::Information;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;

    // Without an explicit default the first button is preselected, as in the old message boxes: OK before
    // Cancel, Yes before No (the lowest flag of Qt's standard buttons comes first in that order).
    QMessageBox::StandardButton effectiveDefault() const
    {
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        const uint flags = buttons.toInt();
        return QMessageBox::StandardButton(flags & (~flags + 1));
    }
};
