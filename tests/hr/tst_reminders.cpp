/*
 * Tests the HR reminders window against six employees that init writes into YG in place of any
 * existing rows, with the date pinned through DateRanges::setClock. openOn fixes the clock before
 * it builds each window, so the window starts its reminder date on that day. leaf finds a tree
 * entry by the number stored in its Qt::UserRole data, and click emits itemClicked on it. names
 * then reads the XM column of the list that is shown. cleanup deletes every window still alive,
 * then unpins the clock, then drops the fixture. The fixture is dropped last, so no window
 * outlives it.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "dateranges.h"
#include "hrfixture.h"
#include "hrmodules.h"
#include "lunarcalendarwidget.h"
#include "mainwindowfixture.h"
#include "scripteduiservice.h"
#include "sqltext.h"
#include "tcalendarexfrm.h"
#include "testrunner.h"
#include "tfrmrptrstx.h"
#include "tshowmdiwindowobj.h"

#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// One employee row for init to insert; born and joined are ISO dates that go between # delimiters
// in the SQL.
struct Person {
    int id;
    const char16_t *name;
    int department; // 999: none
    const char *born;
    const char *joined;
    // True when the reminders should match this person's lunar birthday rather than the civil born
    // date.
    bool lunar;
};

// 赵 born on 14 March, 钱 on 29 February, 孙 on 15 March; 李 keeps the lunar birthday of 27 March 2023 (闰二月
// 初六), 周 that of 11 February 2021 (腊月三十); 吴 joined on a 14 March and belongs to no department.
const Person Staff[] = {
    {9001, u"赵一", 1, "1990-03-14", "2015-06-01", false}, {9002, u"钱二", 1, "1988-02-29", "2016-06-01", false},
    {9003, u"孙三", 2, "1980-03-15", "2017-06-01", false}, {9004, u"李四", 2, "2023-03-27", "2018-06-01", true},
    {9005, u"周五", 1, "2021-02-11", "2019-06-01", true},  {9006, u"吴六", 999, "1979-07-01", "2010-03-14", false},
};

// Each value is the Qt::UserRole number of a tree entry, and the captions checked in
// treeAndTopPanel follow the same order. Entries 0 to 5 are the 日 branch, so entry 6 is the first
// entry of the 月 branch.
enum Entry { BirthdaysToday = 0, JoinedToday = 1, BirthdaysThisMonth = 6, JoinedThisMonth = 7 };
} // namespace

// The HR reminders over employees of the test's own, the clock set: counts, lists, lunar birthdays, a new date.
class TestReminders : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    // QPointer turns null when a test deletes a window itself, as calendarSetsTheReminderDate
    // does, so cleanup's delete then does nothing.
    QList<QPointer<QWidget>> windows;

    TFrmRptRsTx *openOn(const QDate &day)
    {
        // This must come before the window is built; treeAndTopPanel shows the new window already
        // on this day.
        DateRanges::setClock([day] { return day; });
        auto *w = new TFrmRptRsTx;
        windows << w;
        w->show();
        return w;
    }
    // The list is sorted so that the check does not depend on row order. The expected lists in the
    // data rows are written in that sorted order.
    static QStringList names(TFrmRptRsTx *w)
    {
        QStringList list;
        ClientDataset *rows = w->dataset();
        for (int r = 0; r < rows->recordCount(); ++r)
            list << rows->displayTextAt(r, rows->fieldIndex(u"XM"_s));
        list.sort();
        return list;
    }
    // Walks the whole tree, root and branches included, and returns the first item whose UserRole
    // data equals entry. It returns nullptr when nothing matches.
    static QTreeWidgetItem *leaf(TFrmRptRsTx *w, int entry)
    {
        auto *tree = child<QTreeWidget>(w, u"tvRemind"_s);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole) == QVariant(entry))
                return *it;
        }
        return nullptr;
    }
    static void click(TFrmRptRsTx *w, QTreeWidgetItem *item)
    {
        // The signal is emitted directly rather than clicked with the mouse, so the item does not
        // need to be laid out on screen.
        Q_EMIT child<QTreeWidget>(w, u"tvRemind"_s)->itemClicked(item, 0);
    }

private Q_SLOTS:
    void initTestCase() { HrModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        // Emptying YG first makes the six Staff rows the only employees, so every count in the
        // tests can be worked out from Staff.
        fx->server->execute(u"delete from YG"_s);
        for (const Person &p : Staff) {
            // Each insert must report exactly one row. The ID is also quoted as the BH text.
            QCOMPARE(fx->server->execute(
                         u"insert into YG(ID, BH, XM, BMID, CSRQ, RZRQ, NLSR) values(%1, %2, %3, %4, #%5#, #%6#, %7)"_s
                             .arg(p.id)
                             .arg(SqlText::quoted(QString::number(p.id)), SqlText::quoted(QString::fromUtf16(p.name)))
                             .arg(p.department)
                             .arg(QString::fromLatin1(p.born), QString::fromLatin1(p.joined),
                                  p.lunar ? u"True"_s : u"False"_s)),
                     1);
        }
    }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        windows.clear();
        // An empty function unpins the clock so later tests see the real date again.
        DateRanges::setClock({});
        fx.reset();
    }

    void treeAndTopPanel()
    {
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 14));
        QCOMPARE(w->windowTitle(), u"人事信息提醒"_s);
        auto *tree = child<QTreeWidget>(w, u"tvRemind"_s);
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), u"常用提醒"_s);
        QCOMPARE(root->childCount(), 2);
        QCOMPARE(root->child(0)->text(0), u"日"_s);
        QCOMPARE(root->child(1)->text(0), u"月"_s);
        QStringList captions;
        for (int b = 0; b < 2; ++b) {
            QVERIFY(root->child(b)->isExpanded());
            for (int i = 0; i < root->child(b)->childCount(); ++i)
                captions << root->child(b)->child(i)->text(0);
        }
        // On 2024-03-14 the counts work out as follows. 赵一 is the only birthday today, and 吴六
        // joined on a 14 March, so each of those entries shows 1. The birthdays this month are 赵一,
        // 孙三 and 李四, whose lunar birthday falls on 15 March, so that entry shows 3. 吴六 is the only
        // one who joined this month.
        QCOMPARE(captions, (QStringList{u"本日过生日人员(1)"_s, u"本日入职人员(1)"_s, u"本日离职人员(0)"_s,
                                        u"本日转正人员(0)"_s, u"本日签订合同人员(0)"_s, u"本日合同到期人员(0)"_s,
                                        u"本月过生日人员(3)"_s, u"本月入职人员(1)"_s, u"本月离职人员(0)"_s,
                                        u"本月转正人员(0)"_s, u"本月签订合同人员(0)"_s, u"本月合同到期人员(0)"_s}));
        QVERIFY(root->isExpanded());
        // Only dtpTo is shown, and newDateRecounts uses it as the single reminder date.
        QVERIFY(!child<QDateEdit>(w, u"dtpFrom"_s)->isVisible());
        QVERIFY(child<QDateEdit>(w, u"dtpTo"_s)->isVisible());
        QVERIFY(!child<QToolButton>(w, u"btnRun"_s)->isVisible());
        // The label gives the lunar date of the reminder date.
        QCOMPARE(child<QLabel>(w, u"lblLunar"_s)->text(), u"农历 2 月 5 日"_s);

        // the root and the branches show nothing
        click(w, root);
        click(w, root->child(1));
        // -1 means no entry is shown; clicking the root or a branch loads no dataset and posts no
        // message.
        QCOMPARE(w->shownEntry(), -1);
        QVERIFY(!w->dataset()->isActive());
        QVERIFY(ui.messages().isEmpty());
    }

    // Every entry lists as many rows as it counts; one without a department is among them, its 部门名称 empty.
    void rowsAsCounted()
    {
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 14));
        // Walks every entry number from 0 up to the size of entries(), so every entry must have a
        // leaf with that UserRole number.
        for (int e = 0; e < TFrmRptRsTx::entries().size(); ++e) {
            click(w, leaf(w, e));
            QCOMPARE(w->shownEntry(), e);
            QCOMPARE(w->dataset()->recordCount(), w->countOf(e));
        }
        click(w, leaf(w, JoinedToday));
        QCOMPARE(names(w), QStringList{u"吴六"_s});
        // 吴六's department 999 matches no department, so the department-name field is null rather
        // than the row being dropped.
        QVERIFY(w->dataset()->fieldByName(u"aBMMC"_s).value().isNull());
        const DatasetTableModel *model = w->grid()->datasetModel();
        QCOMPARE(model->headerData(model->columnOf(u"aBMMC"_s), Qt::Horizontal).toString(), u"部门名称"_s);
        QVERIFY(w->grid()->isColumnHidden(model->columnOf(u"QDRQ"_s)));
        QCOMPARE(w->grid()->columnWidth(model->columnOf(u"SFZCODE"_s)), 106);
        // The joined list has no lunar-birthday column; lunarBirthdayColumn shows that the
        // birthday list does have one.
        QCOMPARE(model->columnOf(u"NLSRTEXT"_s), -1);
    }

    void lunarAndLeapDayBirthdays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<QStringList>("month");
        QTest::newRow("2024-03-14") << QDate(2024, 3, 14) << QStringList{u"赵一"_s}
                                    << QStringList{u"孙三"_s, u"李四"_s, u"赵一"_s};
        // 李四's 闰二月初六 falls on 二月初六 in 2024, a year without 闰二月
        QTest::newRow("2024-03-15") << QDate(2024, 3, 15) << QStringList{u"孙三"_s, u"李四"_s}
                                    << QStringList{u"孙三"_s, u"李四"_s, u"赵一"_s};
        // his civil birthday is nothing to him
        QTest::newRow("2024-03-27") << QDate(2024, 3, 27) << QStringList{}
                                    << QStringList{u"孙三"_s, u"李四"_s, u"赵一"_s};
        // 周五's 腊月三十 falls on 9 February 2024, 廿九 of a 腊月 of 29 days
        QTest::newRow("29 February") << QDate(2024, 2, 29) << QStringList{u"钱二"_s}
                                     << QStringList{u"周五"_s, u"钱二"_s};
        // In a common year 钱二's 29 February birthday moves to neither 28 February nor 1 March, so
        // both days list nobody today. He is still counted in February's month list.
        QTest::newRow("28 February of a common year") << QDate(2023, 2, 28) << QStringList{} << QStringList{u"钱二"_s};
        QTest::newRow("1 March of a common year")
            << QDate(2023, 3, 1) << QStringList{} << QStringList{u"孙三"_s, u"李四"_s, u"赵一"_s};
        // 周五's 腊月三十 falls on 廿九 of a 腊月 of 29 days, in January; February, his civil month, has nothing
        QTest::newRow("2025-01-28") << QDate(2025, 1, 28) << QStringList{u"周五"_s} << QStringList{u"周五"_s};
        // 周五's civil birthday, 11 February, does not count because his birthday is lunar.
        QTest::newRow("2025-02-11") << QDate(2025, 2, 11) << QStringList{} << QStringList{u"钱二"_s};
    }
    void lunarAndLeapDayBirthdays()
    {
        QFETCH(QDate, day);
        QFETCH(QStringList, today);
        QFETCH(QStringList, month);
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(day);
        // Counts and lists are checked separately, because the tree caption count and the dataset
        // shown are produced apart.
        QCOMPARE(w->countOf(BirthdaysToday), today.size());
        click(w, leaf(w, BirthdaysToday));
        QCOMPARE(names(w), today);
        QCOMPARE(w->countOf(BirthdaysThisMonth), month.size());
        click(w, leaf(w, BirthdaysThisMonth));
        QCOMPARE(names(w), month);
    }

    void lunarBirthdayColumn()
    {
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 15));
        click(w, leaf(w, BirthdaysToday));
        ClientDataset *rows = w->dataset();
        QVERIFY(rows->locate(u"XM"_s, {u"李四"_s}));
        // The lunar text keeps the 闰 of the stored birthday even though in 2024 it matched an
        // ordinary 二月初六.
        QCOMPARE(rows->fieldByName(u"NLSRTEXT"_s).value().toString(), u"闰2月6日"_s);
        QVERIFY(rows->locate(u"XM"_s, {u"孙三"_s}));
        QVERIFY(rows->fieldByName(u"NLSRTEXT"_s).value().toString().isEmpty());
        const DatasetTableModel *model = w->grid()->datasetModel();
        QCOMPARE(model->headerData(model->columnOf(u"NLSRTEXT"_s), Qt::Horizontal).toString(), u"农历生日"_s);
        QVERIFY(w->grab().save(hrScreenshot(u"Reminders.png"_s)));
    }

    // A new date recounts and reopens the list shown.
    void newDateRecounts()
    {
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 14));
        click(w, leaf(w, BirthdaysToday));
        QCOMPARE(names(w), QStringList{u"赵一"_s});
        // Changing the date alone recounts the captions and reloads the list that was already
        // shown, with no further click.
        child<QDateEdit>(w, u"dtpTo"_s)->setDate(QDate(2024, 3, 15));
        QCOMPARE(leaf(w, BirthdaysToday)->text(0), u"本日过生日人员(2)"_s);
        QCOMPARE(names(w), (QStringList{u"孙三"_s, u"李四"_s}));
        QCOMPARE(child<QLabel>(w, u"lblLunar"_s)->text(), u"农历 2 月 6 日"_s);
        child<QDateEdit>(w, u"dtpTo"_s)->setDate(QDate(2023, 4, 5));
        QCOMPARE(child<QLabel>(w, u"lblLunar"_s)->text(), u"农历闰 2 月 15 日"_s);
        // No one in Staff joined in April, so the shown list reloads empty.
        QCOMPARE(leaf(w, JoinedThisMonth)->text(0), u"本月入职人员(0)"_s);
        QCOMPARE(w->dataset()->recordCount(), 0);
    }

    // The print names the day of a 日 entry and the month of a 月 entry.
    void printedPeriod_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("period");
        QTest::newRow("day") << int(BirthdaysToday) << u"日期: 2024-03-14 "_s;
        QTest::newRow("month") << int(BirthdaysThisMonth) << u"日期: 2024-03 "_s;
    }
    void printedPeriod()
    {
        QFETCH(int, entry);
        QFETCH(QString, period);
        // The print is checked through pdftotext's output, so the tool must be on PATH.
        QVERIFY(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty());
        ScriptedUiService ui;
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 14));
        click(w, leaf(w, entry));
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"r.pdf"_s);
        w->setPrintFile(pdf);
        w->print();
        QProcess text;
        text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        // simplified() collapses all whitespace into single spaces. The trailing space lets a
        // period that ends in a space match at the very end of the text.
        const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified() + u' ';
        QVERIFY2(out.contains(u"人事信息提醒"_s), qPrintable(out));
        QVERIFY2(out.contains(period), qPrintable(out));
        // A single date or month is printed, never a from-to range.
        QVERIFY2(!out.contains(u" 至 "_s), qPrintable(out));
    }

    void calendarDays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shown");
        // On the first day of a lunar month lunarText gives the month name, with 闰 for a leap
        // month. On any other day it gives the day name.
        QTest::newRow("first of 二月") << QDate(2024, 3, 10) << u"二月"_s;
        QTest::newRow("first of 闰二月") << QDate(2023, 3, 22) << u"闰二月"_s;
        QTest::newRow("初二") << QDate(2024, 3, 11) << u"初二"_s;
        QTest::newRow("廿九 of 腊月") << QDate(2025, 1, 28) << u"廿九"_s;
        QTest::newRow("三十") << QDate(2021, 2, 11) << u"三十"_s;
    }
    void calendarDays()
    {
        QFETCH(QDate, day);
        QFETCH(QString, shown);
        QCOMPARE(LunarCalendarWidget::lunarText(day), shown);
    }

    // 万年历 marks the reminder date, and a day chosen in it becomes the reminder date: counts and list follow.
    void calendarSetsTheReminderDate()
    {
        ScriptedUiService ui;
        QVERIFY(TShowMDIWindowObj::hasClass(u"TCalendarExFrm"_s));
        TFrmRptRsTx *w = openOn(QDate(2024, 3, 14));
        click(w, leaf(w, BirthdaysToday));
        auto *calendar = new TCalendarExFrm;
        windows << calendar;
        calendar->show();
        // The calendar opens marked on the reminder date of the open reminders window.
        QCOMPARE(calendar->calendar()->markedDate(), QDate(2024, 3, 14));
        calendar->calendar()->setSelectedDate(QDate(2024, 3, 15));
        QCOMPARE(child<QLabel>(calendar, u"lblChosen"_s)->text(), u"2024-03-15  二月初六"_s);
        // The button pushes the chosen day into the reminders window, and the mark then follows
        // the new reminder date.
        child<QPushButton>(calendar, u"btnSetReminder"_s)->click();
        QCOMPARE(w->reminderDate(), QDate(2024, 3, 15));
        QCOMPARE(calendar->calendar()->markedDate(), QDate(2024, 3, 15));
        QCOMPARE(leaf(w, BirthdaysToday)->text(0), u"本日过生日人员(2)"_s);
        QCOMPARE(names(w), (QStringList{u"孙三"_s, u"李四"_s}));
        QVERIFY(calendar->grab().save(hrScreenshot(u"LunarCalendar.png"_s)));

        // without a reminder window there is nothing to set
        delete w;
        auto *alone = new TCalendarExFrm;
        windows << alone;
        // With no reminders window open, the set button starts disabled.
        QVERIFY(!child<QPushButton>(alone, u"btnSetReminder"_s)->isEnabled());
    }

    void openedByItsCommand()
    {
        ScriptedUiService ui;
        // The clock is pinned before the command opens the window. On 2024-03-14 only 赵一 has a
        // birthday, so the count is 1.
        DateRanges::setClock([] { return QDate(2024, 3, 14); });
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(u"mnuYgsrtx"_s);
        QCOMPARE(main.children().size(), 1);
        auto *w = qobject_cast<TFrmRptRsTx *>(main.children().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->countOf(BirthdaysToday), 1);
        QVERIFY(main.main->grab().save(hrScreenshot(u"RemindersInMainWindow.png"_s)));
    }
};

LUMO_TEST(TestReminders)
#include "tst_reminders.moc"
