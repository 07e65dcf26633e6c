/*
 * Checks that the level-by-level UPDATE statements a FormulaCatalogue builds, run by each engine
 * on the demo's newest month table, leave the same numbers as the catalogue's own evaluator gives
 * for the rows read before the run. catalogueOf reads the item formulas from Gz_Item, rowsOf takes
 * a snapshot of one month table, and same compares two values with a relative tolerance. The
 * oracle test first edits formulas and nulls some cells, then runs the statements twice, each time
 * in a committed transaction. Both runs are compared against the evaluation of the first snapshot,
 * so the second run must not move any value. The second test runs the batch-change and import
 * statements inside a transaction that is never committed.
 */
#include "demoonengines.h"
#include "formulacatalogue.h"
#include "jetdatabase.h"
#include "testrunner.h"
#include "timportjjgzfrm.h"
#include "tmodifyitemfrm.h"

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// The level UPDATEs the catalogue makes, run by each engine over the demo's finished month, against the evaluator:
// the same numbers in every row, empty cells counting as 0, and a second run changing nothing.
class TestRecalculationOracle : public QObject {
    Q_OBJECT

    DemoOnEngines demo{u"payroll_oracle"_s};

    // Gives the caller its own connection to the demo database built for that engine.
    std::unique_ptr<JetDatabase> open(const QString &engine) { return demo.open(engine); }

    // Reads the items in ID order, so the catalogue always gets them in the same sequence, each as
    // name, function label and formula text.
    static FormulaCatalogue catalogueOf(JetDatabase &db)
    {
        QVector<FormulaCatalogue::Item> items;
        auto c = db.query(u"select F_Name, F_function, F_Gs from Gz_Item order by ID"_s);
        while (c->next())
            items.append({c->value(0).toString(), c->value(1).toString(), c->value(2).toString()});
        return FormulaCatalogue(items);
    }

    // Builds one row per employee of the given month table from HH, YGID, ZBID and F01 to F40.
    // Null cells are left out of the row rather than stored, so a missing key is how an empty cell
    // reaches the evaluator.
    static QList<FormulaEvaluator::Row> rowsOf(JetDatabase &db, const QString &table)
    {
        QStringList columns = {u"HH"_s, u"YGID"_s, u"ZBID"_s};
        // The two-digit zero padding turns 1 into F01 and 40 into F40, matching the column names.
        for (int i = 1; i <= 40; ++i)
            columns.append(u"F%1"_s.arg(i, 2, 10, QLatin1Char('0')));
        QList<FormulaEvaluator::Row> rows;
        // Ordering by YGID makes row r of one snapshot the same employee as row r of a later
        // snapshot, as long as the row count does not change.
        auto c = db.query(u"select %1 from Gz_Month where ZBID = %2 order by YGID"_s.arg(columns.join(u','), table));
        while (c->next()) {
            FormulaEvaluator::Row row;
            for (int i = 0; i < columns.size(); ++i)
                if (!c->value(i).isNull())
                    row.insert(columns.at(i), c->value(i).toDouble());
            rows.append(row);
        }
        return rows;
    }

    // Allows a difference of 1e-9 times |a|, but at least 1e-9 near zero. For a = 1000 the allowed
    // difference is 1e-6. A NaN on either side makes the comparison false, so a cell the server
    // left null fails.
    static bool same(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a)); }

private Q_SLOTS:
    // The demo account set is built once for the whole class on every engine and dropped after the
    // last test.
    void initTestCase() { demo.make(QDate(2026, 12, 12)); }
    void cleanupTestCase() { demo.drop(); }

    void serverEqualsEvaluator_data() { DemoOnEngines::engines(); }
    void serverEqualsEvaluator()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        // The newest month table is the one checked. A result of 0 means max(ID) came back empty,
        // and the test stops there.
        auto idCursor = db->query(u"select max(ID) from Gz_MonthZb"_s);
        QVERIFY(idCursor->next());
        const QString tableId = QString::number(idCursor->value(0).toLongLong());
        QVERIFY(tableId != u"0"_s);

        // the demo's formulas, an item read before it is computed (F06 from F11), and the functions
        db->execute(u"update Gz_Item set F_Gs = 'F11*2' where F_Name = 'F06'"_s);
        db->execute(u"update Gz_Item set F_function = '测试甲', F_Gs = 'round(F09*0.0375, 2) + iif(F05 > 100 and "
                    "not F07 = 0, int(F08/3), abs(F08 - 500))' where F_Name = 'F20'"_s);
        // Rounding a constant, rounding a negative quotient and adding HH are cases where the
        // server SQL and the evaluator have to agree exactly.
        db->execute(u"update Gz_Item set F_function = '测试乙', F_Gs = 'round(2.675, 2) - round(-F01/7, 1) + HH' "
                    "where F_Name = 'F21'"_s);
        // rows with empties
        auto first = db->query(u"select min(YGID) from Gz_Month where ZBID = %1"_s.arg(tableId));
        QVERIFY(first->next());
        const qint64 ygid = first->value(0).toLongLong();
        // Nulls three inputs for the two lowest YGIDs, so formulas that read them see empty cells
        // on both sides.
        db->execute(u"update Gz_Month set F01 = null, F05 = null, F08 = null where ZBID = %1 and YGID in (%2, %3)"_s
                        .arg(tableId)
                        .arg(ygid)
                        .arg(ygid + 1));

        const FormulaCatalogue catalogue = catalogueOf(*db);
        // The catalogue must report no error index, and must have at least three levels, so that
        // F06 really depends on a level computed earlier.
        QCOMPARE(catalogue.firstError(), -1);
        QVERIFY(catalogue.levels().size() >= 3);
        const QList<FormulaEvaluator::Row> before = rowsOf(*db, tableId);
        QVERIFY(before.size() > 10);

        // Each run is checked against the evaluation of the original snapshot, so the second run,
        // which starts from already computed values, must reproduce them unchanged.
        for (int run = 0; run < 2; ++run) {
            {
                // The statements of a run are committed together before the table is read back.
                Transaction t(db->engine());
                for (const QString &sql : catalogue.statements(tableId))
                    db->execute(sql);
                t.commit();
            }
            const QList<FormulaEvaluator::Row> after = rowsOf(*db, tableId);
            QCOMPARE(after.size(), before.size());
            for (int r = 0; r < before.size(); ++r) {
                const FormulaCatalogue::RowResult expected = catalogue.evaluate(before.at(r));
                QVERIFY(expected.error.isEmpty());
                for (const QVector<int> &level : catalogue.levels()) {
                    for (int i : level) {
                        const QString code = catalogue.item(i).code;
                        const double want = expected.row.value(code);
                        // A cell missing from the server's row becomes NaN here, so it fails
                        // same() instead of passing as 0.
                        const double got = after.at(r).value(code, std::nan(""));
                        QVERIFY2(
                            same(got, want),
                            qPrintable(
                                u"%1 run %2 row %3 %4: %5 ≠ %6"_s.arg(engine).arg(run).arg(r).arg(code).arg(got).arg(
                                    want)));
                    }
                }
            }
        }
    }

    // The batch change's and the import's statements as each engine runs them: empties as 0, the whole last day.
    void batchAndImportOnBothEngines_data() { serverEqualsEvaluator_data(); }
    void batchAndImportOnBothEngines()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        // Takes the newest table and the lowest and highest YGID as the two workers the checks are
        // made on.
        auto idCursor = db->query(u"select max(ZBID), min(YGID), max(YGID) from Gz_Month"_s);
        QVERIFY(idCursor->next());
        const QString tableId = QString::number(idCursor->value(0).toLongLong());
        const qint64 first = idCursor->value(1).toLongLong();
        const qint64 last = idCursor->value(2).toLongLong();
        // Reads one cell of the newest table for one worker, or NaN if that worker has no row.
        const auto value = [&](const QString &column, qint64 worker) {
            auto c = db->query(
                u"select %1 from Gz_Month where ZBID = %2 and YGID = %3"_s.arg(column, tableId).arg(worker));
            return c->next() ? c->value(0).toDouble() : std::nan("");
        };
        // Nothing in this test is committed, so the next data row finds the demo data unchanged.
        Transaction t(db->engine());
        // With F07 null for the first worker and 10 for the last, adding 2.5 must give 2.5 and
        // 12.5, so an empty cell counts as 0.
        db->execute(u"update Gz_Month set F07 = null where YGID = %1"_s.arg(first));
        db->execute(u"update Gz_Month set F07 = 10 where YGID = %1"_s.arg(last));
        db->execute(TModifyItemFrm::statement(u"F07"_s, u"+"_s, 2.5, tableId));
        QCOMPARE(value(u"F07"_s, first), 2.5);
        QCOMPARE(value(u"F07"_s, last), 12.5);

        // Two entries for the first worker: 3 × 10 with a null overtime late on the period's last
        // day, which is counted and gives 30, and 100 × 1 on the following day, which is excluded.
        db->execute(u"delete from Gz_JJGZ"_s);
        db->execute(u"insert into Gz_JJGZ (ID, RQ, F_empID, F_DJ, F_SL, F_JBGZ) values "
                    "(1, #2026-05-31 14:00:00#, %1, 3, 10, null)"_s.arg(first));
        db->execute(u"insert into Gz_JJGZ (ID, RQ, F_empID, F_DJ, F_SL, F_JBGZ) values "
                    "(2, #2026-06-01#, %1, 100, 1, 0)"_s.arg(first));
        // Every worker starts at 7. The import replaces only the first worker's value with 30, and
        // the last worker, who has no entries, keeps 7.
        db->execute(u"update Gz_Month set F03 = 7"_s);
        TImportJjgzFrm import(u"F03"_s, TImportJjgzFrm::Kind::PieceRate, tableId);
        db->execute(import.statement(QDate(2026, 5, 1), QDate(2026, 5, 31)));
        QCOMPARE(value(u"F03"_s, first), 30.0);
        QCOMPARE(value(u"F03"_s, last), 7.0);
        // left uncommitted: the next row starts from the demo again
    }
};

LUMO_TEST(TestRecalculationOracle)
#include "tst_recalculationoracle.moc"
