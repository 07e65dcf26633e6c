/*
 * Wraps a DatasetGrid and a CaptionedTableModel: the model maps the dataset's fields to the
 * configured columns and captions, the grid shows them, and find, filter, print and export are
 * passed to shared dialogs and exporters. Column widths are applied when the columns are set and
 * again after each model reset, since the fields may only be known once the dataset opens.
 * columns() reads captions and field names back from the model, so the dialogs offer what the grid
 * shows.
 */
#include "treelistgrid.h"

#include "captionedtablemodel.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "frameworktexts.h"
#include "gridfileexport.h"
#include "gridprintout.h"
#include "sqltextexport.h"
#include "tfrmfindpublic.h"
#include "tkingfilter.h"
#include "uiservice.h"

#include <QHeaderView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

bool hasRows(const ClientDataset *rows)
{
    // True only for a dataset that exists, is open and has at least one row.
    return rows && rows->isActive() && !rows->isEmpty();
}
} // namespace

TreeListGrid::TreeListGrid(QWidget *page, QObject *owner)
    : m_grid(new DatasetGrid(page))
{
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setReadOnly(true);
    m_grid->setSortsOnTitleClick(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    // The model is a child of owner and is deleted with it; the grid is a child of page.
    m_model = new CaptionedTableModel(owner);
    m_grid->setDatasetModel(m_model);
    // a reset lays the columns out again once the dataset has its fields
    QObject::connect(m_model, &QAbstractItemModel::modelReset, owner, [this] { applyWidths(); });
}

void TreeListGrid::setDataset(ClientDataset *dataset)
{
    m_model->setDataset(dataset);
}

void TreeListGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    QStringList fields;
    for (const Column &c : columns) {
        fields << c.field;
        m_model->setCaption(c.field, c.caption);
    }
    m_model->setColumnFields(fields);
    applyWidths();
}

void TreeListGrid::applyWidths()
{
    // Widths are matched by position and bounded by both lists, e.g. three configured columns over
    // a model with two set only the first two; a width of 0 leaves the grid's own size.
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        if (m_columns.at(i).width > 0)
            m_grid->setColumnWidth(i, m_columns.at(i).width);
    }
}

GridColumns TreeListGrid::columns() const
{
    GridColumns columns;
    for (int i = 0; i < m_model->columnCount(); ++i)
        columns << GridColumn{m_model->headerData(i, Qt::Horizontal).toString(), m_model->fieldNameAt(i)};
    return columns;
}

void TreeListGrid::find(ClientDataset &rows, QWidget *parent)
{
    TfrmFindPublic::FindInGrid(columns(), rows, m_lastFindText, m_lastFindColumn, parent);
}

void TreeListGrid::filter(ClientDataset *rows, QWidget *parent)
{
    TKingFilter::FilterGrid(columns(), rows, parent);
}

void TreeListGrid::print(const QString &caption, QWidget *parent)
{
    if (m_printFile.isEmpty())
        GridPrintout(*m_grid, caption).preview(parent);
    else
        GridPrintout(*m_grid, caption).printToPdf(m_printFile);
}

void TreeListGrid::exportGrid(const ClientDataset *rows, const QString &caption)
{
    GridFileExport::exportGrid(*m_grid, rows, caption);
}

void TreeListGrid::exportSqlText(const ClientDataset *rows, const QString &table, const QString &caption)
{
    // Each check tells the clerk why nothing is exported and stops before any dataset is created.
    if (table.isEmpty()) {
        UiService::current().information(FrameworkTexts::noTableToExport());
        return;
    }
    if (!hasRows(rows)) {
        UiService::current().information(FrameworkTexts::noDataToExport());
        return;
    }
    // The shown dataset is not handed to the export; it reads through its own dataset on the same
    // connection.
    ClientDataset reader(rows->connection(), u"pTmp"_s);
    SqlTextExport::exportTable(reader, table, caption);
}
