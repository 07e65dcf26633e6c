/*
 * Drives the payroll-month list window TfrmGz_MonthWork through its actions against a new payroll
 * fixture for each test, checking both what the window shows and what the server tables hold. Each
 * test builds a ScriptedUiService before the window, so message boxes and file choices are
 * answered from a script. ModalWatcher handlers act on the next modal dialog or month table that
 * the list opens. Server checks go through count and partsOf, which read the header in Gz_MonthZb,
 * the rows in Gz_Month and the item snapshot in Gz_ItemConfig. init and cleanup bracket every test
 * with a new fixture and an emptied TGzItemInfors cache.
 */
#include "datasetgrid.h"
#include "frameworktexts.h"
#include "gzmonthcreation.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "payrollfixture.h"
#include "payrollmodules.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmgz_month.h"
#include "tfrmgz_monthwork.h"
#include "tfrmmain.h"
#include "tgziteminfors.h"
#include "tnewgztablefrm.h"
#include "xlsxreader.h"

#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// 工资表管理: the list of months, a new month opened for editing, 打开 and 查看, and deleting a month whole.
class TestMonthWork : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Reads the first value of an aggregate query as an int; every server check in this file
    // compares such a value.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // Waits until the window is exposed, so that later grabs and triggered actions act on a window
    // that is really shown.
    static void show(TfrmGz_MonthWork &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Header, rows and item snapshot of the table of that month.
    QList<int> partsOf(qint64 id, int year, int month) const
    {
        // Returns three counts in a fixed order: header rows with this ID, detail rows with this
        // ZBID, and snapshot rows for the year and month. A deleted month reads as {0, 0, 0}, and
        // an untouched one compares equal to an earlier call.
        return {count(u"select count(*) from Gz_MonthZb where ID = %1"_s.arg(id)),
                count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(id)),
                count(u"select count(*) from Gz_ItemConfig where F_Year = %1 and F_Month = %2"_s.arg(year).arg(month))};
    }

private Q_SLOTS:
    void init()
    {
        // A new fixture for each test, so months created or deleted by one test are not seen by
        // the next.
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        // The session user is set before any window opens, so everything the windows do runs as
        // this user.
        fx->session->FRights.FUserName = u"管理员"_s;
    }
    void cleanup()
    {
        // The item-info singleton outlives the fixture, so it is cleared here to keep items cached
        // by one test out of the next.
        TGzItemInfors::instance().Clear();
        fx.reset();
    }

    void listOfMonths()
    {
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        QCOMPARE(w.windowTitle(), u"工资表管理"_s);
        QCOMPARE(w.size(), QSize(600, 470));
        auto *grid = child<DatasetGrid>(w, u"DBGrid1"_s);
        QStringList titles;
        // Collects the captions of visible columns only, so hidden columns stay out of the
        // comparison.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"年份"_s, u"月份"_s, u"工资表名"_s, u"创建人"_s, u"创建日期"_s}));
        // The grid lists every header row: its row count equals the count of Gz_MonthZb.
        QCOMPARE(grid->model()->rowCount(), count(u"select count(*) from Gz_MonthZb"_s));
        QVERIFY(!child<QCheckBox>(w, u"chkDate"_s)->isVisible());
        // a year reads as a year
        QCOMPARE(grid->model()->index(0, 0).data().toString(),
                 QString::number(fx->data->serverDate().addMonths(-1).year()));
        w.grab().save(hrScreenshot(u"GzMonth_TfrmGz_MonthWork.png"_s));
    }

    // 增加: the dialog creates the month, the list reopens on it and shows it for editing.
    void newMonthOpensForEditing()
    {
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        // The server date decides which month the dialog creates; the caption and F_Month checks
        // below are derived from it.
        const QDate today = fx->data->serverDate();
        ModalWatcher dialog;
        // The first modal is the new-table dialog; carry-over is ticked before OK is pressed.
        dialog.onNext<TNewGzTableFrm>([](TNewGzTableFrm *d) {
            d->grab().save(hrScreenshot(u"GzMonth_TNewGzTableFrm.png"_s));
            child<QCheckBox>(*d, u"chkCarryOver"_s)->setChecked(true);
            child<QPushButton>(*d, u"btnOK"_s)->click();
        });
        // The month table is the second modal, and the watcher waits up to 15000 ms for it.
        ModalWatcher table(15000);
        QString caption;
        int mode = -1;
        int rows = 0;
        // Only values are copied out inside the handler, and the table is rejected so that the
        // trigger below can return.
        table.onNext<TfrmGz_Month>([&](TfrmGz_Month *t) {
            caption = t->windowTitle();
            mode = int(t->openMode());
            rows = t->detailDataset()->recordCount();
            t->reject();
        });
        // The trigger returns only after both modals have closed, so the checks after it see what
        // they left.
        child<QAction>(w, u"aNew"_s)->trigger();
        QVERIFY(dialog.acted());
        QVERIFY(table.acted());
        QCOMPARE(caption, u"工资表(%1年%2月)"_s.arg(today.year()).arg(today.month()));
        // A month that was just created opens in Modify mode.
        QCOMPARE(mode, int(TfrmComDj::OpenMode::Modify));
        QVERIFY(rows > 0);
        QCOMPARE(w.FDataSet->value(u"F_Month"_s).toInt(), today.month());
        // The fixture's one month (last month, as deleting shows) plus the new one make two rows,
        // and the new one is current.
        QCOMPARE(w.FDataSet->recordCount(), 2);
    }

    // 查看 shows the table read-only.
    void viewShowsReadOnly()
    {
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        ModalWatcher watcher;
        int mode = -1;
        watcher.onNext<TfrmGz_Month>([&](TfrmGz_Month *t) {
            mode = int(t->openMode());
            t->reject();
        });
        // aView opens the current row, which is the fixture's only month.
        child<QAction>(w, u"aView"_s)->trigger();
        QVERIFY(watcher.acted());
        QCOMPARE(mode, int(TfrmComDj::OpenMode::View));
    }

    void deleting_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("gone");
        // Yes removes all three parts and No keeps them. In the refused case, a trigger aborts the
        // snapshot delete, and the header and rows must stay as well.
        QTest::newRow("yes") << QMessageBox::Yes << false << true;
        QTest::newRow("no") << QMessageBox::No << false << false;
        QTest::newRow("refused half-way") << QMessageBox::Yes << true << false;
    }
    // Header, rows and snapshot go together or stay together.
    void deleting()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, refused);
        QFETCH(bool, gone);
        const qint64 id = fx->tableId().toLongLong();
        const QDate month = fx->data->serverDate().addMonths(-1);
        const QList<int> before = partsOf(id, month.year(), month.month());
        // Precondition: the fixture's month, one month before the server date, has one header,
        // some rows and some snapshot items.
        QVERIFY(before.at(0) == 1 && before.at(1) > 0 && before.at(2) > 0);
        // The trigger aborts with the text 'snapshot kept', which then ends the expected failure
        // message.
        if (refused)
            fx->executeNative(u"create trigger refuse_snapshot before delete on Gz_ItemConfig "
                              "begin select raise(abort, 'snapshot kept'); end"_s);
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        ui.expectMessage(u"确实要删除吗？"_s, answer);
        // The failure message is expected only after the confirmation, matching the order in which
        // the window raises them.
        if (refused)
            ui.expectMessage(u"删除失败，工资表未作修改：snapshot kept"_s);
        child<QAction>(w, u"aDel"_s)->trigger();
        // All scripted messages were used up: the confirmation, plus the failure text when the
        // delete is refused.
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().first().title, u"确认"_s);
        // Either all three counts are zero or all equal their earlier values, so a partial delete
        // fails in both cases.
        QCOMPARE(partsOf(id, month.year(), month.month()), gone ? (QList<int>{0, 0, 0}) : before);
        // The list reloads: the fixture's one month stays when nothing was deleted, and no row is
        // left after deletion.
        QCOMPARE(w.FDataSet->recordCount(), gone ? 0 : 1);
    }

    // As a clerk would go: a new month, a figure typed, 重新计算, printed, exported, and the month deleted again.
    void aMonthFromStartToEnd()
    {
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        const QDate today = fx->data->serverDate();
        // Picks the first item by name that has F_function set and an empty F_Gs; the test expects
        // a figure typed into it to survive 重新计算.
        const QString item =
            fx->server->scalar(u"select min(F_Name) from Gz_Item where F_function <> '' and F_Gs = ''"_s).toString();
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"month.pdf"_s);
        const QString sheet = dir.filePath(u"month.xlsx"_s);
        ModalWatcher dialog;
        dialog.onNext<TNewGzTableFrm>([](TNewGzTableFrm *d) { child<QPushButton>(*d, u"btnOK"_s)->click(); });
        // Up to 30000 ms, because this handler edits, recalculates, prints and exports before it
        // closes the table.
        ModalWatcher table(30000);
        qint64 id = 0;
        qint64 employee = 0;
        double typedAfterRecalculation = 0;
        // Every step runs inside the handler, because the month table is closed once the trigger
        // below returns.
        table.onNext<TfrmGz_Month>([&](TfrmGz_Month *t) {
            id = t->tableId().toLongLong();
            ClientDataset &rows = *t->detailDataset();
            rows.first();
            employee = rows.value(u"YGID"_s).toLongLong();
            rows.edit();
            rows.setValue(item, 4321.0);
            rows.post();
            child<QAction>(*t, u"acRecalculate"_s)->trigger();
            // The employee's row is found again by YGID after recalculation, rather than assumed
            // to still be current.
            QVERIFY(rows.locate(u"YGID"_s, {employee}));
            typedAfterRecalculation = rows.value(item).toDouble();
            t->printTable(pdf);
            // Export asks for a file, answered with the sheet path and choice 1, and then reports
            // where it wrote.
            ui.expectFile(FileChoice{sheet, 1});
            ui.expectMessage(FrameworkTexts::exportWrittenTo(sheet));
            child<QAction>(*t, u"acExportTable"_s)->trigger();
            child<QAction>(*t, u"acExitTable"_s)->trigger();
        });
        child<QAction>(w, u"aNew"_s)->trigger();
        QVERIFY(dialog.acted());
        QVERIFY(table.acted());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(typedAfterRecalculation, 4321.0);
        // The typed figure reached the server: exactly one detail row of the new table for that
        // employee holds 4321 in the item's column. The item's name is spliced into the SQL as a
        // column name.
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1 and YGID = %2 and %3 = 4321"_s.arg(id)
                           .arg(employee)
                           .arg(item)),
                 1);
        QProcess text;
        // pdftotext writes the PDF's text to standard output ("-"), and the month's caption must
        // appear in it.
        text.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput())
                    .contains(u"工资表(%1年%2月)"_s.arg(today.year()).arg(today.month())));
        XlsxReader reader(sheet);
        // The sheet must have strictly more rows than there are detail rows joined to their
        // employee and department.
        QVERIFY(reader.sheet(0).rowCount() > count(u"select count(*) from Gz_Month G, YG Y, BM B where G.YGID = Y.ID "
                                                   "and Y.BMID = B.ID and G.ZBID = %1"_s.arg(id)));

        // The list's current row is the month just created, so aDel deletes that month.
        QCOMPARE(w.FDataSet->value(u"ID"_s).toLongLong(), id);
        ui.expectMessage(u"确实要删除吗？"_s, QMessageBox::Yes);
        child<QAction>(w, u"aDel"_s)->trigger();
        QCOMPARE(partsOf(id, today.year(), today.month()), (QList<int>{0, 0, 0}));
    }

    // Opened from the list, 前单 and 后单 (Ctrl+Up, Ctrl+Down) still go through the list's months, each with its caption.
    void movingThroughTheListsMonths()
    {
        const QDate today = fx->data->serverDate();
        // Creates this month directly, so the list holds last month and this month before the
        // window opens.
        const GzMonthCreation creation(fx->data->cn(), u"管理员"_s, today);
        QCOMPARE(creation.create(today.year(), today.month(), true).outcome, GzMonthCreation::Outcome::Created);
        ScriptedUiService ui;
        TfrmGz_MonthWork w;
        show(w);
        // last() makes this month current, and 修改 opens it.
        w.FDataSet->last();
        ModalWatcher watcher;
        QStringList captions;
        watcher.onNext<TfrmGz_Month>([&](TfrmGz_Month *t) {
            captions << t->windowTitle();
            // the framework's Ctrl+Up and Ctrl+Down
            t->commands().prior->trigger();
            captions << t->windowTitle();
            t->commands().next->trigger();
            captions << t->windowTitle();
            t->reject();
        });
        child<QAction>(w, u"aModify"_s)->trigger();
        QVERIFY(watcher.acted());
        const QDate previous = today.addMonths(-1);
        const QString now = u"工资表(%1年%2月)"_s.arg(today.year()).arg(today.month());
        // The captions go this month, then the previous month after prior, then back to this month
        // after next.
        QCOMPARE(captions, (QStringList{now, u"工资表(%1年%2月)"_s.arg(previous.year()).arg(previous.month()), now}));
    }

    // The menu command opens the list modally.
    void menuCommandOpensTheList()
    {
        // Registers the payroll module commands, so that the main window knows mnuGz_Month.
        PayrollModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        ModalWatcher watcher;
        QString title;
        watcher.onNext<TfrmGz_MonthWork>([&](TfrmGz_MonthWork *list) {
            title = list->windowTitle();
            list->reject();
        });
        // runCommand opens the list modally; the watcher reads its title and rejects it.
        main.main->runCommand(u"mnuGz_Month"_s);
        QVERIFY(watcher.acted());
        QCOMPARE(title, u"工资表管理"_s);
    }
};

LUMO_TEST(TestMonthWork)
#include "tst_monthwork.moc"
