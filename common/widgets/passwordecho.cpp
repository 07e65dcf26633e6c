#include "passwordecho.h"

#include <QLineEdit>

void PasswordEcho::apply(QLineEdit *editor)
{
    editor->setEchoMode(QLineEdit::Password);
    // the echo is a style hint, and a style sheet is the one place a single widget can change it
    const QString rule = QStringLiteral("lineedit-password-character: %1;").arg(Character.unicode());
    if (!editor->styleSheet().contains(rule))
        editor->setStyleSheet(editor->styleSheet() + rule);
}
