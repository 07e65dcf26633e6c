/*
 * Paints a table view page by page with QPainter: every visible column scaled to the page width, a
 * bold title row on each page, then as many data rows as fit, under the caption and above the page
 * footer. print() returns the pages painted and printToPdf() builds on it.
 */
#include "gridprintout.h"

#include "tfrmlumobase.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

#include <algorithm>

const QString GridPrintout::PageFooterPattern = QStringLiteral("第&[Page]页，共&[Pages]页");

namespace {
QFont songti(int points, bool bold = false)
{
    QFont font = TFrmLumoBase::baseFont();
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}
}

// The view is held for print(), so it must outlive this object.
GridPrintout::GridPrintout(QTableView &view, const QString &caption)
    : m_view(view)
    , m_caption(caption)
{
}

// Each marker is replaced by its number, e.g. page 2 of 5 gives 第2页，共5页.
QString GridPrintout::pageFooter(int page, int pages)
{
    QString text = PageFooterPattern;
    return text.replace(QLatin1String("&[Pages]"), QString::number(pages))
        .replace(QLatin1String("&[Page]"), QString::number(page));
}

int GridPrintout::print(QPrinter &printer)
{
    QAbstractItemModel *model = m_view.model();
    if (!model)
        return 0;
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());

    const QHeaderView *header = m_view.horizontalHeader();
    QList<int> columns;
    qreal gridWidth = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        // Each section counts at least 1, so a zero-width column still gets a share and gridWidth
        // stays positive when any column shows.
        gridWidth += std::max(header->sectionSize(logical), 1);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QRect page = painter.viewport();
    const QFont captionFont = songti(12, true);
    const QFont footerFont = songti(10);
    const QFont gridFont = songti(9);
    const QFont titleFont = songti(9, true);
    const int captionHeight = QFontMetrics(captionFont, &printer).height() * 2;
    const int footerHeight = QFontMetrics(footerFont, &printer).height() * 2;
    const int rowHeight = QFontMetrics(gridFont, &printer).height() * 3 / 2;
    const int top = page.top() + captionHeight;
    const int bottom = page.bottom() - footerHeight;
    // Rows between the caption band and the footer band, less one for the title row, at least 1;
    // e.g. 3000 px of room and 100 px rows give 29.
    const int rowsPerPage = std::max(1, (bottom - top) / rowHeight - 1);
    const int rows = model->rowCount();
    // Rounds up, at least 1 so an empty model still prints its titles: 60 rows at 29 a page give 3
    // pages (29, 29, 2).
    const int pages = std::max(1, (rows + rowsPerPage - 1) / rowsPerPage);

    // fit to the page width
    QList<QRect> cells;
    qreal x = page.left();
    for (int logical : columns) {
        // Shares of the page width, e.g. sections of 100 and 300 on a 1000 px page give 250 and
        // 750; x stays fractional and each rect spans int(x) to int(x + w), so rounding never
        // piles up.
        const qreal w = gridWidth > 0 ? page.width() * std::max(header->sectionSize(logical), 1) / gridWidth : 0;
        cells << QRect(int(x), 0, int(x + w) - int(x), rowHeight);
        x += w;
    }
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.setFont(captionFont);
        painter.drawText(QRect(page.left(), page.top(), page.width(), captionHeight), Qt::AlignCenter, m_caption);
        // The rule lies just above the grid, an eighth of the caption band over it.
        painter.drawLine(page.left(), top - captionHeight / 8, page.right(), top - captionHeight / 8);

        painter.setFont(titleFont);
        int y = top;
        for (int c = 0; c < cells.size(); ++c) {
            const QRect cell = cells[c].translated(0, y);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, model->headerData(columns[c], Qt::Horizontal).toString());
        }
        y += rowHeight;
        painter.setFont(gridFont);
        const int first = p * rowsPerPage;
        for (int r = first; r < std::min(rows, first + rowsPerPage); ++r) {
            for (int c = 0; c < cells.size(); ++c) {
                const QModelIndex index = model->index(r, columns[c]);
                const QRect cell = cells[c].translated(0, y);
                painter.drawRect(cell);
                // simplified() folds line breaks into spaces for the one-line cell; the model's
                // horizontal alignment is kept, left when it gives none, and the text is elided
                // inside 4 px padding.
                const QString text = index.data(Qt::DisplayRole).toString().simplified();
                const QVariant align = index.data(Qt::TextAlignmentRole);
                const int flags = align.isValid() ? (align.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
                painter.drawText(cell.adjusted(4, 0, -4, 0), Qt::AlignVCenter | flags,
                                 painter.fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - 8));
            }
            y += rowHeight;
        }
        painter.setFont(footerFont);
        painter.drawText(QRect(page.left(), bottom, page.width(), footerHeight), Qt::AlignCenter,
                         pageFooter(p + 1, pages));
    }
    painter.end();
    return pages;
}

bool GridPrintout::printToPdf(const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(m_caption);
    // Needs both painted pages and a non-empty file on disk.
    return print(printer) > 0 && QFileInfo(fileName).size() > 0;
}
