/*
 * Default behaviour shared by every engine's Cursor, and the statement-text check that engines run
 * before passing text on.
 */
#include "database.h"

#include "cellsink.h"
#include "dberror.h"

int Cursor::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Linear scan; the first column whose name matches without regard to case wins.
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Cursor::write(int column, CellSink &sink) const
{
    sink.value(value(column));
}

void Database::checkStatementText(const QString &sql)
{
    if (sql.contains(QChar(0)))
        throw DbError(QStringLiteral("The statement contains the character U+0000 (NUL)"));
}
