/*
 * Reads a window's rows from TableColumns into Column values in XH order and puts them on a grid.
 * apply sets captions, widths, visibility and positions. showFor switches visibility alone between
 * screen and print.
 */
#include "tablecolumnlayout.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "sqltext.h"

#include <QHeaderView>

using namespace Qt::StringLiterals;

QString TableColumnLayout::selectStatement(const QString &objectName)
{
    return u" select * from TableColumns where TableName="_s + SqlText::quoted(objectName) + u" order by XH"_s;
}

QString TableColumnLayout::deleteStatement(const QString &objectName)
{
    return u" delete from TableColumns where TableName="_s + SqlText::quoted(objectName);
}

QList<TableColumnLayout::Column> TableColumnLayout::load(RemoteConnection &connection, const QString &objectName)
{
    ClientDataset rows(&connection, u"pTableColumns"_s);
    rows.setCommandText(selectStatement(objectName));
    rows.open();
    // All rows are fetched before the loop walks them.
    rows.fetchAll();
    QList<Column> layout;
    for (rows.first(); !rows.eof(); rows.next())
        layout.append({rows.value(u"FieldName"_s).toString(), rows.value(u"FieldCaption"_s).toString(),
                       rows.value(u"Width"_s).toInt(), rows.value(u"IsShow"_s).toBool(),
                       rows.value(u"PrintIsShow"_s).toBool(), rows.value(u"XH"_s).toInt()});
    return layout;
}

void TableColumnLayout::apply(DatasetGrid &grid, const QList<Column> &layout, bool forPrint)
{
    DatasetTableModel *model = grid.datasetModel();
    if (!model)
        return;
    QHeaderView *header = grid.horizontalHeader();
    for (const Column &column : layout) {
        const int logical = model->columnOf(column.field);
        if (logical < 0)
            continue;
        // An empty caption leaves the field's own label.
        if (Field *field = model->fieldAt(logical); field && !column.caption.isEmpty())
            field->setDisplayLabel(column.caption);
        // A width of 0 or less keeps the designed width.
        if (column.width > 0)
            grid.setColumnWidth(logical, column.width);
        grid.setColumnHidden(logical, !(forPrint ? column.printed : column.shown));
        // XH counts from 1 and visual indexes from 0, so position 3 moves the section to visual
        // index 2. A position past the last section moves nothing.
        const int to = column.position - 1;
        if (to >= 0 && to < header->count())
            header->moveSection(header->visualIndex(logical), to);
    }
    model->refreshColumns();
}

void TableColumnLayout::showFor(DatasetGrid &grid, const QList<Column> &layout, bool forPrint)
{
    DatasetTableModel *model = grid.datasetModel();
    if (!model)
        return;
    for (const Column &column : layout) {
        // Nothing is moved or renamed here, so this can switch visibility between print and screen
        // after apply.
        if (const int logical = model->columnOf(column.field); logical >= 0)
            grid.setColumnHidden(logical, !(forPrint ? column.printed : column.shown));
    }
}
