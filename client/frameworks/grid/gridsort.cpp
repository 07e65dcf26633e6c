/*
 * Column routines for a DatasetGrid: ToggleSort gives the ClientDataset a single sort key and then
 * copies the model's sort column and order onto the header marker, while FindColumn and AddColumn
 * work on the DatasetTableModel's column list.
 */
#include "gridsort.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"

#include <QHeaderView>

void GridSort::ToggleSort(DatasetGrid &grid, const QString &fieldName)
{
    ClientDataset *ds = grid.dataset();
    if (!ds || !ds->isActive() || !ds->findField(fieldName))
        return;
    const QList<ClientDataset::SortKey> &sort = ds->sort();
    // Descending only when this field (any case) is already the ascending first key: with Name
    // ascending, a click on "name" gives descending and the next click ascending again; any other
    // field starts ascending.
    const bool descending =
        !sort.isEmpty() && sort.first().field.compare(fieldName, Qt::CaseInsensitive) == 0 && !sort.first().descending;
    try {
        ds->setSort({{fieldName, descending}});
    } catch (...) {
        DatasetFailure::report();
    }
    if (DatasetTableModel *model = grid.datasetModel())
        grid.horizontalHeader()->setSortIndicator(model->sortColumn(), model->sortOrder());
}

int GridSort::FindColumn(const DatasetGrid &grid, const QString &fieldName)
{
    const QString name = fieldName.trimmed();
    if (name.isEmpty() || !grid.datasetModel())
        return -1;
    return grid.datasetModel()->columnOf(name);
}

int GridSort::AddColumn(DatasetGrid &grid, const QString &fieldName, const QString &caption, int width, bool readOnly)
{
    DatasetTableModel *model = grid.datasetModel();
    ClientDataset *dataset = model ? model->dataset() : nullptr;
    Field *field = dataset ? dataset->findField(fieldName.trimmed()) : nullptr;
    if (!field)
        return -1;
    // An empty list is filled from the columns now shown, so that setColumnFields keeps them
    // beside the new one.
    QStringList fields = model->columnFields();
    if (fields.isEmpty()) {
        for (int c = 0; c < model->columnCount(); ++c)
            fields << model->fieldNameAt(c);
    }
    // The dataset's spelling of the name is appended, and a field already shown gets a second
    // column.
    fields << field->name();
    if (!caption.isEmpty())
        field->setDisplayLabel(caption);
    field->setReadOnly(readOnly);
    field->setVisible(true);
    model->setColumnFields(fields);
    const int column = model->columnCount() - 1;
    if (width > 0)
        grid.setColumnWidth(column, width);
    return column;
}
