/*
 * Builds each server file path by joining a relative path onto the program folder: the system
 * database, the template data database, one data database per account code in its own subfolder,
 * and the settings file.
 */
#include "serverfolder.h"

#include <QDir>

QString ServerFolder::systemDatabase(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("data/LumoSys.mdb"));
}

QString ServerFolder::templateDatabase(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("data/LumoData.mdb"));
}

QString ServerFolder::accountDatabase(const QString &home, const QString &code)
{
    return QDir(home).filePath(QStringLiteral("data/%1/LumoData.mdb").arg(code));
}

QString ServerFolder::settingsFile(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("LumoServer.ini"));
}
