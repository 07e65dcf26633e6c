#pragma once
// Where the server keeps its files below its program folder.
#include <QString>

namespace ServerFolder {
QString systemDatabase(const QString &home);                       // data/LumoSys.mdb
QString templateDatabase(const QString &home);                     // data/LumoData.mdb
QString accountDatabase(const QString &home, const QString &code); // data/<code>/LumoData.mdb
QString settingsFile(const QString &home);                         // LumoServer.ini (the [Connection] link, [Server])
}
