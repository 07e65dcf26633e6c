#pragma once
// The questions and notices the server shell shows, behind an interface so that tests can answer them.
#include <QMessageBox>
#include <QString>

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A box with the icon, title, text and buttons; stayOnTop keeps it above every other window.
    virtual QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                                const QString &text, QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton, bool stayOnTop = false) = 0;

    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
    {
        return message(parent, QMessageBox::Warning, title, text, buttons, defaultButton);
    }
};

// Real, application-modal message boxes.
class WidgetMessageBoxes : public MessageBoxes {
public:
    QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton, bool stayOnTop = false) override;
};
