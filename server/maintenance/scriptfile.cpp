/*
 * Writes and reads an account set's backup file through the Jet translator. backup streams each
 * table that TableScript::isBackedUp accepts into a QSaveFile, using one EngineRowSource. restore
 * reads the file line by line and runs each statement through db. The savepoint commands and the
 * enclosing transaction go straight to the engine.
 */
#include "scriptfile.h"

#include "dberror.h"
#include "enginerowsource.h"
#include "jetdatabase.h"
#include "tablelister.h"
#include "tablescript.h"
#include "tablescriptwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void ScriptFile::backup(JetDatabase &db, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("无法写入文件 (cannot write) %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    EngineRowSource source(db);
    TableScriptWriter writer(file);
    bool written = true;
    for (const QString &table : TableLister::listTables(db.engine())) {
        // Once one table fails to write, the && skips writeTable for every later table.
        if (TableScript::isBackedUp(table))
            written = written && writer.writeTable(source, table, TableScript::EmptyTable::Delete);
    }
    if (!written || !writer.flush() || !file.commit())
        throw DbError(QStringLiteral("无法写入文件 (cannot write) %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
}

ScriptFile::Restored ScriptFile::restore(JetDatabase &db, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("无法读取文件 (cannot read) %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    Database &engine = db.engine();
    Restored restored;
    Transaction transaction(engine);
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The executed text keeps its leading and inner spacing with only the line ends removed;
        // the trimmed copy serves just the blank and comment test.
        const QString statement = line.trimmed();
        if (statement.isEmpty() || statement.startsWith(QLatin1String("//")))
            continue;
        // Example: with three statements where the second is refused, the first and third are
        // kept, executed is 2 and refused holds the second line followed by its reason.
        engine.execute(QStringLiteral("SAVEPOINT lumo_restore"));
        try {
            db.execute(line);
            engine.execute(QStringLiteral("RELEASE SAVEPOINT lumo_restore"));
            ++restored.executed;
        } catch (const DbError &e) {
            engine.execute(QStringLiteral("ROLLBACK TO SAVEPOINT lumo_restore"));
            engine.execute(QStringLiteral("RELEASE SAVEPOINT lumo_restore"));
            restored.refused << line << e.message();
        }
    }
    if (file.error() != QFileDevice::NoError)
        throw DbError(QStringLiteral("无法读取文件 (cannot read) %1: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    transaction.commit();
    return restored;
}
