/*
 * Sorts a dataset grid by one clicked field: descending only when that field (any case) was
 * already the ascending first key, else ascending; afterwards the header marker copies the model's
 * sort column and order, even when setSort failed.
 */
#include "gridsort.h"

#include "datasetfailure.h"
#include "datasetgrid.h"

#include <QHeaderView>

void GridSort::ToggleSort(DatasetGrid &grid, const QString &fieldName)
{
    ClientDataset *ds = grid.dataset();
    if (!ds || !ds->isActive() || !ds->findField(fieldName))
        return;
    const QList<ClientDataset::SortKey> &sort = ds->sort();
    const bool descending = !sort.isEmpty() && sort.first().field.compare(fieldName, Qt::CaseInsensitive) == 0
                            && !sort.first().descending;
    try {
        ds->setSort({{fieldName, descending}});
    } catch (...) {
        DatasetFailure::report();
    }
    if (DatasetTableModel *model = grid.datasetModel())
        grid.horizontalHeader()->setSortIndicator(model->sortColumn(), model->sortOrder());
}
