/*
 * Drives the piece-rate and hourly import dialog against a fixture database and checks the salary
 * items it writes. init seeds three consecutive employees of one salary table with known F03 and
 * F04 values and a fixed set of work records, so each test can predict exact sums. Tests either
 * click 确定 on a shown dialog or call Import directly, then read values back through item.
 * ScriptedUiService records or expects each message, and cleanup drops the fixture so each test
 * starts from the same data.
 */
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "timportjjgzfrm.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// The import of piece-rate and hourly sums into a salary item: the range with its whole last day, only workers
// with records, empties as 0, every row of the table whatever its department, all or nothing.
class TestImportJjgz : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;
    // Salary table id that init picks and every item lookup reads.
    QString table;
    // Three employees of that table in ascending YGID order.
    qint64 first = 0;
    qint64 second = 0;
    qint64 third = 0;

    // Inserts one record into Gz_JJGZ or Gz_JSGZ; values are spliced in as SQL text, so passing
    // "null" stores NULL.
    void record(const QString &records, int id, qint64 worker, const QString &when, const QString &price,
                const QString &amount, const QString &overtime)
    {
        // Each chained arg fills the lowest placeholder left, so id fills %2, when %3 and worker
        // %4, and the last call fills %5 to %7.
        fx->server->execute(
            u"insert into %1 (ID, RQ, F_empID, F_DJ, F_SL, F_JBGZ) values (%2, #%3#, %4, %5, %6, %7)"_s.arg(records)
                .arg(id)
                .arg(when)
                .arg(worker)
                .arg(price, amount, overtime));
    }
    double item(const QString &code, qint64 worker) const { return fx->value(table, code, worker); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        table = fx->tableId();
        first = fx->firstEmployee(table);
        // The next YGID after first in the same table, and below it the next after second.
        second =
            fx->server->scalar(u"select min(YGID) from Gz_Month where ZBID = %1 and YGID > %2"_s.arg(table).arg(first))
                .toLongLong();
        third =
            fx->server->scalar(u"select min(YGID) from Gz_Month where ZBID = %1 and YGID > %2"_s.arg(table).arg(second))
                .toLongLong();
        fx->server->execute(u"delete from Gz_JJGZ"_s);
        fx->server->execute(u"delete from Gz_JSGZ"_s);
        // Rows the import leaves alone keep reading 77 in F03 and 66 in F04.
        fx->server->execute(u"update Gz_Month set F03 = 77, F04 = 66 where ZBID = %1"_s.arg(table));
        // a worker outside every department the salary window shows
        fx->server->execute(u"update YG set BMID = 9999 where ID = %1"_s.arg(second));
        record(u"Gz_JJGZ"_s, 1, first, u"2026-05-10"_s, u"3"_s, u"10"_s, u"5"_s);
        record(u"Gz_JJGZ"_s, 2, first, u"2026-05-31 14:00:00"_s, u"2"_s, u"1"_s, u"null"_s);
        record(u"Gz_JJGZ"_s, 3, first, u"2026-06-01"_s, u"100"_s, u"1"_s, u"0"_s);
        // second gets 1×4+1 = 5, counted even though its department was just moved; worker 999999
        // has no salary row.
        record(u"Gz_JJGZ"_s, 4, second, u"2026-05-01"_s, u"1"_s, u"4"_s, u"1"_s);
        record(u"Gz_JJGZ"_s, 5, 999999, u"2026-05-02"_s, u"1"_s, u"4"_s, u"1"_s);
        // The only hourly record: 18×8 with empty overtime gives 144 for third.
        record(u"Gz_JSGZ"_s, 1, third, u"2026-05-20"_s, u"18"_s, u"8"_s, u"null"_s);
    }
    void cleanup() { fx.reset(); }

    void dialog()
    {
        TImportJjgzFrm piece(u"F03"_s, TImportJjgzFrm::Kind::PieceRate, table);
        QCOMPARE(piece.windowTitle(), u"请选择计件工资的日期范围"_s);
        const QDate today = QDate::currentDate();
        // The default range is the whole current month, day 1 to daysInMonth.
        QCOMPARE(child<QDateEdit>(piece, u"dtpBegin"_s)->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(child<QDateEdit>(piece, u"dtpEnd"_s)->date(), QDate(today.year(), today.month(), today.daysInMonth()));
        QCOMPARE(child<QPushButton>(piece, u"btnOK"_s)->text(), u"确定(&O)"_s);
        QCOMPARE(child<QPushButton>(piece, u"btnCancel"_s)->text(), u"取消(&C)"_s);
        TImportJjgzFrm hourly(u"F04"_s, TImportJjgzFrm::Kind::Hourly, table);
        QCOMPARE(hourly.windowTitle(), u"请选择计时工资的日期范围"_s);
        piece.show();
        QVERIFY(QTest::qWaitForWindowExposed(&piece));
        piece.grab().save(hrScreenshot(u"ImportPieceRate.png"_s));
    }

    void importsTheRange()
    {
        ScriptedUiService ui;
        TImportJjgzFrm w(u"F03"_s, TImportJjgzFrm::Kind::PieceRate, table);
        w.setRange(QDate(2026, 5, 1), QDate(2026, 5, 31));
        w.show();
        // Two clicks must give the same sums, so the import replaces the item instead of adding to
        // it.
        for (int run = 0; run < 2; ++run) {
            child<QPushButton>(w, u"btnOK"_s)->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
            // 3×10+5 and the 14:00 record on the last day with empty overtime; not the one of the day after
            QCOMPARE(item(u"F03"_s, first), 37.0);
            QCOMPARE(item(u"F03"_s, second), 5.0);
            QCOMPARE(item(u"F03"_s, third), 77.0);
            QCOMPARE(item(u"F04"_s, first), 66.0);
        }
        // Only first and second changed; third had no piece-rate record.
        QCOMPARE(
            fx->server->scalar(u"select count(*) from Gz_Month where ZBID = %1 and F03 <> 77"_s.arg(table)).toInt(), 2);
        QCOMPARE(fx->server->scalar(u"select count(*) from Gz_Month where YGID = 999999"_s).toInt(), 0);
        QVERIFY(ui.messages().isEmpty());
    }

    void importsHourlyRecords()
    {
        ScriptedUiService ui;
        TImportJjgzFrm w(u"F04"_s, TImportJjgzFrm::Kind::Hourly, table);
        w.setRange(QDate(2026, 5, 20), QDate(2026, 5, 20));
        QVERIFY(w.Import());
        QCOMPARE(item(u"F04"_s, third), 144.0);
        QCOMPARE(item(u"F04"_s, first), 66.0);
        QCOMPARE(item(u"F03"_s, third), 77.0);
    }

    void startAfterEndIsRefused()
    {
        ScriptedUiService ui;
        TImportJjgzFrm w(u"F03"_s, TImportJjgzFrm::Kind::PieceRate, table);
        w.setRange(QDate(2026, 6, 1), QDate(2026, 5, 31));
        w.show();
        ui.expectMessage(u"开始日期不能大于结束日期！"_s);
        child<QPushButton>(w, u"btnOK"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(item(u"F03"_s, first), 77.0);
    }

    void refusedImportChangesNothing()
    {
        // A trigger aborts any update of second's row; first, which the import would also change,
        // must still read 77.
        fx->executeNative(u"create trigger StopSecond before update on Gz_Month when new.YGID = %1 "
                          "begin select raise(abort, 'row locked by audit'); end"_s.arg(second));
        ScriptedUiService ui;
        TImportJjgzFrm w(u"F03"_s, TImportJjgzFrm::Kind::PieceRate, table);
        w.setRange(QDate(2026, 5, 1), QDate(2026, 5, 31));
        w.show();
        // The message ends with the server's own error text.
        ui.expectMessage(u"导入失败，工资表未作修改：row locked by audit"_s);
        child<QPushButton>(w, u"btnOK"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(item(u"F03"_s, first), 77.0);
    }
};

LUMO_TEST(TestImportJjgz)
#include "tst_importjjgz.moc"
