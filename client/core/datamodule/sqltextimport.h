#pragma once
// 恢复数据: runs a file of Jet statements, one per line, as written by the SQL text backup. Blank lines and lines
// beginning with "//" are skipped; a failing statement does not stop the import and is written to
// "ErorSql.txt" in the program folder. The statements go through a runner, so that the data module plugs in.
#include <QString>
#include <QStringList>
#include <functional>

class SqlTextImport {
public:
    // Runs one statement; false when the server refused it.
    using StatementRunner = std::function<bool(const QString &statement)>;

    struct Result {
        bool started = false;   // false when the open dialog was cancelled or the file could not be read
        bool cancelled = false; // the clerk stopped it
        int executed = 0;       // statements run successfully
        QStringList failed;     // statements refused, in file order
        QString errorFile;      // where they were written; empty when none failed
    };

    static inline const QString ErrorFileName = QStringLiteral("ErorSql.txt");

    // Asks for the file (open dialog "导入数据", text files), then imports it.
    static Result ImportSQLText(const StatementRunner &run);
    // Imports the lines of a file: a progress display with a cancel button (a press asks "确实中断操作吗？"),
    // "导入完成！" at the end, the refused statements written to "ErorSql.txt" and named in a warning.
    static Result importFile(const QString &fileName, const StatementRunner &run);
    static Result importLines(const QStringList &lines, const StatementRunner &run);
    // UTF-8 as the backup writes it; older files in GB18030 are read too.
    static bool readLines(const QString &fileName, QStringList *lines);
};
