/*
 * GUI tests for the piece-rate (计件工资) and hourly (计时工资) entry dialogs and the record window that
 * opens them. Every test function and data row gets a fresh PayrollFixture with the test employees
 * added, and cleanup releases it. openDialog opens a dialog the way the record window does: it
 * finds the function by caption, reopens and fully fetches its dataset, locates the entry to edit,
 * creates the dialog by class name and sets table, caption and mode. choose, type and labelOf
 * drive and inspect the dialog's controls. Each test runs under a ScriptedUiService and ends by
 * requiring that no message appeared that the test had not announced.
 */
#include "clientdataset.h"
#include "dblookupcombobox.h"
#include "fieldlink.h"
#include "hr/employeetesting.h"
#include "hr/hrrecordtesting.h"
#include "hrfunctiontable.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "payrollcodelists.h"
#include "payrollfixture.h"
#include "payrollmodules.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmeemployee.h"
#include "tfrmgzworkedit.h"
#include "tfrmmdiclient.h"
#include "trs_singlefrm.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EmployeeTesting;

// The piece-rate and hourly wage entries: their dialogs (controls, a new entry with the employee picker and the
// price of the chosen process or work type, the required employee), prices that stay with stored entries, and the
// record window they are opened from by the menu, the navigation and the code-list opener.
class TestWorkEntries : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Runs a one-value query on the fixture's server. count reads that value as an int.
    QVariant scalar(const QString &sql) const { return fx->server->scalar(sql); }
    int count(const QString &sql) const { return scalar(sql).toInt(); }

    // The dialog as the record window opens it: a new entry (I) or the entry of the key (M).
    std::unique_ptr<TfrmComEdit> openDialog(const QString &dialogClass, const QString &caption, int id = 0)
    {
        // An unknown caption gives an empty pointer, which the tests reject with QVERIFY.
        const HrFunction *function = HrFunctionTable::find(caption);
        if (!function)
            return {};
        ClientDataset *ds = fx->data->dataset(function->dataset);
        // The dataset is reopened on the function's base SQL, and all rows are fetched so that
        // locate can reach any key, not only the first batch.
        ds->close();
        ds->setCommandText(function->base + u" where 1 =1 "_s);
        ds->open();
        while (ds->canFetchMore())
            ds->fetchMore();
        // Key 0 means a new entry. A key that is not found only gives a warning, and the dialog
        // then opens on whatever row is current.
        if (id && !ds->locate(u"ID"_s, {id}))
            qWarning("no entry %d", id);
        // A class name makeDialog does not know gives an empty pointer, which is returned before
        // any field is set.
        std::unique_ptr<TfrmComEdit> dialog(HrFunctionTable::makeDialog(dialogClass, ds, nullptr));
        if (!dialog)
            return dialog;
        dialog->FTableName = function->table;
        dialog->FCaption = caption;
        dialog->FMode = id ? u"M"_s : u"I"_s;
        dialog->show();
        dialog->activateWindow();
        // The dialog must be the active window for typing and focus checks to reach it. A timeout
        // only gives a warning.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog is not active");
        return dialog;
    }
    // The clerk picks the entry of the key from the drop-down.
    static bool choose(QWidget &dialog, qint64 id)
    {
        // The popup is opened and closed as a clerk would before the items are scanned for the one
        // whose data equals the key.
        auto *box = child<DbLookupComboBox>(dialog, u"RzDBLookupComboBox_F_GxID"_s);
        box->showPopup();
        box->hidePopup();
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemData(i).toLongLong() == id) {
                box->setCurrentIndex(i);
                // setCurrentIndex alone does not emit activated, so the signal is emitted here to
                // run the dialog's handling of a user's choice.
                Q_EMIT box->activated(i);
                return true;
            }
        }
        // False when no item carries the key, which the callers check with QVERIFY.
        return false;
    }
    static void type(QWidget &dialog, const QString &field, const QString &text)
    {
        // The editor of a field is found by the name RzDBEdit_ followed by the field name.
        typeInto(child<QLineEdit>(dialog, u"RzDBEdit_"_s + field), text);
    }
    static QString labelOf(const QWidget &dialog, const QWidget *editor)
    {
        // The label is the one whose buddy is the editor. An editor without such a label gives an
        // empty string, which fails the label comparison.
        for (const QLabel *label : dialog.findChildren<QLabel *>()) {
            if (label->buddy() == editor)
                return label->text();
        }
        return {};
    }

private Q_SLOTS:
    // The payroll modules are registered once for the whole class.
    void initTestCase() { PayrollModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
        // The tests pick employees 9101 to 9103 and expect this call to provide them.
        addEmployees(*fx->server);
    }
    void cleanup() { fx.reset(); }

    // Every control under its label on its field; what the clerk cannot type into is read-only.
    void controls_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("readOnly");
        struct Row {
            const char *name;
            const char *label;
            const char *field;
            bool readOnly;
        };
        // Adds one test row per control, named after the dialog class and the control.
        const auto add = [](const QString &dialogClass, const QString &caption, const QList<Row> &rows) {
            for (const Row &r : rows)
                QTest::addRow("%s %s", qPrintable(dialogClass), r.name)
                    << dialogClass << caption << QString::fromUtf8(r.name) << QString::fromUtf8(r.label)
                    << QString::fromUtf8(r.field) << r.readOnly;
        };
        // The employee code, employee name and worth are read-only. The clerk fills them through
        // the picker or they are computed.
        const Row code = {"RzDBButtonEdit_Code", "员工编号：", "F_empID", true};
        const Row name = {"RzDBEdit_YG_Name", "员工姓名：", "YG_Name", true};
        const Row date = {"RzDBDateTimeEdit_RQ", "日期：", "RQ", false};
        const Row price = {"RzDBEdit_F_DJ", "单价：", "F_DJ", false};
        const Row overtime = {"RzDBEdit_F_JBGZ", "加班工资：", "F_JBGZ", false};
        const Row worth = {"RzDBEdit_JE", "合计：", "JE", true};
        const Row memo = {"RzDBMemo_F_Memo", "详细描叙：", "F_Memo", false};
        add(u"TfrmGZ_JJGZEdit"_s, u"计件工资"_s,
            {code,
             name,
             date,
             {"RzDBLookupComboBox_F_GxID", "计件工序：", "F_GxID", false},
             price,
             {"RzDBEdit_F_SL", "数量：", "F_SL", false},
             overtime,
             worth,
             memo});
        // The hourly dialog uses the same fields as the piece-rate one, F_GxID and F_SL, with
        // different labels: 计时工种 and 时间.
        add(u"TfrmGZ_JSGZEdit"_s, u"计时工资"_s,
            {code,
             name,
             date,
             {"RzDBLookupComboBox_F_GxID", "计时工种：", "F_GxID", false},
             price,
             {"RzDBEdit_F_SL", "时间：", "F_SL", false},
             overtime,
             worth,
             memo});
    }
    void controls()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, field);
        QFETCH(bool, readOnly);
        ScriptedUiService ui;
        // Opening the lowest key puts the dialog in mode M on a stored entry.
        const int first = scalar(u"select min(ID) from "_s + HrFunctionTable::find(caption)->table).toInt();
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, caption, first);
        QVERIFY(dialog);
        QWidget *editor = child<QWidget>(*dialog, name);
        QVERIFY(editor->isVisible());
        // The FieldLink child carries the editor's field binding.
        auto *link = editor->findChild<FieldLink *>();
        QVERIFY(link);
        QCOMPARE(link->fieldName(), field);
        QCOMPARE(labelOf(*dialog, editor), label);
        // Read-only is checked only on line edits. The date, memo and drop-down editors are
        // checked for field and label alone.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QCOMPARE(line->isReadOnly(), readOnly);
        // no department box: the entry does not carry one
        QVERIFY(!dialog->findChild<QWidget *>(u"RzDBEdit_F_dept"_s));
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The drop-down lists every process (hourly: work type) by name and shows the entry's own.
    void kindsListed_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kinds");
        // The kind table behind the drop-down: processes for piece rate, work types for hourly
        // wages.
        QTest::newRow("计件") << u"TfrmGZ_JJGZEdit"_s << u"计件工资"_s << u"Gz_GXu"_s;
        QTest::newRow("计时") << u"TfrmGZ_JSGZEdit"_s << u"计时工资"_s << u"Gz_GongZ"_s;
    }
    void kindsListed()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, caption);
        QFETCH(QString, kinds);
        ScriptedUiService ui;
        const QString table = HrFunctionTable::find(caption)->table;
        const int id = scalar(u"select max(ID) from "_s + table).toInt();
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, caption, id);
        QVERIFY(dialog);
        auto *box = child<DbLookupComboBox>(*dialog, u"RzDBLookupComboBox_F_GxID"_s);
        // The name of the stored entry's kind, looked up through its F_GxID.
        const QString own = scalar(u"select F_Name from "_s + kinds + u" where ID = (select F_GxID from "_s + table
                                   + u" where ID = "_s + QString::number(id) + u")"_s)
                                .toString();
        QVERIFY(!own.isEmpty());
        QCOMPARE(box->currentText(), own);
        box->showPopup();
        QStringList names;
        for (int i = 0; i < box->count(); ++i)
            names << box->itemText(i);
        box->hidePopup();
        // As many items as kind rows, so every kind is listed, with no blank or duplicate filler.
        QCOMPARE(names.size(), count(u"select count(*) from "_s + kinds));
        QVERIFY(names.contains(own));
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // A new entry: key and server date proposed, price, amount and overtime 0; the picked employee (a quote in the
    // name); the chosen kind's price (hourly: and unit); the worth following what is typed; stored as shown.
    void newEntry_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("caption");
        // kind is the key passed to choose. price and unit are what that kind must fill in, and
        // unit stays empty for piece rate.
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("overtime");
        QTest::addColumn<double>("worth");
        // 4.5 × 12 + 30
        QTest::newRow("计件 整机组装") << u"TfrmGZ_JJGZEdit"_s << u"计件工资"_s << 2 << 4.5 << QString() << u"12"_s
                                       << u"30"_s << 84.0;
        // 150 × 2 + 0.5
        QTest::newRow("计时 夜班值守") << u"TfrmGZ_JSGZEdit"_s << u"计时工资"_s << 5 << 150.0 << u"天"_s << u"2"_s
                                       << u"0.5"_s << 300.5;
    }
    void newEntry()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        QFETCH(double, price);
        QFETCH(QString, unit);
        QFETCH(QString, amount);
        QFETCH(QString, overtime);
        QFETCH(double, worth);
        ScriptedUiService ui;
        const QString table = HrFunctionTable::find(caption)->table;
        // The key a new entry is expected to propose: one more than the highest stored.
        const int next = scalar(u"select max(ID) from "_s + table).toInt() + 1;
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, caption, 0);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), caption);
        ClientDataset *ds = dialog->FDataSet;
        QCOMPARE(ds->state(), ClientDataset::State::Insert);
        QCOMPARE(ds->value(u"ID"_s).toInt(), next);
        QCOMPARE(ds->value(u"RQ"_s).toDate(), fx->data->serverDate());
        // The numeric fields must start as 0 rather than null, so the worth can be computed before
        // anything is typed.
        for (const QString &field : {u"F_DJ"_s, u"F_SL"_s, u"F_JBGZ"_s, u"JE"_s}) {
            QVERIFY2(!ds->value(field).isNull(), qPrintable(field));
            QCOMPARE(ds->value(field).toDouble(), 0.0);
        }

        // Employee 9103's name contains a quote, and both the dataset and the two edits must show
        // it as it is stored.
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9103));
        QCOMPARE(ds->value(u"F_empID"_s).toInt(), 9103);
        QCOMPARE(ds->value(u"YG_Name"_s).toString(), u"王'五"_s);
        QCOMPARE(child<QLineEdit>(*dialog, u"RzDBButtonEdit_Code"_s)->text(), u"9103"_s);
        QCOMPARE(child<QLineEdit>(*dialog, u"RzDBEdit_YG_Name"_s)->text(), u"王'五"_s);

        QVERIFY(choose(*dialog, kind));
        QCOMPARE(ds->value(u"F_GxID"_s).toInt(), kind);
        QCOMPARE(ds->value(u"F_DJ"_s).toDouble(), price);
        QCOMPARE(ds->value(u"S1"_s).toString(), unit);
        type(*dialog, u"F_SL"_s, amount);
        type(*dialog, u"F_JBGZ"_s, overtime);
        // The worth is read after focus leaves the overtime edit, so the test expects it to be
        // updated by then.
        child<QLineEdit>(*dialog, u"RzDBEdit_F_DJ"_s)->setFocus();
        QCOMPARE(ds->value(u"JE"_s).toDouble(), worth);
        // Commas are removed before parsing, so a display grouped in thousands still compares with
        // the number.
        QCOMPARE(child<QLineEdit>(*dialog, u"RzDBEdit_JE"_s)->text().remove(u',').toDouble(), worth);
        dialog->grab().save(hrScreenshot(u"WorkEntry_"_s + dialogClass + u".png"_s));

        child<QPushButton>(*dialog, u"btnOk_New"_s)->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const QString stored = u" from "_s + table + u" where ID = "_s + QString::number(next);
        QCOMPARE(scalar(u"select F_empID"_s + stored).toInt(), 9103);
        QCOMPARE(scalar(u"select F_GxID"_s + stored).toInt(), kind);
        // The stored worth is recomputed from the stored columns: 4.5 × 12 + 30 = 84 for the
        // piece-rate row.
        QCOMPARE(scalar(u"select F_DJ * F_SL + F_JBGZ"_s + stored).toDouble(), worth);
        // A null S1 reads as an empty string, matching the empty unit of a piece-rate entry.
        QCOMPARE(scalar(u"select iif(isnull(S1), '', S1)"_s + stored).toString(), unit);
        QCOMPARE(scalar(u"select RQ"_s + stored).toDate(), fx->data->serverDate());
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // 确定 without an employee: the required-field message under 员工ID, the dialog stays with what was typed.
    void employeeRequired_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("caption");
        QTest::newRow("计件") << u"TfrmGZ_JJGZEdit"_s << u"计件工资"_s;
        QTest::newRow("计时") << u"TfrmGZ_JSGZEdit"_s << u"计时工资"_s;
    }
    void employeeRequired()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, caption);
        ScriptedUiService ui;
        const QString table = HrFunctionTable::find(caption)->table;
        const int before = count(u"select count(*) from "_s + table);
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, caption, 0);
        QVERIFY(dialog);
        // A kind and an amount are filled in but no employee, so 确定 must stop at the employee
        // check.
        QVERIFY(choose(*dialog, 1));
        type(*dialog, u"F_SL"_s, u"7"_s);
        ui.expectMessage(u"'员工ID'未录入, 请继续录入!"_s);
        child<QPushButton>(*dialog, u"btnOk_New"_s)->click();
        // An empty pending list means the expected message was shown, and only once the message is
        // seen is the dialog checked to still hold the typed amount.
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, u"录入错误"_s);
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(*dialog, u"RzDBButtonEdit_Code"_s));
        QCOMPARE(dialog->FDataSet->value(u"F_SL"_s).toDouble(), 7.0);
        // The row count is unchanged, so nothing was stored by the refused 确定.
        QCOMPARE(count(u"select count(*) from "_s + table), before);

        // with the employee picked the same entry goes through
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9101));
        child<QPushButton>(*dialog, u"btnOk_New"_s)->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(count(u"select count(*) from "_s + table + u" where F_empID = 9101 and F_SL = 7"_s), 1);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // A process's new price leaves stored entries alone, also while one of them is edited; choosing the process
    // again takes the new price.
    void priceStaysUntilChosenAgain()
    {
        ScriptedUiService ui;
        // The entry has process 2 and a positive overtime, so the worth checks below include a
        // non-zero overtime.
        const int id = scalar(u"select min(ID) from Gz_JJGZ where F_GxID = 2 and F_JBGZ > 0"_s).toInt();
        QVERIFY(id > 0);
        const QString entry = u" from Gz_JJGZ where ID = "_s + QString::number(id);
        const double overtime = scalar(u"select F_JBGZ"_s + entry).toDouble();
        // Counts entries at the old price 4.5. This includes the entry edited here, whose price is
        // checked to be 4.5 once it is open.
        const int others = count(u"select count(*) from Gz_JJGZ where F_GxID = 2 and F_DJ = 4.5"_s);
        // Exactly one process row changes, and it now has the price 5.25.
        QCOMPARE(fx->server->execute(u"update Gz_GXu set F_DJ = 5.25 where ID = 2"_s), 1);

        std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmGZ_JJGZEdit"_s, u"计件工资"_s, id);
        QVERIFY(dialog);
        ClientDataset *ds = dialog->FDataSet;
        // Opening the entry keeps its stored price. Typing an amount of 10 does not fetch the new
        // price either, so the worth is 4.5 × 10 = 45 plus the overtime.
        QCOMPARE(ds->value(u"F_DJ"_s).toDouble(), 4.5);
        type(*dialog, u"F_SL"_s, u"10"_s);
        child<QLineEdit>(*dialog, u"RzDBEdit_F_JBGZ"_s)->setFocus();
        QCOMPARE(ds->value(u"F_DJ"_s).toDouble(), 4.5);
        QCOMPARE(ds->value(u"JE"_s).toDouble(), 45 + overtime);

        // Choosing another process and then process 2 again takes the current price, 5.25, so the
        // worth becomes 5.25 × 10 = 52.5 plus the overtime.
        QVERIFY(choose(*dialog, 3));
        QCOMPARE(ds->value(u"F_DJ"_s).toDouble(), 1.2);
        QVERIFY(choose(*dialog, 2));
        QCOMPARE(ds->value(u"F_DJ"_s).toDouble(), 5.25);
        QCOMPARE(ds->value(u"JE"_s).toDouble(), 52.5 + overtime);
        child<QPushButton>(*dialog, u"btnOk_New"_s)->click();
        QTRY_VERIFY(!dialog->isVisible());
        QCOMPARE(scalar(u"select F_DJ"_s + entry).toDouble(), 5.25);
        QCOMPARE(scalar(u"select F_SL"_s + entry).toDouble(), 10.0);
        // Only the edited entry leaves the old price. The other stored entries keep 4.5, so the
        // count drops by exactly one.
        QCOMPARE(count(u"select count(*) from Gz_JJGZ where F_GxID = 2 and F_DJ = 4.5"_s), others - 1);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The menu commands and the navigation tiles open the record window on the entries; 增加 there opens the
    // entry's dialog under the function's caption and the saved entry is listed with its worker's and its
    // kind's names.
    void openedFromTheMainWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dialogName");
        // For piece rate the tile caption differs from the function's caption. For hourly wages
        // both read 计时工资.
        QTest::newRow("mnuJJGZ") << u"mnuJJGZ"_s << u"计件数据录入"_s << u"计件工资"_s << u"frmGZ_JJGZEdit"_s;
        QTest::newRow("mnuJSGZ") << u"mnuJSGZ"_s << u"计时工资"_s << u"计时工资"_s << u"frmGZ_JSGZEdit"_s;
    }
    void openedFromTheMainWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, tile);
        QFETCH(QString, caption);
        QFETCH(QString, dialogName);
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        const QString table = HrFunctionTable::find(caption)->table;

        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(command);
        QVERIFY(entry && entry->isEnabled());
        QCOMPARE(entry->captionLabel()->text(), tile);
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        TRs_SingleFrm *w = nullptr;
        // The record window appears asynchronously, so both its creation and its title are polled.
        QTRY_VERIFY((w = main.main->findChild<TRs_SingleFrm *>()) != nullptr);
        QTRY_COMPARE(w->windowTitle(), caption);
        QCOMPARE(HrRecordTesting::gridRows(w), count(u"select count(*) from "_s + table));

        // the command itself switches the one window back after another function
        main.main->runCommand(u"mnuYght"_s);
        QCOMPARE(w->windowTitle(), u"员工合同管理"_s);
        main.main->runCommand(command);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(main.main->findChildren<TRs_SingleFrm *>().size(), 1);

        const int next = scalar(u"select max(ID) from "_s + table).toInt() + 1;
        QString seen;
        ModalWatcher watcher(15000);
        // The handler records the dialog's name, title and table. It then picks employee 9102 and
        // kind 1, enters an amount of 3 and confirms.
        watcher.onNext<TfrmGzWorkEdit>([&](TfrmGzWorkEdit *d) {
            seen = d->objectName() + u'|' + d->windowTitle() + u'|' + d->FTableName;
            if (!pickEmployee(*d, 9102) || !choose(*d, 1))
                return;
            type(*d, u"F_SL"_s, u"3"_s);
            child<QPushButton>(*d, u"btnOk_New"_s)->click();
        });
        press(*w, u"btnNew"_s);
        QVERIFY(watcher.acted());
        // The dialog must be the function's own, under its caption and on its table.
        QCOMPARE(seen, dialogName + u'|' + caption + u'|' + table);
        QCOMPARE(count(u"select count(*) from "_s + table + u" where ID = "_s + QString::number(next)
                       + u" and F_empID = 9102 and F_GxID = 1 and F_SL = 3"_s),
                 1);
        // The record window's dataset must show the new entry, joined with the worker's name and
        // the kind's name from the matching kind table.
        QTRY_VERIFY(w->FDataSet->locate(u"ID"_s, {next}));
        QCOMPARE(w->FDataSet->value(u"YG_Name"_s).toString(), u"O'Brien"_s);
        QCOMPARE(w->FDataSet->value(u"Gx_Name"_s).toString(),
                 scalar(u"select F_Name from "_s + (command == u"mnuJJGZ"_s ? u"Gz_GXu"_s : u"Gz_GongZ"_s)
                        + u" where ID = 1"_s)
                     .toString());
        QTest::qWait(50);
        main.main->grab().save(hrScreenshot(u"WorkEntries_"_s + table + u".png"_s));
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The code-list opener sends any caption not its own to the record window; a caption nobody added opens
    // nothing.
    void otherCaptionsOpenTheRecordWindow()
    {
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        // An unknown caption opens no window.
        PayrollCodeLists::OpenCodeList(u"无此功能"_s, *main.main);
        QCOMPARE(main.children().size(), 0);
        // 员工合同管理 opens one record window, and 计时工资 afterwards retitles that same window instead of
        // adding another.
        PayrollCodeLists::OpenCodeList(u"员工合同管理"_s, *main.main);
        QCOMPARE(main.children().size(), 1);
        auto *w = qobject_cast<TRs_SingleFrm *>(main.children().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), u"员工合同管理"_s);
        PayrollCodeLists::OpenCodeList(u"计时工资"_s, *main.main);
        QCOMPARE(main.children().size(), 1);
        QCOMPARE(w->windowTitle(), u"计时工资"_s);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }
};

LUMO_TEST(TestWorkEntries)
#include "tst_workentries.moc"
