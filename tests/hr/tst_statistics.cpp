/*
 * Tests the employee statistics window over the demo staff that HrFixture provides, plus two rows
 * that init inserts. open builds and shows a window and calls Statistics() on it before the checks
 * read anything. groups turns the table page into a group-to-count map, and employees asks the
 * server for the live row count. The tests compare totals with employees rather than with fixed
 * numbers, because the demo staff is not listed here.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "hrfixture.h"
#include "hrmodules.h"
#include "mainwindowfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmrptmodal_tu_rs.h"

#include <QBarSeries>
#include <QChart>
#include <QDateEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The employee statistics over the demo staff plus two employees of the test's own: one outside any department
// with an empty 已婚 tick, one married without sex or nationality.
class TestStatistics : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    // QPointer lets cleanup skip any window that has already been deleted.
    QList<QPointer<QWidget>> windows;

    TFrmRptModal_Tu_Rs *open()
    {
        auto *w = new TFrmRptModal_Tu_Rs;
        windows << w;
        w->show();
        // Statistics() is called here explicitly, so the checks find the table and chart already
        // filled.
        w->Statistics();
        return w;
    }
    // The count is read from the server each time, so it includes the demo staff plus the two rows
    // from init.
    int employees() const { return fx->server->scalar(u"select count(*) from YG"_s).toInt(); }
    // Group → count as the table page shows it.
    static QMap<QString, int> groups(TFrmRptModal_Tu_Rs *w)
    {
        QMap<QString, int> result;
        ClientDataset *rows = w->dataset();
        for (int r = 0; r < rows->recordCount(); ++r)
            result.insert(rows->displayTextAt(r, 0), rows->valueAt(r, 1).toInt());
        return result;
    }

private Q_SLOTS:
    void initTestCase() { HrModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        // BMID 999 sends this employee to the 无部门 group, and the null CB tests the empty 已婚 tick.
        QCOMPARE(
            fx->server->execute(
                u"insert into YG(ID, BH, XM, BMID, XB, MZ, CB) values(9001, '9001', '游离', 999, '男', '汉族', null)"_s),
            1);
        // With XB and MZ left unset, this employee lands in the empty group for 性别 and 民族.
        QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, BMID, CB) values(9002, '9002', '无名', 1, True)"_s),
                 1);
    }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        windows.clear();
        fx.reset();
    }

    void topPanelAndPages()
    {
        ScriptedUiService ui;
        auto *w = open();
        QVERIFY(!child<QDateEdit>(w, u"dtpFrom"_s)->isEnabled());
        QVERIFY(!child<QDateEdit>(w, u"dtpTo"_s)->isEnabled());
        // The top-N box holds 12 but is disabled.
        QCOMPARE(child<QSpinBox>(w, u"edtTop"_s)->value(), 12);
        QVERIFY(!child<QSpinBox>(w, u"edtTop"_s)->isEnabled());
        QStringList dimensions;
        for (int i = 0; i < 6; ++i)
            dimensions << child<QRadioButton>(w, u"rbDimension"_s + QString::number(i))->text();
        QCOMPARE(dimensions, (QStringList{u"部门"_s, u"性别"_s, u"民族"_s, u"职务"_s, u"专业"_s, u"婚否"_s}));
        QVERIFY(child<QRadioButton>(w, u"rbDimension0"_s)->isChecked());
        QVERIFY(child<QRadioButton>(w, u"rbKind0"_s)->isChecked());
        auto *pages = child<QTabWidget>(w, u"PageControl1"_s);
        QCOMPARE(pages->tabText(0), u"图表"_s);
        QCOMPARE(pages->tabText(1), u"表格"_s);
        for (const char *name : {"btnRun", "btnPrint", "btnExport", "btnExit"})
            QVERIFY2(child<QToolButton>(w, QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(!child<QToolButton>(w, u"btnOperate"_s)->isVisible());
    }

    // Every dimension counts every employee once, an empty value or a missing department in a group of its own.
    void dimensionsTotalTheStaff_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("name");
        // An empty QString compares equal to the empty text of a blank group. That blank group is
        // where 无名's missing sex and nationality go, and where blank 职务 and 专业 go.
        QTest::addColumn<QString>("ownGroup"); // the group the test's employees make or join
        QTest::newRow("部门") << 0 << u"部门"_s << u"无部门"_s;
        QTest::newRow("性别") << 1 << u"性别"_s << QString();
        // The dimension name checked here is written 名族, as dimensionName and the field name must
        // give it.
        QTest::newRow("民族") << 2 << u"名族"_s << QString();
        QTest::newRow("职务") << 3 << u"职务"_s << QString();
        QTest::newRow("专业") << 4 << u"专业"_s << QString();
        QTest::newRow("婚否") << 5 << u"婚否"_s << u"未婚"_s;
    }
    void dimensionsTotalTheStaff()
    {
        QFETCH(int, choice);
        QFETCH(QString, name);
        QFETCH(QString, ownGroup);
        ScriptedUiService ui;
        auto *w = open();
        child<QRadioButton>(w, u"rbDimension"_s + QString::number(choice))->click();
        QCOMPARE(w->dimensionName(), name);
        QCOMPARE(w->dataset()->field(0).name(), name);
        QCOMPARE(w->dataset()->field(1).name(), u"员工信息分析图表"_s);
        const QMap<QString, int> counts = groups(w);
        int total = 0;
        for (int n : counts)
            total += n;
        // Every employee must land in exactly one group, so the counts must sum to the row count.
        QCOMPARE(total, employees());
        // The footer may group thousands with commas, so they are removed before the comparison.
        QCOMPARE(w->grid()->footerText(1).remove(u','), QString::number(employees()));
        QCOMPARE(w->grid()->footerText(0), u"合计"_s);
        QVERIFY2(counts.contains(ownGroup), qPrintable(QStringList(counts.keys()).join(u'|')));
        QCOMPARE(w->chart()->title(), name);
        QCOMPARE(w->grid()->columnWidth(0), 100);
        QCOMPARE(w->grid()->columnWidth(1), 100);
    }

    // 婚否 reads the 已婚 tick: two groups at most, an empty tick among 未婚.
    void maritalStateReadsTheMarriedTick()
    {
        ScriptedUiService ui;
        auto *w = open();
        w->setDimension(u"婚否"_s);
        w->Statistics();
        const QMap<QString, int> counts = groups(w);
        // QMap keeps keys in sorted order, so this also proves that no third group exists.
        QCOMPARE(counts.keys(), (QStringList{u"已婚"_s, u"未婚"_s}));
        QCOMPARE(counts.value(u"已婚"_s), fx->server->scalar(u"select count(*) from YG where CB = True"_s).toInt());
        // A null CB counts as 未婚 together with False.
        QCOMPARE(counts.value(u"未婚"_s),
                 fx->server->scalar(u"select count(*) from YG where CB = False or CB is null"_s).toInt());
    }

    void chartKindsAndMarks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("bars") << 0 << u"barseries"_s << u"Statistics_bars.png"_s;
        QTest::newRow("pie") << 1 << u"pieseries"_s << u"Statistics_pie.png"_s;
        QTest::newRow("line") << 2 << u"lineseries"_s << u"Statistics_line.png"_s;
    }
    void chartKindsAndMarks()
    {
        QFETCH(int, kind);
        QFETCH(QString, series);
        QFETCH(QString, screenshot);
        ScriptedUiService ui;
        auto *w = open();
        child<QRadioButton>(w, u"rbDimension1"_s)->click(); // 性别
        child<QRadioButton>(w, u"rbKind"_s + QString::number(kind))->click();
        QCOMPARE(w->seriesKind(), series);
        QCOMPARE(w->chart()->series().size(), 1);
        const QMap<QString, int> counts = groups(w);
        const QStringList marks = w->marks();
        // There is one mark per group.
        QCOMPARE(marks.size(), counts.size());
        if (series == u"pieseries"_s) {
            QVERIFY(qobject_cast<QPieSeries *>(w->series()));
            // The pie mark is the group's share of all employees, with one decimal. For example, 5
            // men out of 20 employees give the mark 男 25.0%.
            const double share = 100.0 * counts.value(u"男"_s) / employees();
            QVERIFY2(marks.contains(u"男 %1%"_s.arg(share, 0, 'f', 1)), qPrintable(marks.join(u'|')));
        } else {
            QVERIFY(series == u"barseries"_s ? qobject_cast<QBarSeries *>(w->series()) != nullptr
                                             : qobject_cast<QLineSeries *>(w->series()) != nullptr);
            QStringList values;
            for (int r = 0; r < w->dataset()->recordCount(); ++r)
                values << QString::number(w->dataset()->valueAt(r, 1).toInt());
            // Bar and line marks are the plain counts, in the dataset's row order.
            QCOMPARE(marks, values);
        }
        QTest::qWait(100); // the chart lays itself out on the scene's next turn
        QVERIFY(w->grab().save(hrScreenshot(screenshot)));
    }

    // A changed choice runs again; the same choice does not.
    void changedChoiceReruns()
    {
        ScriptedUiService ui;
        auto *w = open();
        // The test uses the notice count as a run counter, assuming each run posts one notice.
        const int runs = int(ui.notices().size());
        // Clicking the buttons that are already checked changes no choice, so nothing runs.
        child<QRadioButton>(w, u"rbDimension0"_s)->click();
        child<QRadioButton>(w, u"rbKind0"_s)->click();
        QCOMPARE(ui.notices().size(), runs);
        child<QRadioButton>(w, u"rbDimension2"_s)->click();
        QCOMPARE(ui.notices().size(), runs + 1);
        // The dimension change reran the statistics, because the table now groups by 民族, named 名族.
        QCOMPARE(w->dataset()->field(0).name(), u"名族"_s);
        child<QRadioButton>(w, u"rbKind1"_s)->click();
        QCOMPARE(ui.notices().size(), runs + 2);
        QVERIFY(qobject_cast<QPieSeries *>(w->series()));
        // The rerun replaces the old series rather than adding a second one.
        QCOMPARE(w->chart()->series().size(), 1);
        QCOMPARE(w->chart()->title(), u"名族"_s);
    }

    void printedTable()
    {
        // The printed table is checked through pdftotext's output, so the tool must be on PATH.
        QVERIFY(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty());
        ScriptedUiService ui;
        auto *w = open();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"s.pdf"_s);
        w->setPrintFile(pdf);
        child<QToolButton>(w, u"btnPrint"_s)->click();
        QProcess text;
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(out.contains(u"员工信息分析图表"_s) && out.contains(u"第1页，共1页"_s), qPrintable(out));
        // The print carries the 无部门 group added by init and the 合计 footer, but no 制单 line.
        QVERIFY2(out.contains(u"无部门"_s) && out.contains(u"合计"_s), qPrintable(out));
        QVERIFY2(!out.contains(u"制单"_s), qPrintable(out));
    }

    void openedByItsCommand()
    {
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        // Opened from its menu command, the window comes up already filled, showing bars by 部门.
        main.main->runCommand(u"mnuYgxxfx"_s);
        QCOMPARE(main.children().size(), 1);
        auto *w = qobject_cast<TFrmRptModal_Tu_Rs *>(main.children().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"员工信息分析图表"_s);
        QCOMPARE(w->seriesKind(), u"barseries"_s);
        QCOMPARE(w->dimensionName(), u"部门"_s);
        QVERIFY(qobject_cast<QBarSeries *>(w->series()));
        QCOMPARE(w->dataset()->field(1).name(), u"员工信息分析图表"_s);
    }
};

LUMO_TEST(TestStatistics)
#include "tst_statistics.moc"
