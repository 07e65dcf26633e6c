#pragma once
// The client's program folder: where its ini files, reports and error lists live. The executable's folder
// unless set (the command line's --home, or a test's temporary folder).
#include <QString>

class ProgramFolder {
public:
    static QString path();
    // An empty folder goes back to the executable's folder.
    static void setPath(const QString &folder);
    // The program folder followed by a relative name ("System/SystemSet.ini").
    static QString filePath(const QString &name);
};

// The routine's name as the client's modules call it.
inline QString ProgramPath(const QString &name)
{
    return ProgramFolder::filePath(name);
}
