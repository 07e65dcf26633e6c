/*
 * Lays a table view's model out on pages and paints it through QPainter. print() fetches every
 * row, takes the visible columns in their shown order, scales their widths to the page, measures
 * each row's height from its wrapped texts, and splits the rows into pages before painting any, so
 * each footer can give the page count. Each page then gets the caption, an optional sub-caption,
 * the column titles and its rows; the last page also gets the totals row and the closing line.
 * printToPdf and preview set up a QPrinter and call print().
 */
#include "gridprintout.h"

#include "tfrmlumobase.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTableView>

#include <algorithm>

const QString GridPrintout::PageFooterPattern = QStringLiteral("第&[Page]页，共&[Pages]页");

namespace {
// The forms' base font at a given size and weight; every printed text uses one of these.
QFont songti(int points, bool bold = false)
{
    QFont font = TFrmLumoBase::baseFont();
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}
}

GridPrintout::GridPrintout(QTableView &view, const QString &caption)
    : m_view(view)
    , m_caption(caption)
{
}

// pageFooter(2, 5) gives 第2页，共5页.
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
    // Rows the model has not loaded yet are fetched now, so the page count covers all of them.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());

    const QHeaderView *header = m_view.horizontalHeader();
    QList<int> columns;
    qreal gridWidth = 0;
    // Visual order gives the columns as the clerk arranged them. Hidden sections are skipped, and
    // a zero width counts as 1 so that no shown column vanishes.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        gridWidth += std::max(header->sectionSize(logical), 1);
    }

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    const QRect page = painter.viewport();
    const QFont captionFont = songti(m_frame.captionPoints, true);
    const QFont lineFont = songti(11);
    const QFont footerFont = songti(10);
    const QFont gridFont = songti(9);
    const QFont titleFont = songti(9, true);
    // Each band is a multiple of its font's line height on the printer: twice for the caption and
    // the footer, one and a half times for the sub-caption, the closing line and the grid rows.
    const int captionHeight = QFontMetrics(captionFont, &printer).height() * 2;
    const int lineHeight = QFontMetrics(lineFont, &printer).height() * 3 / 2;
    const int subHeight = m_frame.subCaption.isEmpty() ? 0 : lineHeight;
    const int footerHeight = m_frame.pageNumbers ? QFontMetrics(footerFont, &printer).height() * 2 : 0;
    const int rowHeight = QFontMetrics(gridFont, &printer).height() * 3 / 2;
    // top is where the column titles start and bottom is where the footer starts; the rows go
    // between them.
    const int top = page.top() + captionHeight + subHeight;
    const int bottom = page.bottom() - footerHeight;
    // the last page keeps room for the sums row and the closing line
    const int tail = (m_frame.totals.isEmpty() ? 0 : rowHeight) + (m_frame.closingLine.isEmpty() ? 0 : lineHeight);
    // At 1200 dpi this is 48 device pixels and at 600 dpi it is 24, never less than 2.
    const int pad = std::max(2, printer.resolution() / 25); // about a millimetre
    const int rows = model->rowCount();

    // fit to the page width
    QList<QRect> cells;
    qreal x = page.left();
    for (int logical : columns) {
        // Each width is its share of the summed section sizes times the page width: sections of
        // 100 and 300 on a 4000-pixel page give cells 1000 and 3000 wide. Rounding both edges,
        // rather than the width, keeps neighbouring cells touching.
        const qreal w = gridWidth > 0 ? page.width() * std::max(header->sectionSize(logical), 1) / gridWidth : 0;
        cells << QRect(int(x), 0, int(x + w) - int(x), rowHeight);
        x += w;
    }
    const auto cellText = [&](int row, int c) {
        return model->index(row, columns[c]).data(Qt::DisplayRole).toString().simplified();
    };
    constexpr int TextFlags = Qt::AlignVCenter | Qt::TextWrapAnywhere;

    // rows stretch to hold their texts; the pages are laid out first, since every footer names their number
    const QFontMetrics gridMetrics(gridFont, &printer);
    QList<int> heights(rows, rowHeight);
    // Each cell's wrapped text is measured in a box as wide as the cell less its padding and
    // practically unlimited in height; the row takes its tallest cell plus padding.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cells.size(); ++c) {
            const QRect needed = gridMetrics.boundingRect(QRect(0, 0, std::max(1, cells[c].width() - 2 * pad), 1 << 20),
                                                          TextFlags, cellText(r, c));
            heights[r] = std::max(heights[r], needed.height() + pad);
        }
        // A row is capped at the space under the titles, so any single row fits on one page.
        heights[r] = std::min(heights[r], bottom - top - rowHeight);
    }
    QList<int> pageStarts{0};
    int lastY = top + rowHeight;
    // A new page starts when a row would cross bottom, but never before a page's first row, so
    // each page takes at least one row; lastY begins under the repeated titles.
    for (int r = 0; r < rows; ++r) {
        if (lastY + heights[r] > bottom && r > pageStarts.last()) {
            pageStarts << r;
            lastY = top + rowHeight;
        }
        lastY += heights[r];
    }
    // When the totals row or the closing line would not fit under the last row, an extra page
    // starts at rows; it prints only the caption, the titles and the tail.
    if (tail > 0 && lastY + tail > bottom && rows > pageStarts.last())
        pageStarts << rows;
    // Zero rows still give one page with the caption and the titles.
    const int pages = int(pageStarts.size());

    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            printer.newPage();
        painter.setFont(captionFont);
        drawBoldText(painter, QRect(page.left(), page.top(), page.width(), captionHeight), m_caption);
        // The rule sits an eighth of the caption band above top, inside the caption band.
        painter.drawLine(page.left(), top - captionHeight / 8, page.right(), top - captionHeight / 8);
        if (subHeight > 0) {
            painter.setFont(lineFont);
            painter.drawText(QRect(page.left(), page.top() + captionHeight, page.width(), subHeight), Qt::AlignCenter,
                             m_frame.subCaption);
        }

        painter.setFont(titleFont);
        int y = top;
        for (int c = 0; c < cells.size(); ++c) {
            const QRect cell = cells[c].translated(0, y);
            painter.drawRect(cell);
            // Titles come from the model's headerData, so a CaptionedTableModel's captions are
            // printed.
            drawBoldText(painter, cell, model->headerData(columns[c], Qt::Horizontal).toString());
        }
        y += rowHeight;
        painter.setFont(gridFont);
        // A page's rows run up to the next page's first row, and the last page's rows run to the
        // end.
        const int end = p + 1 < pages ? pageStarts[p + 1] : rows;
        for (int r = pageStarts[p]; r < end; ++r) {
            for (int c = 0; c < cells.size(); ++c) {
                const QRect cell(cells[c].left(), y, cells[c].width(), heights[r]);
                painter.drawRect(cell);
                const QVariant align = model->index(r, columns[c]).data(Qt::TextAlignmentRole);
                // Only the horizontal part of the model's alignment is used, since vertical
                // centring is fixed; a cell without an alignment is drawn left-aligned.
                const int flags = align.isValid() ? (align.toInt() & Qt::AlignHorizontal_Mask) : int(Qt::AlignLeft);
                painter.drawText(cell.adjusted(pad, 0, -pad, 0), TextFlags | flags, cellText(r, c));
            }
            y += heights[r];
        }
        if (p + 1 == pages) {
            if (!m_frame.totals.isEmpty()) {
                painter.setFont(titleFont);
                for (int c = 0; c < cells.size(); ++c) {
                    const QRect cell(cells[c].left(), y, cells[c].width(), rowHeight);
                    painter.drawRect(cell);
                    // Totals are indexed by logical model column, so entries for hidden columns
                    // are skipped and a short list leaves the remaining cells blank.
                    const QString text = m_frame.totals.value(columns[c]);
                    painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignVCenter | Qt::AlignRight, text);
                }
                y += rowHeight;
            }
            if (!m_frame.closingLine.isEmpty()) {
                painter.setFont(lineFont);
                painter.drawText(QRect(page.left(), y, page.width(), lineHeight), Qt::AlignCenter | Qt::TextExpandTabs,
                                 m_frame.closingLine);
            }
        }
        if (m_frame.pageNumbers) {
            painter.setFont(footerFont);
            // The footer band starts at bottom, below the last row that pagination allowed.
            painter.drawText(QRect(page.left(), bottom, page.width(), footerHeight), Qt::AlignCenter,
                             pageFooter(p + 1, pages));
        }
    }
    painter.end();
    // The page count, which printToPdf checks and the preview ignores.
    return pages;
}

void GridPrintout::drawBoldText(QPainter &painter, const QRectF &box, const QString &text, int flags)
{
    QFont font = painter.font();
    // A font that is not bold is drawn as given, with nothing else done.
    if (!font.bold()) {
        painter.drawText(box, flags, text);
        return;
    }
    // the regular face, for the text a PDF keeps, and its outline stroked about a twentieth of the size wide
    font.setBold(false);
    painter.save();
    painter.setFont(font);
    painter.drawText(box, flags, text);
    // The point size is converted to pixels at the device's vertical DPI, so 12 pt at 1200 dpi is
    // 200 px; a font set in pixels keeps its pixel size.
    const qreal pixels =
        font.pointSizeF() > 0 ? font.pointSizeF() * painter.device()->logicalDpiY() / 72.0 : font.pixelSize();
    QFont outlineFont = font;
    outlineFont.setPixelSize(std::max(1, qRound(pixels)));
    const QFontMetricsF metrics(outlineFont);
    // The painted text's box gives its left and top edges, and the baseline is that top plus the
    // ascent, so the outline lands on the glyphs just drawn.
    const QRectF placed = painter.boundingRect(box, flags, text);
    QPainterPath outline;
    outline.addText(QPointF(placed.left(), placed.top() + metrics.ascent()), outlineFont, text);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is a twentieth of the pixel size wide, so 200 px text gets a 10 px stroke; round
    // caps and joins soften the corners.
    painter.setPen(QPen(painter.pen().color(), pixels / 20.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    // restore() gives back the caller's bold font, pen and brush.
    painter.restore();
}

bool GridPrintout::printToPdf(const QString &fileName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    printer.setDocName(m_caption);
    if (m_frame.landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    // Success needs at least one page and a non-empty file; a printer that would not start gives 0
    // pages.
    return print(printer) > 0 && QFileInfo(fileName).size() > 0;
}

void GridPrintout::preview(QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_caption);
    if (m_frame.landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(m_caption);
    // The preview asks for its pages through paintRequested, and each request paints the whole
    // printout again through print().
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this](QPrinter *p) { print(*p); });
    dialog.exec();
}
