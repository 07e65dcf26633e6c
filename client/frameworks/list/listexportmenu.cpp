/*
 * Builds the list window's export menu and runs each export against the grid set by setGrid, which
 * must come before any export. The entries only make the actions; the window links them to the
 * three export methods. The workbook and SQL-text exports first check the list's rows and warn
 * instead of exporting when they are missing or empty.
 */
#include "listexportmenu.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "datasetgrid.h"
#include "frameworktexts.h"
#include "gridexport.h"
#include "gridfileexport.h"
#include "sqltextexport.h"
#include "tdata.h"
#include "uiservice.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

QAction *makeEntry(QMenu *menu, const QString &name, const QString &text)
{
    QAction *entry = menu->addAction(text);
    entry->setObjectName(name);
    return entry;
}

// True only for an open dataset with at least one row; a null pointer counts as no rows.
bool hasRows(const ClientDataset *rows)
{
    return rows && rows->isActive() && !rows->isEmpty();
}
} // namespace

ListExportMenu::ListExportMenu(QWidget *window)
    : m_menu(new QMenu(window))
{
    m_menu->setObjectName(u"PopOut"_s);
    m_toExcel = makeEntry(m_menu, u"pmnExcel"_s, CommonTexts::exportToExcel());
    m_toExcel2010 = makeEntry(m_menu, u"pmnExcel2010"_s, u"导出为Excel2010"_s);
    m_toSqlText = makeEntry(m_menu, u"pmnText"_s, FrameworkTexts::exportToSqlText());
    m_toSqlText->setVisible(false);
}

void ListExportMenu::exportGrid(const ClientDataset *rows, const QString &caption)
{
    // Passes the rows and caption to GridFileExport without checking them here.
    GridFileExport::exportGrid(*m_grid, rows, caption);
}

void ListExportMenu::exportWorkbook(const ClientDataset *rows)
{
    if (!hasRows(rows)) {
        UiService::current().warning(FrameworkTexts::noDataToExport());
        return;
    }
    const GridExport::Result result = GridExport::ExportGridToExcel(*m_grid);
    // When the workbook export writes no file nothing is shown, for instance after a cancelled
    // dialog.
    if (result.written)
        UiService::current().information(FrameworkTexts::exportWrittenTo(result.fileName));
}

void ListExportMenu::exportSqlText(const ClientDataset *rows, const QString &table, const QString &caption)
{
    // The checks run in this order, so a list that is not base data is refused before its table or
    // rows are looked at.
    if (!caption.contains(u"资料"_s)) {
        UiService::current().warning(u"只有基础资料才能导出为文本文件！"_s);
        return;
    }
    if (table.isEmpty()) {
        UiService::current().warning(FrameworkTexts::noTableToExport());
        return;
    }
    if (!hasRows(rows)) {
        UiService::current().warning(FrameworkTexts::noDataToExport());
        return;
    }
    // The script is built from the server table through the pool dataset, not from the rows the
    // grid holds.
    SqlTextExport::exportTable(Data().poolDataset(), table, caption, FrameworkTexts::exportToSqlText());
}
