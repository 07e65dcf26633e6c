/*
 * Exercises the HR record dialogs that HrFunctionTable::makeDialog builds on data-module datasets,
 * plus the print-template dialog, against a fixture seeded with test employees. In init, two of
 * those employees get a duty and a file number so that transfers can be seen to leave them alone.
 * openDialog reopens the dataset, optionally moves to a record, builds the dialog, gives it a
 * table, caption and mode, and shows it active. Tests then drive the dialog by object name, pick
 * employees and departments through ModalWatcher, and press its buttons. ScriptedUiService
 * supplies message answers and chosen files, and every result is checked with SQL run on the
 * server rather than through the dialog.
 */
#include "clientdataset.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dbmemo.h"
#include "employeetesting.h"
#include "fieldlink.h"
#include "filerequest.h"
#include "hrfixture.h"
#include "hrfunctiontable.h"
#include "hrmodules.h"
#include "modalwatcher.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "tdepartfrm.h"
#include "testrunner.h"
#include "tfrmeemployee.h"
#include "tfrmygddedit.h"
#include "tfrmygrecordedit.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EmployeeTesting;

// The HR record dialogs and the print-template dialog: their controls, new records, the employee picker, the
// code lists, saving; the transfer and its move of the employee; refused input and chosen files.
class TestHrRecordEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;

    // Scalar queries run straight on the server, so the expectations never pass through the dialog
    // under test.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    QVariant scalar(const QString &sql) const { return fx->server->scalar(sql); }
    // The data module's dataset of that name, shared with the dialog that openDialog builds on it.
    ClientDataset *dataset(const QString &name) const { return fx->data->dataset(name); }

    // The dialog as the record window opens it on its dataset: new (A) or the record of the key (M).
    std::unique_ptr<TfrmComEdit> openDialog(const QString &dialogClass, const QString &datasetName,
                                            const QString &table, const QString &mode, int id = 0)
    {
        // Closed and reopened so that the dataset sees rows the test has just inserted on the
        // server. With an id, the dialog starts on that record; 0 keeps the current one. A failed
        // locate only warns.
        ClientDataset *ds = dataset(datasetName);
        ds->close();
        ds->open();
        if (id && !ds->locate(u"ID"_s, {id}))
            qWarning("no record %d", id);
        // A null dialog is returned as it is, and callers QVERIFY it before use.
        std::unique_ptr<TfrmComEdit> dialog(HrFunctionTable::makeDialog(dialogClass, ds, nullptr));
        if (!dialog)
            return dialog;
        // Table, caption and mode are set before show(). Mode A starts an insert and M edits the
        // current record; newRecords checks that the caption becomes the window title.
        dialog->FTableName = table;
        dialog->FCaption = u"caption of "_s + dialogClass;
        dialog->FMode = mode;
        dialog->show();
        dialog->activateWindow();
        // Waits for activation and not just exposure, so that focus checks such as refusedInput's
        // focusWidget mean something.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog is not active");
        return dialog;
    }
    // Triggers btn_F_NewDept, whose modal TDepartFrm the watcher handles by moving to the
    // department id and pressing btnSelectExit. A QVERIFY inside the lambda only leaves the
    // lambda, so acted() is what confirms the window appeared.
    static void chooseDepartment(QWidget &dialog, int id)
    {
        ModalWatcher watcher;
        watcher.onNext<TDepartFrm>([id](TDepartFrm *d) {
            QVERIFY(d->dataset().locate(u"ID"_s, {id}));
            press(*d, u"btnSelectExit"_s);
        });
        child<QAction>(dialog, u"btn_F_NewDept"_s)->trigger();
        QVERIFY(watcher.acted());
    }
    static void button(const QWidget &dialog, const QString &name) { child<QPushButton>(dialog, name)->click(); }
    // where an employee works, and what a transfer must leave alone
    QString employeeState(int id) const
    {
        // Joins BMID, ZW and DAH with '|' in the SQL itself, nulls as empty. After init, 9101
        // gives '31|主管|DA-01', and a transfer to 52 must turn it into '52|主管|DA-01'.
        return scalar(u"select BMID & '|' & iif(isnull(ZW), '', ZW) & '|' & iif(isnull(DAH), '', DAH) from YG where"
                      " ID = "_s
                      + QString::number(id))
            .toString();
    }

private Q_SLOTS:
    // Registered once for the whole run, before any dialog class is built by name.
    void initTestCase() { HrModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        addEmployees(*fx->server);
        // Gives 9101 and 9102 a duty and a file number, so a transfer that moves only the
        // department leaves '主管|DA-01' in employeeState. Exactly two rows must change.
        QCOMPARE(fx->server->execute(u"update YG set ZW = '主管', DAH = 'DA-01' where ID in (9101, 9102)"_s), 2);
    }
    void cleanup() { fx.reset(); }

    // Every control under its label and on its field, named as the window description names it.
    void controls_data()
    {
        // One row per control: dialog class, dataset, object name, the label shown beside it, and
        // the field it is bound to.
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        // Kept as UTF-8 literals and converted with fromUtf8 when each row is added.
        struct Row {
            const char *name;
            const char *label;
            const char *field;
        };
        // Adds one data row per control, named by dialog class and control name, so a failing
        // control is easy to spot.
        const auto add = [](const QString &dialogClass, const QString &ds, const QList<Row> &rows) {
            for (const Row &r : rows)
                QTest::addRow("%s %s", qPrintable(dialogClass), r.name)
                    << dialogClass << ds << QString::fromUtf8(r.name) << QString::fromUtf8(r.label)
                    << QString::fromUtf8(r.field);
        };
        // The owner controls most dialogs share. TfrmYgPxEdit and TfrmYgDdEdit list theirs
        // separately because their names or fields differ (F_Code, F_Name, F_Dept; F_OLDdept).
        const QList<Row> owner = {{"RzDBButtonEdit_Code", "员工编号", "F_code"},
                                  {"RzDBEdit_F_name", "员工姓名", "F_name"},
                                  {"RzDBEdit_F_dept", "部    门", "F_dept"}};
        add(u"TfrmYgWorkEdit"_s, u"RS_Work"_s,
            owner
                + QList<Row>{{"RzDBMemo_F_Education", "教育经历", "F_Education"},
                             {"RzDBMemo_F_Work", "工作经验", "F_Work"}});
        add(u"TfrmYgHtEdit"_s, u"RS_Contract"_s,
            owner
                + QList<Row>{{"RzDBDateTimeEdit_RQ", "签订日期", "RQ"},
                             {"HTLX", "合同类型", "F_HTtype"},
                             {"RzDBEdit_F_HTcode", "合同编号", "F_HTcode"},
                             {"RzDBEdit_F_HTname", "合同名称", "F_HTname"},
                             {"RzDBDateTimeEdit_F_beginDate", "合同开始日期", "F_beginDate"},
                             {"RzDBDateTimeEdit_F_endDate", "合同结束日期", "F_endDate"},
                             {"RzDBMemo_F_Memo1", "合同主要内容", "F_Memo1"},
                             {"HTZT", "合同状态", "F_HTstatus"},
                             {"EMPLOYEE", "批准人员", "F_PZemp"},
                             {"RzDBEdit_F_FilePath", "文件目录位置", "F_FilePath"},
                             {"RzDBMemo_F_Memo2", "备    注", "F_Memo2"},
                             {"RzDBCheckBox_F_useFlag", "当前合同失效", "F_useFlag"}});
        add(u"TfrmYgPxEdit"_s, u"RS_PX"_s,
            QList<Row>{{"RzDBButtonEdit_Code", "员工编号", "F_Code"},
                       {"RzDBEdit_F_Name", "员工姓名", "F_Name"},
                       {"RzDBEdit_F_Dept", "部    门", "F_Dept"},
                       {"RzDBDateTimeEdit_F_fromDate", "时间 从", "F_fromDate"},
                       {"RzDBDateTimeEdit_F_toDate", "到", "F_toDate"},
                       {"RzDBEdit_F_pxname", "培训机构", "F_pxname"},
                       {"RzDBEdit_F_address", "培训地点", "F_address"},
                       {"PXXM", "培训项目", "F_kecheng"},
                       {"HDZS", "获得证书", "F_zhengshu"},
                       {"RzDBMemo_F_mem", "详细描叙", "F_mem"}});
        add(u"TfrmYgKpEdit"_s, u"RS_KH"_s,
            owner
                + QList<Row>{{"RzDBDateTimeEdit_RQ", "考评日期", "RQ"},
                             {"KPLX", "考评类型", "F_KHtype"},
                             {"EMPLOYEE", "考评人员", "F_PJemp"},
                             {"RzDBEdit_F_KHcj", "考试成绩", "F_KHcj"},
                             {"KPDJ", "考评等级", "F_KHdj"},
                             {"RzDBMemo_F_Memo1", "考核评价", "F_Memo1"},
                             {"RzDBMemo_F_Memo2", "备    注", "F_Memo2"}});
        // The transfer dialog shows the old department as text and chooses the new one through a
        // button edit.
        add(u"TfrmYgDdEdit"_s, u"RS_DD"_s,
            QList<Row>{{"RzDBButtonEdit_Code", "员工编号", "F_code"},
                       {"RzDBEdit_F_name", "员工姓名", "F_name"},
                       {"RzDBEdit_F_OLDdept", "部    门", "F_OLDdept"},
                       {"RzDBDateTimeEdit_RQ", "调动日期", "RQ"},
                       {"RzDBButtonEdit_F_NewDept", "新 部 门", "F_NewDept"},
                       {"ZW", "新 职 务", "F_NewDuty"},
                       {"EMPLOYEE", "批准人员", "F_PZemp"},
                       {"RzDBEdit_F_DAcode", "新档案号", "F_DAcode"},
                       {"RzDBMemo_F_Memo1", "调动原因", "F_Memo1"},
                       {"RzDBMemo_F_Memo2", "备    注", "F_Memo2"}});
        add(u"TfrmYgJcEdit"_s, u"RS_JC"_s,
            owner
                + QList<Row>{{"RzDBDateTimeEdit_RQ", "奖惩日期", "RQ"},
                             {"JCXM", "奖惩项目", "F_Xm"},
                             {"JCLX", "奖惩类型", "F_Lx"},
                             {"EMPLOYEE", "批准人员", "F_PZemp"},
                             {"RzDBMemo_F_Memo1", "奖惩原因", "F_Memo1"},
                             {"RzDBMemo_F_Memo2", "奖惩内容", "F_Memo2"},
                             {"RzDBDateTimeEdit_F_CXdate", "撤销日期", "F_CXdate"},
                             {"RzDBMemo_F_Memo3", "撤销理由", "F_Memo3"}});
        add(u"TfrmYgTxEdit"_s, u"RS_TX"_s,
            owner
                + QList<Row>{{"RzDBDateTimeEdit_RQ", "调薪日期", "RQ"},
                             {"RzDBMemo_F_reason", "调薪理由", "F_reason"},
                             {"RzDBEdit_F_beginPrice", "调前薪资", "F_beginPrice"},
                             {"RzDBEdit_F_endPrice", "调后薪资", "F_endPrice"},
                             {"EMPLOYEE", "批准人员", "F_PZemp"},
                             {"RzDBMemo_F_memo1", "备    注", "F_memo1"}});
        add(u"TfrmYgZJEdit"_s, u"RS_ZJ"_s,
            owner
                + QList<Row>{{"RzDBEdit_F_shuoming", "证件说明", "F_shuoming"},
                             {"RzDBDateTimeEdit_F_dqdate", "证书到期日期", "F_dqdate"},
                             {"RzDBButtonEdit_F_dir", "图书路径", "F_dir"},
                             {"RzDBMemo_F_mem", "备    注", "F_mem"}});
        // The print template has no owner controls: it belongs to no employee.
        add(u"TfrmPub_PrintModalEdit"_s, u"Pub_PrintModal"_s,
            QList<Row>{{"RzDBComboBox_ObjectName", "单据名称", "ObjectName"},
                       {"RzDBButtonEdit_FileName", "Excel模板", "FileName"},
                       {"RzDBEdit_DetailRowBegin", "明细数据开始行", "DetailRowBegin"}});
    }
    void controls()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, dataset);
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, field);
        ScriptedUiService ui;
        // Opened in M mode on the current record, with the dataset's name also used as the table
        // name.
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, dataset, dataset, u"M"_s);
        QVERIFY(dialog);
        QWidget *editor = child<QWidget>(*dialog, name);
        QVERIFY(editor->isVisible());
        // Each editor carries a FieldLink child. Both names are lowered before comparing, since
        // the rows mix spellings such as F_code and F_Code.
        auto *link = editor->findChild<FieldLink *>();
        QVERIFY(link);
        QCOMPARE(link->fieldName().toLower(), field.toLower());
        // A check box shows its label as its own text. Any other editor is matched to the QLabel
        // whose buddy it is, and if several point at it the last one found wins.
        if (auto *check = qobject_cast<DbCheckBox *>(editor)) {
            QCOMPARE(check->text(), label);
        } else {
            QString shown;
            for (const QLabel *caption : dialog->findChildren<QLabel *>()) {
                if (caption->buddy() == editor)
                    shown = caption->text();
            }
            QCOMPARE(shown, label);
        }
        // whose record it is: chosen, never typed
        const bool readOnly = name.startsWith(u"RzDBButtonEdit_"_s) || name == u"RzDBEdit_F_name"_s
                              || name == u"RzDBEdit_F_Name"_s || name.contains(u"dept"_s, Qt::CaseInsensitive);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            QCOMPARE(line->isReadOnly(), readOnly);
        // Drop-downs stay editable, so text outside their list can be typed, as newRecords and
        // printTemplate do.
        if (auto *combo = qobject_cast<DbComboBox *>(editor))
            QVERIFY(combo->isEditable());
        // takeUnexpected is empty only if no message appeared that the test did not script.
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // A new record of each kind: key and date proposed, the dialog's own defaults, the picked employee (a quote
    // in the name), the code list or employee names of a drop-down, saved with what was typed; none of them
    // changes the employee.
    void newRecords_data()
    {
        // combo names the drop-down to check and fill, and is empty where none is checked.
        // typedInto is the editor given "42", and field is the column that must then hold it.
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typedInto");
        QTest::addColumn<QString>("field");
        QTest::newRow("履历") << u"TfrmYgWorkEdit"_s << u"RS_Work"_s << u"Rs_Work"_s << QString()
                              << u"RzDBMemo_F_Work"_s << u"F_Work"_s;
        QTest::newRow("合同") << u"TfrmYgHtEdit"_s << u"RS_Contract"_s << u"Rs_Contract"_s << u"HTLX"_s
                              << u"RzDBEdit_F_HTcode"_s << u"F_HTcode"_s;
        QTest::newRow("培训") << u"TfrmYgPxEdit"_s << u"RS_PX"_s << u"Rs_PX"_s << u"PXXM"_s << u"RzDBEdit_F_address"_s
                              << u"F_address"_s;
        QTest::newRow("考评") << u"TfrmYgKpEdit"_s << u"RS_KH"_s << u"Rs_KH"_s << u"KPDJ"_s << u"RzDBEdit_F_KHcj"_s
                              << u"F_KHcj"_s;
        QTest::newRow("调动") << u"TfrmYgDdEdit"_s << u"RS_DD"_s << u"Rs_DD"_s << u"ZW"_s << u"RzDBEdit_F_DAcode"_s
                              << u"F_DAcode"_s;
        QTest::newRow("奖惩") << u"TfrmYgJcEdit"_s << u"RS_JC"_s << u"Rs_JC"_s << u"EMPLOYEE"_s << u"RzDBMemo_F_Memo1"_s
                              << u"F_Memo1"_s;
        QTest::newRow("调薪") << u"TfrmYgTxEdit"_s << u"RS_TX"_s << u"Rs_TX"_s << u"EMPLOYEE"_s
                              << u"RzDBEdit_F_endPrice"_s << u"F_endPrice"_s;
        QTest::newRow("证件") << u"TfrmYgZJEdit"_s << u"RS_ZJ"_s << u"Rs_ZJ"_s << QString() << u"RzDBEdit_F_shuoming"_s
                              << u"F_shuoming"_s;
    }
    void newRecords()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, dataset);
        QFETCH(QString, table);
        QFETCH(QString, combo);
        QFETCH(QString, typedInto);
        QFETCH(QString, field);
        ScriptedUiService ui;
        // Read first, so the end can show that saving changed neither the employee's state nor his
        // pay.
        const QString employeeBefore = employeeState(9103);
        const double payBefore = scalar(u"select JBGZ from YG where ID = 9103"_s).toDouble();
        // The key the dialog should propose: one above the table's maximum, for example 8 when the
        // highest ID is 7. On an empty table max is null, toInt gives 0, and the key is 1.
        const int next = scalar(u"select max(ID) from "_s + table).toInt() + 1;
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, dataset, table, u"A"_s);
        QVERIFY(dialog);
        // Every class in newRecords_data is treated as a TfrmYgRecordEdit to reach its layout.
        auto *edit = static_cast<TfrmYgRecordEdit *>(dialog.get());
        QCOMPARE(dialog->windowTitle(), u"caption of "_s + dialogClass);
        ClientDataset *ds = dialog->FDataSet;
        QCOMPARE(ds->state(), ClientDataset::State::Insert);
        QCOMPARE(ds->value(u"ID"_s).toInt(), next);
        // Today is the server's date, not the test machine's, so the check holds across clocks.
        const QDate today = fx->data->serverDate();
        QCOMPARE(ds->value(u"RQ"_s).toDate(), today);
        // The contract's own defaults start today and are not yet out of use; training proposes
        // today for both dates.
        if (dialogClass == u"TfrmYgHtEdit"_s) {
            QCOMPARE(ds->value(u"F_beginDate"_s).toDate(), today);
            QCOMPARE(ds->value(u"F_useFlag"_s), QVariant(false));
        } else if (dialogClass == u"TfrmYgPxEdit"_s) {
            QCOMPARE(ds->value(u"F_fromDate"_s).toDate(), today);
            QCOMPARE(ds->value(u"F_toDate"_s).toDate(), today);
        }

        // Picking fills F_empID and, through the layout, the code, name and department columns,
        // whose names differ from dialog to dialog.
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9103));
        const TfrmYgRecordEdit::Layout &layout = edit->layout();
        QCOMPARE(ds->value(u"F_empID"_s).toInt(), 9103);
        QCOMPARE(ds->value(layout.codeField).toString(), u"T9103"_s);
        QCOMPARE(ds->value(layout.nameField).toString(), u"王'五"_s);
        QCOMPARE(ds->value(layout.deptField).toString(), u"总经理办公室"_s);
        QCOMPARE(child<QLineEdit>(*dialog, u"RzDBButtonEdit_Code"_s)->text(), u"T9103"_s);
        // still chosen only, after the boxes have shown the new values
        QVERIFY(child<QLineEdit>(*dialog, u"RzDBButtonEdit_Code"_s)->isReadOnly());
        QVERIFY(child<QLineEdit>(*dialog, u"RzDBEdit_"_s + layout.nameField)->isReadOnly());

        if (!combo.isEmpty()) {
            // Maps each code-list drop-down to the TypeName of its Pub_Project category; EMPLOYEE
            // is counted against employees instead.
            const QHash<QString, QString> categories = {{u"HTLX"_s, u"合同类型"_s},
                                                        {u"PXXM"_s, u"培训项目"_s},
                                                        {u"KPDJ"_s, u"考评等级"_s},
                                                        {u"ZW"_s, u"职务"_s}};
            auto *box = child<DbComboBox>(*dialog, combo);
            // The popup is opened before the items are read, as a clerk would open it.
            box->showPopup();
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            box->hidePopup();
            // For a code list, the expected count is the Pub_Project rows whose ParentCode is the
            // ItemType of the category row; HTLX, for example, counts the entries under 合同类型.
            // EMPLOYEE counts employees with an existing department.
            const QString expected =
                combo == u"EMPLOYEE"_s
                    ? u"select count(*) from YG Y inner join BM C on Y.BMID = C.ID"_s
                    : u"select count(*) from Pub_Project where ParentCode = (select ItemType from Pub_Project where"
                      " TypeName = '"_s
                          + categories.value(combo) + u"')"_s;
            QCOMPARE(items.size(), count(expected));
            QVERIFY(!items.isEmpty());
            if (combo == u"EMPLOYEE"_s)
                QVERIFY(items.contains(u"王'五"_s));
            // any text is taken
            typeInto(box->lineEdit(), u"自定'义"_s);
        }
        // A memo gets its text set directly after taking focus, and a line edit is typed into.
        if (auto *memo = dialog->findChild<DbMemo *>(typedInto)) {
            memo->setFocus();
            memo->setPlainText(u"42"_s);
        } else {
            typeInto(child<QLineEdit>(*dialog, typedInto), u"42"_s);
        }
        dialog->grab().save(hrScreenshot(u"HrRecordEdit_"_s + dialogClass + u".png"_s));
        button(*dialog, u"btnOk_New"_s);
        // On failure, every message text shown is printed.
        QVERIFY2(ui.takeUnexpected().isEmpty(), qPrintable(ui.messageTexts().join(u'\n')));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        const QString where = u" where ID = "_s + QString::number(next);
        // The stored row has the proposed key and the picked employee, and the name with its quote
        // comes back intact from the SQL round trip.
        QCOMPARE(count(u"select count(*) from "_s + table + where + u" and F_empID = 9103"_s), 1);
        QCOMPARE(scalar(u"select "_s + layout.nameField + u" from "_s + table + where).toString(), u"王'五"_s);
        QCOMPARE(scalar(u"select "_s + field + u" from "_s + table + where).toString(), u"42"_s);
        if (!combo.isEmpty()) {
            // The drop-down's column is read from its FieldLink, not from the test data.
            const QString comboField = child<DbComboBox>(*dialog, combo)->findChild<FieldLink *>()->fieldName();
            QCOMPARE(scalar(u"select "_s + comboField + u" from "_s + table + where).toString(), u"自定'义"_s);
        }
        // no transfer chosen, and a pay change only documents: the employee stays as he was
        QCOMPARE(employeeState(9103), employeeBefore);
        QCOMPARE(scalar(u"select JBGZ from YG where ID = 9103"_s).toDouble(), payBefore);
    }

    // A record without an employee would match no tree click and move nobody: 员工编号 is required.
    void employeeRequired()
    {
        ScriptedUiService ui;
        // Saving without an employee shows the required-field message, keeps the dialog open and
        // stores nothing. After 9102 is picked, the same button stores the row; in the check, the
        // quote in the name is doubled inside the SQL literal.
        const int before = count(u"select count(*) from Rs_Work"_s);
        std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgWorkEdit"_s, u"RS_Work"_s, u"Rs_Work"_s, u"A"_s);
        ui.expectMessage(u"'员工编号'未录入, 请继续录入!"_s);
        button(*dialog, u"btnOk_New"_s);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(count(u"select count(*) from Rs_Work"_s), before);
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9102));
        button(*dialog, u"btnOk_New"_s);
        QCOMPARE(count(u"select count(*) from Rs_Work where F_empID = 9102 and F_name = 'O''Brien'"_s), 1);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // Saving a transfer moves the record's employee, by key, to the department chosen through the department
    // window, however the record is stored: 确定, 新增, or the Yes of 前一. Only the department moves; another
    // employee with the same number stays where he is.
    void transfers_data()
    {
        // how selects the saving path (ok, next or prior). department and departmentName are the
        // id chosen in the department window and the name F_NewDept must then hold.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("department");
        QTest::addColumn<QString>("departmentName");
        QTest::newRow("确定") << u"ok"_s << 52 << u"包装车间"_s;
        QTest::newRow("确定, a quote in the department's name") << u"ok"_s << 9003 << u"O'Brien组"_s;
        QTest::newRow("新增") << u"next"_s << 52 << u"包装车间"_s;
        QTest::newRow("前一 Yes") << u"prior"_s << 52 << u"包装车间"_s;
    }
    void transfers()
    {
        QFETCH(QString, how);
        QFETCH(int, department);
        QFETCH(QString, departmentName);
        ScriptedUiService ui;
        // Department 9003 has a quote in its name, and employee 9106 shares 9101's number T9101. A
        // move keyed by number instead of by key would therefore also move 9106.
        QCOMPARE(fx->server->execute(u"insert into BM(ID, MC, ParentCode, ZT) values(9003, 'O''Brien组', 5, 0)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, BMID, ZW, DAH) values(9106, 'T9101', '同号', 31,"
                                     " '主管', 'DA-06')"_s),
                 1);
        const QString twin = employeeState(9106);
        int employee = 9101;
        int record = 0;
        std::unique_ptr<TfrmComEdit> dialog;
        // A stored transfer of 9101 opened in M mode, so the employee is already on the record and
        // nothing needs picking.
        if (how == u"prior"_s) {
            // a stored transfer taken up again, with a record before it
            QCOMPARE(fx->server->execute(u"insert into Rs_DD(ID, F_empID, F_code, F_name) values(99001, 9101,"
                                         " 'T9101', '钟顺')"_s),
                     1);
            record = 99001;
            dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"M"_s, record);
        } else {
            dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"A"_s);
            // The proposed key, read before saving, so the stored F_NewDept can be looked up
            // afterwards.
            record = dialog->FDataSet->value(u"ID"_s).toInt();
            QVERIFY(EmployeeTesting::pickEmployee(*dialog, employee));
            QCOMPARE(dialog->FDataSet->value(u"F_OLDdept"_s).toString(), u"人事科"_s);
        }
        auto *transfer = static_cast<TfrmYgDdEdit *>(dialog.get());
        chooseDepartment(*dialog, department);
        QCOMPARE(dialog->FDataSet->value(u"F_NewDept"_s).toString(), departmentName);
        // The chosen id is kept apart from F_NewDept, which holds only the department's name.
        QCOMPARE(transfer->chosenDepartment().toInt(), department);
        if (how == u"ok"_s && department == 52)
            dialog->grab().save(hrScreenshot(u"HrRecordEdit_Transfer.png"_s));
        if (how == u"ok"_s) {
            button(*dialog, u"btnOk_New"_s);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
        } else if (how == u"next"_s) {
            // 新增 stores the record and starts a fresh insert, and the chosen department is
            // forgotten for the new row.
            button(*dialog, u"btnInsert_New"_s);
            QCOMPARE(dialog->FDataSet->state(), ClientDataset::State::Insert);
            QVERIFY(transfer->chosenDepartment().isNull());
        } else {
            // 前一 on a changed record asks whether to save; Yes stores it and moves to another
            // record, again forgetting the department.
            ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::Yes);
            button(*dialog, u"btnPrior_New"_s);
            QVERIFY(ui.pending().isEmpty());
            QVERIFY(dialog->FDataSet->value(u"ID"_s).toInt() != record);
            QVERIFY(transfer->chosenDepartment().isNull());
        }
        // For example, 9101 goes from '31|主管|DA-01' to '52|主管|DA-01': only BMID changes, whichever
        // button stored the record.
        QCOMPARE(employeeState(employee), QString::number(department) + u"|主管|DA-01"_s);
        QCOMPARE(employeeState(9106), twin);
        QCOMPARE(scalar(u"select F_NewDept from Rs_DD where ID = "_s + QString::number(record)).toString(),
                 departmentName);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The chosen department belongs to the record on screen: without one the employee stays; moving on (the No of
    // 前一) or cancelling forgets it, so no later save moves anybody to it.
    void chosenDepartmentStaysWithItsRecord()
    {
        ScriptedUiService ui;
        // Two stored transfers: 99001 for 9101 and 99002 for 9102. 前一 from 99002 lands on 99001.
        QCOMPARE(fx->server->execute(u"insert into Rs_DD(ID, F_empID, F_code, F_name) values(99001, 9101, 'T9101',"
                                     " '钟顺')"_s),
                 1);
        QCOMPARE(fx->server->execute(u"insert into Rs_DD(ID, F_empID, F_code, F_name) values(99002, 9102, 'T9102',"
                                     " 'O''Brien')"_s),
                 1);
        const QString first = employeeState(9101);
        const QString second = employeeState(9102);
        {
            // no department chosen: the record is stored, nobody moves
            std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"A"_s);
            QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9101));
            button(*dialog, u"btnOk_New"_s);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            // Two rows for 9101 now exist, 99001 and the one just stored, and 9101 has not moved.
            QCOMPARE(count(u"select count(*) from Rs_DD where F_empID = 9101"_s), 2);
            QCOMPARE(employeeState(9101), first);
        }
        {
            std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"M"_s, 99002);
            chooseDepartment(*dialog, 52);
            // No declines saving 99002 and moves on to 99001. Storing 99001 with only its file
            // number changed must not move 9101 to 52, and 99002's F_NewDept stays null.
            ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::No);
            button(*dialog, u"btnPrior_New"_s);
            QCOMPARE(dialog->FDataSet->value(u"ID"_s).toInt(), 99001);
            typeInto(child<QLineEdit>(*dialog, u"RzDBEdit_F_DAcode"_s), u"DA-99"_s);
            button(*dialog, u"btnOk_New"_s);
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(scalar(u"select F_DAcode from Rs_DD where ID = 99001"_s).toString(), u"DA-99"_s);
            QVERIFY(scalar(u"select F_NewDept from Rs_DD where ID = 99002"_s).isNull());
        }
        {
            std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"M"_s, 99001);
            chooseDepartment(*dialog, 52);
            // Cancelling must clear the chosen department, so that a later save from this dialog
            // moves nobody.
            button(*dialog, u"btnCancel_New"_s);
            QVERIFY(static_cast<TfrmYgDdEdit *>(dialog.get())->chosenDepartment().isNull());
        }
        // After all three dialogs, neither employee has moved.
        QCOMPARE(employeeState(9101), first);
        QCOMPARE(employeeState(9102), second);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The employee is deleted by another clerk before the transfer is stored: neither the record nor a move is
    // stored, the clerk is told why, and the record stays in the dialog as typed with its department.
    void transferOfAnEmployeeGone()
    {
        ScriptedUiService ui;
        // Both counts are taken before anything happens, so the end can show that no transfer row
        // was added and only the deleted employee is missing.
        const int transfers = count(u"select count(*) from Rs_DD"_s);
        const int employees = count(u"select count(*) from YG"_s);
        std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgDdEdit"_s, u"RS_DD"_s, u"Rs_DD"_s, u"A"_s);
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9101));
        chooseDepartment(*dialog, 52);
        typeInto(child<QLineEdit>(*dialog, u"RzDBEdit_F_DAcode"_s), u"DA-77"_s);
        // The employee is removed on the server after being picked, so the dialog only finds out
        // when it saves.
        QCOMPARE(fx->server->execute(u"delete from YG where ID = 9101"_s), 1);
        // The expected text is taken from the dialog class itself.
        ui.expectMessage(TfrmYgDdEdit::employeeGoneText());
        button(*dialog, u"btnOk_New"_s);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog->isVisible());
        QCOMPARE(count(u"select count(*) from Rs_DD"_s), transfers);
        QCOMPARE(count(u"select count(*) from YG"_s), employees - 1);
        // Equal counts mean that no row with ID 9101 was written into department 52.
        QCOMPARE(count(u"select count(*) from YG where BMID = 52"_s),
                 count(u"select count(*) from YG where BMID = 52 and ID <> 9101"_s));
        QCOMPARE(dialog->FDataSet->value(u"F_NewDept"_s).toString(), u"包装车间"_s);
        QCOMPARE(dialog->FDataSet->value(u"F_DAcode"_s).toString(), u"DA-77"_s);
        QCOMPARE(static_cast<TfrmYgDdEdit *>(dialog.get())->chosenDepartment().toInt(), 52);
        // Cancelling afterwards also stores nothing.
        button(*dialog, u"btnCancel_New"_s);
        QCOMPARE(count(u"select count(*) from Rs_DD"_s), transfers);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // Text a field cannot take is refused at its editor with the framework's message and nothing is sent.
    void refusedInput_data()
    {
        // Each row types text the numeric field cannot parse. message is the exact text expected,
        // which quotes the field's label and the typed input.
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("考试成绩") << u"TfrmYgKpEdit"_s << u"RS_KH"_s << u"RzDBEdit_F_KHcj"_s << u"9x"_s
                                  << u"“考试成绩”不是有效的数字：9x"_s;
        QTest::newRow("调前薪资") << u"TfrmYgTxEdit"_s << u"RS_TX"_s << u"RzDBEdit_F_beginPrice"_s << u"三千"_s
                                  << u"“调前薪资”不是有效的数字：三千"_s;
        QTest::newRow("调后薪资") << u"TfrmYgTxEdit"_s << u"RS_TX"_s << u"RzDBEdit_F_endPrice"_s << u"1.2.3"_s
                                  << u"“调后薪资”不是有效的数字：1.2.3"_s;
        QTest::newRow("明细数据开始行") << u"TfrmPub_PrintModalEdit"_s << u"Pub_PrintModal"_s
                                        << u"RzDBEdit_DetailRowBegin"_s << u"第5行"_s
                                        << u"“明细数据开始行”不是有效的数字：第5行"_s;
    }
    void refusedInput()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, dataset);
        QFETCH(QString, editor);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        ScriptedUiService ui;
        const int before = count(u"select count(*) from "_s + dataset);
        std::unique_ptr<TfrmComEdit> dialog = openDialog(dialogClass, dataset, dataset, u"A"_s);
        // The print template has no employee; the others get one picked so that only the bad
        // number stands in the way of saving.
        if (dialogClass != u"TfrmPub_PrintModalEdit"_s)
            QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9101));
        auto *box = child<QLineEdit>(*dialog, editor);
        typeInto(box, typed);
        ui.expectMessage(message);
        button(*dialog, u"btnOk_New"_s);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog->isVisible());
        // Focus goes back to the refused editor, so the clerk can correct it at once.
        QCOMPARE(dialog->focusWidget(), box);
        QCOMPARE(count(u"select count(*) from "_s + dataset), before);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // 证件's button writes the chosen file's path; a path longer than the column is refused and the old one
    // stays.
    void certificatePath()
    {
        ScriptedUiService ui;
        std::unique_ptr<TfrmComEdit> dialog = openDialog(u"TfrmYgZJEdit"_s, u"RS_ZJ"_s, u"Rs_ZJ"_s, u"A"_s);
        QVERIFY(EmployeeTesting::pickEmployee(*dialog, 9101));
        const QString path = u"/home/clerk/证件/身份证'扫描.jpg"_s;
        // Scripts the file the next open-file dialog returns: a path containing a quote and
        // Chinese characters.
        ui.expectFile({path, 1});
        child<QAction>(*dialog, u"btn_F_dir"_s)->trigger();
        QCOMPARE(ui.openRequests().last().filter, u"所有文件|*.*"_s);
        QCOMPARE(dialog->FDataSet->value(u"F_dir"_s).toString(), path);
        QCOMPARE(child<QLineEdit>(*dialog, u"RzDBButtonEdit_F_dir"_s)->text(), path);

        // The folder (12 characters), 60 x and ".jpg" make 76 characters, above the 50 the message
        // names.
        ui.expectFile({u"/home/clerk/"_s + QString(60, u'x') + u".jpg"_s, 1});
        ui.expectMessage(u"“图书路径”最多50个字，请重新输入！"_s);
        child<QAction>(*dialog, u"btn_F_dir"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        // The refused path leaves the earlier one in the field, and that earlier path is what gets
        // saved.
        QCOMPARE(dialog->FDataSet->value(u"F_dir"_s).toString(), path);
        button(*dialog, u"btnOk_New"_s);
        QCOMPARE(scalar(u"select F_dir from Rs_ZJ where F_empID = 9101"_s).toString(), path);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // A print template: the bill names offered (and any other typed), the template chosen in the program's folder
    // with the spreadsheet filters, the first detail row.
    void printTemplate()
    {
        ScriptedUiService ui;
        std::unique_ptr<TfrmComEdit> dialog =
            openDialog(u"TfrmPub_PrintModalEdit"_s, u"Pub_PrintModal"_s, u"Pub_PrintModal"_s, u"A"_s);
        // The key editor is not shown in this dialog.
        QVERIFY(!child<QLineEdit>(*dialog, u"RzDBEdit_ID"_s)->isVisible());
        auto *bills = child<DbComboBox>(*dialog, u"RzDBComboBox_ObjectName"_s);
        QStringList items;
        for (int i = 0; i < bills->count(); ++i)
            items << bills->itemText(i);
        // The bill names are offered in this order. The one typed next is not among them and is
        // still accepted.
        QCOMPARE(items, (QStringList{u"采购入库单"_s, u"采购退货单"_s, u"销售出库单"_s, u"销售退货单"_s}));
        typeInto(bills->lineEdit(), u"盘点单"_s);
        // The chosen workbook lies in Reports below the program folder, while the request itself
        // must start in the program folder.
        const QString workbook = ProgramFolder::filePath(u"Reports/盘点单.xlsx"_s);
        ui.expectFile({workbook, 3});
        child<QAction>(*dialog, u"btn_FileName"_s)->trigger();
        const FileRequest &asked = ui.openRequests().last();
        QCOMPARE(asked.directory, ProgramFolder::path());
        // The filter pairs descriptions and patterns separated by '|'.
        QCOMPARE(asked.filter, u"所有文件(*.*)|*.*|Excel 2000 模板(*.xls)|*.xls|Excel 2007 模板(*.xlsx)|*.xlsx"_s);
        typeInto(child<QLineEdit>(*dialog, u"RzDBEdit_DetailRowBegin"_s), u"6"_s);
        dialog->grab().save(hrScreenshot(u"HrRecordEdit_PrintTemplate.png"_s));
        button(*dialog, u"btnOk_New"_s);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // SqlText::quoted builds the SQL literal of the path for the lookup, so the stored
        // FileName must equal the full chosen path.
        QCOMPARE(count(u"select count(*) from Pub_PrintModal where ObjectName = '盘点单' and DetailRowBegin = 6 and"
                       " FileName = "_s
                       + SqlText::quoted(workbook)),
                 1);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }
};

LUMO_TEST(TestHrRecordEdit)
#include "tst_hrrecordedit.moc"
