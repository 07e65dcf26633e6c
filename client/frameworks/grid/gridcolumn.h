#pragma once
// A column of a grid as the find and filter dialogs offer it: the title the clerk sees and the field behind it.
#include <QList>
#include <QString>

struct GridColumn {
    QString caption;
    QString field;
};
using GridColumns = QList<GridColumn>;
