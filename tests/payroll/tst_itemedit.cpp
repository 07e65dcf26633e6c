/*
 * Exercises the salary item editor: its catalogue grid, the formula check run while a cell is
 * being typed, the refusals of 确定, the colour drop-down, and 取消. Each test builds a fresh
 * PayrollFixture and opens the window. It then edits cells through the grid's own line editor and
 * compares what the grid shows, what the client dataset holds and what the server stores, read
 * directly by stored. ScriptedUiService stands in for message boxes, so an expected message is
 * queued before the click that raises it, and an empty pending() afterwards proves it came.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "gzitemtablemodel.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "payrollfixture.h"
#include "payrollmodules.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmgz_itemedit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// 工资项目: the catalogue grid, the formula check while typing, the refusals of 确定, colours, 取消.
class TestItemEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Shows the window and waits until it is exposed, so the geometry and visibility checks that
    // follow see real values.
    static void open(TfrmGz_ItemEdit &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    // Linear search of column 0 for an item code; returns -1 when the code is absent.
    static int rowOf(const TfrmGz_ItemEdit &w, const QString &code)
    {
        for (int row = 0; row < w.model()->rowCount(); ++row)
            if (w.model()->index(row, 0).data().toString() == code)
                return row;
        return -1;
    }
    // Types into the grid's cell editor as the clerk does, key by key; the editor stays open.
    static QLineEdit *typeIntoCell(TfrmGz_ItemEdit &w, int row, int column, const QString &text)
    {
        const QModelIndex cell = w.model()->index(row, column);
        w.grid()->setCurrentIndex(cell);
        // Opens the cell's editor through QAbstractItemView's one-argument edit, then looks it up
        // as the cell's index widget; nullptr tells the caller that no line editor opened.
        static_cast<QAbstractItemView *>(w.grid())->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(w.grid()->indexWidget(cell));
        if (!editor)
            return nullptr;
        // Clearing the old text first makes the typed text the whole cell value.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // Each character is committed as its own input-method event, so the editor changes once
        // per character and any per-keystroke check runs after each one.
        for (const QChar c : text) {
            QInputMethodEvent typed;
            typed.setCommitString(c);
            QCoreApplication::sendEvent(editor, &typed);
        }
        return editor;
    }
    // Reads a column of one item straight from the server, bypassing the client dataset, to show
    // what was actually posted.
    QString stored(const QString &column, const QString &code) const
    {
        return fx->server->scalar(u"select %1 from Gz_Item where F_Name = '%2'"_s.arg(column, code)).toString();
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    void gridAndButtons()
    {
        ScriptedUiService ui;
        TfrmGz_ItemEdit w(u"工资项目"_s);
        open(w);
        QCOMPARE(w.windowTitle(), u"工资项目"_s);
        const QStringList titles = {u"编码"_s, u"项目名称"_s, u"计算公式"_s, u"显示颜色"_s};
        const QList<int> widths = {62, 201, 327, 80};
        QCOMPARE(w.model()->columnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(w.model()->headerData(c, Qt::Horizontal).toString(), titles.at(c));
            QCOMPARE(w.grid()->columnWidth(c), widths.at(c));
        }
        // The catalogue holds 45 items, and the grid has no footer.
        QCOMPARE(w.model()->rowCount(), 45);
        QVERIFY(w.grid()->footerFields().isEmpty());
        const QModelIndex code = w.model()->index(0, 0);
        // Codes are read-only and greyed out, while formulas are editable.
        QVERIFY(!(w.model()->flags(code) & Qt::ItemIsEditable));
        QVERIFY(w.model()->flags(w.model()->index(0, 2)) & Qt::ItemIsEditable);
        QCOMPARE(code.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        for (const QString &hidden : {u"btnPrior_New"_s, u"btnNext_New"_s, u"btnInsert_New"_s})
            QVERIFY(!child<QPushButton>(w, hidden)->isVisible());
        QCOMPARE(child<QPushButton>(w, u"btnOk_New"_s)->text(), u"确定(&Q)"_s);
        QCOMPARE(child<QPushButton>(w, u"btnCancel_New"_s)->text(), u"取消(&C)"_s);

        // the current row's formula in item names
        w.grid()->setCurrentIndex(w.model()->index(rowOf(w, u"F18"_s), 2));
        QCOMPARE(child<QLabel>(w, u"lblFormulaCheck"_s)->text(), u"= 应发合计-扣款合计"_s);
        w.grab().save(fxScreenshot(u"SalaryItems.png"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // Each keystroke checks the catalogue; the cell turns red with the reason, and back once the formula is sound.
    void checkWhileTyping()
    {
        ScriptedUiService ui;
        TfrmGz_ItemEdit w;
        open(w);
        const int row = rowOf(w, u"F05"_s);
        // Setting F05 to refer to F09 closes a cycle, since F09's stored formula already leads
        // back to F05.
        QLineEdit *editor = typeIntoCell(w, row, 2, u"F09*0.1"_s);
        QVERIFY(editor);
        const QModelIndex cell = w.model()->index(row, 2);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), u"公式循环引用：F05 → F09 → F05"_s);
        QCOMPARE(cell.data(Qt::BackgroundRole).value<QColor>(), GzItemTableModel::errorColour());
        QCOMPARE(child<QLabel>(w, u"lblFormulaCheck"_s)->text(), u"公式循环引用：F05 → F09 → F05"_s);
        // F09 is in the cycle too
        QCOMPARE(w.model()->index(rowOf(w, u"F09"_s), 2).data(Qt::ToolTipRole).toString(),
                 u"公式循环引用：F05 → F09 → F05"_s);
        w.grab().save(fxScreenshot(u"SalaryItemsFormulaError.png"_s));
        // No Delete is sent here, so the first committed character replaces the selection.
        editor->selectAll();
        for (const QChar c : u"F01+F10"_s) {
            QInputMethodEvent typed;
            typed.setCommitString(c);
            QCoreApplication::sendEvent(editor, &typed);
        }
        // F10 is not in use, which the label notes, but that is not an error, so the tooltip
        // clears.
        QVERIFY(cell.data(Qt::ToolTipRole).toString().isEmpty());
        QCOMPARE(child<QLabel>(w, u"lblFormulaCheck"_s)->text(), u"= 基本工资+F10（项目F10未启用）"_s);
        QVERIFY(ui.messages().isEmpty());
    }

    void okRefuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // Item codes match regardless of case: lowercase f05 is still read as F05 and refused as a
        // self-reference.
        QTest::newRow("self-reference") << u"F05"_s << 2 << u"f05*1.1"_s
                                        << u"工资项目“绩效奖金”的公式有错误：公式循环引用：F05 → F05"_s
                                        << u"公式错误"_s;
        QTest::newRow("unknown item") << u"F06"_s << 2 << u"F01+F99"_s
                                      << u"工资项目“全勤奖”的公式有错误：项目“F99”不存在"_s << u"公式错误"_s;
        QTest::newRow("unknown function") << u"F06"_s << 2 << u"max(F01,F02)"_s
                                          << u"工资项目“全勤奖”的公式有错误：不支持的函数“max”"_s << u"公式错误"_s;
        // "(F01" has four characters, so the missing bracket is reported at the 5th, just past the
        // end.
        QTest::newRow("syntax") << u"F07"_s << 2 << u"(F01"_s
                                << u"工资项目“餐费补贴”的公式有错误：公式语法错误：第5个字符处缺少右括号"_s
                                << u"公式错误"_s;
        // Column 1 is the item name, and 基本工资 is already F01's name.
        QTest::newRow("same name") << u"F20"_s << 1 << u"基本工资"_s << u"项目名称不能重复，请重新输入！"_s
                                   << u"录入错误"_s;
    }
    void okRefuses()
    {
        QFETCH(QString, code);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        ScriptedUiService ui;
        TfrmGz_ItemEdit w;
        open(w);
        const int row = rowOf(w, code);
        QVERIFY(typeIntoCell(w, row, column, typed));
        ui.expectMessage(message);
        child<QPushButton>(w, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, title);
        QVERIFY(w.isVisible());
        // After a refusal the offending cell becomes current again, ready to be corrected.
        QCOMPARE(w.grid()->currentIndex(), w.model()->index(row, column));
        // nothing sent; the typed text stays in the record
        const QString field = column == 1 ? u"F_function"_s : u"F_Gs"_s;
        QVERIFY(stored(field, code) != typed);
        QCOMPARE(fx->data->dataset(u"Gz_Item"_s)->value(field).toString(), typed);
    }

    // An item not in use may hold anything: it is not computed.
    void okSendsEveryRowInOneApply()
    {
        ScriptedUiService ui;
        TfrmGz_ItemEdit w;
        open(w);
        fx->server->log().clear();
        // Edits go in on three rows; F30's formula ends in an operator, which is allowed because
        // F30 is not in use.
        QVERIFY(typeIntoCell(w, rowOf(w, u"F10"_s), 1, u"交通补贴"_s));
        QVERIFY(typeIntoCell(w, rowOf(w, u"F06"_s), 2, u"F11*2"_s));
        QVERIFY(typeIntoCell(w, rowOf(w, u"F30"_s), 2, u"F30+"_s));
        // colour through the drop-down over the cell
        const QModelIndex colour = w.model()->index(rowOf(w, u"F10"_s), 3);
        w.grid()->setCurrentIndex(colour);
        // Clicking the colour cell shows the cbColor drop-down over it.
        QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {}, w.grid()->visualRect(colour).center());
        auto *box = child<QComboBox>(w, u"cbColor"_s);
        QVERIFY(box->isVisible());
        // The box is placed in the grid's coordinates, over the cell's rect moved by the
        // viewport's offset, and is 4 pixels taller than the cell.
        const QRect cell = w.grid()->visualRect(colour).translated(w.grid()->viewport()->pos());
        QCOMPARE(box->geometry(), QRect(cell.left(), cell.top(), cell.width(), cell.height() + 4));
        QCOMPARE(box->itemText(0), u"Black"_s);
        QCOMPARE(box->itemText(box->count() - 1), u"White"_s);
        box->setCurrentIndex(box->findText(u"Navy"_s));
        // setCurrentIndex alone does not emit activated, so the signal is sent as a user's choice
        // would send it.
        Q_EMIT box->activated(box->currentIndex());
        QCOMPARE(colour.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 128));
        // A dark background gets white text.
        QCOMPARE(colour.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        w.grid()->setCurrentIndex(w.model()->index(rowOf(w, u"F10"_s), 1));
        // Leaving the colour column hides the drop-down.
        QVERIFY(!box->isVisible());

        child<QPushButton>(w, u"btnOk_New"_s)->click();
        QVERIFY(ui.messages().isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(stored(u"F_function"_s, u"F10"_s), u"交通补贴"_s);
        QCOMPARE(stored(u"F_Color"_s, u"F10"_s), u"Navy"_s);
        QCOMPARE(stored(u"F_Gs"_s, u"F06"_s), u"F11*2"_s);
        QCOMPARE(stored(u"F_Gs"_s, u"F30"_s), u"F30+"_s);
        // empty numbers were set to 0 before posting
        QCOMPARE(fx->server->scalar(u"select F1 from Gz_Item where F_Name = 'F10'"_s).toInt(), 0);
        QVERIFY(!fx->server->scalar(u"select F1 from Gz_Item where F_Name = 'F10'"_s).isNull());
    }

    void colours_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("painted");
        QTest::newRow("Red") << u"Red"_s << QColor(255, 0, 0);
        QTest::newRow("White") << u"White"_s << QColor(255, 255, 255);
        // Black, an empty name and an unknown name such as clRed all map to an invalid QColor.
        QTest::newRow("Black") << u"Black"_s << QColor();
        QTest::newRow("empty") << QString() << QColor();
        QTest::newRow("unknown") << u"clRed"_s << QColor();
    }
    void colours()
    {
        QFETCH(QString, name);
        QFETCH(QColor, painted);
        QCOMPARE(GzItemTableModel::paintedColour(name), painted);
    }

    void cancelRevertsEverything()
    {
        ScriptedUiService ui;
        TfrmGz_ItemEdit w;
        open(w);
        QVERIFY(typeIntoCell(w, rowOf(w, u"F10"_s), 1, u"交通补贴"_s));
        QVERIFY(typeIntoCell(w, rowOf(w, u"F11"_s), 2, u"F01*0.09"_s));
        child<QPushButton>(w, u"btnCancel_New"_s)->click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        ClientDataset *items = fx->data->dataset(u"Gz_Item"_s);
        // Cancel leaves no pending change in the shared dataset and restores F11's formula to
        // F01*0.08.
        QCOMPARE(items->changeCount(), 0);
        QVERIFY(items->locate(u"F_Name"_s, {u"F11"_s}));
        QCOMPARE(items->value(u"F_Gs"_s).toString(), u"F01*0.08"_s);
        QCOMPARE(stored(u"F_function"_s, u"F10"_s), QString());
    }

    // A refusal of the server keeps the window open with every change pending.
    void refusedApplyKeepsTheWindow()
    {
        ScriptedUiService ui;
        TfrmGz_ItemEdit w;
        open(w);
        QVERIFY(typeIntoCell(w, rowOf(w, u"F11"_s), 2, u"F01*0.09"_s));
        // Deleting F11 on the server leaves the posted update with no row, so posting raises an
        // update error, which is answered here with Abort.
        fx->server->execute(u"delete from Gz_Item where F_Name = 'F11'"_s);
        ui.expectUpdateError(UpdateError::Action::Abort);
        child<QPushButton>(w, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        QVERIFY(fx->data->dataset(u"Gz_Item"_s)->changeCount() > 0);
        // Closes the window, which the refusal left open.
        w.reject();
    }

    void menuCommandOpensTheEditor()
    {
        // Registers the payroll modules so that mnuGzxm resolves.
        PayrollModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        ModalWatcher watcher;
        QString title;
        int rows = 0;
        // The watcher handles the next modal TfrmGz_ItemEdit: it records the caption and row
        // count, then rejects so that runCommand returns.
        watcher.onNext<TfrmGz_ItemEdit>([&](TfrmGz_ItemEdit *dialog) {
            title = dialog->windowTitle();
            rows = dialog->model()->rowCount();
            dialog->reject();
        });
        main.main->runCommand(u"mnuGzxm"_s);
        QCOMPARE(title, u"工资项目"_s);
        QCOMPARE(rows, 45);
    }

private:
    static QString fxScreenshot(const QString &name) { return hrScreenshot(name); }
};

LUMO_TEST(TestItemEdit)
#include "tst_itemedit.moc"
