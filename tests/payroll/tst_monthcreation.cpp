/*
 * Tests creating a monthly salary table through the dialog TNewGzTableFrm and the class
 * GzMonthCreation, each on a fresh PayrollFixture with the user set to 管理员 and today taken from
 * the server. Helpers run scalar queries. create drives the dialog through confirm and returns the
 * new table's id, or 0 when the dialog was not accepted. counter reads this month's bill-number
 * counter. The tests cover the header, rows and formula results of a new month, carried months,
 * refusals and a failing statement that leave nothing stored, a failed recalculation that keeps
 * the table, and two threads creating one month.
 */
#include "gzmonthcreation.h"
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tgziteminfors.h"
#include "tnewgztablefrm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <mutex>

using namespace Qt::StringLiterals;

// 新建工资表: a new month numbered and computed, a carried month, what the dialog refuses, and that a creation is
// whole or absent, also when it fails half-way or two clerks create the same month.
class TestMonthCreation : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;
    // the demo's finished month is the one before the server's date
    QDate today;

    // The first column of the first result row, read as an int.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    int headers(int year, int month) const
    {
        return count(u"select count(*) from Gz_MonthZb where F_Year = %1 and F_Month = %2"_s.arg(year).arg(month));
    }
    qint64 tableOf(int year, int month) const
    {
        return fx->server
            ->scalar(u"select ID from Gz_MonthZb where F_Year = %1 and F_Month = %2"_s.arg(year).arg(month))
            .toLongLong();
    }
    // Types the period into the dialog and presses 确定; the dialog's result.
    static int confirm(TNewGzTableFrm &w, const QString &year, const QString &month, bool carry)
    {
        // The fields are set as text, so the refusal rows can enter empty or malformed years and
        // months.
        child<QLineEdit>(w, u"edtYear"_s)->setText(year);
        child<QLineEdit>(w, u"edtMonth"_s)->setText(month);
        child<QCheckBox>(w, u"chkCarryOver"_s)->setChecked(carry);
        child<QPushButton>(w, u"btnOK"_s)->click();
        return w.result();
    }
    // Creates a month through the dialog, as the clerk would.
    qint64 create(int year, int month, bool carry)
    {
        // The dialog gets the server's date to propose a period, and it uses today for the bill
        // number.
        TNewGzTableFrm w(today);
        w.show();
        // Returns 0 when the dialog is not accepted; callers check that the id is above 0.
        if (confirm(w, QString::number(year), QString::number(month), carry) != QDialog::Accepted)
            return 0;
        return w.tableId();
    }
    QString counter() const
    {
        // The counter row is named GZ plus the yyyyMM of today, not of the month created. So every
        // creation in one test draws from one counter, including those for 2030.
        return fx->server
            ->scalar(u"select MaxNo from MaxBillNo where TableName = 'GZ%1'"_s.arg(today.toString(u"yyyyMM"_s)))
            .toString();
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        // The creator stored in F_Creater is taken from this user name, which
        // newMonthHasEveryEmployeeComputed checks.
        fx->session->FRights.FUserName = u"管理员"_s;
        today = fx->data->serverDate();
    }
    void cleanup()
    {
        TGzItemInfors::instance().Clear();
        fx.reset();
    }

    void proposesTheServersMonth()
    {
        // A fixed date of 9 March 2026 must propose year 2026 and month 3, without a leading zero,
        // with carrying off by default.
        TNewGzTableFrm w(QDate(2026, 3, 9));
        QCOMPARE(w.windowTitle(), u"新建工资表"_s);
        QCOMPARE(child<QLineEdit>(w, u"edtYear"_s)->text(), u"2026"_s);
        QCOMPARE(child<QLineEdit>(w, u"edtMonth"_s)->text(), u"3"_s);
        QVERIFY(!child<QCheckBox>(w, u"chkCarryOver"_s)->isChecked());
        QCOMPARE(child<QCheckBox>(w, u"chkCarryOver"_s)->text(), u"将上月工资带入本月"_s);
        QCOMPARE(child<QPushButton>(w, u"btnOK"_s)->text(), u"确定(&O)"_s);
        QCOMPARE(child<QPushButton>(w, u"btnCancel"_s)->text(), u"取消(&C)"_s);
    }

    // A row per employee of the file, whatever department, numbered by ascending ID; formula items computed.
    void newMonthHasEveryEmployeeComputed()
    {
        ScriptedUiService ui;
        // The current month has no table yet, because the demo's finished month is the one before.
        const qint64 id = create(today.year(), today.month(), false);
        QVERIFY(id > 0);
        // The first number of the month ends in 0001; for March 2026 it is GZ2026030001, and the
        // id is the same digits, 2026030001.
        const QString number = u"GZ%1%2"_s.arg(today.toString(u"yyyyMM"_s), u"0001"_s);
        QCOMPARE(fx->server->scalar(u"select DJBH from Gz_MonthZb where ID = %1"_s.arg(id)).toString(), number);
        QCOMPARE(QString::number(id), number.mid(2));
        QCOMPARE(fx->server->scalar(u"select F_TableName from Gz_MonthZb where ID = %1"_s.arg(id)).toString(),
                 u"%1年%2月"_s.arg(today.year()).arg(today.month()));
        QCOMPARE(fx->server->scalar(u"select F_Creater from Gz_MonthZb where ID = %1"_s.arg(id)).toString(),
                 u"管理员"_s);
        const int employees = count(u"select count(*) from YG"_s);
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(id)), employees);
        QCOMPARE(count(u"select count(*) from Gz_Month A where ZBID = %1 and HH = "
                       "(select count(*) from YG B where B.ID <= A.YGID)"_s.arg(id)),
                 employees);
        // The month keeps one Gz_ItemConfig row for each item in use, meaning each item with a
        // non-empty F_function.
        QCOMPARE(count(u"select count(*) from Gz_ItemConfig where F_Year = %1 and F_Month = %2"_s.arg(today.year())
                           .arg(today.month())),
                 count(u"select count(*) from Gz_Item where F_function <> ''"_s));

        // every formula item holds what the catalogue computes from the row's other cells
        TGzItemInfors &items = TGzItemInfors::instance();
        QVERIFY(items.Load(fx->data->tmp()));
        const FormulaCatalogue catalogue = items.catalogue();
        QVERIFY(catalogue.hasFormula());
        QStringList columns;
        // Builds the column list F01 to F40 with two-digit numbers.
        for (int i = 1; i <= 40; ++i)
            columns << u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        // Opens a separate connection and dataset so the stored rows are read as the server holds
        // them.
        auto connection = fx->server->connect();
        ClientDataset rows(connection.get(), u"pTmp"_s);
        rows.setCommandText(
            u"select HH, YGID, ZBID, %1 from Gz_Month where ZBID = %2"_s.arg(columns.join(u',')).arg(id));
        rows.open();
        rows.fetchAll();
        int computed = 0;
        for (int r = 0; r < rows.recordCount(); ++r) {
            FormulaEvaluator::Row stored;
            FormulaEvaluator::Row inputs;
            for (int c = 0; c < rows.fieldCount(); ++c) {
                const QVariant value = rows.valueAt(r, c);
                // Null cells are left out of stored. Names are uppercased so they match the
                // uppercased item codes below.
                if (!value.isNull())
                    stored.insert(rows.field(c).name().toUpper(), value.toDouble());
            }
            // only the formula items have values: what the recalculation filled in
            for (const QString &key : {u"HH"_s, u"YGID"_s, u"ZBID"_s})
                inputs.insert(key, stored.value(key));
            // Evaluating from the key columns alone must reproduce every stored formula cell. A
            // failedItem of -1 means no item's formula failed.
            const FormulaCatalogue::RowResult expected = catalogue.evaluate(inputs);
            QCOMPARE(expected.failedItem, -1);
            for (int i = 0; i < catalogue.count(); ++i) {
                // Hand-entered items are skipped, since the catalogue computes no value for them.
                if (!catalogue.computed(i))
                    continue;
                const QString code = catalogue.item(i).code.toUpper();
                // The 1e-9 tolerance absorbs double rounding, and a mismatch reports the item
                // code.
                QVERIFY2(qAbs(stored.value(code) - expected.row.value(code)) < 1e-9, qPrintable(code));
                ++computed;
            }
        }
        // At least one formula cell must have been compared, so the loop cannot pass by checking
        // nothing.
        QVERIFY(computed > 0);
        QVERIFY(ui.pending().isEmpty());
    }

    // The carried columns come from the previous month's rows, with its employees and line numbers; the others
    // start empty and nothing is recomputed.
    void carriedMonthKeepsThePreviousRows()
    {
        const QDate previous = today.addMonths(-1);
        const qint64 from = tableOf(previous.year(), previous.month());
        QVERIFY(from > 0);
        // F21 and F35 get values in the previous month so the test can show below that they are
        // not carried.
        fx->server->execute(u"update Gz_Month set F21 = 7, F35 = 8 where ZBID = %1"_s.arg(from));
        ScriptedUiService ui;
        const qint64 id = create(today.year(), today.month(), true);
        QVERIFY(id > 0);
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(id)),
                 count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(from)));
        QStringList same;
        // A carried column matches when both cells are equal or both are null. Rows are paired by
        // HH, and the pair count must equal the previous month's row count, so every row has kept
        // its line number and carried values.
        for (const QString &column : GzMonthCreation::carriedColumns())
            same << u"(A.%1 = B.%1 or (A.%1 is null and B.%1 is null))"_s.arg(column);
        QCOMPARE(count(u"select count(*) from Gz_Month A, Gz_Month B where A.ZBID = %1 and B.ZBID = %2 and "
                       "A.HH = B.HH and %3"_s.arg(id)
                           .arg(from)
                           .arg(same.join(u" and "_s))),
                 count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(from)));
        QStringList empty;
        // None of these columns may hold a value in the new month, including F21 and F35 that were
        // set above.
        for (const QString &column : {u"F21"_s, u"F29"_s, u"F31"_s, u"F35"_s, u"F40"_s, u"F41"_s, u"F45"_s})
            empty << column + u" is not null"_s;
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1 and (%2)"_s.arg(id).arg(empty.join(u" or "_s))),
                 0);
        // The new month's item snapshot has as many rows as the previous month's.
        QCOMPARE(count(u"select count(*) from Gz_ItemConfig where F_Year = %1 and F_Month = %2"_s.arg(today.year())
                           .arg(today.month())),
                 count(u"select count(*) from Gz_ItemConfig where F_Year = %1 and F_Month = %2"_s.arg(previous.year())
                           .arg(previous.month())));
        QVERIFY(ui.pending().isEmpty());
    }

    // January takes December of the year before.
    void januaryCarriesDecember()
    {
        ScriptedUiService ui;
        // Emptying both tables frees December 2025 and January 2026 and makes them the only
        // tables.
        fx->server->execute(u"delete from Gz_MonthZb"_s);
        fx->server->execute(u"delete from Gz_Month"_s);
        const qint64 december = create(2025, 12, false);
        QVERIFY(december > 0);
        fx->server->execute(u"update Gz_Month set F01 = HH * 10 where ZBID = %1"_s.arg(december));
        const qint64 january = create(2026, 1, true);
        QVERIFY(january > 0);
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1 and F01 = HH * 10"_s.arg(january)),
                 count(u"select count(*) from YG"_s));
        QVERIFY(ui.pending().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("carry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Rows with an empty focused value do not check focus. 2020 has no table before May or
        // before January, so carrying is refused in both cases.
        QTest::newRow("nothing to carry") << u"2020"_s << u"5"_s << true << u"上月没有工资记录！"_s << u""_s;
        QTest::newRow("January, nothing to carry") << u"2020"_s << u"1"_s << true << u"上月没有工资记录！"_s << u""_s;
        // "previous" is replaced in refusals by the year and month before today, a month the demo
        // already has.
        QTest::newRow("month exists") << u"previous"_s << u"previous"_s << false << u"该月度工资表已经存在！"_s
                                      << u""_s;
        // Carrying into the existing month gives the carry message rather than the exists one, so
        // the carry check is reported first.
        QTest::newRow("exists, carried") << u"previous"_s << u"previous"_s << true << u"上月没有工资记录！"_s << u""_s;
        QTest::newRow("month 13") << u"2026"_s << u"13"_s << false << u"请输入正确的年份和月份！"_s << u"edtMonth"_s;
        QTest::newRow("month 0") << u"2026"_s << u"0"_s << false << u"请输入正确的年份和月份！"_s << u"edtMonth"_s;
        QTest::newRow("no month") << u"2026"_s << u""_s << false << u"请输入正确的年份和月份！"_s << u"edtMonth"_s;
        // A two-digit year is refused and focus goes to the year box.
        QTest::newRow("year 26") << u"26"_s << u"5"_s << false << u"请输入正确的年份和月份！"_s << u"edtYear"_s;
        QTest::newRow("no year") << u""_s << u"5"_s << false << u"请输入正确的年份和月份！"_s << u"edtYear"_s;
    }
    // The dialog stays, and nothing is stored, not even a bill number.
    void refusals()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(bool, carry);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        const QDate previous = today.addMonths(-1);
        if (year == u"previous"_s) {
            year = QString::number(previous.year());
            month = QString::number(previous.month());
        }
        // Header and row counts are taken before, so the test can show the refusal stored nothing.
        const int before = count(u"select count(*) from Gz_MonthZb"_s);
        const int rows = count(u"select count(*) from Gz_Month"_s);
        ScriptedUiService ui;
        // The message is expected before the dialog is built, so any message the dialog raises is
        // matched against it.
        ui.expectMessage(message);
        TNewGzTableFrm w(today);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(confirm(w, year, month, carry), int(QDialog::Rejected));
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        if (!focused.isEmpty())
            QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(count(u"select count(*) from Gz_MonthZb"_s), before);
        QCOMPARE(count(u"select count(*) from Gz_Month"_s), rows);
        // An empty counter means no MaxBillNo row exists for this month, so no number was drawn.
        QCOMPARE(counter(), QString());
    }

    // A statement refused after the header and the rows went in leaves none of them, nor a used number.
    void failureHalfWayLeavesNothing()
    {
        // The SQLite trigger aborts every insert into Gz_ItemConfig, the snapshot step that runs
        // after the header and rows have gone in.
        fx->executeNative(u"create trigger refuse_snapshot before insert on Gz_ItemConfig "
                          "begin select raise(abort, 'snapshot refused'); end"_s);
        const int before = count(u"select count(*) from Gz_MonthZb"_s);
        const int rows = count(u"select count(*) from Gz_Month"_s);
        ScriptedUiService ui;
        // The dialog's text ends with the server's own error after the colon.
        ui.expectMessage(u"新建工资表失败，没有保存任何数据：snapshot refused"_s);
        TNewGzTableFrm w(today);
        w.show();
        QCOMPARE(confirm(w, QString::number(today.year()), QString::number(today.month()), false),
                 int(QDialog::Rejected));
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(count(u"select count(*) from Gz_MonthZb"_s), before);
        QCOMPARE(count(u"select count(*) from Gz_Month"_s), rows);
        // No snapshot, header, rows or counter remain, so the number was drawn inside the same
        // transaction that was rolled back.
        QCOMPARE(count(u"select count(*) from Gz_ItemConfig where F_Year = %1 and F_Month = %2"_s.arg(today.year())
                           .arg(today.month())),
                 0);
        QCOMPARE(counter(), QString());
    }

    // A failed recalculation is told; the table stays as created.
    void failedRecalculationKeepsTheTable()
    {
        // an item in use divided by one that is not, which is empty in every row
        const QString unused =
            fx->server->scalar(u"select max(F_Name) from Gz_Item where F_function = '' and F_Name <= 'F40'"_s)
                .toString();
        QVERIFY(!unused.isEmpty());
        // The first hand-entered item in use gets the formula 1 divided by that empty item, so its
        // evaluation divides by zero.
        const QString name =
            fx->server->scalar(u"select min(F_function) from Gz_Item where F_function <> '' and F_Gs = ''"_s)
                .toString();
        QVERIFY(!name.isEmpty());
        fx->server->execute(u"update Gz_Item set F_Gs = '1/%1' where F_function = '%2'"_s.arg(unused, name));
        ScriptedUiService ui;
        // The expected text is built by failureText from the item's name and 除数为零.
        ui.expectMessage(TGzItemInfors::failureText(name, u"除数为零"_s));
        const qint64 id = create(today.year(), today.month(), false);
        QVERIFY(ui.pending().isEmpty());
        // Creation still succeeds and returns an id, with one row per employee, even though the
        // recalculation was reported as failed.
        QVERIFY(id > 0);
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(id)),
                 count(u"select count(*) from YG"_s));
    }

    // Two clerks creating the same month at the same moment: one table, the other clerk told it exists.
    void twoClerksOneMonth()
    {
        // The guard protects outcomes and failures, which both threads append to.
        std::mutex guard;
        QList<GzMonthCreation::Outcome> outcomes;
        QStringList failures;
        const auto clerk = [&](int month) {
            try {
                // Each clerk opens its own connection, so the two creations run as separate
                // sessions.
                auto connection = fx->server->connect();
                const GzMonthCreation creation(*connection, u"clerk"_s, today);
                // The year 2030 is far from the demo's months, so the tables do not exist before
                // this test.
                const GzMonthCreation::Result result = creation.create(2030, month, false);
                std::lock_guard lock(guard);
                outcomes << result.outcome;
                if (result.outcome == GzMonthCreation::Outcome::Failed)
                    failures << result.message;
            } catch (const std::exception &e) {
                std::lock_guard lock(guard);
                failures << QString::fromStdString(e.what());
            }
        };
        // The counts add up across the loop: after month m there are m Created and m Exists
        // outcomes in all.
        for (int month = 1; month <= 4; ++month) {
            std::unique_ptr<QThread> first(QThread::create(clerk, month));
            std::unique_ptr<QThread> second(QThread::create(clerk, month));
            first->start();
            second->start();
            // Each thread must finish within 60 seconds, or the test fails instead of waiting
            // forever.
            QVERIFY(first->wait(60000));
            QVERIFY(second->wait(60000));
            QCOMPARE(failures, QStringList());
            QCOMPARE(headers(2030, month), 1);
            QCOMPARE(outcomes.count(GzMonthCreation::Outcome::Created), month);
            QCOMPARE(outcomes.count(GzMonthCreation::Outcome::Exists), month);
            QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(tableOf(2030, month))),
                     count(u"select count(*) from YG"_s));
        }
        // one number per table: the counter ends just past them
        QCOMPARE(counter(), u"5"_s);
    }
};

LUMO_TEST(TestMonthCreation)
#include "tst_monthcreation.moc"
