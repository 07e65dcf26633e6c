/*
 * Writes a grid model as an .xlsx sheet through libxlsxwriter. ExportGridToExcel asks for a file
 * name when none is given and shows any failure. writeWorkbook does the writing: it fetches every
 * row, writes the titles to sheet row 0 and then one sheet row per model row, and turns cells that
 * have a NumberRole value into numbers that share one format per pattern. It then sizes the
 * columns by their widest text. The book is built under a ".part" name and renamed over the target
 * only after it closed without error.
 */
#include "gridexport.h"

#include "commontexts.h"
#include "numberformat.h"
#include "textroutines.h"
#include "uiservice.h"

#include <xlsxwriter.h>

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {
// The worksheet's row, column and cell-text limits. The row count checked against MaxRows includes
// the title row.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr int MaxCellText = 32767;

// Doubles and floats go through NumberFormat with an empty pattern. Dates and date-times are
// written year first, so they sort as text. Anything else is its string with carriage returns
// stripped.
QString cellText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberFormat::format(value.toDouble(), QString());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return TextRoutines::StripCR(value.toString());
    }
}

// Roughly what Excel counts: a wide (CJK) character takes two columns' worth.
int textWidth(const QString &text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1;
    return width;
}

// The view's shown columns in the order the clerk sees them.
QList<int> shownColumns(const QTableView &view)
{
    QList<int> columns;
    const QHeaderView *header = view.horizontalHeader();
    // Walks the visual positions and maps each to its logical column, so a column dragged to the
    // front comes first. Hidden sections are dropped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

// Owns the libxlsxwriter book so that every early return frees it. m_fileName is declared before
// m_book, so its bytes exist when workbook_new runs in the initializer list.
class Workbook {
public:
    explicit Workbook(const QString &fileName)
        : m_fileName(fileName.toLocal8Bit())
        , m_book(workbook_new(m_fileName.constData()))
    {
    }
    ~Workbook()
    {
        // abandoned: nothing is written
        if (m_book)
            lxw_workbook_free(m_book);
    }
    lxw_workbook *get() const { return m_book; }
    // workbook_close writes the book and frees it, so the pointer is cleared and the destructor
    // does not free it a second time.
    lxw_error close()
    {
        const lxw_error error = workbook_close(m_book);
        m_book = nullptr;
        return error;
    }

private:
    QByteArray m_fileName;
    lxw_workbook *m_book;
};
}

QString GridExport::columnLetters(int n)
{
    QString letters;
    // Bijective base 26. For n=28 the first digit is 1 ("B"), then n=1 gives "A", so the result is
    // "AB". For n=26 the result is "Z" alone, because (26-1)/26 is 0.
    while (n > 0) {
        const int digit = (n - 1) % 26;
        letters.prepend(QChar(char16_t(u'A' + digit)));
        n = (n - 1) / 26;
    }
    return letters;
}

QString GridExport::spreadsheetFormat(const QString &displayFormat)
{
    QString format = displayFormat;
    // our grouping is written "#,0"; the spreadsheet wants the group of three spelled out
    format.replace(QLatin1String("#,0"), QLatin1String("#,##0"));
    return format;
}

QString GridExport::rangeName(int rows, int columns)
{
    // The rows include the title row, so 10 data rows in 3 columns give "A1:C11".
    return QStringLiteral("A1:") + columnLetters(columns) + QString::number(rows);
}

GridExport::Result GridExport::ExportGridToExcel(QAbstractItemModel &model, const QString &fileName,
                                                 const QList<int> &columns, int fieldNameRole)
{
    Result result;
    result.fileName = fileName;
    if (result.fileName.isEmpty()) {
        FileRequest request;
        request.caption = CommonTexts::exportToExcel();
        request.filter = QStringLiteral("Excel(*.xlsx)|*.xlsx");
        const FileChoice choice = UiService::current().saveFile(request);
        if (!choice.accepted())
            return result;
        result.fileName = choice.fileName;
        // The check ignores case, so "Report.XLSX" keeps its name and "Report" becomes
        // "Report.xlsx".
        if (!result.fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
            result.fileName += QLatin1String(".xlsx");
    }
    result = writeWorkbook(model, result.fileName, columns, fieldNameRole);
    if (!result.failure.isEmpty())
        UiService::current().error(QStringLiteral("导出Excel文件失败：%1\n%2").arg(result.fileName, result.failure));
    return result;
}

GridExport::Result GridExport::writeWorkbook(QAbstractItemModel &model, const QString &fileName,
                                             const QList<int> &columns, int fieldNameRole)
{
    Result result;
    result.fileName = fileName;
    UiScope hourglass = UiService::current().hourglass();
    // All rows are fetched first, so rowCount below covers the whole model and not only the part
    // loaded so far.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QList<int> shown = columns;
    if (shown.isEmpty()) {
        for (int c = 0; c < model.columnCount(); ++c)
            shown << c;
    }
    // One more than the model's rows, for the title row at sheet row 0.
    const int rows = model.rowCount() + 1;
    const int columnCount = int(shown.size());

    // written beside the target first, so that a failure leaves a file that was there untouched
    const QString partName = result.fileName + QStringLiteral(".part");
    // Removes the partial file and returns the result with written false and the reason. Every
    // failure after this point returns through it.
    const auto fail = [&](const QString &reason) {
        QFile::remove(partName);
        result.written = false;
        result.failure = reason;
        return result;
    };
    if (rows > MaxRows || columnCount > MaxColumns)
        return fail(QStringLiteral("共%1行%2列，超出Excel工作表的范围").arg(rows).arg(columnCount));

    Workbook book(partName);
    if (!book.get())
        return fail(QStringLiteral("无法创建工作簿"));
    lxw_worksheet *sheet = workbook_add_worksheet(book.get(), nullptr);
    QList<int> widths(columnCount, 0);
    // Empty text leaves the cell blank. Text longer than a cell holds fails with the library's
    // length error.
    const auto write = [&](int row, int column, const QString &text) {
        if (text.isEmpty())
            return LXW_NO_ERROR;
        widths[column] = std::max(widths[column], textWidth(text));
        if (text.size() > MaxCellText)
            return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
        return worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
    };
    // Sheet rows and columns count from 0, but the message counts from A1: row 4, column 2 shows
    // as "C5".
    const auto failAt = [&](int row, int column, lxw_error error) {
        return fail(QStringLiteral("单元格 %1%2：%3")
                        .arg(columnLetters(column + 1))
                        .arg(row + 1)
                        .arg(QString::fromUtf8(lxw_strerror(error))));
    };

    for (int c = 0; c < columnCount; ++c) {
        QString title = TextRoutines::StripCR(model.headerData(shown[c], Qt::Horizontal).toString());
        if (title.isEmpty())
            title = TextRoutines::StripCR(model.headerData(shown[c], Qt::Horizontal, fieldNameRole).toString());
        if (const lxw_error error = write(0, c, title))
            return failAt(0, c, error);
    }
    QHash<QString, lxw_format *> numberFormats;
    // Keeps one format object per distinct pattern. The reference into the hash is null on the
    // first lookup, so the format is made and stored once and then reused by every later cell with
    // that pattern. An empty pattern means the default format.
    const auto numberFormat = [&](const QString &pattern) -> lxw_format * {
        if (pattern.isEmpty())
            return nullptr;
        lxw_format *&format = numberFormats[pattern];
        if (!format) {
            format = workbook_add_format(book.get());
            format_set_num_format(format, pattern.toUtf8().constData());
        }
        return format;
    };
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < columnCount; ++c) {
            const QModelIndex index = model.index(r - 1, shown[c]);
            const QString text = cellText(index.data(Qt::DisplayRole));
            const QVariant number = index.data(NumberRole);
            // A cell counts as a number only when the model gives NumberRole and its display text
            // is not empty. Its column is still sized by the display text.
            if (number.isValid() && !text.isEmpty()) {
                widths[c] = std::max(widths[c], textWidth(text));
                lxw_format *format = numberFormat(index.data(NumberFormatRole).toString());
                if (const lxw_error error =
                        worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), number.toDouble(), format))
                    return failAt(r, c, error);
                continue;
            }
            if (const lxw_error error = write(r, c, text))
                return failAt(r, c, error);
        }
    }
    for (int c = 0; c < columnCount; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::clamp(widths[c] + 2, 8, 60), nullptr);
    if (const lxw_error error = book.close())
        return fail(QString::fromUtf8(lxw_strerror(error)));
    // QFile::rename does not overwrite, so an existing target is removed first, and only after the
    // new book closed without error.
    if (QFile::exists(result.fileName) && !QFile::remove(result.fileName))
        return fail(QStringLiteral("文件已存在且无法替换"));
    if (!QFile::rename(partName, result.fileName))
        return fail(QStringLiteral("无法写入该文件"));
    result.written = true;
    result.range = rangeName(rows, std::max(columnCount, 1));
    return result;
}

GridExport::Result GridExport::ExportGridToExcel(QTableView &view, const QString &fileName, int fieldNameRole)
{
    const QList<int> columns = shownColumns(view);
    // With nothing to export it returns not written and with an empty failure, so no message
    // appears. The writeWorkbook overload below sets a failure text instead.
    if (columns.isEmpty() || !view.model())
        return Result{false, fileName, QString(), QString()};
    return ExportGridToExcel(*view.model(), fileName, columns, fieldNameRole);
}

GridExport::Result GridExport::writeWorkbook(QTableView &view, const QString &fileName, int fieldNameRole)
{
    const QList<int> columns = shownColumns(view);
    if (columns.isEmpty() || !view.model())
        return Result{false, fileName, QString(), QStringLiteral("没有可导出的列")};
    return writeWorkbook(*view.model(), fileName, columns, fieldNameRole);
}
