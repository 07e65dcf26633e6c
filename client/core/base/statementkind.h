#pragma once
// Whether an SQL text asks for records (to be opened) or is a command (to be executed), as the routines that
// run free SQL through a dataset decide it.
#include <QString>

class StatementKind {
public:
    // A select, after blanks, comments ("--" to the line's end, "/* */") and opening parentheses, in any letter
    // case; but not a select … into, which makes a table and returns nothing.
    static bool returnsRecords(const QString &sql);
};
