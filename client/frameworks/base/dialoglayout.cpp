/*
 * Gives the module dialogs their common shape: buttons that Enter never presses, and a vertical
 * layout set on the dialog holding the form, an optional gap and a right-aligned row of buttons.
 */
#include "dialoglayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton *DialogLayout::button(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    return button;
}

void DialogLayout::arrange(QWidget *dialog, QLayout *form, std::initializer_list<QPushButton *> buttons, int gap)
{
    auto *row = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    row->addStretch(1);
    for (QPushButton *button : buttons)
        row->addWidget(button);
    auto *column = new QVBoxLayout(dialog);
    column->addLayout(form);
    if (gap > 0)
        column->addSpacing(gap);
    column->addLayout(row);
}
