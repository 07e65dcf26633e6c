/*
 * Tests the salary-table window TfrmGz_Month over the demo's finished month. Each test gets a
 * fresh fixture logged in as user 1. The table's first employee is taken out of every department,
 * so the table has a row the window never shows. open builds a header dataset from
 * TfrmGz_MonthWork::ListQuery, locates the table's ID and opens the window over the fixture's
 * shared Gz_Month dataset. Tests close that dataset at the end and cancel updates they leave
 * pending. ModalWatcher answers the dialogs a call opens, and ScriptedUiService checks expected
 * messages and file choices.
 */
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "frameworktexts.h"
#include "gzmonthcreation.h"
#include "listdepartmenttree.h"
#include "modalwatcher.h"
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmempsel.h"
#include "tfrmgz_month.h"
#include "tfrmgz_monthedit.h"
#include "tfrmgz_monthwork.h"
#include "tgziteminfors.h"
#include "tmodifyitemfrm.h"
#include "xlsxreader.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The salary-table window over the demo's finished month: columns and footers, the department tree showing part
// of the table while recalculation and 批量修改 change all of it, saving the changed rows only, pending edits kept
// across 批量修改, view mode, moving to another month, printing and exporting.
class TestMonthTable : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;
    // The window is built over *header, so it is a member rather than a local of open; cleanup
    // resets it before the fixture.
    std::unique_ptr<ClientDataset> header;
    // The table's ID as text. movingToAnotherMonthFollowsIt points it at a new table before
    // opening.
    QString table;

    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // The fixture's Gz_Month dataset, which the window fills and which the tests read and edit
    // directly.
    ClientDataset &lines() const { return fx->data->datasetByName(u"Gz_Month"_s); }
    std::unique_ptr<TfrmGz_Month> open(TfrmComDj::OpenMode mode = TfrmComDj::OpenMode::Modify)
    {
        header = std::make_unique<ClientDataset>(&fx->data->cn(), u"pGz_Monthzb"_s);
        header->setCommandText(TfrmGz_MonthWork::ListQuery);
        header->open();
        header->locate(u"ID"_s, {table.toLongLong()});
        auto w = std::make_unique<TfrmGz_Month>(*header, lines(), mode);
        w->show();
        // Returns null when the window never appears; callers check that with QVERIFY(w).
        if (!QTest::qWaitForWindowExposed(w.get()))
            return nullptr;
        return w;
    }
    static int columnOf(const TfrmGz_Month &w, const QString &field)
    {
        // Field names are matched without case. Returns -1 when the grid has no such column.
        const DatasetTableModel *model = w.grid()->datasetModel();
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->fieldNameAt(c).compare(field, Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    }
    // A department without departments under it that has employees on the table.
    qint64 leafDepartment() const
    {
        // A leaf has no department whose ParentCode is its ID. min gives the same department on
        // every run, and the exists clause makes sure it has rows on the table.
        return fx->server
            ->scalar(u"select min(B.ID) from BM B where not exists (select ID from BM C where C.ParentCode = B.ID) "
                     "and exists (select Y.ID from YG Y, Gz_Month G where Y.BMID = B.ID and G.YGID = Y.ID and "
                     "G.ZBID = %1)"_s.arg(table))
            .toLongLong();
    }
    void chooseDepartment(TfrmGz_Month &w, qint64 id)
    {
        QTreeWidget *tree = w.departmentTree().tree();
        // The wildcard "*" with MatchRecursive lists every node; each node keeps its department ID
        // under Qt::UserRole.
        const QList<QTreeWidgetItem *> all = tree->findItems(u"*"_s, Qt::MatchWildcard | Qt::MatchRecursive);
        for (QTreeWidgetItem *item : all) {
            if (item->data(0, Qt::UserRole).toLongLong() == id) {
                // Emitting itemClicked runs the window's department filter as a mouse click would.
                Q_EMIT tree->itemClicked(item, 0);
                return;
            }
        }
        QFAIL("no such department node");
    }
    // A hand-entered item (no formula) in use, by code.
    QString enteredItem() const
    {
        // min picks the same item on every run. Having no formula, its cells are not overwritten
        // by recalculation.
        return fx->server->scalar(u"select min(F_Name) from Gz_Item where F_function <> '' and F_Gs = ''"_s).toString();
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        fx->session->setUser(1, u"SYS"_s, u"管理员"_s, QString(), QString());
        table = fx->tableId();
        // an employee who left his department keeps his row, which the window does not show
        fx->server->execute(u"update YG set BMID = NULL where ID = %1"_s.arg(fx->firstEmployee(table)));
    }
    void cleanup()
    {
        header.reset();
        TGzItemInfors::instance().Clear();
        fx.reset();
    }

    void columnsCaptionAndFooter()
    {
        ScriptedUiService ui;
        // All F01 cells are zeroed first so only the three rows set next count in the footer.
        fx->server->execute(u"update Gz_Month set F01 = 0 where ZBID = %1"_s.arg(table));
        // three cents' halves: each shows 0.01, their stored sum 0.015 shows 0.02
        fx->server->execute(u"update Gz_Month set F01 = 0.005 where ZBID = %1 and YGID in "
                            "(select top 3 ID from YG where BMID is not null order by ID)"_s.arg(table));
        // Giving F41 the name 签名 puts it in use, so it becomes the last column with that caption.
        fx->server->execute(u"update Gz_Item set F_function = '签名' where F_Name = 'F41'"_s);
        auto w = open();
        QVERIFY(w);
        const QDate month = fx->data->serverDate().addMonths(-1);
        QCOMPARE(w->windowTitle(), u"工资表(%1年%2月)"_s.arg(month.year()).arg(month.month()));
        const DatasetTableModel *model = w->grid()->datasetModel();
        QStringList fields;
        for (int c = 0; c < model->columnCount(); ++c)
            fields << model->fieldNameAt(c).toUpper();
        // Three fixed columns come first, then one per item in use, hence 3 + Count().
        QCOMPARE(fields.mid(0, 3), (QStringList{u"BH"_s, u"XM"_s, u"BMMC"_s}));
        QCOMPARE(fields.last(), u"F41"_s);
        QCOMPARE(fields.count(u"F41"_s), 1);
        QCOMPARE(fields.size(), 3 + TGzItemInfors::instance().Count());
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"编号"_s);
        QCOMPARE(model->headerData(fields.size() - 1, Qt::Horizontal).toString(), u"签名"_s);
        // the number column is at least its 30 pixels and shows a whole code
        const QString code = model->data(model->index(0, 0)).toString();
        QVERIFY(!code.isEmpty());
        // The first column is at least 30 pixels wide and at least the code's text width plus 6.
        QVERIFY(w->grid()->columnWidth(0) >= 30);
        QVERIFY(w->grid()->columnWidth(0) >= w->grid()->fontMetrics().horizontalAdvance(code) + 6);
        QCOMPARE(w->grid()->columnWidth(2), 80);
        QCOMPARE(w->grid()->columnWidth(3), 60);
        QCOMPARE(w->grid()->footerText(0), u"合计"_s);
        // stored values shown in cents, the footer adding what is stored
        const int f01 = columnOf(*w, u"F01"_s);
        QVERIFY(f01 >= 3);
        int row = 0;
        // Dataset row r is taken to be model row r. The loop finds the first row whose stored F01
        // is not 0.
        while (row < model->rowCount() && lines().valueAt(row, lines().fieldByName(u"F01"_s).index()).toDouble() == 0)
            ++row;
        QCOMPARE(model->data(model->index(row, f01)).toString(), u"0.01"_s);
        QCOMPARE(w->grid()->footerText(f01), u"0.02"_s);
        // The employee without a department is not loaded, so the dataset has one row fewer than
        // the table.
        QCOMPARE(lines().recordCount(), count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table)) - 1);
        QVERIFY(!w->commands().toolBar()->isVisible());
        QVERIFY(!w->headerPanel()->isVisible());
        w->grab().save(hrScreenshot(u"GzMonth_TfrmGz_Month.png"_s));
        lines().close();
    }

    // The tree narrows what is shown; 批量修改 and 重新计算 still change every row, those not shown too.
    void departmentFilterShowsPartWhileChangesReachAll()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        // The first leaf department with rows on the table; its filter shows fewer rows than the
        // unfiltered window.
        const qint64 department = leafDepartment();
        QVERIFY(department > 0);
        chooseDepartment(*w, department);
        QCOMPARE(lines().recordCount(),
                 count(u"select count(*) from Gz_Month G, YG Y where G.YGID = Y.ID and Y.BMID = %1 and G.ZBID = %2"_s
                           .arg(department)
                           .arg(table)));
        QVERIFY(lines().recordCount() < count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table)) - 1);

        const QString item = enteredItem();
        QVERIFY(!item.isEmpty());
        ModalWatcher watcher;
        // The watcher answers the next TModifyItemFrm: it picks the item by code through findData,
        // chooses operation 0 (置数) and confirms 123.5.
        watcher.onNext<TModifyItemFrm>([&](TModifyItemFrm *dialog) {
            auto *items = child<QComboBox>(*dialog, u"cbItem"_s);
            items->setCurrentIndex(items->findData(item));
            child<QComboBox>(*dialog, u"cbOperation"_s)->setCurrentIndex(0);
            child<QLineEdit>(*dialog, u"edtValue"_s)->setText(u"123.5"_s);
            child<QPushButton>(*dialog, u"btnOK"_s)->click();
        });
        w->modifyItems();
        QVERIFY(watcher.acted());
        // Every row of the table holds 123.5, the hidden employee's and other departments' rows
        // included.
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1 and %2 = 123.5"_s.arg(table, item)),
                 count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table)));
        // the rows shown again are read back
        QCOMPARE(lines().value(item).toDouble(), 123.5);

        // F01 and F02 are changed on the server alone. Recalculation must read them from there for
        // rows the window does not hold.
        fx->server->execute(u"update Gz_Month set F01 = 999999, F02 = 999999 where ZBID = %1"_s.arg(table));
        TGzItemInfors &items = TGzItemInfors::instance();
        const FormulaCatalogue catalogue = items.catalogue();
        QVERIFY(catalogue.hasFormula());
        w->recalculate();
        QVERIFY(ui.pending().isEmpty());
        // the employee outside every department was recomputed with the others
        const qint64 hidden = fx->firstEmployee(table);
        FormulaEvaluator::Row row;
        for (int i = 1; i <= 40; ++i) {
            const QString code = u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
            const QVariant value = fx->server->scalar(
                u"select %1 from Gz_Month where ZBID = %2 and YGID = %3"_s.arg(code, table).arg(hidden));
            if (!value.isNull())
                row.insert(code, value.toDouble());
        }
        // Each formula cell of that row must equal what the catalogue computes from the row's
        // stored cells, within 1e-9.
        const FormulaCatalogue::RowResult expected = catalogue.evaluate(row);
        QCOMPARE(expected.failedItem, -1);
        int computed = 0;
        for (int i = 0; i < catalogue.count(); ++i) {
            if (!catalogue.computed(i))
                continue;
            const QString code = catalogue.item(i).code.toUpper();
            QVERIFY2(qAbs(row.value(code) - expected.row.value(code)) < 1e-9, qPrintable(code));
            ++computed;
        }
        QVERIFY(computed > 0);
        lines().close();
    }

    // Saving sends the changed rows: rows filtered out and rows of employees without a department stay stored.
    void saveKeepsRowsNotShown()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        // The row count is taken before filtering, so the save is compared with the whole table.
        const int rows = count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table));
        chooseDepartment(*w, leafDepartment());
        const QString item = enteredItem();
        lines().first();
        const qint64 employee = lines().value(u"YGID"_s).toLongLong();
        lines().edit();
        lines().setValue(item, 4321.25);
        lines().post();
        // A posted edit makes the table saveable; after save nothing is pending.
        QVERIFY(w->canSave());
        QVERIFY(w->save());
        QVERIFY(!w->canSave());
        // The save neither deleted the rows filtered out nor the hidden employee's row.
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1"_s.arg(table)), rows);
        QCOMPARE(fx->value(table, item, employee), 4321.25);
        QVERIFY(ui.pending().isEmpty());
        lines().close();
    }

    // 批量修改 and a new department first store what was typed, which the reload then shows.
    void pendingEditsSurviveBatchChange()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        const QString item = enteredItem();
        // An edit on the third shown row is posted but not saved.
        lines().moveTo(2);
        const qint64 employee = lines().value(u"YGID"_s).toLongLong();
        lines().edit();
        lines().setValue(item, 77.5);
        lines().post();
        // The batch change uses a different entered item, so it cannot overwrite the typed cell
        // itself.
        const QString other = fx->server
                                  ->scalar(u"select max(F_Name) from Gz_Item where F_function <> '' and "
                                           "F_Gs = '' and F_Name <> '%1'"_s.arg(item))
                                  .toString();
        ModalWatcher watcher;
        // Operation 1 is 统加; every row of the other item gets 1 added.
        watcher.onNext<TModifyItemFrm>([&](TModifyItemFrm *dialog) {
            auto *items = child<QComboBox>(*dialog, u"cbItem"_s);
            items->setCurrentIndex(items->findData(other));
            child<QComboBox>(*dialog, u"cbOperation"_s)->setCurrentIndex(1);
            child<QLineEdit>(*dialog, u"edtValue"_s)->setText(u"1"_s);
            child<QPushButton>(*dialog, u"btnOK"_s)->click();
        });
        w->modifyItems();
        QVERIFY(watcher.acted());
        // The server already holds 77.5, so the pending edit was saved before the batch change
        // ran.
        QCOMPARE(fx->value(table, item, employee), 77.5);
        QVERIFY(lines().locate(u"YGID"_s, {employee}));
        QCOMPARE(lines().value(item).toDouble(), 77.5);
        // The reloaded dataset shows the edit and has nothing left to save.
        QVERIFY(!w->canSave());
        QVERIFY(ui.pending().isEmpty());
        lines().close();
    }

    // A save the server refuses stops 批量修改: nothing is changed and the edit stays pending.
    void refusedSaveStopsBatchChange()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        // The trigger aborts every update of Gz_Month, so saving the pending edit fails.
        fx->executeNative(u"create trigger refuse_rows before update on Gz_Month "
                          "begin select raise(abort, 'rows refused'); end"_s);
        lines().first();
        lines().edit();
        lines().setValue(enteredItem(), 5.0);
        lines().post();
        ui.expectMessage(u"明细表保存失败！"_s);
        ModalWatcher watcher;
        // The watcher rejects the dialog if it opens. acted() staying false proves the failed save
        // stopped the batch change before its dialog.
        watcher.onNext<TModifyItemFrm>([](TModifyItemFrm *dialog) { dialog->reject(); });
        w->modifyItems();
        QVERIFY(!watcher.acted());
        // The edit stays pending after the refusal.
        QVERIFY(w->canSave());
        QFile::remove(w->localCopyFile());
        // Pending updates are dropped before closing, so the shared dataset closes without them.
        lines().cancelUpdates();
        lines().close();
    }

    // A captioned box per column but the first, three to a line; the read-only ones grey and shut.
    void editDialogLayout()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        lines().first();
        // The dialog edits the current row of lines, with one box per grid column.
        TfrmGz_MonthEdit dialog(lines(), *w->grid(), false, w.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), u"编辑工资"_s);
        const DatasetTableModel *model = w->grid()->datasetModel();
        // Column 0, the number, has no box, so the loop starts at 1.
        for (int column = 1; column < model->columnCount(); ++column) {
            const QString field = model->fieldNameAt(column);
            auto *frame = dialog.findChild<QWidget *>(u"frame_"_s + field);
            QVERIFY2(frame, qPrintable(field));
            QCOMPARE(frame->size(), QSize(121, 39));
            const int k = column - 1;
            // k is the box's place counted from 0. Column 5 gives k=4, so x=14+1×171=185 and
            // y=(4/3)×39+14=53; column 2 gives k=1, x=185 and y=4.
            QCOMPARE(frame->pos(), QPoint(14 + (k % 3) * 171, k < 3 ? 4 : (k / 3) * 39 + 14));
            auto *box = frame->findChild<QLineEdit *>();
            // Only columns 1 and 2, name and department, are read-only.
            QCOMPARE(box->isReadOnly(), column < 3);
        }
        QCOMPARE(child<QLineEdit>(dialog, u"edt_XM"_s)->text(), lines().value(u"XM"_s).toString());
        QCOMPARE(child<QPushButton>(dialog, u"btnOK"_s)->text(), u"确定(&Q)"_s);
        // more boxes than the screen holds: the box panel scrolls
        QVERIFY(dialog.height() <= dialog.screen()->availableGeometry().height());
        dialog.grab().save(hrScreenshot(u"GzMonth_TfrmGz_MonthEdit.png"_s));
        dialog.reject();
        lines().close();
    }

    void editDialogAnswers_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("editedBefore");
        // The rows cover 取消 with and without an earlier edit on the same row, and 确定.
        QTest::newRow("取消, row edited before") << false << true;
        QTest::newRow("取消, row untouched before") << false << false;
        QTest::newRow("确定") << true << true;
    }
    // 取消 takes back only what the dialog changed; 确定 saves the table with every pending edit.
    void editDialogAnswers()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, editedBefore);
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        const QString item = enteredItem();
        // Moves to a row, then edits, sets and posts one cell of the entered item.
        const auto setCell = [this, &item](int row, double value) {
            lines().moveTo(row);
            lines().edit();
            lines().setValue(item, value);
            lines().post();
        };
        // Reads a cell by row index without moving the cursor.
        const auto cell = [this, &item](int row) { return lines().valueAt(row, lines().fieldByName(item).index()); };
        // Row 1 always gets a pending edit of 11.0, which 取消 must keep and 确定 must save.
        setCell(1, 11.0);
        if (editedBefore)
            setCell(0, 22.0);
        // The row-0 value before the dialog: 22.0 when edited before, otherwise what the table
        // holds.
        const QVariant before = cell(0);
        const qint64 employee = lines().valueAt(0, lines().fieldByName(u"YGID"_s).index()).toLongLong();
        const qint64 other = lines().valueAt(1, lines().fieldByName(u"YGID"_s).index()).toLongLong();
        // 取消 must leave exactly this many changes pending.
        const int changes = lines().changeCount();
        lines().moveTo(0);
        ModalWatcher watcher;
        double typed = 0;
        watcher.onNext<TfrmGz_MonthEdit>([&](TfrmGz_MonthEdit *dialog) {
            // The box is named edt_ plus the field's name, which fieldByName gives back.
            auto *box = child<QLineEdit>(*dialog, u"edt_"_s + lines().fieldByName(item).name());
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, u"33.5"_s);
            // posted while the dialog is open, as the box writes at a post: 取消 must still take it back
            lines().post();
            typed = lines().value(item).toDouble();
            child<QPushButton>(*dialog, confirm ? u"btnOK"_s : u"btnCancel"_s)->click();
        });
        // A click and then a double-click on cell (0,1) open the edit dialog for row 0.
        const QPoint at = w->grid()->visualRect(w->grid()->model()->index(0, 1)).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(watcher.acted());
        QCOMPARE(typed, 33.5);
        QVERIFY(ui.pending().isEmpty());
        // Either answer must leave the dataset in Browse, neither editing nor inserting.
        QCOMPARE(lines().state(), ClientDataset::State::Browse);
        if (confirm) {
            // 确定 saved the whole table: the dialog's 33.5 and the earlier 11.0 are both stored,
            // and nothing is left pending.
            QVERIFY(!w->canSave());
            QCOMPARE(fx->value(table, item, employee), 33.5);
            QCOMPARE(fx->value(table, item, other), 11.0);
        } else {
            // 取消 restored row 0 to its value before the dialog and kept the change count and the
            // row-1 edit, which is still saveable.
            QVERIFY(lines().locate(u"YGID"_s, {employee}));
            QCOMPARE(lines().value(item), before);
            QCOMPARE(lines().changeCount(), changes);
            QVERIFY(lines().locate(u"YGID"_s, {other}));
            QCOMPARE(lines().value(item).toDouble(), 11.0);
            QVERIFY(w->canSave());
            lines().cancelUpdates();
        }
        lines().close();
    }

    // Insert: the chosen employees become rows after the largest line number; one already on the table (even
    // not shown) is left out and named; the save gives the new row the table and its date.
    void insertAddsChosenEmployees()
    {
        const qint64 department = leafDepartment();
        // A new employee in the leaf department. The apostrophe in O'Brien is doubled in the SQL.
        fx->server->execute(u"insert into YG(ID, BH, XM, BMID) values(99001, 'Q1', 'O''Brien', %1)"_s.arg(department));
        // The hidden employee is already on the table but not shown; choosing them must be refused
        // by name.
        const QString hiddenName =
            fx->server->scalar(u"select XM from YG where ID = %1"_s.arg(fx->firstEmployee(table))).toString();
        const qint64 lastLine =
            fx->server->scalar(u"select max(HH) from Gz_Month where ZBID = %1"_s.arg(table)).toLongLong();
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        chooseDepartment(*w, department);
        const int shown = lines().recordCount();
        ModalWatcher watcher;
        watcher.onNext<TFrmEmpSel>([&](TFrmEmpSel *selector) {
            // Searching for "O'" tests an apostrophe in the search text. Each search's results are
            // moved to the chosen list.
            for (const QString &name : {u"O'"_s, hiddenName}) {
                child<QLineEdit>(*selector, u"edtXM"_s)->setText(name);
                selector->search();
                selector->moveAll();
            }
            child<QPushButton>(*selector, u"btnOK"_s)->click();
        });
        // The hidden employee is named as left out, so only O'Brien is added.
        ui.expectMessage(u"以下员工已在本工资表中，未重复添加：%1"_s.arg(hiddenName));
        w->grid()->setFocus();
        // The Insert key on the grid opens the employee selector.
        QTest::keyClick(w->grid(), Qt::Key_Insert);
        QVERIFY(watcher.acted());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(lines().recordCount(), shown + 1);
        lines().last();
        QCOMPARE(lines().value(u"XM"_s).toString(), u"O'Brien"_s);
        // The new row's line number follows the table's largest one, counted over all rows and not
        // only those shown.
        QCOMPARE(lines().value(u"HH"_s).toLongLong(), lastLine + 1);
        QVERIFY(w->save());
        // After the save the new row has the table's ID, the next line number, F01 of 0, and the
        // header's RQ as its date.
        QCOMPARE(count(u"select count(*) from Gz_Month where ZBID = %1 and YGID = 99001 and HH = %2 and F01 = 0 "
                       "and RQ = (select RQ from Gz_MonthZb where ID = %1)"_s.arg(table)
                           .arg(lastLine + 1)),
                 1);
        lines().close();
    }

    // Enter walks the row's cells, then the next row's first item; past the last cell of the last row nothing is
    // added. Leaving with changes pending asks.
    void enterWalksAndExitAsks()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        DatasetGrid *g = w->grid();
        const int columns = g->model()->columnCount();
        const int rows = g->model()->rowCount();
        g->setFocus();
        // Column 3 is the first item column; column 2 is the department.
        g->setCurrentIndex(g->model()->index(0, 3));
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex().column(), 4);
        g->setCurrentIndex(g->model()->index(0, columns - 1));
        // Return from the last column moves to the next row's first item column, 3.
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex().row(), 1);
        QCOMPARE(g->currentIndex().column(), 3);
        g->setCurrentIndex(g->model()->index(rows - 1, columns - 1));
        // Return on the last cell of the last row adds no row and leaves no change pending.
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->model()->rowCount(), rows);
        QCOMPARE(lines().changeCount(), 0);

        lines().first();
        lines().edit();
        lines().setValue(enteredItem(), 1.0);
        lines().post();
        // Answering Cancel to the save question keeps the window open with the edit still pending.
        ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::Cancel);
        child<QAction>(*w, u"acExitTable"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w->isVisible());
        lines().cancelUpdates();
        lines().close();
    }

    void viewModeChangesNothing()
    {
        ScriptedUiService ui;
        auto w = open(TfrmComDj::OpenMode::View);
        QVERIFY(w);
        // View mode makes the grid read-only and disables changing actions, while printing stays
        // enabled.
        QVERIFY(w->grid()->isReadOnly());
        for (const QString &name : {u"acModifyItem"_s, u"acRecalculate"_s, u"acSaveTable"_s})
            QVERIFY2(!child<QAction>(*w, name)->isEnabled(), qPrintable(name));
        QVERIFY(child<QAction>(*w, u"acPrintTable"_s)->isEnabled());
        lines().close();
    }

    // Each import needs its item in use; an empty table is refused before anything is asked.
    void importsFollowTheirItems()
    {
        ScriptedUiService ui;
        // Taking 计时工资 out of use disables acImportJsgz. acImportJjgz must be enabled only when
        // 计件工资 is in use.
        fx->server->execute(u"update Gz_Item set F_function = '' where F_function = '计时工资'"_s);
        auto w = open();
        QVERIFY(w);
        QCOMPARE(child<QAction>(*w, u"acImportJjgz"_s)->isEnabled(),
                 count(u"select count(*) from Gz_Item where F_function = '计件工资'"_s) > 0);
        QVERIFY(!child<QAction>(*w, u"acImportJsgz"_s)->isEnabled());
        // With every row of the table deleted, the piece-rate import is refused with a message
        // before anything is asked.
        fx->server->execute(u"delete from Gz_Month where ZBID = %1"_s.arg(table));
        ui.expectMessage(u"数据为空，不能导入！"_s);
        w->importWork(TImportJjgzFrm::Kind::PieceRate);
        QVERIFY(ui.pending().isEmpty());
        lines().close();
    }

    // Ctrl+Up moves to the month before with its own caption.
    void movingToAnotherMonthFollowsIt()
    {
        ScriptedUiService ui;
        const QDate today = fx->data->serverDate();
        const QString previousTable = table;
        // Creates the current month carried from the finished one, through the fixture's own
        // connection, and opens the window on it.
        const GzMonthCreation creation(fx->data->cn(), u"管理员"_s, today);
        QCOMPARE(creation.create(today.year(), today.month(), true).outcome, GzMonthCreation::Outcome::Created);
        table = QString::number(creation.tableOf(today.year(), today.month()));
        auto w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"工资表(%1年%2月)"_s.arg(today.year()).arg(today.month()));
        w->grid()->setFocus();
        // Ctrl+Up moves to the month before; the title and the loaded ZBID must follow it.
        QTest::keyClick(w.get(), Qt::Key_Up, Qt::ControlModifier);
        const QDate previous = today.addMonths(-1);
        QCOMPARE(w->windowTitle(), u"工资表(%1年%2月)"_s.arg(previous.year()).arg(previous.month()));
        QCOMPARE(lines().value(u"ZBID"_s).toString(), previousTable);
        lines().close();
    }

    // 打印 writes the grid with the caption and page numbers; 导出 writes the rows as shown.
    void printAndExport()
    {
        ScriptedUiService ui;
        auto w = open();
        QVERIFY(w);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"month.pdf"_s);
        w->printTable(pdf);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // With "-" as output, pdftotext writes the PDF's text to standard output.
        text.start(u"pdftotext"_s, {pdf, u"-"_s});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(w->windowTitle()), qPrintable(printed.left(200)));
        // Page numbering appears as 第1页，共 followed by the page count.
        QVERIFY(printed.contains(u"第1页，共"_s));
        QVERIFY(printed.contains(u"编号"_s) && printed.contains(u"姓名"_s));
        // across the page: a month is wider than it is long
        QProcess info;
        info.start(u"pdfinfo"_s, {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+)"_s)
                                                 .match(QString::fromUtf8(info.readAllStandardOutput()));
        QVERIFY(size.hasMatch());
        // A page width greater than its height means the page is printed in landscape.
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
        lines().first();

        const QString sheetFile = dir.filePath(u"month.xlsx"_s);
        // The file chooser answer is scripted to the temporary xlsx path, and the export reports
        // that path.
        ui.expectFile(FileChoice{sheetFile, 1});
        ui.expectMessage(FrameworkTexts::exportWrittenTo(sheetFile));
        w->exportTable();
        QVERIFY(ui.pending().isEmpty());
        XlsxReader reader(sheetFile);
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        bool found = false;
        // Row 1 onward is searched for the current row's name in column 2.
        for (int r = 1; r <= sheet.rowCount() && !found; ++r)
            found = sheet.text(r, 2) == lines().value(u"XM"_s).toString();
        QVERIFY(found);
        lines().close();
    }
};

LUMO_TEST(TestMonthTable)
#include "tst_monthtable.moc"
