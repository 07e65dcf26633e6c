/*
 * Adds the picker button as a trailing action inside the line edit and forwards its trigger to
 * buttonClicked(), the same signal clickButton() emits.
 */
#include "buttonedit.h"

#include "styleicons.h"

#include <QAction>
#include <QStyle>

ButtonEdit::ButtonEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QAction *pick =
        addAction(StyleIcons::standard(this, QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actPick"));
    pick->setToolTip(QStringLiteral("选择..."));
    connect(pick, &QAction::triggered, this, &ButtonEdit::buttonClicked);
}
