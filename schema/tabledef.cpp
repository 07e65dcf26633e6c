#include "tabledef.h"

int TableDef::columnIndex(const QString &column) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const ColumnDef *TableDef::column(const QString &column) const
{
    const int i = columnIndex(column);
    return i < 0 ? nullptr : &columns.at(i);
}
