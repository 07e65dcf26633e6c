/*
 * Tests the per-bill column layout editor against a fixture server that holds one stored bill with
 * one line. Each test builds a fresh BillFixture in init and drops it in cleanup, so layout rows
 * stored by one test are gone before the next. The round trip opens the bill, edits layout rows
 * through TfrmTableColumnsEdit, stores them, reopens the bill to see them applied, and then
 * restores the design. The other tests cover refused positions and the window's format action.
 * Message boxes are scripted in advance through ScriptedUiService, which also records what was
 * shown.
 */
#include "billtesting.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "tablecolumnlayout.h"
#include "testrunner.h"
#include "tfrmtablecolumnsedit.h"

#include <QAction>
#include <QHeaderView>

using namespace Qt::StringLiterals;

// The test bill's own column layout: made from its grid, stored, applied when the bill opens again, checked
// positions, and the designed layout restored.
class TestColumnLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    // Inserts header ID 1 and a single line, comparing each execute against one affected row.
    void storeBill()
    {
        QCOMPARE(fx->server->execute(
                     u"insert into FYKZZB(ID, DJBH, RQ, JSR, uFlag) values(1, 'KZ1', #2026-12-01#, '李四', 0)"_s),
                 1);
        QCOMPARE(fx->server->execute(u"insert into FYKZ(ZBID, HH, SRZCLBID, JE, ZY) values(1, 1, 1, 10, '甲')"_s), 1);
    }
    // Waits for exposure, so every header and width read afterwards is made on a window that has
    // been laid out.
    static void open(TestBill &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Zero rows means the bill shows its designed layout, as the end of the round trip checks.
    int layoutRows() const { return fx->count(u"select count(*) from TableColumns where TableName = 'frmTestBill'"_s); }
    // Walks the sections in visual order, maps each one to its logical column and skips hidden
    // ones, so the list shows both moved and hidden columns as the user sees them.
    static QStringList titlesInOrder(const TestBill &w)
    {
        const QHeaderView *header = w.grid()->horizontalHeader();
        QStringList titles;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!header->isSectionHidden(logical))
                titles << w.grid()->model()->headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }
    // Sets a layout row's fields in the editor's rows.
    static void setRow(TfrmTableColumnsEdit &editor, const QString &field, const QString &name, const QVariant &value)
    {
        // locate must find the row by FieldName first; each call is its own edit and post, so
        // several calls on one row post it each time.
        ClientDataset &rows = editor.rows();
        QVERIFY(rows.locate(u"FieldName"_s, {field}));
        rows.edit();
        rows.setValue(name, value);
        rows.post();
    }

private Q_SLOTS:
    void init()
    {
        // A fresh fixture per test keeps stored layout rows and the bill from leaking between
        // tests.
        fx = std::make_unique<BillFixture>();
        QVERIFY(fx->connected);
        storeBill();
    }
    void cleanup() { fx.reset(); }

    // Rows made from the grid, changed, stored, and the bill opened again shows them; 恢复 brings the design back.
    void roundTripAndRestore()
    {
        ScriptedUiService ui;
        {
            TestBill w(*fx->data);
            open(w);
            QCOMPARE(titlesInOrder(w), (QStringList{u"行号"_s, u"编号"_s, u"金额"_s, u"摘要"_s}));
            TfrmTableColumnsEdit editor(fx->data->cn(), u"frmTestBill"_s, *w.grid());
            QCOMPARE(editor.windowTitle(), u"格式"_s);
            // One editor row for each of the four columns shown above.
            QCOMPARE(editor.rows().recordCount(), 4);
            auto *grid = child<DatasetGrid>(editor, u"GridPX"_s);
            QStringList titles;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                titles << grid->model()->headerData(c, Qt::Horizontal).toString();
            QCOMPARE(titles, (QStringList{u"序号"_s, u"表格列名称"_s, u"宽度"_s, u"显示"_s, u"打印"_s}));
            // 摘要 gets the caption 说明, width 200 and position 1; 行号 moves to position 4; 金额 is
            // hidden on screen; 编号 (aBH) is hidden in print only.
            setRow(editor, u"ZY"_s, u"FieldCaption"_s, u"说明"_s);
            setRow(editor, u"ZY"_s, u"Width"_s, 200);
            setRow(editor, u"ZY"_s, u"XH"_s, 1);
            setRow(editor, u"HH"_s, u"XH"_s, 4);
            setRow(editor, u"JE"_s, u"IsShow"_s, false);
            setRow(editor, u"aBH"_s, u"PrintIsShow"_s, false);
            ui.expectMessage(u"格式设置成功，请关闭单据重新打开！"_s);
            // store returns true after the success box; leaving the block destroys the window, so
            // the next block opens the bill anew.
            QVERIFY(editor.store());
            QCOMPARE(ui.messages().constLast().title, u"格式设置成功"_s);
        }
        // All four rows are stored, unchanged columns included.
        QCOMPARE(layoutRows(), 4);
        {
            TestBill w(*fx->data);
            open(w);
            // 说明 comes first and 行号 last, from positions 1 and 4; 金额 is hidden and 编号 stays in
            // between.
            QCOMPARE(titlesInOrder(w), (QStringList{u"说明"_s, u"编号"_s, u"行号"_s}));
            QCOMPARE(w.grid()->columnWidth(w.grid()->datasetModel()->columnOf(u"ZY"_s)), 200);
            // The window keeps all four rows, including the hidden column, so print visibility can
            // still be applied.
            QCOMPARE(w.columnLayout().size(), 4);
            // print visibility: 金额 back, 编号 out, and the screen's again afterwards
            TableColumnLayout::showFor(*w.grid(), w.columnLayout(), true);
            QCOMPARE(titlesInOrder(w), (QStringList{u"说明"_s, u"金额"_s, u"行号"_s}));
            // Passing false puts the screen flags back, so the earlier visible set returns.
            TableColumnLayout::showFor(*w.grid(), w.columnLayout(), false);
            QCOMPARE(titlesInOrder(w), (QStringList{u"说明"_s, u"编号"_s, u"行号"_s}));

            TfrmTableColumnsEdit editor(fx->data->cn(), u"frmTestBill"_s, *w.grid());
            QCOMPARE(editor.rows().recordCount(), 4);
            // restore asks first, and the scripted Yes lets it delete the stored rows.
            ui.expectMessage(u"确定要恢复到默认的格式吗？"_s, QMessageBox::Yes);
            ui.expectMessage(u"已恢复到默认格式，请关闭单据重新打开！"_s);
            editor.restore();
            QCOMPARE(ui.messages().constLast().title, u"格式恢复成功"_s);
        }
        // No stored row is left for this bill.
        QCOMPARE(layoutRows(), 0);
        TestBill w(*fx->data);
        open(w);
        QCOMPARE(titlesInOrder(w), (QStringList{u"行号"_s, u"编号"_s, u"金额"_s, u"摘要"_s}));
        // Every scripted message was consumed.
        QVERIFY(ui.pending().isEmpty());
    }

    // A position outside 1 … rows stores nothing.
    void positionsOutOfBounds_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("message");
        // 0 fails the lower bound; 5 is one past the four rows, and the upper-bound message names
        // the row count.
        QTest::newRow("0") << 0 << u"序号不能小于1"_s;
        QTest::newRow("5 of 4") << 5 << u"序号不能大于4"_s;
    }
    void positionsOutOfBounds()
    {
        QFETCH(int, position);
        QFETCH(QString, message);
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        TfrmTableColumnsEdit editor(fx->data->cn(), u"frmTestBill"_s, *w.grid());
        setRow(editor, u"JE"_s, u"XH"_s, position);
        ui.expectMessage(message);
        // store returns false and shows a critical box titled as a failure; no layout row is
        // written.
        QVERIFY(!editor.store());
        QCOMPARE(ui.messages().constLast().title, u"格式设置失败"_s);
        QCOMPARE(ui.messages().constLast().icon, QMessageBox::Critical);
        QCOMPARE(layoutRows(), 0);
    }

    // 格式 in the bill window opens the editor for the window's object name.
    void formatCommandOpensTheEditor()
    {
        ScriptedUiService ui;
        TestBill w(*fx->data);
        open(w);
        // ModalWatcher handles the next modal TfrmTableColumnsEdit: it reads the row count, saves
        // a screenshot and rejects, so the modal loop ends and trigger returns.
        ModalWatcher watcher;
        int rows = 0;
        watcher.onNext<TfrmTableColumnsEdit>([&](TfrmTableColumnsEdit *editor) {
            rows = editor->rows().recordCount();
            editor->grab().save(billScreenshot(u"ColumnLayoutEditor.png"_s));
            editor->reject();
        });
        child<QAction>(w, u"acFormat"_s)->trigger();
        // acted proves the editor really opened.
        QVERIFY(watcher.acted());
        QCOMPARE(rows, 4);
    }
};

LUMO_TEST(TestColumnLayout)
#include "tst_columnlayout.moc"
