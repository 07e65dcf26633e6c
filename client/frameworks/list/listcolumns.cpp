/*
 * Configures a grid's columns from a list of fields with captions, widths and hidden flags:
 * captions and field order go to a CaptionedTableModel the grid owns, and applyLayout() sets the
 * header sections.
 */
#include "listcolumns.h"

#include "captionedtablemodel.h"
#include "datasetgrid.h"

#include <QHeaderView>

ListColumns::ListColumns(DatasetGrid *grid)
    : m_grid(grid)
    , m_model(new CaptionedTableModel(grid))
{
    m_grid->setDatasetModel(m_model);
    // A reset rebuilds the header sections, losing hidden flags and widths, so they are applied
    // again.
    QObject::connect(m_model, &QAbstractItemModel::modelReset, m_grid, [this] { applyLayout(); });
}

void ListColumns::setDataset(ClientDataset *dataset)
{
    m_model->setDataset(dataset);
}

void ListColumns::setColumns(const QList<ListColumn> &columns)
{
    m_columns = columns;
    QStringList fields;
    for (const ListColumn &column : columns) {
        fields << column.field;
        if (!column.caption.isEmpty())
            m_model->setCaption(column.field, column.caption);
    }
    m_model->setColumnFields(fields);
    applyLayout();
}

void ListColumns::applyLayout()
{
    QHeaderView *header = m_grid->horizontalHeader();
    for (const ListColumn &column : std::as_const(m_columns)) {
        const int section = m_model->columnOf(column.field);
        // Fields the model does not show are skipped; a width of 0 or less keeps the current size.
        if (section < 0)
            continue;
        header->setSectionHidden(section, column.hidden);
        if (column.width > 0)
            header->resizeSection(section, column.width);
    }
}
