/*
 * Shows one message box and returns the button the user pressed.
 */
#include "messageboxes.h"

QMessageBox::StandardButton WidgetMessageBoxes::message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                        const QString &text, QMessageBox::StandardButtons buttons,
                                                        QMessageBox::StandardButton defaultButton, bool stayOnTop)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // With NoButton, QMessageBox picks the default button itself.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // Application-modal: every window of the program is blocked until the box is answered.
    box.setWindowModality(Qt::ApplicationModal);
    if (stayOnTop)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    return QMessageBox::StandardButton(box.exec());
}
