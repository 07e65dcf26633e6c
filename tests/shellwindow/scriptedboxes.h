/*
 * Answers the shell's message boxes for tests: each call is recorded in asked, and the reply is
 * answer when the box offers that button, otherwise the box's default button. answer starts as No,
 * so a Yes/No box defaults to refusing.
 */
#pragma once
// Answers the shell's message boxes as a test says, and remembers them.
#include "messageboxes.h"

#include <QList>

class ScriptedBoxes : public MessageBoxes {
public:
    struct Question {
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        bool stayOnTop = false;
    };

    QMessageBox::StandardButton answer = QMessageBox::No;
    QList<Question> asked;

    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon icon, const QString &title, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                                        bool stayOnTop) override
    {
        asked << Question{title, text, buttons, defaultButton, icon, stayOnTop};
        return buttons.testFlag(answer) ? answer : defaultButton;
    }
};
