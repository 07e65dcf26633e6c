#pragma once
// A grid on paper: the caption centred over every page (宋体 12 pt bold) with a line under it, the column titles
// repeated on each page, the rows in the grid's shown columns scaled to the page width, and "第n页，共m页"
// (宋体 10 pt) at the foot of every page. Prints to any QPrinter: the preview, a printer, a PDF file. A report
// changes the frame: a larger caption, a line under it (its period), the grid's sums row, a closing line.
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QRectF;
class QPrinter;
class QRect;
class QTableView;
class QWidget;

class GridPrintout {
public:
    // The footer's pattern, as the grid printer of the old forms wrote it.
    static const QString PageFooterPattern;

    struct Frame {
        int captionPoints = 12;
        QString subCaption; // 11 pt, under the caption
        // Under the rows of the last page, one text per model column (the grid's sums and "合计"); empty: none.
        QStringList totals;
        QString closingLine; // 11 pt, under the last row
        bool pageNumbers = true;
        // Across the page: for a grid wider than it is long (a salary table's items).
        bool landscape = false;
    };

    GridPrintout(QTableView &view, const QString &caption);
    void setFrame(const Frame &frame) { m_frame = frame; }

    // "第&[Page]页，共&[Pages]页" filled in.
    static QString pageFooter(int page, int pages);
    // Fetches every row first; the number of pages printed, 0 when the printer could not be started.
    int print(QPrinter &printer);
    // To a PDF file without a dialog; false when the file could not be written.
    bool printToPdf(const QString &fileName);
    // The print preview ("PrintPreview"), from which the clerk prints.
    void preview(QWidget *parent);
    // Text placed in the box by flags in the painter's font, bold on every device when the font asks for bold: the
    // regular face with its outline stroked, since the CJK fonts at hand have no bold face, and a PDF carries the
    // regular face whatever synthetic bold the screen shows.
    static void drawBoldText(QPainter &painter, const QRectF &box, const QString &text, int flags = Qt::AlignCenter);

private:
    QTableView &m_view;
    QString m_caption;
    Frame m_frame;
};
