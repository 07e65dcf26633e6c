#include "listexportmenu.h"

#include "frameworktexts.h"
#include "commontexts.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "gridexport.h"
#include "gridtextexport.h"
#include "sqltextexport.h"
#include "tdata.h"
#include "uiservice.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

using namespace Qt::StringLiterals;


namespace {

QAction *makeEntry(QMenu *menu, const QString &name, const QString &text)
{
    QAction *entry = menu->addAction(text);
    entry->setObjectName(name);
    return entry;
}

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
    if (!hasRows(rows)) {
        UiService::current().warning(FrameworkTexts::noDataToExport());
        return;
    }
    FileRequest request;
    request.caption = CommonTexts::exportToExcel();
    request.fileName = caption;
    request.filter = u"Microsoft Excel Workbook (*.xlsx)|*.XLSX|Comma separated values (*.csv)|*.CSV|"
                     "HTML file (*.htm)|*.HTM|Rich Text Format (*.rtf)|*.RTF|Text files (*.txt)|*.TXT"_s;
    const FileChoice choice = UiService::current().saveFile(request);
    if (!choice.accepted())
        return;
    static const QStringList extensions{u"xlsx"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"txt"_s};
    const int format = std::clamp(choice.filterIndex, 1, 5);
    const QString extension = extensions.at(format - 1);
    QString fileName = choice.fileName;
    if (!fileName.endsWith(u'.' + extension, Qt::CaseInsensitive))
        fileName += u'.' + extension;
    if (format == 1) {
        GridExport::ExportGridToExcel(*m_grid, fileName); // says itself what went wrong
        return;
    }
    static const GridTextExport::Format formats[] = {GridTextExport::Format::Csv, GridTextExport::Format::Html,
                                                     GridTextExport::Format::Rtf, GridTextExport::Format::Text};
    UiScope wait = UiService::current().hourglass();
    if (!GridTextExport::write(*m_grid, formats[format - 2], fileName, caption)) {
        wait.finish();
        UiService::current().error(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
    }
}

void ListExportMenu::exportWorkbook(const ClientDataset *rows)
{
    if (!hasRows(rows)) {
        UiService::current().warning(FrameworkTexts::noDataToExport());
        return;
    }
    GridExport::ExportGridToExcel(*m_grid);
}

void ListExportMenu::exportSqlText(const ClientDataset *rows, const QString &table, const QString &caption)
{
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
    SqlTextExport::exportTable(Data().poolDataset(), table, caption, FrameworkTexts::exportToSqlText());
}
