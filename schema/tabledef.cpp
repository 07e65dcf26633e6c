/*
 * Looks up a column of a table by name, ignoring case.
 */
#include "tabledef.h"

int TableDef::columnIndex(const QString &column, int from) const
{
    const int count = int(columns.size());
    if (from < 0 || from >= count)
        from = 0;
    // The search wraps around. With 10 columns and from = 8, it checks indices 8, 9, 0…7, each
    // once.
    for (int n = 0; n < count; ++n) {
        const int i = (from + n) % count;
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const ColumnDef *TableDef::column(const QString &column, int from) const
{
    const int i = columnIndex(column, from);
    return i < 0 ? nullptr : &columns.at(i);
}
