/*
 * Tests a list window's exports and printing. Each test opens a window through ListWindowFixture,
 * which is set up and torn down around every test function. It scripts the save dialogs and
 * message boxes with ScriptedUiService (expectFile gives the chosen path and filter index,
 * expectMessage gives the text to be shown), then triggers the menu action or calls the export
 * method. It then checks that every scripted answer was asked for and that the written file holds
 * the data. Output goes under the fixture's files folder, and some of it is copied to
 * screenshotPath. The PDF tests need the pdftotext and pdftoppm executables on the path.
 */
#include "datasetgrid.h"
#include "gridexport.h"
#include "gridprintout.h"
#include "listwindowfixture.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmlumobase.h"
#include "widgetlookup.h"
#include "xlsxreader.h"
#include "yglblist.h"
#include "yglist.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The list window's exports and printing, driven as a clerk does: through its menu entries, buttons and dialogs.
class TestComJbzlExports : public QObject, protected ListWindowFixture {
    Q_OBJECT

private Q_SLOTS:
    // A failed setUp stops the test before it touches any window; tearDown runs after every test
    // function, passed or failed.
    void init() { QVERIFY(setUp()); }
    void cleanup() { tearDown(); }

    // The exported script restores the same rows (quotes included) into another account set.
    void sqlTextExportRestores()
    {
        // The service is made before the action is triggered, so the save dialog and the closing
        // message are answered from its script; the chosen path carries no extension.
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        const QString path = files.filePath(u"yglb"_s);
        ui.expectFile({path, 1});
        // The export appends .txt to the chosen name and reports the full path with it.
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(path + u".txt"_s));
        child<QAction>(list, u"pmnText"_s)->trigger();
        // An empty pending list proves both the file dialog and the message were actually shown,
        // in the order scripted.
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.saveRequests().last().filter, u"文本文件(*.txt)|*.txt"_s);
        QCOMPARE(ui.saveRequests().last().fileName, u"员工类别资料"_s);
        QFile file(path + u".txt"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Statements are separated by CRLF; blank lines between them are dropped.
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // The script starts by emptying the table, so replaying it replaces the other side's rows
        // instead of adding to them.
        QCOMPARE(lines.first().trimmed(), u"delete from YGLB"_s);

        ServerFixture other;
        // Precondition: if the other server already held three rows including the quoted name, the
        // counts below would prove nothing. The check fails only when both hold.
        QVERIFY(other.scalar(u"select count(*) from YGLB"_s).toInt() != 3
                || other.scalar(u"select count(*) from YGLB where MC = 'O''Brien工'"_s).toInt() == 0);
        // Each line is run as one complete statement, so the export must keep every statement on a
        // single line.
        for (const QString &line : lines) {
            if (!line.trimmed().isEmpty())
                other.execute(line);
        }
        QCOMPARE(other.scalar(u"select count(*) from YGLB"_s).toInt(), 3);
        // The fixture's YGLB rows are taken to have IDs 1 to 3; each restored name must equal the
        // source's, the doubled quote included.
        for (int id = 1; id <= 3; ++id) {
            const QString sql = u"select MC from YGLB where ID = %1"_s.arg(id);
            QCOMPARE(other.scalar(sql).toString(), server->scalar(sql).toString());
        }
    }

    // Each row gives one reason the text export is refused: the window caption, the table name set
    // before showing, whether the list is emptied first, and the message expected.
    void sqlTextExportRefused_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        QTest::newRow("not base data") << "员工类别" << "YGLB" << false << "只有基础资料才能导出为文本文件！";
        QTest::newRow("no table") << "员工类别资料" << "" << false << "没有指定数据表的名称,数据不能导出为文本文件！";
        QTest::newRow("empty list") << "员工类别资料" << "YGLB" << true << "没有数据,不能导出！";
    }
    void sqlTextExportRefused()
    {
        QFETCH(QString, caption);
        QFETCH(QString, table);
        QFETCH(bool, empty);
        QFETCH(QString, message);
        ScriptedUiService ui;
        // With no table name the same message is already shown when the window appears, so it is
        // scripted twice: once here and once for the export call below.
        if (table.isEmpty())
            ui.expectMessage(message); // said on show already
        // The window is built by hand rather than through open, so that caption and FTableName are
        // set before show; adding it to windows lets the fixture dispose of it.
        auto *list = new YglbList;
        windows << list;
        list->setWindowTitle(caption);
        list->FTableName = table;
        list->show();
        if (empty) {
            // A code that no row has, searched with btnFind, leaves the list empty.
            child<QLineEdit>(list, u"RzBtnNo"_s)->setText(u"没有这个"_s);
            child<QPushButton>(list, u"btnFind"_s)->click();
        }
        ui.expectMessage(message);
        list->ExportSqlText();
        QVERIFY(ui.pending().isEmpty());
        // Every refusal happens before any file is asked for.
        QVERIFY(ui.saveRequests().isEmpty());
    }

    // The spreadsheet export reopens with the grid's titles and texts; number fields as numbers (sums work on them),
    // codes kept as text stay text.
    void excelExport()
    {
        ScriptedUiService ui;
        auto *list = open<YgList>();
        const QString path = files.filePath(u"员工"_s);
        ui.expectFile({path, 1});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(path + u".xlsx"_s));
        child<QAction>(list, u"pmnExcel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        XlsxReader reader(path + u".xlsx"_s);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QAbstractItemModel *model = child<DatasetGrid>(list, u"DBGrid1"_s)->model();
        // The sheet has one header row more than the grid; sheet rows and columns count from 1,
        // model ones from 0, so data row r is sheet row r + 2.
        QCOMPARE(sheet.rowCount(), model->rowCount() + 1);
        QCOMPARE(sheet.columnCount(), model->columnCount());
        int numbers = 0;
        for (int c = 0; c < model->columnCount(); ++c) {
            QCOMPARE(sheet.text(1, c + 1), model->headerData(c, Qt::Horizontal).toString());
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex index = model->index(r, c);
                // A value under GridExport::NumberRole must arrive as a numeric cell holding that
                // value; any other column must arrive as the displayed text.
                const QVariant number = index.data(GridExport::NumberRole);
                const XlsxReader::Cell &cell = sheet.cell(r + 2, c + 1);
                if (number.isValid()) {
                    QCOMPARE(cell.kind, XlsxReader::Cell::Kind::Number);
                    QCOMPARE(cell.number, number.toDouble());
                    ++numbers;
                } else {
                    QCOMPARE(cell.text, index.data().toString());
                }
            }
        }
        // At least one numeric cell must have been checked, so the number branch cannot pass by
        // never running.
        QVERIFY(numbers > 0);
        // 编号 is text of digits: "0001" keeps its zeros
        const int code = [&] {
            for (int c = 0; c < model->columnCount(); ++c) {
                if (model->headerData(c, Qt::Horizontal).toString() == u"编号"_s)
                    return c;
            }
            return -1;
        }();
        if (code >= 0)
            QCOMPARE(sheet.cell(2, code + 1).kind, XlsxReader::Cell::Kind::Text);

        // 导出为Excel2010 writes the same workbook through its own dialog
        ui.expectFile({files.filePath(u"2010"_s), 1});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(files.filePath(u"2010.xlsx"_s)));
        child<QAction>(list, u"pmnExcel2010"_s)->trigger();
        QVERIFY(QFile::exists(files.filePath(u"2010.xlsx"_s)));
        QVERIFY(ui.pending().isEmpty());
    }

    void textExports_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv") << 2 << "a" << "a.csv" << "3,O'Brien工";
        QTest::newRow("csv named already") << 2 << "b.CSV" << "b.CSV" << "ID,名称";
        QTest::newRow("html") << 3 << "c" << "c.htm" << "<td>O'Brien工</td>";
        QTest::newRow("rtf") << 4 << "d" << "d.rtf" << "O'Brien\\u24037?";
        QTest::newRow("text") << 5 << "e" << "e.txt" << "3\tO'Brien工";
    }
    void textExports()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        ui.expectFile({files.filePath(chosen), filterIndex});
        // the clerk is told where the file went, with the extension it was given
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(files.filePath(written)));
        // ExportExcel offers every format; the filter index answered by the script decides what is
        // written.
        list->ExportExcel();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.saveRequests().last().fileName, u"员工类别资料"_s);
        QFile file(files.filePath(written));
        // The file is read as UTF-8 for all formats, and a failure names the file that was
        // expected.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        const QString content = QString::fromUtf8(file.readAll());
        QVERIFY2(content.contains(expected), qPrintable(content.left(400)));
    }

    // A file that cannot be written says the one text, in the workbook as in the text formats.
    void exportThatCannotWrite_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::newRow("workbook") << 1;
        QTest::newRow("csv") << 2;
    }
    // The chosen path lies in a folder that does not exist. The export must report the one error
    // text, with no success message, and must not create the folder.
    void exportThatCannotWrite()
    {
        QFETCH(int, filterIndex);
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        ui.expectFile({files.filePath(u"missing/a"_s), filterIndex});
        ui.expectMessage(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
        list->ExportExcel();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!QDir(files.filePath(u"missing"_s)).exists());
    }

    // Both workbook entry points refuse an emptied list before asking for a file, so no save
    // request is recorded.
    void exportsOfAnEmptyList()
    {
        ScriptedUiService ui;
        auto *list = open<YglbList>();
        child<QLineEdit>(list, u"RzBtnNo"_s)->setText(u"没有这个"_s);
        child<QPushButton>(list, u"btnFind"_s)->click();
        ui.expectMessage(u"没有数据,不能导出！"_s);
        list->ExportExcel();
        ui.expectMessage(u"没有数据,不能导出！"_s);
        list->ExportExcel2010();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(ui.saveRequests().isEmpty());
    }

    // Printed to PDF: the caption heads the page, the page count is at its foot.
    void printToPdf()
    {
        QVERIFY(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty());
        // 120 extra rows with IDs 8000 to 8119 make the grid run over several pages; BH repeats
        // the ID as text.
        for (int i = 0; i < 120; ++i)
            server->execute(u"insert into YG(ID, BH, XM, BMID, JBGZ) values(%1, '%1', '打印员%1', 1, 10)"_s.arg(8000 + i));
        ScriptedUiService ui;
        auto *list = open<YgList>();
        const QString pdf = files.filePath(u"list.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // printGrid returns the number of pages it printed, which must be more than one for the
        // footer checks to mean anything.
        const int pages = list->printGrid(printer);
        QVERIFY(pages > 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        // QFile::copy does not overwrite, so an earlier copy is removed first.
        QFile::remove(screenshotPath(u"comjbzl_print.pdf"_s));
        QVERIFY(QFile::copy(pdf, screenshotPath(u"comjbzl_print.pdf"_s)));
        QProcess text;
        // pdftotext with "-" as output writes the text to standard output, read back as UTF-8.
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(out.contains(u"员工列表"_s), qPrintable(out.left(300)));
        // The first footer shows page 1 of the total, and the next check finds the footer of the
        // last page, where page and total are the same number.
        QVERIFY(out.contains(u"第1页，共%1页"_s.arg(pages)));
        QVERIFY(out.contains(u"第%1页，共%1页"_s.arg(pages)));
        QVERIFY(out.contains(u"打印员"_s));
        // 8119 is the highest ID inserted above.
        QVERIFY(out.contains(u"8119"_s)); // the last row, on the last page
        // pageFooter takes the page number, then the page count.
        QCOMPARE(GridPrintout::pageFooter(1, 3), u"第1页，共3页"_s);

        // 打印 opens the preview
        ModalWatcher watcher;
        // The watcher answers the next preview dialog: it checks that the title is the window
        // caption and rejects it, so the click returns; acted proves the preview was opened.
        watcher.onNext<QPrintPreviewDialog>([](QPrintPreviewDialog *preview) {
            QCOMPARE(preview->windowTitle(), u"员工列表"_s);
            preview->reject();
        });
        child<QToolButton>(list, u"btnPrint"_s)->click();
        QVERIFY(watcher.acted());
    }

    // The print title is bold on paper as on screen, though the CJK font at hand has no bold face: above the same
    // text in the regular face it takes clearly more ink.
    void printTitleIsBold_data()
    {
        // The same drawing is checked on an in-memory image and through a PDF rasterised again.
        QTest::addColumn<bool>("pdf");
        QTest::newRow("screen") << false;
        QTest::newRow("PDF") << true;
    }
    void printTitleIsBold()
    {
        QFETCH(bool, pdf);
        const QString title = u"员工列表 部门资料"_s;
        QFont regular = TFrmLumoBase::baseFont();
        regular.setPointSize(12);
        QFont bold = regular;
        bold.setBold(true);
        const QRect upper(0, 0, 400, 50);
        const QRect lower(0, 60, 400, 50);
        // Bold text through drawBoldText fills the upper 400×50 box, and the same text in the
        // regular face fills the lower box, 10 pixels below it.
        const auto paint = [&](QPaintDevice &device) {
            QPainter painter(&device);
            painter.setFont(bold);
            GridPrintout::drawBoldText(painter, upper, title);
            painter.setFont(regular);
            painter.drawText(lower, Qt::AlignCenter, title);
        };
        QImage page;
        // At 96 dpi with no margins, and rasterised at 96 dpi, PDF points land on the same pixels
        // as the rectangles.
        if (pdf) {
            const QString file = files.filePath(u"title.pdf"_s);
            {
                // The writer lives in its own scope, so the PDF is finished and closed before
                // pdftoppm reads it.
                QPdfWriter writer(file);
                writer.setResolution(96);
                writer.setPageMargins(QMarginsF(0, 0, 0, 0));
                paint(writer);
            }
            const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
            QVERIFY(!pdftoppm.isEmpty());
            QProcess raster;
            // With -singlefile, pdftoppm writes title.png without a page-number suffix.
            raster.start(pdftoppm, {u"-r"_s, u"96"_s, u"-png"_s, u"-singlefile"_s, file, files.filePath(u"title"_s)});
            QVERIFY(raster.waitForFinished(30000));
            QVERIFY(page.load(files.filePath(u"title.png"_s)));
            page.save(screenshotPath(u"print_title_pdf.png"_s));
        } else {
            // 110 rows hold both boxes; the lower one ends at y = 109.
            page = QImage(400, 110, QImage::Format_RGB32);
            page.fill(Qt::white);
            paint(page);
            page.save(screenshotPath(u"print_title_screen.png"_s));
        }
        // Sums 255 minus the grey level over every pixel of the box, bottom and right edges
        // included, so white adds nothing and black adds 255 per pixel.
        const auto ink = [&](const QRect &area) {
            qint64 sum = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    sum += 255 - qGray(page.pixel(x, y));
            }
            return sum;
        };
        const qint64 regularInk = ink(lower);
        QVERIFY(regularInk > 0);
        // Bold must exceed the regular ink by more than a quarter, in integer arithmetic: with
        // 40000 below, the upper box needs more than 50000.
        QVERIFY2(ink(upper) > regularInk * 5 / 4, qPrintable(u"%1 against %2"_s.arg(ink(upper)).arg(regularInk)));
    }
};

LUMO_TEST(TestComJbzlExports)
#include "tst_comjbzlexports.moc"
