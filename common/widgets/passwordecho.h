#pragma once
// Password editors show one "*" for every character typed, in the client's dialogs and in LumoServer's: Qt's
// styles would draw a dot.
#include <QChar>

class QLineEdit;

class PasswordEcho {
public:
    static constexpr QChar Character = u'*';

    // Puts the editor into password mode with the "*" echo; its own style sheet is kept.
    static void apply(QLineEdit *editor);
};
