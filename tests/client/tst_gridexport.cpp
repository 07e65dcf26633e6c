/*
 * Tests GridExport, which writes a model or a table view to an xlsx file, by reading the written
 * sheet back with XlsxReader. A ScriptedUiService alive during each export answers the save
 * request, records messages and counts the hourglass. The tests assert how often each was used and
 * that the hourglass was put away again. The helpers build a model with an untitled column and
 * awkward values, a model that hands out rows in packets, and a reader that turns the sheet into
 * text and marks any cell not stored as text. The range-name rule for up to two letters is kept
 * here so GridExport::columnLetters can be checked against it.
 */
#include "gridexport.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "xlsxreader.h"

#include <xlsxwriter.h>

#include <QAbstractTableModel>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Rows arrive in packets, as a grid over a client dataset fetches them.
class PagedModel : public QAbstractTableModel {
public:
    // total is how many rows the model will ever have; none are visible until fetchMore is called.
    explicit PagedModel(int total) : m_total(total) {}
    // Only fetched rows count, so an exporter that never fetches sees zero rows.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_fetched; }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QVariant();
        // Column 0 holds the row number from 1 and column 1 a name ending in it, so the last of
        // 2500 rows reads 2500 and 员工2500.
        return index.column() == 0 ? QVariant(index.row() + 1) : QVariant(QStringLiteral("员工%1").arg(index.row() + 1));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return section == 0 ? QStringLiteral("编号") : QStringLiteral("姓名");
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && m_fetched < m_total; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        // At most 1000 rows per call: 2500 rows arrive in three calls of 1000, 1000 and 500.
        const int more = std::min(1000, m_total - m_fetched);
        beginInsertRows(QModelIndex(), m_fetched, m_fetched + more - 1);
        m_fetched += more;
        endInsertRows();
    }

private:
    int m_total;
    int m_fetched = 0;
};

// 姓名, a column whose title is empty (its field name JBGZ stands in), 备注.
void fillEmployees(QStandardItemModel &model)
{
    model.setColumnCount(3);
    model.setHorizontalHeaderLabels({QStringLiteral("姓名"), QString(), QStringLiteral("备注")});
    // The untitled column keeps its field name under Qt::UserRole; the export is expected to use
    // it as the heading.
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("JBGZ"), Qt::UserRole);
    const auto add = [&](const QVariant &name, const QVariant &pay, const QVariant &note) {
        QList<QStandardItem *> items;
        for (const QVariant &value : {name, pay, note}) {
            auto *item = new QStandardItem;
            item->setData(value, Qt::DisplayRole);
            items << item;
        }
        model.appendRow(items);
    };
    // A number kept as text with a thousands separator, and a note with CR LF plus a trailing CR.
    add(QStringLiteral("张三"), QStringLiteral("1,234.50"), QStringLiteral("第一行\r\n第二行\r"));
    // 0.1 + 0.2 is not exactly 0.3 as a double; the export is expected to write 0.3.
    add(QStringLiteral("O'Brien"), 0.1 + 0.2, QString());
    // An empty name, an integer, and text that looks like a formula.
    add(QString(), 42, QStringLiteral("=SUM(A1:A2)"));
}

// Reads the first sheet row by row as text; a cell that is neither empty nor text gets (not text)
// appended, so one comparison also shows every value was written as a string.
QList<QStringList> cells(const QString &path)
{
    XlsxReader reader(path);
    const XlsxReader::Sheet &sheet = reader.sheet(0);
    QList<QStringList> rows;
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        QStringList row;
        for (int c = 1; c <= sheet.columnCount(); ++c) {
            row << sheet.text(r, c);
            if (sheet.cell(r, c).kind != XlsxReader::Cell::Kind::Empty && sheet.cell(r, c).kind != XlsxReader::Cell::Kind::Text)
                row.last() += QStringLiteral(" (not text)");
        }
        rows << row;
    }
    return rows;
}

// The rule the old export used for range names, up to its two letters.
QString twoLetterRule(int n)
{
    // For a multiple of 26 the first letter steps back one and the second is Z, so 52 gives index
    // 0 and Z, AZ; otherwise 27 gives A and A. 702, ZZ, is the last value it handles.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    if (n <= 26)
        return letters.at(n - 1);
    if (n % 26 == 0)
        return QString(letters.at(n / 26 - 2)) + QLatin1Char('Z');
    return QString(letters.at(n / 26 - 1)) + letters.at(n % 26 - 1);
}
}

class TestGridExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columnLetters_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << "A";
        QTest::newRow("26") << 26 << "Z";
        QTest::newRow("27") << 27 << "AA";
        QTest::newRow("52") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        // Past two letters: 703 needs a third.
        QTest::newRow("703, beyond two letters") << 703 << "AAA";
        QTest::newRow("last Excel column") << 16384 << "XFD";
        // 0 gives an empty string.
        QTest::newRow("none") << 0 << "";
    }
    void columnLetters()
    {
        QFETCH(int, n);
        QFETCH(QString, letters);
        QCOMPARE(GridExport::columnLetters(n), letters);
    }

    void columnLettersKeepTheOldRule()
    {
        // Every column up to ZZ must match the two-letter rule.
        for (int n = 1; n <= 702; ++n)
            QCOMPARE(GridExport::columnLetters(n), twoLetterRule(n));
        // 11 rows and 28 columns: 28 is AB, so the range runs from A1 to AB11.
        QCOMPARE(GridExport::rangeName(11, 28), QStringLiteral("A1:AB11"));
    }

    void exportedCellsReadBack()
    {
        QTemporaryDir dir;
        QStandardItemModel model;
        fillEmployees(model);
        ScriptedUiService ui;
        const QString path = dir.filePath(QStringLiteral("工资.xlsx"));
        const GridExport::Result result = GridExport::ExportGridToExcel(model, path);
        QVERIFY(result.written);
        QCOMPARE(result.fileName, path);
        // Three columns, and a heading row above three data rows, give A1:C4.
        QCOMPARE(result.range, QStringLiteral("A1:C4"));
        // Shown once, and a depth back at 0 means it was taken down again.
        QCOMPARE(ui.hourglassCount(), 1);
        QCOMPARE(ui.hourglassDepth(), 0);
        QVERIFY(ui.messages().isEmpty());
        // No path.part file may be left beside the result.
        QVERIFY(!QFile::exists(path + QStringLiteral(".part")));
        // The untitled heading reads JBGZ; line breaks come back as LF only, the trailing CR gone;
        // 0.3, 42 and the formula are all text cells.
        const QList<QStringList> expected{
            {QStringLiteral("姓名"), QStringLiteral("JBGZ"), QStringLiteral("备注")},
            {QStringLiteral("张三"), QStringLiteral("1,234.50"), QStringLiteral("第一行\n第二行")},
            {QStringLiteral("O'Brien"), QStringLiteral("0.3"), QString()},
            {QString(), QStringLiteral("42"), QStringLiteral("=SUM(A1:A2)")},
        };
        QCOMPARE(cells(path), expected);
    }

    void allPacketsExported()
    {
        QTemporaryDir dir;
        PagedModel model(2500);
        ScriptedUiService ui;
        const QString path = dir.filePath(QStringLiteral("all.xlsx"));
        // All 2500 rows must be fetched, not just the first packet, plus the heading row, hence
        // B2501.
        QCOMPARE(GridExport::ExportGridToExcel(model, path).range, QStringLiteral("A1:B2501"));
        XlsxReader reader(path);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.rowCount(), 2501);
        QCOMPARE(sheet.text(2501, 1), QStringLiteral("2500"));
        QCOMPARE(sheet.text(2501, 2), QStringLiteral("员工2500"));
    }

    // The columns the clerk sees, in the order shown: hidden ones left out, moved ones where they stand.
    void viewColumns()
    {
        QTemporaryDir dir;
        QStandardItemModel model;
        fillEmployees(model);
        QTableView view;
        view.setModel(&model);
        // With column 1 (JBGZ) hidden and section 2 moved to the front, two columns remain: 备注,
        // then 姓名.
        view.setColumnHidden(1, true);
        view.horizontalHeader()->moveSection(2, 0);
        ScriptedUiService ui;
        const QString path = dir.filePath(QStringLiteral("view.xlsx"));
        QVERIFY(GridExport::ExportGridToExcel(view, path).written);
        const QList<QStringList> rows = cells(path);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], (QStringList{QStringLiteral("备注"), QStringLiteral("姓名")}));
        // Row 2 is the second data row, O'Brien, with its empty note first.
        QCOMPARE(rows[2], (QStringList{QString(), QStringLiteral("O'Brien")}));
    }

    void saveDialog_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("suffix added") << "汇总" << "汇总.xlsx";
        QTest::newRow("suffix kept") << "汇总.XLSX" << "汇总.XLSX";
        // Only .xlsx, in any case, counts as the suffix; .xls gets .xlsx appended.
        QTest::newRow("another suffix") << "汇总.xls" << "汇总.xls.xlsx";
    }
    void saveDialog()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QTemporaryDir dir;
        QStandardItemModel model;
        fillEmployees(model);
        ScriptedUiService ui;
        // The scripted dialog answers with the chosen path.
        ui.expectFile(FileChoice{dir.filePath(chosen), 1});
        // Without a path the export asks for one through the save dialog.
        const GridExport::Result result = GridExport::ExportGridToExcel(model);
        QVERIFY(result.written);
        QCOMPARE(result.fileName, dir.filePath(written));
        QCOMPARE(cells(result.fileName).size(), 4);
        QCOMPARE(ui.saveRequests().size(), 1);
        // Exactly one request, with this filter text.
        QCOMPARE(ui.saveRequests().first().filter, QStringLiteral("Excel(*.xlsx)|*.xlsx"));
    }

    void saveDialogCancelled()
    {
        QTemporaryDir dir;
        QStandardItemModel model;
        fillEmployees(model);
        ScriptedUiService ui;
        // An empty choice cancels the dialog.
        ui.expectFile(FileChoice());
        QVERIFY(!GridExport::ExportGridToExcel(model).written);
        // Cancelled before any work: no hourglass, and nothing in the folder.
        QCOMPARE(ui.hourglassCount(), 0);
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    // A file that cannot be written is said so; a file that was there before stays as it was.
    void failures()
    {
        QTemporaryDir dir;
        QStandardItemModel model;
        fillEmployees(model);
        ScriptedUiService ui;
        // The missing folder is never created, so the file cannot be opened.
        const QString nowhere = dir.filePath(QStringLiteral("missing/a.xlsx"));
        // The message is the fixed prefix and the path, then the library's own error text on the
        // next line.
        ui.expectMessage(QStringLiteral("导出Excel文件失败：%1\n%2")
                             .arg(nowhere, QString::fromUtf8(lxw_strerror(LXW_ERROR_CREATING_XLSX_FILE))));
        QVERIFY(!GridExport::ExportGridToExcel(model, nowhere).written);

        const QString existing = dir.filePath(QStringLiteral("old.xlsx"));
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        // 40000 characters exceed the string length the library accepts in a cell; model row 1,
        // column 2 is sheet cell C3 because the heading takes row 1.
        model.item(1, 2)->setText(QString(40000, QLatin1Char('x')));
        ui.expectMessage(QStringLiteral("导出Excel文件失败：%1\n单元格 C3：%2")
                             .arg(existing, QString::fromUtf8(lxw_strerror(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED))));
        QVERIFY(!GridExport::ExportGridToExcel(model, existing).written);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old contents"));
        // Nor is a .part file left after a failure.
        QVERIFY(!QFile::exists(existing + QStringLiteral(".part")));
        // Both expected messages were used up, the last shown with the critical icon, and the
        // hourglass came down despite the failure.
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().icon, QMessageBox::Critical);
        QCOMPARE(ui.hourglassDepth(), 0);
    }
};

LUMO_TEST(TestGridExport)
#include "tst_gridexport.moc"
