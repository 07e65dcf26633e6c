/*
 * Turns a table view into a list of text rows and renders those rows in four text formats. cells()
 * reads the model, titles first, in the header's visual order without hidden sections. csv(),
 * html(), rtf() and text() each take that list, so they can also render rows built elsewhere.
 * write() chains cells() with the chosen renderer and saves the result through QSaveFile.
 */
#include "gridtextexport.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>

QList<QStringList> GridTextExport::cells(QTableView &view)
{
    QList<QStringList> result;
    QAbstractItemModel *model = view.model();
    if (!model)
        return result;
    // Loads every row a lazily fetching model still holds back, so rowCount() below covers the
    // whole data.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    const QHeaderView *header = view.horizontalHeader();
    QList<int> columns;
    // Visual order follows columns the user dragged; hidden logical sections are left out of
    // titles and rows alike.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    QStringList titles;
    for (int c : columns)
        titles << model->headerData(c, Qt::Horizontal).toString();
    result << titles;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c : columns)
            row << model->index(r, c).data(Qt::DisplayRole).toString();
        result << row;
    }
    return result;
}

QString GridTextExport::csv(const QList<QStringList> &cells)
{
    QString out;
    for (const QStringList &row : cells) {
        QStringList quoted;
        for (QString cell : row) {
            // Only cells with a comma, quote or line break are quoted, with inner quotes doubled:
            // he said "hi" becomes "he said ""hi""", while plain text stays bare.
            if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r')) {
                cell.replace(u'"', QStringLiteral("\"\""));
                cell = u'"' + cell + u'"';
            }
            quoted << cell;
        }
        out += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return out;
}

QString GridTextExport::html(const QList<QStringList> &cells, const QString &title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                                 "<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n")
                      .arg(title.toHtmlEscaped());
    for (int r = 0; r < cells.size(); ++r) {
        // The first row, the titles, becomes header cells; line breaks become <br> after escaping,
        // so the tag itself is not escaped.
        const QString tag = r == 0 ? QStringLiteral("th") : QStringLiteral("td");
        out += QStringLiteral("<tr>");
        for (const QString &cell : cells[r])
            out += QStringLiteral("<%1>%2</%1>").arg(tag, cell.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body></html>\n");
    return out;
}

namespace {
QString rtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(c);
        else if (u == u'\n')
            out += QStringLiteral("\\line ");
        else if (u == u'\r')
            continue;
        else if (u < 0x80)
            out += c;
        else // RTF counts \u in signed 16 bits; a surrogate pair becomes two escapes
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}
}

QString GridTextExport::rtf(const QList<QStringList> &cells)
{
    QString out =
        QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\\f0\\fs18\n");
    // Cell boundaries come from the first row's width; \cellx takes each column's right edge in
    // twips, 1800 apart, e.g. 1800, 3600 and 5400 for three columns.
    const int columns = cells.isEmpty() ? 0 : int(cells.first().size());
    for (int r = 0; r < cells.size(); ++r) {
        out += QStringLiteral("\\trowd\\trgaph60");
        for (int c = 1; c <= columns; ++c)
            out += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                       .arg(c * 1800);
        out += u'\n';
        for (const QString &cell : cells[r])
            out += (r == 0 ? QStringLiteral("\\pard\\intbl\\qc\\b ") : QStringLiteral("\\pard\\intbl\\b0 "))
                + rtfText(cell) + QStringLiteral("\\cell\n");
        out += QStringLiteral("\\row\n");
    }
    out += QStringLiteral("}\n");
    return out;
}

QString GridTextExport::text(const QList<QStringList> &cells)
{
    QString out;
    for (const QStringList &row : cells) {
        QStringList flat;
        // Tabs and line breaks become spaces so that each cell stays one field and each row one
        // line.
        for (QString cell : row)
            flat << cell.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        out += flat.join(u'\t') + QStringLiteral("\r\n");
    }
    return out;
}

bool GridTextExport::write(QTableView &view, Format format, const QString &fileName, const QString &title)
{
    const QList<QStringList> all = cells(view);
    QString content;
    switch (format) {
    case Format::Csv:
        content = csv(all);
        break;
    case Format::Html:
        content = html(all, title);
        break;
    case Format::Rtf:
        content = rtf(all);
        break;
    case Format::Text:
        content = text(all);
        break;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = content.toUtf8();
    if (format == Format::Csv) // so that spreadsheet programs read the Chinese texts as UTF-8
        bytes.prepend("\xEF\xBB\xBF");
    // A short write returns before commit(), so QSaveFile discards its temporary file.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}
