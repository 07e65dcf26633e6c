#pragma once
// The small module dialogs share one shape: a form of boxes above, the buttons right-aligned below it.
#include <QString>

#include <initializer_list>

class QLayout;
class QPushButton;
class QWidget;

class DialogLayout {
public:
    // A button Enter does not press: Enter moves on between the boxes (the base form), so none is the default.
    static QPushButton *button(QWidget *parent, const QString &text, const QString &objectName);
    // Puts form above the buttons on dialog; gap is the room left between them.
    static void arrange(QWidget *dialog, QLayout *form, std::initializer_list<QPushButton *> buttons, int gap = 0);
};
