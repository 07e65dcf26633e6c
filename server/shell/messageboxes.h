#pragma once
// The questions the server shell asks, behind an interface so that tests can answer them.
#include <QMessageBox>
#include <QString>

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton) = 0;
};

// Real, application-modal message boxes.
class WidgetMessageBoxes : public MessageBoxes {
public:
    QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override;
};
