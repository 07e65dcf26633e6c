/*
 * Turns a grid and a header panel into a laid-out BillSheet, then writes it as an xlsx workbook
 * through libxlsxwriter or onto printer pages. Both paths lay the sheet out afresh from the grid
 * and walk its 1-based cells, merges and bordered block. save converts these to 0-based worksheet
 * positions, and print turns them into rectangles from summed column widths. Margins are held in
 * centimetres: save divides them by 2.54 for inches, and print multiplies them by 10 for
 * millimetres.
 */
#include "tcontaineriterator.h"

#include "datasetgrid.h"
#include "gridprintout.h"

#include <xlsxwriter.h>

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The workbook ends with the object: an early return never leaves it open.
class Workbook {
public:
    // workbook_new may return null, so save checks get() before use.
    explicit Workbook(const QByteArray &fileName)
        : m_book(workbook_new(fileName.constData()))
    {
    }
    ~Workbook()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;
    lxw_workbook *get() const { return m_book; }
    // Closing writes the file. The pointer is cleared so the destructor does not free the closed
    // workbook again.
    lxw_error close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error;
    }

private:
    lxw_workbook *m_book;
};

bool inRange(const BillSheet::Range &range, int row, int column)
{
    return row >= range.firstRow && row <= range.lastRow && column >= range.firstColumn && column <= range.lastColumn;
}

// Text for printing. With "#,##0.00", 1234.5 shows as "1,234.50" (English grouping). With no
// format it shows up to 15 significant digits (0.1 gives "0.1"). Any other format gives two
// decimals.
QString shownText(const BillSheet::Cell &cell)
{
    if (cell.value.typeId() == QMetaType::Double) {
        const double value = cell.value.toDouble();
        if (cell.numberFormat == u"#,##0.00"_s)
            return QLocale(QLocale::English).toString(value, 'f', 2);
        return cell.numberFormat.isEmpty() ? QString::number(value, 'g', 15) : QString::number(value, 'f', 2);
    }
    return cell.value.toString();
}
}

// The panel is read once here, and sheet() reuses it for every layout.
TContainerIterator::TContainerIterator(const QWidget *headerPanel)
    : m_panel(headerPanel ? BillSheet::readPanel(headerPanel) : QList<QList<BillSheet::PanelCell>>())
{
}

const BillSheet &TContainerIterator::sheet()
{
    // The sheet is laid out anew on each call from the current grid; without a grid it stays
    // empty.
    m_sheet = BillSheet();
    if (m_grid)
        m_sheet.layOut(m_title, m_number, m_date, m_panel, *m_grid);
    return m_sheet;
}

std::optional<QString> TContainerIterator::save(const QString &fileName)
{
    const BillSheet &laid = sheet();
    Workbook book(fileName.toLocal8Bit());
    if (!book.get())
        return u"无法创建文件 %1"_s.arg(fileName);
    lxw_worksheet *ws = workbook_add_worksheet(book.get(), nullptr);
    // a sheet has a handful of looks: found by comparing them, not by a key text made for every cell
    struct Look {
        bool bold;
        int fontSize;
        Qt::Alignment alignment;
        QString numberFormat;
        bool border;
        lxw_format *format;
    };
    QList<Look> looks;
    // Formats belong to the workbook. Each distinct mix of bold, size, alignment, number format
    // and border is created once and then reused.
    const auto formatOf = [&](const BillSheet::Cell &cell, bool border) {
        for (const Look &look : std::as_const(looks)) {
            if (look.bold == cell.bold && look.fontSize == cell.fontSize && look.alignment == cell.alignment
                && look.border == border && look.numberFormat == cell.numberFormat)
                return look.format;
        }
        lxw_format *format = workbook_add_format(book.get());
        if (cell.bold)
            format_set_bold(format);
        if (cell.fontSize > 0) {
            format_set_font_size(format, cell.fontSize);
            // The font name is set only when a size is given; other cells keep the default font.
            format_set_font_name(format, "黑体");
        }
        format_set_align(format,
                         cell.alignment & Qt::AlignRight         ? LXW_ALIGN_RIGHT
                             : cell.alignment & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                                 : LXW_ALIGN_LEFT);
        if (cell.alignment & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (!cell.numberFormat.isEmpty())
            format_set_num_format(format, cell.numberFormat.toUtf8().constData());
        if (border)
            format_set_border(format, LXW_BORDER_THIN);
        looks.append({cell.bold, cell.fontSize, cell.alignment, cell.numberFormat, border, format});
        return format;
    };
    const BillSheet::Range bordered = laid.bordered();
    // every cell of the bordered block gets its lines, the empty ones too
    for (int row = bordered.firstRow; row <= bordered.lastRow && bordered.firstRow > 0; ++row) {
        for (int column = bordered.firstColumn; column <= bordered.lastColumn; ++column) {
            if (!laid.cells().contains({row, column}))
                worksheet_write_blank(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), formatOf({}, true));
        }
    }
    lxw_error error = LXW_NO_ERROR;
    // The walk stops at the first libxlsxwriter error, and that error's text is returned.
    for (auto it = laid.cells().cbegin(); it != laid.cells().cend() && !error; ++it) {
        const auto [row, column] = it.key();
        const BillSheet::Cell &cell = it.value();
        lxw_format *format = formatOf(cell, inRange(bordered, row, column));
        bool merged = false;
        for (const BillSheet::Range &range : laid.merges()) {
            if (range.firstRow == row && range.firstColumn == column) {
                // The merge is written first with an empty string. The cell's own value then goes
                // into its top-left position with the same format.
                error =
                    worksheet_merge_range(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), lxw_row_t(range.lastRow - 1),
                                          lxw_col_t(range.lastColumn - 1), "", format);
                merged = true;
            }
        }
        if (error)
            break;
        if (cell.value.typeId() == QMetaType::Double)
            error =
                worksheet_write_number(ws, lxw_row_t(row - 1), lxw_col_t(column - 1), cell.value.toDouble(), format);
        else
            error = worksheet_write_string(ws, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                           cell.value.toString().toUtf8().constData(), format);
        Q_UNUSED(merged)
    }
    if (error)
        return QString::fromUtf8(lxw_strerror(error));
    for (int column = 1; column <= laid.columnCount(); ++column)
        worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), laid.columnWidth(column), nullptr);
    // A 2 cm margin, for example, becomes 0.787 inches.
    worksheet_set_margins(ws, m_margins.left / 2.54, m_margins.right / 2.54, m_margins.top / 2.54,
                          m_margins.bottom / 2.54);
    if (const lxw_error closed = book.close())
        return QString::fromUtf8(lxw_strerror(closed));
    return std::nullopt;
}

int TContainerIterator::print(QPrinter &printer)
{
    const BillSheet &laid = sheet();
    printer.setPageMargins(
        QMarginsF(m_margins.left * 10, m_margins.top * 10, m_margins.right * 10, m_margins.bottom * 10),
        QPageLayout::Millimeter);
    QPainter painter(&printer);
    // Returns 0 pages when the printer cannot be painted on.
    if (!painter.isActive())
        return 0;
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    QFont font(u"SimSun"_s);
    font.setPointSizeF(9);
    painter.setFont(font);
    // Column widths are counted in the width of "0" in 9-point SimSun, so width 10 is ten digits
    // wide. Each row is 1.6 line heights.
    const qreal unit = QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(u'0');
    const qreal rowHeight = QFontMetricsF(painter.font(), painter.device()).height() * 1.6;
    // lefts[c] is the right edge of column c, and lefts[0] is the left edge of column 1.
    QList<qreal> lefts{0};
    for (int column = 1; column <= laid.columnCount(); ++column)
        lefts << lefts.last() + laid.columnWidth(column) * unit;
    // A sheet wider than the page is shrunk to fit but never enlarged: 1600 wide on an 800 page
    // gives 0.5.
    const qreal scale = lefts.last() > page.width() ? page.width() / lefts.last() : 1.0;
    painter.scale(scale, scale);
    // The page height is divided by scale because rows are measured in unscaled units, so at 0.5
    // twice as many rows fit.
    const int rowsPerPage = std::max(1, int(page.height() / scale / rowHeight));
    int pages = 1;
    const auto rect = [&](int row, int column, int lastRow, int lastColumn) {
        // Rows restart at the top of each page: with 40 rows a page, row 41 opens page two at top
        // 0.
        const int top = (row - 1) % rowsPerPage;
        // a merge may reach past the last laid column (a title across the page); it ends at the sheet's edge
        lastColumn = std::min(lastColumn, laid.columnCount());
        return QRectF(lefts.at(column - 1), top * rowHeight, lefts.at(lastColumn) - lefts.at(column - 1),
                      (lastRow - row + 1) * rowHeight);
    };
    for (int row = 1; row <= laid.rowCount(); ++row) {
        if (row > 1 && (row - 1) % rowsPerPage == 0) {
            printer.newPage();
            ++pages;
        }
        for (int column = 1; column <= laid.columnCount(); ++column) {
            QRectF box = rect(row, column, row, column);
            bool covered = false;
            // The box grows to cover a merge that starts here; a cell inside any other merge is
            // skipped entirely.
            for (const BillSheet::Range &range : laid.merges()) {
                if (range.firstRow == row && range.firstColumn == column)
                    box = rect(row, column, range.lastRow, range.lastColumn);
                else if (inRange(range, row, column))
                    covered = true;
            }
            // the merged area is drawn from its first cell
            if (covered)
                continue;
            // Border lines are drawn for bordered cells even when they hold no value.
            if (inRange(laid.bordered(), row, column))
                painter.drawRect(box);
            if (!laid.cells().contains({row, column}))
                continue;
            const BillSheet::Cell &cell = laid.cells().value({row, column});
            // Each cell starts from the base 9-point font, so one cell's bold or size does not
            // carry over to the next.
            QFont cellFont = font;
            cellFont.setBold(cell.bold);
            if (cell.fontSize > 0)
                cellFont.setPointSizeF(cell.fontSize);
            painter.setFont(cellFont);
            // Two pixels of padding on each side; the text is always centred vertically.
            GridPrintout::drawBoldText(painter, box.adjusted(2, 0, -2, 0), shownText(cell),
                                       int(cell.alignment | Qt::AlignVCenter));
        }
    }
    return pages;
}
