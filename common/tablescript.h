#pragma once
// Turns the rows of a table into the statements that recreate them: "delete from T" followed by one
// "insert into T(F1,...) Values(...)" per row, each entry ending in ") \r\n". Used for the server's backup
// and the client's export of tables as SQL text; TableScriptWriter writes the same text as it reads.
#include "scriptrowsource.h"

#include <QStringList>

#include <functional>

class TableScript {
public:
    // Appends the script of table to lines; a table without rows, or one that is never scripted
    // (names with "MSys" or "vi_", "QY1", "QY3"), appends nothing.
    static void appendTable(ScriptRowSource &source, const QString &table, QStringList &lines);
    // The same statements handed over one at a time as they are read (TableScriptWriter streams them).
    static void forEachStatement(ScriptRowSource &source, const QString &table,
                                 const std::function<void(const QString &statement)> &take);
    static bool isScripted(const QString &table);
    // One value as written in a Values(...) list.
    static QString valueText(const QVariant &value, FieldType type);
    // The lines as one text, each statement followed by an empty line.
    static QString text(const QStringList &lines);
    // Writes lines as UTF-8 text, each statement followed by an empty line; false when the file cannot be written.
    static bool save(const QStringList &lines, const QString &path);
};
