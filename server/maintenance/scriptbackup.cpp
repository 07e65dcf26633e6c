#include "scriptbackup.h"

#include "enginerowsource.h"
#include "tablelister.h"
#include "tablescript.h"

#include <QDir>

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
    return programFolder + QStringLiteral("/Setupbackup/") + when.toString(QStringLiteral("yyyyMMddHHmmss"))
        + QStringLiteral("_备份数据.txt");
}

QString ScriptBackup::save(Database &db, const QString &programFolder, const QDateTime &when)
{
    const QString path = filePath(programFolder, when);
    const QStringList lines = script(db);
    if (!QDir().mkpath(programFolder + QStringLiteral("/Setupbackup")) || !TableScript::save(lines, path))
        return QString();
    return path;
}
