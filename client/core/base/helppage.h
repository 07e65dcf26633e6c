#pragma once
// The help page opened by 系统帮助: a short HTML page of ours, written beside the program when it is missing.
#include <QString>

class HelpPage {
public:
    static QString fileName() { return QStringLiteral("help.html"); }
    static QString html();
    // The help file in folder, written there first when missing (or, in a folder the clerk cannot write, in
    // the temporary folder). Answers the file's path.
    static QString ensure(const QString &folder);
};
