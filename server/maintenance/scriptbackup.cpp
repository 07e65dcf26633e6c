/*
 * Turns an account database into SQL text, table by table in TableLister order. script collects
 * the lines in memory, and save streams them into a dated file. Both use one EngineRowSource for
 * every table.
 */
#include "scriptbackup.h"

#include "enginerowsource.h"
#include "tablelister.h"
#include "tablescript.h"
#include "tablescriptwriter.h"

#include <QDir>
#include <QSaveFile>

QStringList ScriptBackup::script(Database &db)
{
    QStringList lines;
    EngineRowSource source(db);
    for (const QString &table : TableLister::listTables(db))
        TableScript::appendTable(source, table, lines);
    return lines;
}

QString ScriptBackup::filePath(const QString &programFolder, const QDateTime &when)
{
    // The timestamp has fourteen digits, down to the second, so two saves in the same second name
    // the same file.
    return programFolder + QStringLiteral("/Setupbackup/") + when.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral("_备份数据.txt");
}

QString ScriptBackup::save(Database &db, const QString &programFolder, const QDateTime &when)
{
    const QString path = filePath(programFolder, when);
    if (!QDir().mkpath(programFolder + QStringLiteral("/Setupbackup")))
        return QString();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // written as read: a backup never holds the account set's text in memory
    TableScriptWriter writer(file);
    EngineRowSource source(db);
    for (const QString &table : TableLister::listTables(db)) {
        // Returning here leaves the QSaveFile uncommitted, so no partial backup appears at path.
        if (!writer.writeTable(source, table))
            return QString();
    }
    if (!writer.flush() || !file.commit())
        return QString();
    return path;
}
