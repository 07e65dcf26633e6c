/*
 * Prints a table view as an HTML table laid out by QTextDocument in the printer's pixels, split
 * into pages of the height left between a title band and a footer band. tableHtml() builds the
 * table from the shown columns, print() paints each page's slice of the document, and printToPdf()
 * and preview() only supply the printer.
 */
#include "gridprinter.h"

#include <QAbstractItemModel>
#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>
#include <QTextDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
QFont printFont(int points, bool bold)
{
    QFont font;
    // The later families are fallbacks, used when the earlier ones are not installed.
    font.setFamilies({u"SimSun"_s, u"宋体"_s, u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s});
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QString tableHtml(QTableView &view)
{
    QAbstractItemModel *model = view.model();
    QList<int> columns;
    if (model) {
        const QHeaderView *header = view.horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!view.isColumnHidden(logical))
                columns << logical;
        }
        // Fetching all rows first means the printout holds every row, not only those read so far.
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
    }
    QString html = u"<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>"_s;
    for (int column : std::as_const(columns))
        html += u"<th>"_s + model->headerData(column, Qt::Horizontal).toString().toHtmlEscaped() + u"</th>"_s;
    html += u"</tr></thead>"_s;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        html += u"<tr>"_s;
        for (int column : std::as_const(columns))
            html += u"<td>"_s + model->index(row, column).data().toString().toHtmlEscaped() + u"</td>"_s;
        html += u"</tr>"_s;
    }
    return html + u"</table>"_s;
}
} // namespace

QString GridPrinter::footerText(int page, int pages)
{
    return u"第%1页，共%2页"_s.arg(page).arg(pages);
}

void GridPrinter::print(QTableView &view, const QString &title, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QFont headerFont = printFont(12, true);
    const QFont footerFont = printFont(10, false);
    // Each band is two lines of its font high, measured on the printer so the heights match the
    // printed pixels.
    const qreal headerHeight = QFontMetricsF(headerFont, &printer).height() * 2;
    const qreal footerHeight = QFontMetricsF(footerFont, &printer).height() * 2;

    QTextDocument document;
    document.setDefaultFont(printFont(9, false));
    // the document lays out in the printer's pixels, so that its text has the printed size
    document.documentLayout()->setPaintDevice(&printer);
    document.setHtml(tableHtml(view));
    const QSizeF body(page.width(), page.height() - headerHeight - footerHeight);
    document.setPageSize(body);
    // An empty table still yields one page with the title and footer.
    const int pages = std::max(1, document.pageCount());

    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.setFont(headerFont);
        painter.drawText(QRectF(0, 0, page.width(), headerHeight), Qt::AlignCenter, title);
        painter.save();
        // Shifts the document up by the pages already printed, so its slice starts just below the
        // header; e.g. with a body 3000 px high, page 2 draws document y 3000 to 6000 starting at
        // y = headerHeight.
        painter.translate(0, headerHeight - p * body.height());
        document.drawContents(&painter, QRectF(0, p * body.height(), body.width(), body.height()));
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRectF(0, page.height() - footerHeight, page.width(), footerHeight), Qt::AlignCenter,
                         footerText(p + 1, pages));
    }
    painter.end();
}

bool GridPrinter::printToPdf(QTableView &view, const QString &title, const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    print(view, title, printer);
    // Success is judged from the file on disk, since print() returns nothing; a missing or empty
    // file gives false.
    return QFileInfo(fileName).size() > 0;
}

void GridPrinter::preview(QTableView &view, const QString &title, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    // The lambda holds view and title by reference, which holds because exec() is modal and
    // returns before they go out of scope; each repaint of the preview prints again.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&view, &title](QPrinter *target) { print(view, title, *target); });
    dialog.exec();
}
