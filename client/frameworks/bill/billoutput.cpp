/*
 * Fills a TContainerIterator with the bill's title, number, date, margins and grid, then writes it
 * either as a workbook (plain, or a copy of the print template filled with name → value pairs) or
 * through a QPrinter. load and setBill supply the layout, template and texts beforehand, and
 * exportExcel and print each build a fresh writer through prepare. Around every write the grid is
 * switched to its print columns with TableColumnLayout::showFor and switched back afterwards, also
 * when the write fails.
 */
#include "billoutput.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "frameworktexts.h"
#include "gridfileexport.h"
#include "sheettemplate.h"
#include "sqltext.h"
#include "tcontaineriterator.h"
#include "tglobal.h"
#include "uiservice.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <utility>

using namespace Qt::StringLiterals;

void BillOutput::load(RemoteConnection &connection, const QString &objectName, const QString &caption)
{
    m_layout = TableColumnLayout::load(connection, objectName);
    TableColumnLayout::apply(m_grid, m_layout);
    // When no Pub_PrintModal row matches the caption, the template set before stays as it was;
    // otherwise the record the query opens on is read.
    ClientDataset found(&connection, u"pTmp"_s);
    found.setCommandText(u"select * from Pub_PrintModal where ObjectName="_s + SqlText::quoted(caption));
    found.open();
    if (found.isEmpty())
        return;
    m_templateFile = found.value(u"FileName"_s).toString();
    m_firstDetailRow = found.value(u"DetailRowBegin"_s).toInt();
}

void BillOutput::setBill(const QString &title, const ClientDataset &header)
{
    // Pairs of an earlier bill are dropped. A name is added only when the header has its field, so
    // a missing field gives no pair rather than an empty one.
    m_extraPairs.clear();
    for (const auto &[name, field] :
         {std::pair{u"业务员"_s, u"YWY"_s}, {u"审核人"_s, u"AuditName"_s}, {u"制表人"_s, u"CZY"_s}}) {
        if (Field *value = header.findField(field))
            m_extraPairs.insert(name, value->asString());
    }
    Field *number = header.findField(u"DJBH"_s);
    Field *date = header.findField(u"RQ"_s);
    // A date field that is absent or holds no valid date gives an empty date text, as a missing
    // DJBH gives an empty number.
    setBill(title, number ? number->displayText() : QString(),
            date && date->asDate().isValid() ? date->asDate().toString(u"yyyy-MM-dd"_s) : QString());
}

void BillOutput::prepare(TContainerIterator &writer) const
{
    // Without a session the writer keeps its own margins.
    if (TGlobal *session = TGlobal::instance()) {
        const TSystemFunctionRight::PageSetup &page = session->FRights.FExcelPageSetup;
        writer.setMargins({page.top, page.bottom, page.left, page.right, page.header, page.footer});
    }
    writer.setGrid(&m_grid);
    writer.setTitle(m_title);
    writer.setBillNo(m_number);
    writer.setDate(m_date);
}

bool BillOutput::usesTemplate() const
{
    // The template is used only when its file exists at this moment and details start at row 2 or
    // below; a first detail row of 0 (never set) or 1 means the plain layout.
    return !m_templateFile.isEmpty() && m_firstDetailRow > 1 && QFile::exists(m_templateFile);
}

void BillOutput::exportExcel()
{
    TContainerIterator writer(m_panel);
    prepare(writer);
    FileRequest request;
    request.caption = u"导出Excel"_s;
    request.filter = u"Excel文件|*.xlsx"_s;
    request.fileName = m_title + u".xlsx"_s;
    QString fileName = UiService::current().saveFile(request).fileName;
    if (fileName.isEmpty())
        return;
    // A name typed without the extension gets it, e.g. "入库单" becomes "入库单.xlsx"; "入库单.XLSX" is
    // kept as typed.
    if (!fileName.endsWith(u".xlsx"_s, Qt::CaseInsensitive))
        fileName += u".xlsx"_s;
    // Both ways of writing go into this part file first; the chosen name is touched only once the
    // writing succeeded.
    const QString part = fileName + u".part"_s;
    TableColumnLayout::showFor(m_grid, m_layout, true);
    std::optional<QString> failure;
    if (usesTemplate()) {
        // Later inserts replace earlier ones of the same name, so the panel's pairs win over 单号
        // and 日期, which win over the extra pairs.
        QMap<QString, QString> pairs = m_extraPairs;
        pairs.insert(u"单号"_s, m_number);
        pairs.insert(u"日期"_s, m_date);
        // a caption of the header panel names the value on its right
        for (const QList<BillSheet::PanelCell> &row : BillSheet::readPanel(m_panel)) {
            for (int i = 0; i + 1 < row.size(); ++i) {
                // Only a caption directly followed by a non-caption makes a pair: the row
                // [供应商：][A公司] gives "供应商" → "A公司", with every ASCII and full-width colon removed
                // from the name, while two captions side by side give none.
                if (row.at(i).caption && !row.at(i + 1).caption)
                    pairs.insert(QString(row.at(i).text).remove(u':').remove(u'：').trimmed(), row.at(i + 1).text);
            }
        }
        failure = SheetTemplate::fill(m_templateFile, part, m_firstDetailRow, pairs, writer.sheet());
    } else {
        failure = writer.save(part);
    }
    // Restored before the failure is handled, so the grid does not stay in its print columns.
    TableColumnLayout::showFor(m_grid, m_layout, false);
    if (failure) {
        QFile::remove(part);
        UiService::current().error(*failure, u"创建Excel文件错误"_s);
        return;
    }
    // An existing file of that name is removed first, as QFile::rename does not overwrite. If
    // removing or renaming fails, the part file is deleted and a general write error is shown.
    if ((QFile::exists(fileName) && !QFile::remove(fileName)) || !QFile::rename(part, fileName)) {
        QFile::remove(part);
        UiService::current().error(GridFileExport::writeFailedText());
        return;
    }
    UiService::current().information(FrameworkTexts::exportWrittenTo(fileName));
}

void BillOutput::print(QWidget *parent)
{
    TContainerIterator writer(m_panel);
    prepare(writer);
    // Captures writer by reference; it stays alive because the preview runs modally inside this
    // method.
    const auto draw = [this, &writer](QPrinter *printer) {
        TableColumnLayout::showFor(m_grid, m_layout, true);
        writer.print(*printer);
        TableColumnLayout::showFor(m_grid, m_layout, false);
    };
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    // A print file set beforehand skips the dialog: the sheet goes straight into a PDF at that
    // path.
    if (!m_printFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_printFile);
        draw(&printer);
        return;
    }
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(m_title);
    // The preview may emit paintRequested more than once; each time the sheet is drawn anew with
    // the print columns shown.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, draw);
    preview.exec();
}
