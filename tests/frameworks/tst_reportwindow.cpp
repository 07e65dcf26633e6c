/*
 * Tests TFrmRptModal, the report window, through SampleReport, which adds two drop-downs and a
 * fixed SQL over employees 9000 to 9003. Each test function gets a fresh window from
 * ListWindowFixture, a temporary program folder for its ini files, a clock pinned to 2024-03-14, a
 * user name and the four inserted employees; cleanup undoes these in reverse. Tests push UI
 * answers and expected messages into a ScriptedUiService and drive the window through its buttons,
 * actions, filter boxes and header signals. They read the outcome back from the grid model, the
 * footer, written files or the printed PDF.
 */
#include "configfiles.h"
#include "datasetgrid.h"
#include "dateranges.h"
#include "field.h"
#include "listwindowfixture.h"
#include "programfolder.h"
#include "reportfilterrow.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmrptmodal.h"
#include "widgetlookup.h"
#include "xlsxreader.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// A report as a module makes one: its SQL over a few employees of the test's own, and a department drop-down.
class SampleReport : public TFrmRptModal {
public:
    explicit SampleReport(const QString &caption = u"样本报表"_s)
    {
        setObjectName(u"SampleReport"_s);
        setWindowTitle(caption);
        auto *departments = new QComboBox(topPanel());
        departments->setObjectName(u"CombDept"_s);
        // count() - 1 places each drop-down in front of the last item of the top panel's layout.
        topPanelLayout()->insertWidget(topPanelLayout()->count() - 1, departments);
        auto *employees = new QComboBox(topPanel());
        employees->setObjectName(u"CombEmp"_s);
        topPanelLayout()->insertWidget(topPanelLayout()->count() - 1, employees);
        // JE is the pay, DJ twice it, SL a quarter of it and UPRICE a constant. LX is empty only
        // for 9003 and ZBID is 0 only for 9002, which makes rows 1, 2 and 3 the opening, zero-id
        // and empty-type cases of the drill-down tests.
        setReportSql(u"select BH, XM, JBGZ as JE, JBGZ*2 as DJ, JBGZ/4 as SL, 3.14159 as UPRICE, "
                     "iif(ID = 9003, '', 'FY') as LX, iif(ID = 9002, 0, ID) as ZBID from YG where ID >= 9000 "
                     "order by ID"_s);
    }
    using TFrmRptModal::operationMenu;
    using TFrmRptModal::toolButton;
};
} // namespace

// The report window every report derives from: period, run, formats and sums, the grid's filter row and sort,
// the saved layout, print, export and the drill-down.
class TestReportWindow : public QObject, protected ListWindowFixture {
    Q_OBJECT

    SampleReport *report = nullptr;
    // the ini files of one test only
    std::unique_ptr<QTemporaryDir> programDir;

    // Reads the display text of every row the grid's model holds now, so filtered-out rows are
    // absent and field formats are applied.
    QStringList columnTexts(int column) const
    {
        QStringList texts;
        QAbstractItemModel *model = report->grid()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data().toString();
        return texts;
    }
    int columnOf(const QString &field) const { return report->grid()->datasetModel()->columnOf(field); }
    // Emitting sectionClicked directly acts as a title click without needing the header's
    // geometry.
    void clickTitle(const QString &field)
    {
        Q_EMIT report->grid()->horizontalHeader()->sectionClicked(columnOf(field));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(setUp());
        programDir = std::make_unique<QTemporaryDir>();
        // Settings and layouts a test writes land in its own temporary folder and vanish with it.
        ProgramFolder::setPath(programDir->path());
        // A fixed day makes the default periods exact. 2024 is a leap year, so last month ends on
        // the 29th.
        DateRanges::setClock([] { return QDate(2024, 3, 14); });
        // Printed after 制单 on the page in printedPage.
        session->FRights.FUserName = u"张会计"_s;
        // The pays add up to 1200.5 + 3000 + 800.25 + 1000 = 6000.75, the footer sum the tests
        // expect.
        const struct {
            int id;
            const char16_t *name;
            double pay;
        } staff[] = {{9000, u"赵一", 1200.5}, {9001, u"钱二", 3000}, {9002, u"孙三", 800.25}, {9003, u"李四", 1000}};
        for (const auto &e : staff) {
            // Each insert must touch one row. BH is the ID as text, and both text values pass
            // through SqlText::quoted.
            QCOMPARE(server->execute(
                         u"insert into YG(ID, BH, XM, BMID, JBGZ) values(%1, %2, %3, 1, %4)"_s.arg(e.id)
                             .arg(SqlText::quoted(QString::number(e.id)), SqlText::quoted(QString::fromUtf16(e.name)))
                             .arg(e.pay)),
                     1);
        }
        // Opened after the inserts, so the employee drop-down already lists them.
        report = open<SampleReport>();
    }
    void cleanup()
    {
        // Undone in reverse of init: the window and fixture first, then the clock, the folder path
        // and the folder itself.
        report = nullptr;
        tearDown();
        DateRanges::setClock({});
        ProgramFolder::setPath(QString());
        programDir.reset();
    }

    void toolbarAndPeriod()
    {
        QCOMPARE(report->toolButton(u"btnRun"_s)->text(), u"统计"_s);
        QCOMPARE(report->toolButton(u"btnOperate"_s)->text(), u"操作"_s);
        QCOMPARE(report->toolButton(u"btnPrint"_s)->text(), u"打印"_s);
        QCOMPARE(report->toolButton(u"btnExit"_s)->text(), u"退出"_s);
        QStringList entries;
        for (QAction *a : report->operationMenu()->actions())
            entries << a->text();
        // Exactly these two entries, in this order.
        QCOMPARE(entries, (QStringList{u"导出Excel"_s, u"保存表格当前列宽"_s}));
        // no setting: the default of the settings (当日) wins over the first of the month
        QCOMPARE(report->dateFrom(), QDate(2024, 3, 14));
        QCOMPARE(report->dateTo(), QDate(2024, 3, 14));
        // Writes ItemIndex 1 in section CurrentWork of the system settings. Only a window opened
        // after this picks up the whole-month default, 03-01 to 03-31.
        ConfigFiles::write(ConfigFiles::SystemSet, u"CurrentWork"_s, u"ItemIndex"_s, 1);
        auto *monthly = open<SampleReport>();
        QCOMPARE(monthly->dateFrom(), QDate(2024, 3, 1));
        QCOMPARE(monthly->dateTo(), QDate(2024, 3, 31));
        auto *period = child<QComboBox>(monthly, u"cbPeriod"_s);
        period->setCurrentText(u"上月"_s);
        // setCurrentText does not send textActivated, which Qt sends only for a user's choice, so
        // the test sends it.
        Q_EMIT period->textActivated(u"上月"_s);
        // 上月 from 2024-03-14 is all of February 2024, 29 days.
        QCOMPARE(monthly->dateFrom(), QDate(2024, 2, 1));
        QCOMPARE(monthly->dateTo(), QDate(2024, 2, 29));
    }

    void runFormatsAndSums()
    {
        ScriptedUiService ui;
        report->toolButton(u"btnRun"_s)->click();
        // The run shows exactly one wait notice and closes it again.
        QCOMPARE(ui.notices(), QStringList{u"正在查询，请稍候..."_s});
        QCOMPARE(ui.openNotices(), 0);
        ClientDataset *rows = report->dataset();
        QCOMPARE(rows->recordCount(), 4);
        QCOMPARE(rows->fieldByName(u"JE"_s).displayFormat(), u"#,0.00"_s);
        QCOMPARE(rows->fieldByName(u"DJ"_s).displayFormat(), u"#,0.00"_s);
        // JE and DJ show as amounts, SL as a quantity with up to three decimals, and UPRICE with
        // two fixed decimals. For example, 1200.5 / 4 shows as 300.125 and 3.14159 as 3.14.
        QCOMPARE(rows->fieldByName(u"SL"_s).displayFormat(), u"#,0.###"_s);
        QCOMPARE(rows->fieldByName(u"UPRICE"_s).displayFormat(), u"0.00"_s);
        QCOMPARE(columnTexts(columnOf(u"JE"_s)),
                 (QStringList{u"1,200.50"_s, u"3,000.00"_s, u"800.25"_s, u"1,000.00"_s}));
        QCOMPARE(columnTexts(columnOf(u"SL"_s)).first(), u"300.125"_s);
        QCOMPARE(columnTexts(columnOf(u"UPRICE"_s)).first(), u"3.14"_s);
        // Only JE is summed, although DJ shares its format. The first footer cell holds the 合计
        // label.
        QCOMPARE(report->grid()->footerFields(), QStringList{u"JE"_s});
        QCOMPARE(report->grid()->footerText(0), u"合计"_s);
        QCOMPARE(report->grid()->footerText(columnOf(u"JE"_s)), u"6,000.75"_s);
        QVERIFY(report->grid()->footerText(columnOf(u"DJ"_s)).isEmpty());
        QVERIFY(ui.messages().isEmpty());
    }

    void failingQueryLeavesNoNotice()
    {
        ScriptedUiService ui;
        report->setReportSql(u"select NOSUCHCOLUMN from YG"_s);
        ui.expectMessage(u"no such column: NOSUCHCOLUMN"_s);
        // A bad column makes OpenDataSet return false. The notice is still opened once and closed,
        // and the database's error comes as one critical message.
        QVERIFY(!report->OpenDataSet());
        QCOMPARE(ui.openNotices(), 0);
        QCOMPARE(ui.notices().size(), 1);
        QCOMPARE(ui.messages().size(), 1);
        QCOMPARE(ui.messages().first().icon, QMessageBox::Critical);
    }

    void filterRowFiltersAndSumsFollow()
    {
        ScriptedUiService ui;
        QVERIFY(report->OpenDataSet());
        QLineEdit *name = child<QLineEdit>(report, u"edtFilter_XM"_s);
        QLineEdit *pay = child<QLineEdit>(report, u"edtFilter_JE"_s);
        // Typing filters at once, and the footer sum follows the rows left: only 钱二 remains, so
        // the sum is 3,000.00.
        name->setText(u"二"_s);
        QCOMPARE(columnTexts(columnOf(u"XM"_s)), QStringList{u"钱二"_s});
        QCOMPARE(report->grid()->footerText(columnOf(u"JE"_s)), u"3,000.00"_s);
        name->clear();
        // the shown text is what is matched: "1,2" is in 1,200.50 only
        pay->setText(u"1,2"_s);
        QCOMPARE(columnTexts(columnOf(u"XM"_s)), QStringList{u"赵一"_s});
        name->setText(u"钱"_s);
        // The boxes combine: 钱 and 1,2 together match no row, so the dataset itself holds none and
        // the sum is 0.00.
        QCOMPARE(report->dataset()->recordCount(), 0);
        QCOMPARE(report->grid()->footerText(columnOf(u"JE"_s)), u"0.00"_s);
        name->clear();
        pay->clear();
        QCOMPARE(report->dataset()->recordCount(), 4);
        // a new run starts unfiltered with empty boxes
        name->setText(u"孙"_s);
        QVERIFY(report->OpenDataSet());
        QCOMPARE(report->dataset()->recordCount(), 4);
        QVERIFY(child<QLineEdit>(report, u"edtFilter_XM"_s)->text().isEmpty());
    }

    void titleClicksSortOverSeveralColumns_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("payTitle");
        // One click sorts ascending by pay (800.25, 1000, 1200.5, 3000), and the title gains ▲.
        QTest::newRow("up") << QStringList{u"JE"_s} << QStringList{u"孙三"_s, u"李四"_s, u"赵一"_s, u"钱二"_s}
                            << u"JE ▲"_s;
        // A second click on the same title turns the order to descending.
        QTest::newRow("down") << QStringList{u"JE"_s, u"JE"_s}
                              << QStringList{u"钱二"_s, u"赵一"_s, u"李四"_s, u"孙三"_s} << u"JE ▼"_s;
        // A third click removes the sort, so rows return to the query's ID order and the title is
        // bare.
        QTest::newRow("none again") << QStringList{u"JE"_s, u"JE"_s, u"JE"_s}
                                    << QStringList{u"赵一"_s, u"钱二"_s, u"孙三"_s, u"李四"_s} << u"JE"_s;
        // LX first (李四's is empty, so he leads), then pay descending among the FY rows
        QTest::newRow("two keys") << QStringList{u"LX"_s, u"JE"_s, u"JE"_s}
                                  << QStringList{u"李四"_s, u"钱二"_s, u"赵一"_s, u"孙三"_s} << u"JE ▼2"_s;
    }
    // Clicks are replayed in order on a freshly run report. With more than one sorted column, the
    // title also shows the key's position, as JE ▼2 in the two-keys row.
    void titleClicksSortOverSeveralColumns()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, names);
        QFETCH(QString, payTitle);
        ScriptedUiService ui;
        QVERIFY(report->OpenDataSet());
        for (const QString &field : clicks)
            clickTitle(field);
        QCOMPARE(columnTexts(columnOf(u"XM"_s)), names);
        QCOMPARE(report->grid()->model()->headerData(columnOf(u"JE"_s), Qt::Horizontal).toString(), payTitle);
    }

    void subtotalRowsBlue()
    {
        ScriptedUiService ui;
        // Row 1 (ID 9001) is named 小计. Its JE cell is expected in blue, while an ordinary row is
        // not.
        report->setReportSql(
            u"select iif(ID = 9001, '小计', XM) as MC, JBGZ as JE from YG where ID >= 9000 order by ID"_s);
        QVERIFY(report->OpenDataSet());
        QAbstractItemModel *model = report->grid()->model();
        QCOMPARE(model->index(1, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
        QVERIFY(model->index(0, 1).data(Qt::ForegroundRole).value<QBrush>().color() != QColor(Qt::blue));
    }

    void layoutRoundTrip()
    {
        ScriptedUiService ui;
        QVERIFY(report->OpenDataSet());
        QHeaderView *header = report->grid()->horizontalHeader();
        // Width, position and visibility are each changed before saving, so all three must come
        // back.
        header->resizeSection(columnOf(u"XM"_s), 157);
        header->moveSection(header->visualIndex(columnOf(u"JE"_s)), 0);
        header->setSectionHidden(columnOf(u"DJ"_s), true);
        child<QAction>(report, u"actSaveWidths"_s)->trigger();
        // The layout file is written in the temporary program folder under the window's object
        // name, with one key per field and the width first in a comma list.
        QVERIFY(QFile::exists(ProgramFolder::filePath(ConfigFiles::GridLayout)));
        QCOMPARE(ConfigFiles::readText(ConfigFiles::GridLayout, u"SampleReport"_s, u"XM"_s).section(u',', 0, 0),
                 u"157"_s);

        // A new window of the same class applies the saved layout when it runs.
        auto *again = open<SampleReport>();
        QVERIFY(again->OpenDataSet());
        const DatasetTableModel *model = again->grid()->datasetModel();
        QHeaderView *h = again->grid()->horizontalHeader();
        QCOMPARE(h->sectionSize(model->columnOf(u"XM"_s)), 157);
        QCOMPARE(h->logicalIndex(0), model->columnOf(u"JE"_s));
        QVERIFY(h->isSectionHidden(model->columnOf(u"DJ"_s)));
        // and again after another run of the same window
        h->resizeSection(model->columnOf(u"XM"_s), 60);
        QVERIFY(again->OpenDataSet());
        QCOMPARE(h->sectionSize(model->columnOf(u"XM"_s)), 157);
    }

    void exports_data()
    {
        // The filter index picks the format: 2 CSV, 3 HTML, 4 RTF and 5 plain text, with 1 the
        // workbook in another test. The format's extension is added unless the chosen name already
        // ends in it, in any letter case, as d.RTF shows.
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("csv") << 2 << "a"
                             << "a.csv"
                             << "9001,钱二";
        // A name ending in another format's extension still gets .csv added.
        QTest::newRow("csv, extension of another format") << 2 << "b.txt"
                                                          << "b.txt.csv"
                                                          << "9001,钱二";
        QTest::newRow("html") << 3 << "c"
                              << "c.htm"
                              << "<td>钱二</td>";
        QTest::newRow("rtf") << 4 << "d.RTF"
                             << "d.RTF"
                             << "\\u-27471?"; // 钱, as a signed 16-bit number
        QTest::newRow("text") << 5 << "e"
                              << "e.txt"
                              << "9001\t钱二";
    }
    void exports()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        ScriptedUiService ui;
        QVERIFY(report->OpenDataSet());
        // Answers the save dialog with the chosen path and filter index. The message that follows
        // must name the written path.
        ui.expectFile({files.filePath(chosen), filterIndex});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(files.filePath(written)));
        child<QAction>(report, u"actExport"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        // The file name offered in the save dialog is the window title.
        QCOMPARE(ui.saveRequests().last().fileName, u"样本报表"_s);
        QFile file(files.filePath(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        const QString content = QString::fromUtf8(file.readAll());
        QVERIFY2(content.contains(expected), qPrintable(content.left(400)));
    }

    void exportToWorkbookAndRefusals()
    {
        ScriptedUiService ui;
        ui.expectMessage(u"没有数据,不能导出！"_s);
        // Before any run there is no data, so export is refused with a message.
        report->exportGrid(); // not run yet
        QVERIFY(report->OpenDataSet());
        ui.expectFile({files.filePath(u"报表"_s), 1});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(files.filePath(u"报表.xlsx"_s)));
        report->exportGrid();
        XlsxReader reader(files.filePath(u"报表.xlsx"_s));
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        // One title row and four data rows. Cells count from 1, hence column + 1, and row 3 is the
        // second employee.
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(sheet.text(1, columnOf(u"XM"_s) + 1), u"XM"_s);
        QCOMPARE(sheet.text(3, columnOf(u"XM"_s) + 1), u"钱二"_s);
        // amounts leave as numbers, so the sheet sums them
        QCOMPARE(sheet.cell(2, columnOf(u"JE"_s) + 1).kind, XlsxReader::Cell::Kind::Number);
        // The first employee's pay arrives as the number 1200.5.
        QCOMPARE(sheet.cell(2, columnOf(u"JE"_s) + 1).number, 1200.5);

        // A folder that does not exist makes writing fail with a message and leaves no file.
        ui.expectFile({files.filePath(u"missing/a"_s), 2});
        ui.expectMessage(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
        report->exportGrid();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!QFile::exists(files.filePath(u"missing/a.csv"_s)));
    }

    void printedPage()
    {
        // The page's text is read back with the pdftotext tool, which must be on the PATH.
        QVERIFY(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty());
        ScriptedUiService ui;
        // Only the start date is changed. The end stays on the pinned day, as the printed period
        // shows.
        child<QDateEdit>(report, u"dtpFrom"_s)->setDate(QDate(2024, 1, 5));
        QVERIFY(report->OpenDataSet());
        const QString pdf = files.filePath(u"report.pdf"_s);
        // Printing goes to this PDF file, which is then read back.
        report->setPrintFile(pdf);
        report->toolButton(u"btnPrint"_s)->click();
        QVERIFY(ui.messages().isEmpty());
        // QFile::copy does not overwrite, so the old copy is removed first.
        QFile::remove(screenshotPath(u"ReportWindow_print.pdf"_s));
        QFile::copy(pdf, screenshotPath(u"ReportWindow_print.pdf"_s));
        QProcess text;
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        // simplified() collapses line breaks and runs of spaces, so phrases split over lines still
        // match.
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(out.contains(u"样本报表"_s), qPrintable(out));
        QVERIFY2(out.contains(u"日期: 2024-01-05 至 2024-03-14"_s), qPrintable(out));
        QVERIFY2(out.contains(u"合计"_s) && out.contains(u"6,000.75"_s), qPrintable(out));
        QVERIFY2(out.contains(u"制单: 张会计"_s) && out.contains(u"打印日期：2024-03-14"_s), qPrintable(out));
        // 李四, last in ID order, is printed before the 制单 line, so the rows precede the footer.
        QVERIFY2(out.indexOf(u"李四"_s) < out.indexOf(u"制单"_s), qPrintable(out));
        // No page number text is printed.
        QVERIFY(!out.contains(u"第1页"_s));
    }

    void drillDown_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("row");
        QTest::addColumn<qint64>("opened"); // -1: nothing opened
        QTest::addColumn<bool>("refused");
        // Row 1 is 9001 with type FY and opens. Row 2 has ZBID 0 and row 3 an empty type, so both
        // are refused. Under the 费用汇总表 caption, the same row 1 opens nothing and shows no message.
        QTest::newRow("opener of the type") << u"费用明细表"_s << 1 << qint64(9001) << false;
        QTest::newRow("zero id") << u"费用明细表"_s << 2 << qint64(-1) << true;
        QTest::newRow("empty type") << u"费用明细表"_s << 3 << qint64(-1) << true;
        QTest::newRow("not a detail report") << u"费用汇总表"_s << 1 << qint64(-1) << false;
    }
    void drillDown()
    {
        QFETCH(QString, caption);
        QFETCH(int, row);
        QFETCH(qint64, opened);
        QFETCH(bool, refused);
        ScriptedUiService ui;
        qint64 got = -1;
        // Registers an opener for type FY that records the ID it is handed.
        TFrmRptModal::setDocumentOpener(u"FY"_s, [&got](qint64 id, QWidget *) { got = id; });
        report->setWindowTitle(caption);
        QVERIFY(report->OpenDataSet());
        if (refused)
            ui.expectMessage(TFrmRptModal::cannotOpenText());
        // The current record is moved to the row first, so the double-click acts on that row's
        // values.
        report->dataset()->moveTo(row);
        Q_EMIT report->grid()->rowDoubleClicked(row);
        // Removed before the checks, which leave the function on failure, so the static
        // registration does not carry into later tests.
        TFrmRptModal::removeDocumentOpener(u"FY"_s);
        QCOMPARE(got, opened);
        QVERIFY(ui.pending().isEmpty());
        // Refusals carry the title 操作失败.
        if (refused)
            QCOMPARE(ui.messages().last().title, u"操作失败"_s);
        else
            QVERIFY(ui.messages().isEmpty());
    }

    // The row opener sees every double-clicked row first, with the caption and the values by column name; a row
    // it leaves (false) goes on to the opener of its type.
    void rowOpenerFirst_data()
    {
        QTest::addColumn<bool>("handled");
        QTest::newRow("taken by the row opener") << true;
        QTest::newRow("left to the type's opener") << false;
    }
    void rowOpenerFirst()
    {
        QFETCH(bool, handled);
        ScriptedUiService ui;
        QString caption;
        QVariantHash seen;
        qint64 byType = -1;
        // Records the caption and the row's values by column name. Its return value decides
        // whether the FY opener still runs.
        TFrmRptModal::setRowOpener([&](const QString &title, const QVariantHash &row, QWidget *) {
            caption = title;
            seen = row;
            return handled;
        });
        TFrmRptModal::setDocumentOpener(u"FY"_s, [&byType](qint64 id, QWidget *) { byType = id; });
        report->setWindowTitle(u"费用明细表"_s);
        QVERIFY(report->OpenDataSet());
        report->dataset()->moveTo(1);
        Q_EMIT report->grid()->rowDoubleClicked(1);
        TFrmRptModal::setRowOpener({});
        TFrmRptModal::removeDocumentOpener(u"FY"_s);
        QCOMPARE(caption, u"费用明细表"_s);
        // The handed row holds every column, ZBID and LX included, not only the shown names.
        QCOMPARE(seen.value(u"ZBID"_s).toLongLong(), 9001);
        QCOMPARE(seen.value(u"LX"_s).toString(), u"FY"_s);
        QCOMPARE(seen.value(u"XM"_s), report->dataset()->value(u"XM"_s));
        // When the row opener returns true, the FY opener is never called. Otherwise it gets ZBID
        // 9001.
        QCOMPARE(byType, handled ? qint64(-1) : qint64(9001));
        QVERIFY(ui.messages().isEmpty());
    }

    void typeWithoutOpenerRefused()
    {
        ScriptedUiService ui;
        report->setWindowTitle(u"费用明细表"_s);
        QVERIFY(report->OpenDataSet());
        // No opener is registered for FY in this test, so opening the current row's document is
        // refused with the standard text.
        ui.expectMessage(TFrmRptModal::cannotOpenText());
        report->openDocumentOfCurrentRow();
        QVERIFY(ui.pending().isEmpty());
    }

    void dropDownsFilledOnce()
    {
        auto *combo = child<QComboBox>(report, u"CombDept"_s);
        // The department list is 所有 followed by one entry per BM row.
        QVERIFY(combo->count() > 1);
        QCOMPARE(combo->itemText(0), u"所有"_s);
        const int count = combo->count();
        QCOMPARE(count - 1, server->scalar(u"select count(*) from BM"_s).toInt());
        auto *employees = child<QComboBox>(report, u"CombEmp"_s);
        QCOMPARE(employees->itemText(0), u"所有"_s);
        // The employee list likewise has one entry per YG row, the four inserted ones included.
        QCOMPARE(employees->count() - 1, server->scalar(u"select count(*) from YG"_s).toInt());
        QVERIFY(employees->findText(u"钱二"_s) > 0);
        // Hiding and showing again must not refill the lists, so the counts stay put.
        report->hide();
        report->show();
        QCOMPARE(combo->count(), count);
        QCOMPARE(employees->count(), server->scalar(u"select count(*) from YG"_s).toInt() + 1);
    }

    void screenshot()
    {
        ScriptedUiService ui;
        QVERIFY(report->OpenDataSet());
        // The filter F on LX drops 李四, whose type is empty, and one title click sorts the rest by
        // pay before the grab.
        child<QLineEdit>(report, u"edtFilter_LX"_s)->setText(u"F"_s);
        clickTitle(u"JE"_s);
        QVERIFY(report->grab().save(screenshotPath(u"ReportWindow.png"_s)));
    }
};

LUMO_TEST(TestReportWindow)
#include "tst_reportwindow.moc"
