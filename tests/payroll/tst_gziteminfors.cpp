/*
 * Tests the salary item list, TGzItemInfors, over the demo catalogue held in Gz_Item. It also
 * tests recalculating a whole Gz_Month table through the fixture's server. The list is a single
 * shared instance, so it is cleared before and after every test. Each test edits Gz_Item formulas
 * or Gz_Month values with SQL, then calls Load and Recalculate. It checks the result against the
 * server's SQL log and against fx->rows checksums.
 */
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tgziteminfors.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The salary item list over the demo's catalogue and its recalculation of a whole table through the server.
class TestGzItemInfors : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;
    // This is a reference to the process-wide instance, so anything it loads stays across tests
    // unless Clear is called.
    TGzItemInfors &items = TGzItemInfors::instance();

    void setFormula(const QString &code, const QString &formula, const QString &name = QString())
    {
        // A null name leaves F_function as it is. An empty but non-null name would write an empty
        // function name.
        const QString naming = name.isNull() ? QString() : u", F_function = '%1'"_s.arg(name);
        fx->server->execute(u"update Gz_Item set F_Gs = '%1'%2 where F_Name = '%3'"_s.arg(formula, naming, code));
    }
    // Counts how many times the UPDATE text occurs in the server log, which gives the number of
    // level statements run since the last clear.
    int monthUpdatesLogged() const { return int(fx->server->log().text().count(u"update Gz_Month set"_s)); }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        items.Clear();
    }
    void cleanup()
    {
        items.Clear();
        fx.reset();
    }

    void loadsItemsInUseInCatalogueOrder()
    {
        // a blank name is not in use, whatever its formula
        fx->server->execute(u"update Gz_Item set F_function = '  ', F_Gs = 'F01' where F_Name = 'F30'"_s);
        // Giving F01 the ID 100 moves it to the end, which shows the list follows ID order, not
        // code order.
        fx->server->execute(u"update Gz_Item set ID = 100 where F_Name = 'F01'"_s);
        QVERIFY(items.Load(fx->data->tmp()));
        QCOMPARE(items.Count(), 18);
        QCOMPARE(items.ItemAt(0).FCode, u"F02"_s);
        QCOMPARE(items.ItemAt(items.Count() - 1).FCode, u"F01"_s);
        QCOMPARE(items.ItemAt(7).FName, u"应发合计"_s);
        QCOMPARE(items.ItemAt(7).FFormula, u"F01+F02+F03+F04+F05+F06+F07+F08"_s);
        QCOMPARE(items.ItemAt(7).FColor, u"Blue"_s);
        // Lookup by name is exact, so a prefix of "应发合计" finds nothing.
        QVERIFY(!items.FindByName(u"应发"_s));
        QCOMPARE(items.FindByName(u"实发工资"_s)->FCode, u"F18"_s);
        QVERIFY(!fx->data->tmp().isActive());
    }

    // Items read in dependency order: F06 reads F11, which comes later in the catalogue; one UPDATE per level.
    void recalculatesByLevels()
    {
        const QString table = fx->tableId();
        const qint64 employee = fx->firstEmployee(table);
        setFormula(u"F06"_s, u"F11*2"_s);
        fx->server->execute(
            u"update Gz_Month set F01 = 5000, F05 = null where ZBID = %1 and YGID = %2"_s.arg(table).arg(employee));
        QVERIFY(items.Load(fx->data->tmp()));
        fx->server->log().clear();
        ScriptedUiService ui;
        QVERIFY(items.Recalculate(table));
        QVERIFY(items.FailureText().isEmpty());
        QCOMPARE(monthUpdatesLogged(), 4); // F11…F14; F06, F17; F09; F18
        QCOMPARE(fx->value(table, u"F11"_s, employee), 400.0);
        // F06 is defined as F11*2, so 2 × 400 = 800.
        QCOMPARE(fx->value(table, u"F06"_s, employee), 800.0);
        const double due = fx->value(table, u"F09"_s, employee);
        QCOMPARE(due, 5000 + 800 + fx->value(table, u"F02"_s, employee) + fx->value(table, u"F03"_s, employee)
                          + fx->value(table, u"F04"_s, employee) + fx->value(table, u"F07"_s, employee)
                          + fx->value(table, u"F08"_s, employee));
        QCOMPARE(fx->value(table, u"F18"_s, employee), due - fx->value(table, u"F17"_s, employee));
        // a second run changes nothing
        const auto after = fx->rows(table);
        QVERIFY(items.Recalculate(table));
        QCOMPARE(fx->rows(table), after);
    }

    void refusedRecalculationChangesNothing_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::newRow("self-reference")
            << u"F05"_s << u"F05*1.1"_s
            << u"重新计算失败，工资表未作修改。\n工资项目“绩效奖金”：公式循环引用：F05 → F05"_s;
        QTest::newRow("cycle through two items")
            << u"F05"_s << u"F09*0.1"_s
            << u"重新计算失败，工资表未作修改。\n工资项目“绩效奖金”：公式循环引用：F05 → F09 → F05"_s;
        QTest::newRow("syntax")
            << u"F15"_s << u"F01+"_s
            << u"重新计算失败，工资表未作修改。\n工资项目“事假扣款”：公式语法错误：第5个字符处缺少运算数"_s;
        // the zero divisor sits in a level of several items; the message names the one that failed
        QTest::newRow("zero divisor in a row")
            << u"F15"_s << u"F01/(F16-F16)"_s << u"重新计算失败，工资表未作修改。\n工资项目“事假扣款”：除数为零"_s;
    }
    void refusedRecalculationChangesNothing()
    {
        QFETCH(QString, code);
        QFETCH(QString, formula);
        QFETCH(QString, message);
        const QString table = fx->tableId();
        // something the formulas would change, so that a partial run would show
        fx->server->execute(u"update Gz_Month set F01 = F01 + 100 where ZBID = %1"_s.arg(table));
        setFormula(code, formula);
        const auto before = fx->rows(table);
        QVERIFY(items.Load(fx->data->tmp()));
        ScriptedUiService ui;
        ui.expectMessage(message);
        // Recalculate still returns true when refused. The refusal is shown through FailureText
        // and the expected message instead.
        QVERIFY(items.Recalculate(table));
        QCOMPARE(items.FailureText(), message);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(fx->rows(table), before);
    }

    void withoutFormulasNothingRuns()
    {
        fx->server->execute(u"update Gz_Item set F_Gs = ' '"_s);
        QVERIFY(items.Load(fx->data->tmp()));
        fx->server->log().clear();
        // With only blank formulas, Recalculate returns false and no UPDATE reaches the server.
        QVERIFY(!items.Recalculate(fx->tableId()));
        QCOMPARE(monthUpdatesLogged(), 0);
    }
};

LUMO_TEST(TestGzItemInfors)
#include "tst_gziteminfors.moc"
