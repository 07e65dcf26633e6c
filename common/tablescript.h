#pragma once
// Turns the rows of a table into the statements that recreate them: "delete from T" followed by one
// "insert into T(F1,...) Values(...)" per row, each entry ending in ") \r\n". Used for the server's backup
// and the client's export of tables as SQL text; TableScriptWriter writes the same text as it reads.
#include "scriptrowsource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <functional>

class TableScript {
public:
    // Appends the script of table to lines; a table without rows, or one that is never scripted
    // (names with "MSys" or "vi_", "QY1", "QY3"), appends nothing.
    static void appendTable(ScriptRowSource &source, const QString &table, QStringList &lines);
    // What a table without rows leaves in the script: nothing, or its "delete from", so that a restore empties a
    // table that was empty when the backup was taken.
    enum class EmptyTable { Nothing, Delete };
    // Hands the table's statements to write one by one, as they are made, so that a script of any size streams
    // into a file; a table that is never scripted gives none. The result is the number of rows.
    static qint64 writeTable(ScriptRowSource &source, const QString &table,
                             const std::function<void(const QString &statement)> &write,
                             EmptyTable empty = EmptyTable::Nothing);
    // The same statements as UTF-8, each handed over in a buffer that the next one reuses.
    static qint64 writeTableBytes(ScriptRowSource &source, const QString &table,
                                  const std::function<void(QByteArrayView statement)> &write,
                                  EmptyTable empty = EmptyTable::Nothing);
    // One statement as the file holds it: UTF-8, followed by an empty line.
    static QByteArray fileBytes(const QString &statement);
    static bool isScripted(const QString &table);
    // Whether a backup of the account set (备份数据, lumoadmin backup) offers the table: scripted ones without
    // report and print tables ("rpt_", "DY" in capitals).
    static bool isBackedUp(const QString &table);
    // One value as written in a Values(...) list.
    static QString valueText(const QVariant &value, FieldType type);
    // The lines as one text, each statement followed by an empty line.
    static QString text(const QStringList &lines);
    // Writes lines as UTF-8 text, each statement followed by an empty line; false when the file cannot be written.
    static bool save(const QStringList &lines, const QString &path);
};
