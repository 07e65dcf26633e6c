/*
 * Tests the batch-change dialog TModifyItemFrm against a PayrollFixture database. Each test gets a
 * fresh fixture and a freshly loaded item catalogue, and the catalogue singleton is cleared again
 * before the fixture goes. The fill helper sets the item, operation and value by widget name. A
 * ScriptedUiService made before the OK click holds the messages the test expects, and an empty
 * pending list afterwards shows each of them was shown. The tests cover refusals that keep the
 * dialog open with focus on the wrong field, the code, operator, number and SQL an accepted dialog
 * gives, and Apply changing every row of one table and no other.
 */
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tgziteminfors.h"
#include "tmodifyitemfrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// 批量修改: what the dialog refuses, what it returns, and the change over the whole table.
class TestModifyItem : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Indexes are combo positions. Passing -1 leaves a combo with nothing chosen, which is how the
    // refusal rows make the item or operation empty.
    static void fill(TModifyItemFrm &w, int item, int operation, const QString &value)
    {
        child<QComboBox>(w, u"cbItem"_s)->setCurrentIndex(item);
        child<QComboBox>(w, u"cbOperation"_s)->setCurrentIndex(operation);
        child<QLineEdit>(w, u"edtValue"_s)->setText(value);
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        // The catalogue must be loaded before any dialog is built, because the item combo lists
        // the catalogue's entries; returnsTheChosenEntry compares its count with Count().
        QVERIFY(TGzItemInfors::instance().Load(fx->data->tmp()));
    }
    void cleanup()
    {
        // The catalogue is a singleton that outlives the fixture. Clearing it here keeps one
        // test's reloaded items, such as the renamed F08, out of the next test.
        TGzItemInfors::instance().Clear();
        fx.reset();
    }

    void refusals_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        // Each row pairs one refusal with its message and the widget that should get focus. Item
        // and operation use -1 for an empty choice, and a value of two spaces counts as empty.
        QTest::newRow("no item") << -1 << 0 << u"1"_s << u"工资项目不能为空！"_s << u"cbItem"_s;
        QTest::newRow("no operation") << 0 << -1 << u"1"_s << u"操作不能为空！"_s << u"cbOperation"_s;
        QTest::newRow("no value") << 0 << 0 << u"  "_s << u"数值不能为空！"_s << u"edtValue"_s;
        // The comma decimal "1,5" is refused, so values must be written with a point.
        QTest::newRow("not a number") << 0 << 1 << u"1,5"_s << u"数值必须是数字！"_s << u"edtValue"_s;
        // Operation 4 is division, as in changesTheWholeTable_data. "0.0" is refused like "0", so
        // the zero check is on the number and not on the text.
        QTest::newRow("divided by zero") << 0 << 4 << u"0.0"_s << u"除数不能为零！"_s << u"edtValue"_s;
    }
    void refusals()
    {
        QFETCH(int, item);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        TModifyItemFrm w;
        // The dialog must be shown and exposed so QApplication::focusWidget() reports which box
        // the refusal focused.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), u"批量修改"_s);
        fill(w, item, operation, value);
        // The service is made after fill so only the OK click's message is expected, and the
        // refusal must match the row's text exactly.
        ScriptedUiService ui;
        ui.expectMessage(message);
        child<QPushButton>(w, u"btnOK"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // A refusal leaves the dialog open, so the clerk can correct the field that now has focus.
        QVERIFY(w.isVisible());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    }

    // Names may repeat: the entry chosen decides the column, not the first item of that name.
    void returnsTheChosenEntry()
    {
        // Giving F08 the same name as the first item makes a duplicate entry. The reload is needed
        // so the catalogue, and so the combo, sees the new name.
        fx->server->execute(u"update Gz_Item set F_function = '基本工资' where F_Name = 'F08'"_s);
        QVERIFY(TGzItemInfors::instance().Load(fx->data->tmp()));
        TModifyItemFrm w;
        auto *items = child<QComboBox>(w, u"cbItem"_s);
        QCOMPARE(items->itemText(0), u"基本工资"_s);
        QCOMPARE(items->count(), TGzItemInfors::instance().Count());
        // findText returns the first match, index 0 by the check above, so second is index 7. Its
        // text is checked next and its code through ItemCode, which must be F08 rather than the
        // first item's code.
        const int second = items->findText(u"基本工资"_s, Qt::MatchExactly) + 7;
        QCOMPARE(items->itemText(second), u"基本工资"_s);
        // Five operations, matching the five rows of changesTheWholeTable_data.
        QCOMPARE(child<QComboBox>(w, u"cbOperation"_s)->count(), 5);
        // Operation 3 is multiplication. "1.10" is read as the number 1.1, which is what Number()
        // returns and what the statement prints.
        fill(w, second, 3, u"1.10"_s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The screenshot is taken after fill, so the image shows the duplicate entry chosen.
        w.grab().save(hrScreenshot(u"BatchChange.png"_s));
        ScriptedUiService ui;
        child<QPushButton>(w, u"btnOK"_s)->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.ItemCode(), u"F08"_s);
        QCOMPARE(w.Operator(), u"*"_s);
        QCOMPARE(w.Number(), 1.1);
        // statement is static and takes the table id as text. nz(F08,0) makes an empty cell count
        // as 0, and the where clause limits the change to that one table.
        QCOMPARE(TModifyItemFrm::statement(w.ItemCode(), w.Operator(), w.Number(), u"7"_s),
                 u" update Gz_Month set F08 = nz(F08,0)*1.1 where ZBID ='7'"_s);
    }

    // Every row of the table changes, also one whose employee is in no department the window would show; an empty
    // cell counts as 0.
    void changesTheWholeTable_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("fromEmpty");
        QTest::addColumn<double>("from250");
        // Worked values: 置数 100 sets both cells to 100. 统加 0.5 gives 0+0.5 and 250+0.5=250.5. 统减
        // 50 gives 0-50=-50 and 250-50=200.
        QTest::newRow("置数") << 0 << u"100"_s << 100.0 << 100.0;
        QTest::newRow("统加") << 1 << u"0.5"_s << 0.5 << 250.5;
        QTest::newRow("统减") << 2 << u"50"_s << -50.0 << 200.0;
        // 统乘 1.1 gives 0×1.1=0 and 250×1.1=275. 统除 4 gives 0/4=0 and 250/4=62.5.
        QTest::newRow("统乘") << 3 << u"1.1"_s << 0.0 << 275.0;
        QTest::newRow("统除") << 4 << u"4"_s << 0.0 << 62.5;
    }
    void changesTheWholeTable()
    {
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(double, fromEmpty);
        QFETCH(double, from250);
        const QString table = fx->tableId();
        const qint64 first = fx->firstEmployee(table);
        // Every row of the table starts at 250. Then the first employee's cell is emptied and that
        // employee is moved to department 9999, so that row is both empty and outside the
        // departments the window lists.
        fx->server->execute(u"update Gz_Month set F07 = 250 where ZBID = %1"_s.arg(table));
        fx->server->execute(u"update Gz_Month set F07 = null where ZBID = %1 and YGID = %2"_s.arg(table).arg(first));
        fx->server->execute(u"update YG set BMID = 9999 where ID = %1"_s.arg(first));
        // Other tables are set to 3, and the number of rows that changed is kept to prove later
        // that none of them moved.
        const int otherTables = fx->server->execute(u"update Gz_Month set F07 = 3 where ZBID <> %1"_s.arg(table));
        TModifyItemFrm w;
        // The item is chosen by its shown name 餐费补贴; the checks below read its column, F07.
        fill(w, child<QComboBox>(w, u"cbItem"_s)->findText(u"餐费补贴"_s), operation, value);
        ScriptedUiService ui;
        child<QPushButton>(w, u"btnOK"_s)->click();
        // The click validates the input and accepts the dialog. Apply then writes the change to
        // the given table and must report success.
        QVERIFY(w.Apply(table));
        QCOMPARE(fx->value(table, u"F07"_s, first), fromEmpty);
        // Every other row of the table must hold from250: the count of matching rows equals all
        // rows of the table minus the first employee's.
        QCOMPARE(fx->server
                     ->scalar(u"select count(*) from Gz_Month where ZBID = %1 and F07 = %2 and YGID <> %3"_s.arg(table)
                                  .arg(from250)
                                  .arg(first))
                     .toInt(),
                 fx->server->scalar(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table)).toInt() - 1);
        // Rows of other tables keep 3, so Apply is limited to its table.
        QCOMPARE(fx->server->scalar(u"select count(*) from Gz_Month where ZBID <> %1 and F07 = 3"_s.arg(table)).toInt(),
                 otherTables);
    }
};

LUMO_TEST(TestModifyItem)
#include "tst_modifyitem.moc"
