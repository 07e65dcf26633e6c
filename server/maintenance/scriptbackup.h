#pragma once
// Backup of an account database as SQL text: the script of every listed table in one file below "Setupbackup".
#include "database.h"

#include <QDateTime>
#include <QStringList>

namespace ScriptBackup {
// The script of every table of TableLister::listTables, in list order; engine failures are thrown.
QStringList script(Database &db);
// programFolder + "/Setupbackup/" + yyyyMMddHHmmss + "_备份数据.txt"
QString filePath(const QString &programFolder, const QDateTime &when);
// Writes the script of db to filePath(programFolder, when), creating the folder; returns that path, or an empty
// string when the file could not be written. Failures while reading tables are thrown.
QString save(Database &db, const QString &programFolder, const QDateTime &when = QDateTime::currentDateTime());
}
