#include "buttonedit.h"

#include <QAction>
#include <QStyle>

ButtonEdit::ButtonEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("actPick"));
    pick->setToolTip(QStringLiteral("选择..."));
    connect(pick, &QAction::triggered, this, &ButtonEdit::buttonClicked);
}
