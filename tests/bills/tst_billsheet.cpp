#include "billtesting.h"
#include "frameworktexts.h"
#include "ledgerfiguredelegate.h"
#include "scripteduiservice.h"
#include "sqltext.h"
#include "testrunner.h"
#include "xlsxreader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

// A bill as a workbook and on paper: the sheet read back, the print columns of the layout, failures that leave an
// existing file alone, and the printed pages as text.
class TestBillSheet : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;
    QTemporaryDir dir;

    static void open(TestBill &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    QString exportTo(TestBill &w, ScriptedUiService &ui, const QString &name)
    {
        const QString file = dir.filePath(name);
        ui.expectFile(FileChoice{file, 1});
        ui.expectMessage(FrameworkTexts::exportWrittenTo(file));
        w.exportExcel();
        return file;
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<BillFixture>();
        QVERIFY(fx->connected);
        QCOMPARE(
            fx->server->execute(
                u"insert into FYKZZB(ID, DJBH, RQ, JSR, uFlag, CZY) values(1, 'KZ1', #2026-12-01#, '李四', 0, '王五')"_s),
            1);
        QCOMPARE(
            fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(1, 1, 1, -1234.5, '0012')"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(1, 2, 2, 0, '零')"_s), 1);
    }
    void cleanup() { fx.reset(); }

    // Title over rows 3–4, the header four cells a row from row 5, column titles, lines with numbers as numbers,
    // text as text, an amount of 0 as an empty cell, and the 合计 row.
    void plainSheet()
    {
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        const QString file = exportTo(w, ui, u"bill.xlsx"_s);
        QCOMPARE(ui.saveRequests().constLast().filter, u"Excel文件|*.xlsx"_s);
        QCOMPARE(ui.saveRequests().constLast().fileName, u"测试费用单.xlsx"_s);
        // the only word is where the sheet went
        QCOMPARE(ui.messages().size(), 1);
        QCOMPARE(ui.messages().constFirst().text, FrameworkTexts::exportWrittenTo(file));
        QVERIFY(!QFile::exists(file + u".part"_s));
        XlsxReader reader(file);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.text(3, 1), u"测试费用单"_s);
        QCOMPARE(sheet.text(5, 2), u"单号:"_s);
        QCOMPARE(sheet.text(5, 3), u"KZ1"_s);
        QCOMPARE(sheet.text(5, 4), u"日期:"_s);
        QCOMPARE(sheet.text(5, 5), u"2026-12-01"_s);
        QCOMPARE(sheet.text(7, 2), u"经办人:"_s);
        QCOMPARE(sheet.text(7, 3), u"李四"_s);
        QStringList titles;
        for (int c = 1; c <= 4; ++c)
            titles << sheet.text(8, c);
        QCOMPARE(titles, (QStringList{u"行号"_s, u"编号"_s, u"金额"_s, u"摘要"_s}));
        QCOMPARE(sheet.cell(9, 1).kind, XlsxReader::Cell::Kind::Number);
        QCOMPARE(sheet.cell(9, 3).kind, XlsxReader::Cell::Kind::Number);
        QCOMPARE(sheet.cell(9, 3).number, -1234.5);
        QCOMPARE(sheet.cell(9, 4).kind, XlsxReader::Cell::Kind::Text);
        QCOMPARE(sheet.text(9, 4), u"0012"_s);
        QCOMPARE(sheet.text(9, 2), u"101"_s);
        QCOMPARE(sheet.cell(10, 3).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.text(11, 1), u"合计"_s);
        QCOMPARE(sheet.cell(11, 3).number, -1234.5);
        QCOMPARE(sheet.rowCount(), 11);
    }

    // Titles of two levels: the shared group written once over its columns, the others reaching down.
    void titlesOfTwoLevels()
    {
        ScriptedUiService ui;
        TestBill w(*fx->data);
        w.lines.fieldByName(u"JE"_s).setDisplayLabel(u"费用|金额"_s);
        w.lines.fieldByName(u"ZY"_s).setDisplayLabel(u"费用|摘要"_s);
        open(w);
        XlsxReader reader(exportTo(w, ui, u"levels.xlsx"_s));
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.text(8, 1), u"行号"_s);
        QCOMPARE(sheet.text(8, 2), u"编号"_s);
        QCOMPARE(sheet.text(8, 3), u"费用"_s);
        QCOMPARE(sheet.cell(8, 4).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.text(9, 3), u"金额"_s);
        QCOMPARE(sheet.text(9, 4), u"摘要"_s);
        QCOMPARE(sheet.cell(9, 1).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.cell(10, 3).number, -1234.5);
    }

    // The layout's print columns decide what the sheet shows; the screen keeps its own.
    void printColumnsOfTheLayout()
    {
        QCOMPARE(
            fx->server->execute(u"insert into TableColumns(XH, TableName, FieldName, FieldCaption, IsShow, PrintIsShow,"
                                " Width) values(2, 'frmTestBill', 'aBH', '编号', True, False, 80)"_s),
            1);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        XlsxReader reader(exportTo(w, ui, u"columns.xlsx"_s));
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.text(8, 1), u"行号"_s);
        QCOMPARE(sheet.text(8, 2), u"金额"_s);
        QCOMPARE(sheet.text(8, 3), u"摘要"_s);
        QVERIFY(!w.grid()->isColumnHidden(w.grid()->datasetModel()->columnOf(u"aBH"_s)));
    }

    // A Pub_PrintModal template for the caption: its copy filled, the header values right of their names, the lines
    // from the first detail row with the template's lower rows moved below them, the maker after the lines.
    void templateFilled()
    {
        const QString templateFile = dir.filePath(u"模板.xlsx"_s);
        {
            lxw_workbook *book = workbook_new(templateFile.toUtf8().constData());
            lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
            lxw_format *bold = workbook_add_format(book);
            format_set_bold(bold);
            worksheet_merge_range(ws, 0, 0, 0, 3, "测试费用单", bold);
            worksheet_write_string(ws, 1, 0, "单号:", nullptr);
            worksheet_write_string(ws, 1, 2, "日期：", nullptr);
            worksheet_write_string(ws, 2, 0, "经办人:", nullptr);
            worksheet_write_string(ws, 3, 0, "行", nullptr);
            worksheet_write_string(ws, 4, 0, "制表人:", nullptr);
            worksheet_write_string(ws, 5, 0, "页脚", nullptr);
            QCOMPARE(workbook_close(book), LXW_NO_ERROR);
        }
        QCOMPARE(fx->server->execute(u"insert into Pub_PrintModal(ID, ObjectName, FileName, DetailRowBegin) values(1,"
                                     " '测试费用单', %1, 5)"_s.arg(SqlText::quoted(templateFile))),
                 1);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        const QString file = exportTo(w, ui, u"filled.xlsx"_s);
        QCOMPARE(ui.messages().size(), 1);
        QCOMPARE(ui.messages().constFirst().text, FrameworkTexts::exportWrittenTo(file));
        XlsxReader reader(file);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.text(1, 1), u"测试费用单"_s);
        QCOMPARE(sheet.text(2, 2), u"KZ1"_s);
        QCOMPARE(sheet.text(2, 4), u"2026-12-01"_s);
        QCOMPARE(sheet.text(3, 2), u"李四"_s);
        QCOMPARE(sheet.text(4, 1), u"行"_s);
        QCOMPARE(sheet.cell(5, 1).number, 1.0);
        QCOMPARE(sheet.text(5, 2), u"101"_s);
        QCOMPARE(sheet.cell(5, 3).number, -1234.5);
        QCOMPARE(sheet.text(5, 4), u"0012"_s);
        QCOMPARE(sheet.text(6, 4), u"零"_s);
        QCOMPARE(sheet.cell(6, 3).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.text(7, 1), u"合计"_s);
        QCOMPARE(sheet.text(8, 1), u"制表人:"_s);
        QCOMPARE(sheet.text(8, 2), u"王五"_s);
        QCOMPARE(sheet.text(9, 1), u"页脚"_s);
        // the template itself is untouched
        XlsxReader original(templateFile);
        QCOMPARE(original.sheet(0).text(5, 1), u"制表人:"_s);
    }

    // A workbook that cannot be written says why and leaves the file of that name as it was.
    void failedWriteLeavesTheFile()
    {
        const QString file = dir.filePath(u"kept.xlsx"_s);
        QFile kept(file);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("old");
        kept.close();
        // the part file cannot be made where a folder of that name stands
        QVERIFY(QDir(dir.path()).mkdir(u"kept.xlsx.part"_s));
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        ui.expectFile(FileChoice{file, 1});
        // libxlsxwriter's own reason
        ui.expectMessage(u"Error creating output xlsx file. Usually a permissions error."_s);
        w.exportExcel();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().constFirst().title, u"创建Excel文件错误"_s);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old"));
    }

    // Ledger figures: digits right-aligned one per slot, the minus sign in a slot of its own; red at the decimal
    // point, green at the right border and before each thousands slot.
    void ledgerSlots()
    {
        QCOMPARE(LedgerFigureDelegate::slotText(-1234.5), u"-123450"_s);
        QCOMPARE(LedgerFigureDelegate::slotText(0.07), u"007"_s);
        QCOMPARE(LedgerFigureDelegate::slotText(QVariant()), QString());
        QCOMPARE(LedgerFigureDelegate::lineColour(2), QColor(Qt::red));
        for (int slot : {0, 5, 8, 11})
            QCOMPARE(LedgerFigureDelegate::lineColour(slot), QColor(Qt::darkGreen));
        for (int slot : {1, 3, 4, 6, 7, 9})
            QCOMPARE(LedgerFigureDelegate::lineColour(slot), QColor(192, 192, 192));
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        const int amount = w.grid()->datasetModel()->columnOf(u"JE"_s);
        QVERIFY(qobject_cast<LedgerFigureDelegate *>(w.grid()->itemDelegateForColumn(amount)));
        QVERIFY(!qobject_cast<LedgerFigureDelegate *>(w.grid()->itemDelegateForColumn(0)));
    }

    // 打印 draws the same sheet; printed to PDF, its text is there.
    void printedSheet()
    {
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        const QString pdf = dir.filePath(u"bill.pdf"_s);
        w.setPrintFile(pdf);
        w.print();
        QProcess text;
        text.start(pdftotext, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(10000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const QString &expected : {u"测试费用单"_s, u"KZ1"_s, u"经办人"_s, u"合计"_s, u"0012"_s, u"-1234.5"_s})
            QVERIFY2(printed.contains(expected), qPrintable(expected + u" in:\n"_s + printed));
    }
};

LUMO_TEST(TestBillSheet)
#include "tst_billsheet.moc"
