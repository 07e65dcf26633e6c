/*
 * Exercises the salary formula parser, evaluator, SQL writer and item catalogue on their own,
 * without a database. FormulaParser::parse returns either a tree or an error text. The tree feeds
 * FormulaEvaluator for a single row, or FormulaSqlWriter for a SQL expression. FormulaCatalogue
 * takes items as (code, name, formula) triples, finds cycles and idle items, groups formulas into
 * dependency levels, and makes one UPDATE per level or evaluates a whole row.
 */
#include "formulacatalogue.h"
#include "formulaevaluator.h"
#include "formulaparser.h"
#include "formulasqlwriter.h"
#include "testrunner.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The salary formula language without a database: what it accepts, what it refuses and with which words, what it
// computes and the SQL it makes.
class TestFormula : public QObject {
    Q_OBJECT

    static FormulaEvaluator::Row sampleRow()
    {
        // F03 is empty: it counts as 0
        return {{u"F01"_s, 3000}, {u"F02"_s, 1200.5}, {u"F04"_s, -2.5}, {u"HH"_s, 7}, {u"YGID"_s, 12}};
    }

private Q_SLOTS:
    // Each row is worked against sampleRow: F01 3000, F02 1200.5, F04 -2.5, HH 7, YGID 12. Columns
    // that are missing, such as F03 and ZBID, count as 0. So "precedence" is 3000 + 1200.5*2 =
    // 5401, and "row columns" is 7*100 + 12 + 0 = 712.
    void values_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<double>("expected");
        QTest::newRow("sum") << u"F01+F02"_s << 4200.5;
        QTest::newRow("lower case, blanks") << u"  f01 *0.08 "_s << 240.0;
        QTest::newRow("precedence") << u"F01+F02*2"_s << 5401.0;
        QTest::newRow("parentheses") << u"(F01+F02)*2"_s << 8401.0;
        // Gives 2.5 - 2.5 = 0, so a minus right after an operator is read as a sign, not as a
        // second operator.
        QTest::newRow("unary minus") << u"-F04--F04"_s << 0.0;
        QTest::newRow("unary minus binds tighter") << u"-2*-3"_s << 6.0;
        QTest::newRow("empty counts as 0") << u"F03+F01"_s << 3000.0;
        QTest::newRow("left to right") << u"100/4/5"_s << 5.0;
        QTest::newRow("decimal point first") << u".5*F01"_s << 1500.0;
        QTest::newRow("row columns") << u"HH*100+YGID+ZBID"_s << 712.0;
        QTest::newRow("iif true") << u"iif(F01>=3000 and not F02<0, 1, 2)"_s << 1.0;
        QTest::newRow("iif false") << u"IIF(F01<>3000 Or F04>0, 1, 2)"_s << 2.0;
        QTest::newRow("iif on empty") << u"iif(F03=0, 5, F01/F03)"_s << 5.0;
        QTest::newRow("abs") << u"abs(F04)"_s << 2.5;
        // int floors, so int(-2.5) goes down to -3 rather than toward zero.
        QTest::newRow("int rounds down") << u"int(F04)"_s << -3.0;
        QTest::newRow("int positive") << u"Int(7.9)"_s << 7.0;
        // These cases use half away from zero, so both 2.675 and -2.675 round away from zero.
        // Example: round(F02*0.08, 2) is 1200.5*0.08 = 96.04.
        QTest::newRow("round half away from zero") << u"round(2.675, 2)"_s << 2.68;
        QTest::newRow("round negative") << u"round(-2.675, 2)"_s << -2.68;
        QTest::newRow("round whole") << u"round(F04)"_s << -3.0;
        QTest::newRow("round below half") << u"round(1.4999)"_s << 1.0;
        QTest::newRow("round of product") << u"round(F02*0.08, 2)"_s << 96.04;
        QTest::newRow("constant") << u"2"_s << 2.0;
    }
    void values()
    {
        QFETCH(QString, formula);
        QFETCH(double, expected);
        const FormulaParser::Result parsed = FormulaParser::parse(formula);
        QVERIFY2(parsed.tree, qPrintable(parsed.error));
        const FormulaEvaluator::Result r = FormulaEvaluator::evaluate(parsed.tree, sampleRow());
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.value, expected);
    }

    // Positions are 1-based and can point one past the end. "(F01+F02" has 8 characters, so the
    // missing parenthesis is reported at character 9, and three blanks report character 4. In
    // "round(F01, F02)" character 12 is where F02 starts.
    void refusals_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing right parenthesis") << u"(F01+F02"_s << u"公式语法错误：第9个字符处缺少右括号"_s;
        QTest::newRow("missing operand") << u"F01+"_s << u"公式语法错误：第5个字符处缺少运算数"_s;
        QTest::newRow("two operators") << u"F01*/2"_s << u"公式语法错误：第5个字符处缺少运算数"_s;
        QTest::newRow("blank") << u"   "_s << u"公式语法错误：第4个字符处缺少运算数"_s;
        QTest::newRow("times sign") << u"F01×2"_s << u"公式语法错误：第4个字符处无法识别的字符“×”"_s;
        QTest::newRow("comma decimal") << u"F01*0,5"_s << u"公式语法错误：第6个字符处缺少运算符"_s;
        QTest::newRow("missing operator") << u"F01 F02"_s << u"公式语法错误：第5个字符处缺少运算符"_s;
        QTest::newRow("stray right parenthesis") << u"F01)"_s << u"公式语法错误：第4个字符处多余的右括号"_s;
        // A well-formed name that is not a known item is reported as missing. A character the
        // scanner cannot read fails earlier, as a syntax error at its position.
        QTest::newRow("unknown item") << u"F01+F46"_s << u"项目“F46”不存在"_s;
        QTest::newRow("unknown name") << u"基本工资+1"_s << u"公式语法错误：第1个字符处无法识别的字符“基”"_s;
        QTest::newRow("unknown word") << u"Salary*2"_s << u"项目“Salary”不存在"_s;
        QTest::newRow("unknown function") << u"sqrt(F01)"_s << u"不支持的函数“sqrt”"_s;
        // Only a literal zero divisor is refused when parsing; a column that is zero is caught
        // when evaluating.
        QTest::newRow("literal zero divisor") << u"F01/0"_s << u"除数不能为零"_s;
        QTest::newRow("literal zero divisor 0.0") << u"F01/0.0"_s << u"除数不能为零"_s;
        QTest::newRow("condition as value") << u"F01>2"_s << u"公式语法错误：第4个字符处需要数值而不是条件"_s;
        QTest::newRow("value as condition") << u"iif(F01, 1, 2)"_s << u"公式语法错误：第5个字符处需要条件"_s;
        QTest::newRow("iif arguments") << u"iif(F01>1, 2)"_s << u"公式语法错误：第1个字符处函数“iif”的参数个数不对"_s;
        QTest::newRow("round digits") << u"round(F01, F02)"_s << u"公式语法错误：第12个字符处小数位数须为0到10的整数"_s;
        QTest::newRow("text item") << u"F41+1"_s << u"文本项目“F41”不能参与计算"_s;
    }
    void refusals()
    {
        QFETCH(QString, formula);
        QFETCH(QString, error);
        const FormulaParser::Result parsed = FormulaParser::parse(formula);
        QVERIFY(!parsed.tree);
        QCOMPARE(parsed.error, error);
    }

    // F03 is empty in sampleRow, so it divides by 0 at run time. This is reported with a different
    // message from the parse-time literal-zero refusal.
    void zeroDivisorInARow()
    {
        const FormulaParser::Result parsed = FormulaParser::parse(u"F01/F03"_s);
        QVERIFY(parsed.tree);
        QCOMPARE(FormulaEvaluator::evaluate(parsed.tree, sampleRow()).error, u"除数为零"_s);
    }

    // The SQL names columns and numbers only as the tree has them; what the clerk typed is not pasted in.
    void sql_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("sql");
        // In the SQL, every column is wrapped in nz(...,0) and every operation gets its own
        // parentheses. Lower case is normalised (f02 → F02) and numbers are rewritten (2.50 →
        // 2.5).
        QTest::newRow("arithmetic") << u"(f02-F01)*F03"_s << u"((nz(F02,0) - nz(F01,0)) * nz(F03,0))"_s;
        QTest::newRow("unary") << u"-F01/2.50"_s << u"((-nz(F01,0)) / 2.5)"_s;
        QTest::newRow("iif") << u"iif(F01>0 and not F02=1, HH, 0)"_s
                             << u"iif(((nz(F01,0) > 0) and (not (nz(F02,0) = 1))), nz(HH,0), 0)"_s;
        QTest::newRow("functions") << u"ABS(F01)+INT(F02)"_s << u"(abs(nz(F01,0)) + int(nz(F02,0)))"_s;
        // round(x, 2) becomes scale by 100, multiply by 1.000000000001, add 0.5 and take int.
        // Negatives are mirrored through 0.5 - ..., then the result is divided by 100 again.
        QTest::newRow("round") << u"round(F01, 2)"_s
                               << u"(iif(nz(F01,0) < 0, -int(0.5 - ((nz(F01,0) * 100) * 1.000000000001)), "
                                  u"int(((nz(F01,0) * 100) * 1.000000000001) + 0.5)) / 100)"_s;
    }
    void sql()
    {
        QFETCH(QString, formula);
        QFETCH(QString, sql);
        const FormulaParser::Result parsed = FormulaParser::parse(formula);
        QVERIFY2(parsed.tree, qPrintable(parsed.error));
        QCOMPARE(FormulaSqlWriter::expression(parsed.tree), sql);
    }

    // Items are ordered by what they read; ties keep catalogue order; one UPDATE per level.
    void dependencyLevels()
    {
        // Indexes are 0 F18, 1 F01, 2 F09, 3 F17, 4 F11, 5 F12, 6 F04. F01 has no formula and F04
        // has only blanks, so neither is put in a level. F09, F11 and F12 read only those two
        // items, so they form level 0. F17 reads F11 and F12, so it is level 1, and F18 is level
        // 2.
        const FormulaCatalogue c({{u"F18"_s, u"实发"_s, u"F09-F17"_s},
                                  {u"F01"_s, u"基本"_s, {}},
                                  {u"F09"_s, u"应发"_s, u"F01+F04"_s},
                                  {u"F17"_s, u"扣款"_s, u"F11+F12"_s},
                                  {u"F11"_s, u"养老"_s, u"F01*0.08"_s},
                                  {u"F12"_s, u"医疗"_s, u"F01*0.02"_s},
                                  {u"F04"_s, u"计时"_s, u"  "_s}});
        QCOMPARE(c.firstError(), -1);
        QCOMPARE(c.levels(), (QVector<QVector<int>>{{2, 4, 5}, {3}, {0}}));
        const QStringList sql = c.statements(u"202605"_s);
        QCOMPARE(sql.size(), 3);
        QCOMPARE(sql.at(1), u" update Gz_Month set F17 = (nz(F11,0) + nz(F12,0)) where zbid='202605'"_s);
        // Inside one level the assignments keep catalogue order, which puts F09 before F11.
        QVERIFY(sql.at(0).startsWith(u" update Gz_Month set F09 = (nz(F01,0) + nz(F04,0)), F11 = "_s));

        // With F01 1000 and F04 50, F09 is 1050, and F17 is 80 + 20 = 100. F18 is then 1050 - 100
        // = 950.
        const FormulaCatalogue::RowResult r = c.evaluate({{u"F01"_s, 1000}, {u"F04"_s, 50}});
        QCOMPARE(r.row.value(u"F09"_s), 1050.0);
        QCOMPARE(r.row.value(u"F17"_s), 100.0);
        QCOMPARE(r.row.value(u"F18"_s), 950.0);
        // a second run changes nothing
        QCOMPARE(c.evaluate(r.row).row, r.row);
    }

    // Each row names the catalogue index whose error and warning are read. Index 1 in "two items"
    // is F17, so its cycle path starts at F09.
    void cyclesAndWarnings_data()
    {
        QTest::addColumn<QVector<FormulaCatalogue::Item>>("items");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("warning");
        using Items = QVector<FormulaCatalogue::Item>;
        QTest::newRow("self-reference") << Items{{u"F05"_s, u"奖金"_s, u"F05*1.1"_s}} << 0
                                        << u"公式循环引用：F05 → F05"_s << QString();
        QTest::newRow("two items") << Items{{u"F09"_s, u"应发"_s, u"F01+F17"_s}, {u"F17"_s, u"扣款"_s, u"f09*0.1"_s}}
                                   << 1 << u"公式循环引用：F09 → F17 → F09"_s << QString();
        QTest::newRow("three items") << Items{{u"F01"_s, u"a"_s, u"F02"_s},
                                              {u"F02"_s, u"b"_s, u"F03"_s},
                                              {u"F03"_s, u"c"_s, u"F01+1"_s}}
                                     << 2 << u"公式循环引用：F01 → F02 → F03 → F01"_s << QString();
        // F10's name is a single blank and F11 has no name, so both count as not in use. The
        // warning appears on item 0, which reads them, and it is not an error.
        QTest::newRow("idle item") << Items{{u"F01"_s, u"a"_s, u"F10+F11"_s},
                                            {u"F10"_s, u" "_s, u"F11"_s},
                                            {u"F11"_s, QString(), {}}}
                                   << 0 << QString() << u"项目F10未启用；项目F11未启用"_s;
        QTest::newRow("formula of a text item")
            << Items{{u"F41"_s, u"签名"_s, u"1"_s}} << 0 << u"文本项目“F41”不能由公式计算"_s << QString();
    }
    void cyclesAndWarnings()
    {
        QFETCH(QVector<FormulaCatalogue::Item>, items);
        QFETCH(int, item);
        QFETCH(QString, error);
        QFETCH(QString, warning);
        const FormulaCatalogue c(items);
        QCOMPARE(c.error(item), error);
        QCOMPARE(c.warning(item), warning);
        // A single error anywhere leaves the whole catalogue with no levels and no statements, so
        // nothing is partly applied.
        if (!error.isEmpty()) {
            QVERIFY(c.levels().isEmpty());
            QVERIFY(c.statements(u"1"_s).isEmpty());
        }
    }

    void describedInNames()
    {
        const FormulaCatalogue c({{u"F01"_s, u"基本工资"_s, {}},
                                  {u"F02"_s, u"岗位工资"_s, {}},
                                  {u"F09"_s, u"应发合计"_s, u"F01+f02+round(F03*2)"_s}});
        // Codes with a catalogue name are replaced by that name, the lower-case f02 included. F03
        // has no entry, so it stays as written.
        QCOMPARE(c.described(2), u"= 基本工资+岗位工资+round(F03*2)"_s);
    }
};

LUMO_TEST(TestFormula)
#include "tst_formula.moc"
