/*
 * Tests the income and expense category picker TfrmSrzclb and its editor TfrmSrzclbEdit against a
 * new BillFixture for each test row. Each test builds the picker with a caption and shows it, then
 * triggers an action (aNew, aModify or aDel). Any modal editor that opens is handled inside a
 * ModalWatcher callback, and message boxes are answered through a ScriptedUiService. Results are
 * checked twice: in the picker's own FDataSet rows and in the SRZCLB table through fixture
 * queries.
 */
#include "cashtesting.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmsrzclbedit.h"

#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// The income and expense categories: the picker's kinds by caption, the editor's rules and deleting.
class TestCashCategories : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    // Waits until the window is exposed, so that later grabs and triggered actions work on a
    // window that is really on screen.
    static void open(TfrmSrzclb &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Reads the BH column of every row in dataset order, so comparing against a list checks the
    // order as well as the codes.
    static QStringList codes(const TfrmSrzclb &w)
    {
        QStringList listed;
        const int code = w.FDataSet->fieldIndex(u"BH"_s);
        for (int row = 0; row < w.FDataSet->recordCount(); ++row)
            listed << w.FDataSet->valueAt(row, code).toString();
        return listed;
    }

private Q_SLOTS:
    void init()
    {
        // init runs before every data row, so each row starts from a freshly built fixture and
        // cannot see another row's inserts or deletes; cleanup drops the fixture again.
        fx = std::make_unique<BillFixture>(true);
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // "- 支出类" lists expense categories, the plain caption all, any other caption income categories; in code
    // order under 编号, 名称, 说明.
    void captionChoosesTheKind_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("listed");
        // The expense codes are the 1xx and 2xx codes and the income codes are the 5xx codes, so
        // the "all" row expects them in that code order, expense first.
        const QStringList expense = {u"101"_s, u"102"_s, u"103"_s, u"201"_s, u"202"_s, u"203"_s, u"204"_s, u"205"_s};
        const QStringList income = {u"501"_s, u"502"_s, u"503"_s, u"504"_s};
        QTest::newRow("expense") << u"选择收支类别 - 支出类"_s << expense;
        QTest::newRow("all") << u"选择收支类别"_s << expense + income;
        QTest::newRow("income") << u"选择收支类别 - 收入类"_s << income;
        // A caption that names neither kind falls back to income categories, not to all of them.
        QTest::newRow("other caption") << u"收支类别"_s << income;
    }
    void captionChoosesTheKind()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, listed);
        ScriptedUiService ui;
        TfrmSrzclb w(caption);
        // The window lives on the stack, so deleting itself on close would destroy it a second
        // time.
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        open(w);
        QCOMPARE(codes(w), listed);
        QAbstractItemModel *model = child<DatasetGrid>(w, u"DBGrid1"_s)->model();
        QStringList titles;
        for (int column = 0; column < model->columnCount(); ++column)
            titles << model->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"编号"_s, u"名称"_s, u"说明"_s}));
        // Only the expense row saves a screenshot, so the image always shows the same kind.
        if (caption.endsWith(u"支出类"_s))
            QVERIFY(w.grab().save(billScreenshot(u"CashCategoryPicker.png"_s)));
    }

    // 新增 through the editor: code and name required, the code unique; a stored category takes the next ID
    // and the picker's kind.
    void newCategory_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("income");
        const QString expense = u"选择收支类别 - 支出类"_s;
        const QString income = u"选择收支类别 - 收入类"_s;
        QTest::newRow("no code") << expense << QString() << u"新类别"_s << u"'编号'未录入, 请继续录入!"_s << false;
        QTest::newRow("no name") << expense << u"301"_s << QString() << u"'名称'未录入, 请继续录入!"_s << false;
        QTest::newRow("code taken") << income << u"201"_s << u"新类别"_s << u"编号不能重复，请重新输入！"_s << true;
        QTest::newRow("expense stored") << expense << u"301"_s << u"新类别"_s << QString() << false;
        QTest::newRow("income stored") << income << u"6'01"_s << u"新类别"_s << QString() << true;
    }
    void newCategory()
    {
        QFETCH(QString, caption);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(bool, income);
        // The expected ID is read before the window opens: if the largest ID is 12, a stored
        // category must get 13.
        const int nextId = fx->count(u"select max(ID) from SRZCLB"_s) + 1;
        ScriptedUiService ui;
        TfrmSrzclb w(caption);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        open(w);
        // Only failing rows expect a message; the empty pending list checked later proves that
        // message was actually shown.
        if (!message.isEmpty())
            ui.expectMessage(message);
        bool kindShown = false;
        ModalWatcher watcher;
        // Runs while the editor is open modally. The code and name are written into the picker's
        // FDataSet, so the editor is working on the picker's current row.
        watcher.onNext<TfrmSrzclbEdit>([&](TfrmSrzclbEdit *edit) {
            ClientDataset &rows = *w.FDataSet;
            kindShown = child<QRadioButton>(*edit, income ? u"rbIncome"_s : u"rbExpense"_s)->isChecked();
            rows.setValue(u"BH"_s, code);
            rows.setValue(u"MC"_s, name);
            if (code == u"301"_s && name.isEmpty())
                QVERIFY(edit->grab().save(billScreenshot(u"CashCategoryEditor.png"_s)));
            child<QPushButton>(*edit, u"btnOk_New"_s)->click();
            // A refused save leaves the editor visible, so Cancel closes it and lets the trigger
            // return.
            if (edit->isVisible())
                child<QPushButton>(*edit, u"btnCancel_New"_s)->click();
        });
        child<QAction>(w, u"aNew"_s)->trigger();
        QVERIFY(watcher.acted());
        QVERIFY(kindShown);
        QVERIFY(ui.pending().isEmpty());
        // The code is quoted for SQL by doubling quotes, so the row "6'01" is looked up as
        // '6''01'. SRL must be True for income and False for expense.
        const QString stored = u"select count(*) from SRZCLB where ID = %1 and BH = %2 and SRL = %3"_s.arg(
            QString::number(nextId), u"'"_s + QString(code).replace(u"'"_s, u"''"_s) + u"'"_s,
            income ? u"True"_s : u"False"_s);
        // On a failing row, no row with the next ID may exist at all.
        QCOMPARE(fx->count(stored), message.isEmpty() ? 1 : 0);
        if (message.isEmpty())
            QVERIFY(codes(w).contains(code));
    }

    // 打开 changes the kind through the radio group.
    void kindChanged()
    {
        ScriptedUiService ui;
        TfrmSrzclb w(u"选择收支类别"_s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        open(w);
        // 504 is one of the income codes, so the editor must start with rbIncome checked.
        QVERIFY(w.locateCode(u"504"_s));
        ModalWatcher watcher;
        watcher.onNext<TfrmSrzclbEdit>([](TfrmSrzclbEdit *edit) {
            QVERIFY(child<QRadioButton>(*edit, u"rbIncome"_s)->isChecked());
            child<QRadioButton>(*edit, u"rbExpense"_s)->click();
            child<QPushButton>(*edit, u"btnOk_New"_s)->click();
        });
        child<QAction>(w, u"aModify"_s)->trigger();
        QVERIFY(watcher.acted());
        // SRL false means the category is now an expense category.
        QCOMPARE(fx->scalar(u"select SRL from SRZCLB where BH = '504'"_s).toBool(), false);
    }

    // 删除 asks first; a category that bill lines use is refused without the question.
    void deleting_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("gone");
        QTest::newRow("unused, yes") << u"102"_s << int(QMessageBox::Yes) << true;
        QTest::newRow("unused, no") << u"102"_s << int(QMessageBox::No) << false;
        // An answer of 0 means no confirmation question is expected. Instead the used-category
        // message is expected, because bill lines refer to 201 and 503.
        QTest::newRow("used by an expense bill") << u"201"_s << 0 << false;
        QTest::newRow("used by an income bill") << u"503"_s << 0 << false;
    }
    void deleting()
    {
        QFETCH(QString, code);
        QFETCH(int, answer);
        QFETCH(bool, gone);
        ScriptedUiService ui;
        TfrmSrzclb w(u"选择收支类别"_s);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        open(w);
        QVERIFY(w.locateCode(code));
        if (answer)
            ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::StandardButton(answer));
        else
            ui.expectMessage(TfrmSrzclb::usedText());
        child<QAction>(w, u"aDel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        // The confirmation and the refusal both appear under the same 资料删除 title.
        QCOMPARE(ui.messages().constLast().title, u"资料删除"_s);
        // Both the table and the picker's rows must agree on whether the category is gone.
        QCOMPARE(fx->count(u"select count(*) from SRZCLB where BH = '%1'"_s.arg(code)), gone ? 0 : 1);
        QCOMPARE(codes(w).contains(code), !gone);
    }
};

LUMO_TEST(TestCashCategories)
#include "tst_cashcategories.moc"
