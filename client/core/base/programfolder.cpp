/*
 * Holds one process-wide chosen folder; path() falls back to the executable's folder while it is
 * empty, and filePath() joins names onto it.
 */
#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &chosenFolder()
{
    static QString folder;
    return folder;
}
}

QString ProgramFolder::path()
{
    const QString &chosen = chosenFolder();
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() : chosen;
}

void ProgramFolder::setPath(const QString &folder)
{
    // Made absolute now, so later working-directory changes do not move a relative folder.
    chosenFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString ProgramFolder::filePath(const QString &name)
{
    // ini names come as the old Windows paths ("System\SystemSet.ini")
    return QDir(path()).filePath(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')));
}
