/*
 * Tests the employee dialog TfrmEmployeeEdit on the list dataset Yg held by the fixture's data
 * module. Before every dialog, Yg is reopened with the employee list's own query, so the dialog
 * edits the rows the list shows. init builds a fresh fixture and calls addEmployees on its server.
 * Each test opens the dialog in mode M on an existing employee or A for a new one, drives its
 * editors with the helpers, and then checks the dataset, the widgets, the server and the messages
 * of ScriptedUiService. The record pages, the department window reached from the dialog and the
 * employee list itself are covered too.
 */
#include "datasetgrid.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "employeerecordpages.h"
#include "employeetesting.h"
#include "fieldlink.h"
#include "hrfixture.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "tdepartfrm.h"
#include "testrunner.h"
#include "tfrmeemployee.h"
#include "tfrmemployeeedit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EmployeeTesting;

// 员工信息 on the list's dataset: its controls, new employees, the required fields, the mnemonic, the department
// shown in the list, refused input and the record pages.
class TestEmployeeEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;

    // The dialog edits this dataset directly, so tests read values back from it rather than from
    // the dialog.
    ClientDataset *yg() const { return fx->data->dataset(u"Yg"_s); }
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    QVariant scalar(const QString &sql) const { return fx->server->scalar(sql); }

    // The dialog as 员工资料 opens it: modify on the employee, or a new one.
    std::unique_ptr<TfrmEmployeeEdit> openDialog(const QString &mode, int employee = 0)
    {
        yg()->close();
        yg()->setCommandText(TfrmEemployee::listQuery(u" BM C "_s, QString()));
        yg()->open();
        if (employee && !yg()->locate(u"ID"_s, {employee}))
            qWarning("no employee %d", employee);
        auto dialog = std::make_unique<TfrmEmployeeEdit>(yg());
        dialog->FMode = mode;
        dialog->show();
        dialog->activateWindow();
        // Waiting for activation matters for the focus checks, because QApplication::focusWidget
        // only tracks the active window.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog is not active");
        return dialog;
    }
    // Thin wrapper over child with QWidget as the default type, so at(*dialog, name) yields a
    // plain widget for focus and ancestry checks.
    template<typename T = QWidget>
    static T *at(const QWidget &dialog, const QString &name)
    {
        return child<T>(dialog, name);
    }
    // Sets the index and also emits activated, the signal a user's choice raises, because
    // setCurrentIndex alone does not emit it. The tests rely on the dataset following the choice.
    static void chooseDepartment(const QWidget &dialog, const QString &name)
    {
        auto *box = at<DbLookupComboBox>(dialog, u"RzDBLookupComboBox_BMID"_s);
        const int index = box->findText(name);
        // A department missing from the look-up fails with its name in the message.
        QVERIFY2(index >= 0, qPrintable(name));
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // processEvents lets the focus-out handling run before the caller checks what it did.
    static void leave(QWidget *editor)
    {
        // the next box takes the focus, as Tab or Enter gives it
        editor->nextInFocusChain()->setFocus();
        QApplication::processEvents();
    }
    static void ok(const QWidget &dialog) { at<QPushButton>(dialog, u"btnOk_New"_s)->click(); }

private Q_SLOTS:
    void init()
    {
        // A fresh fixture per test function and per data row, with the shared test employees added
        // each time.
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        addEmployees(*fx->server);
    }
    void cleanup() { fx.reset(); }

    // Every control of 基本信息 under its label and on its field.
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("field");
        const QList<std::array<QString, 3>> rows = {
            {u"RzDBEdit_ID"_s, u"编    号"_s, u"BH"_s},
            {u"RzDBEdit_Name"_s, u"姓    名"_s, u"XM"_s},
            {u"RzDBComboBox_XB"_s, u"性    别"_s, u"XB"_s},
            {u"RzDBLookupComboBox_BMID"_s, u"部    门"_s, u"BMID"_s},
            {u"RzDBEdit_ZJM"_s, u"助 记 码"_s, u"ZJM"_s},
            {u"RzDBCheckBox_CB"_s, u"已   婚"_s, u"CB"_s},
            {u"RzDBCheckBox_HF"_s, u"已 参 保"_s, u"HF"_s},
            {u"MZ"_s, u"民    族"_s, u"MZ"_s},
            {u"ZW"_s, u"职    务"_s, u"ZW"_s},
            {u"ZY"_s, u"专    业"_s, u"ZUANYE"_s},
            {u"XL"_s, u"学    历"_s, u"XL"_s},
            {u"JSZC"_s, u"技术职称"_s, u"JSZC"_s},
            {u"XLLB"_s, u"学历类别"_s, u"XLLB"_s},
            {u"RzDBDateTimeEdit_CSRQ"_s, u"出生日期"_s, u"CSRQ"_s},
            {u"RzDBCheckBox_NLSR"_s, u"农历生日"_s, u"NLSR"_s},
            {u"RzDBDateTimeEdit_BYRQ"_s, u"毕业时间"_s, u"BYRQ"_s},
            {u"RzDBEdit_PYXS"_s, u"座 机 号"_s, u"PYXS"_s},
            {u"RzDBEdit_XUEXIAO"_s, u"毕业院校"_s, u"XUEXIAO"_s},
            {u"ZZMM"_s, u"政治面貌"_s, u"ZZMM"_s},
            {u"RzDBEdit_LXDH"_s, u"联系电话"_s, u"LXDH"_s},
            {u"RzDBEdit_JG"_s, u"籍    贯"_s, u"JG"_s},
            {u"LYLY"_s, u"录用来源"_s, u"LAIYUAN"_s},
            {u"RzDBEdit_MOVEPHONE"_s, u"手    机"_s, u"MOVEPHONE"_s},
            {u"RzDBEdit_ZZ"_s, u"现居住地"_s, u"ZZ"_s},
            {u"RzDBEdit_SFZCODE"_s, u"身份证号"_s, u"SFZCODE"_s},
            {u"RzDBEdit_GJJ"_s, u"手机短号"_s, u"GJJ"_s},
            {u"RzDBEdit_DAH"_s, u"员工档案号"_s, u"DAH"_s},
            {u"RzDBEdit_YBH"_s, u"医 保 号"_s, u"YBH"_s},
            {u"RzDBEdit_SBH"_s, u"社 保 号"_s, u"SBH"_s},
            {u"RzDBEdit_S2"_s, u"电子邮件"_s, u"S2"_s},
            {u"RzDBDateTimeEdit_ZZRQ"_s, u"转正日期"_s, u"ZZRQ"_s},
            {u"RzDBEdit_GZKH"_s, u"工资卡号"_s, u"GZKH"_s},
            {u"RzDBEdit_JBGZ"_s, u"基本工资"_s, u"JBGZ"_s},
            {u"RzDBDateTimeEdit_RZRQ"_s, u"入职日期"_s, u"RZRQ"_s},
            {u"RzDBEdit_GL"_s, u"工    龄"_s, u"GL"_s},
            {u"RzDBDateTimeEdit_QDRQ"_s, u"合同签订"_s, u"QDRQ"_s},
            {u"RzDBDateTimeEdit_HTDQSJ"_s, u"合同到期"_s, u"HTDQSJ"_s},
            {u"RzDBEdit_DWGL"_s, u"本单位工龄"_s, u"DWGL"_s},
            {u"RzDBEdit_LZYY"_s, u"离职原因"_s, u"LZYY"_s},
            {u"RzDBCheckBox_YWYBZ"_s, u"业 务 员"_s, u"YWYBZ"_s},
            {u"RzDBCheckBox_LZ"_s, u"已 离 职"_s, u"LZ"_s},
            {u"RzDBDateTimeEdit_LZRQ"_s, u"离职日期"_s, u"LZRQ"_s},
            {u"RzDBComboBox_LZLX"_s, u"离职类型"_s, u"LZLX"_s},
            {u"RzDBMemo_GRJL"_s, u"个人简历"_s, u"GRJL"_s},
            {u"RzDBEdit_BZ"_s, u"备    注"_s, u"BZ"_s},
        };
        // Rows are named after the widget, so a failure names the control.
        for (const auto &row : rows)
            QTest::newRow(qPrintable(row[0])) << row[0] << row[1] << row[2];
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, field);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 1);
        QCOMPARE(dialog->windowTitle(), u"员工信息"_s);
        auto *editor = at(*dialog, name);
        // Every control must sit on the 基本信息 page and be visible there.
        QVERIFY(dialog->findChild<QWidget *>(u"TabSheet_JBXX"_s)->isAncestorOf(editor));
        QVERIFY(editor->isVisible());
        QString shown;
        // A check box carries its own text. Any other control is matched by a label whose buddy it
        // is, and the last such label wins.
        if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            shown = check->text();
        } else {
            for (QLabel *l : dialog->findChildren<QLabel *>()) {
                if (l->buddy() == editor)
                    shown = l->text();
            }
        }
        QCOMPARE(shown, label);
        // The editor's FieldLink must bind the Yg dataset and a field that exists in it.
        auto *link = editor->findChild<FieldLink *>();
        QVERIFY(link);
        QCOMPARE(link->dataset(), yg());
        QCOMPARE(link->fieldName(), field);
        QVERIFY(link->field());
        QVERIFY(ui.messages().isEmpty());
    }

    // The code-list boxes are editable and fill from their lists as they open; 性别 and 离职类型 are fixed;
    // dates show no time; 基本工资 shows two decimals.
    void listsDatesAndPay()
    {
        // Known values are stored first: 12345.5 for pay and 2008-07-01 for graduation, with #
        // marking a date literal in this SQL.
        QCOMPARE(fx->server->execute(u"update YG set JBGZ = 12345.5, BYRQ = #2008-07-01# where ID = 1"_s), 1);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 1);
        // Each combo box's name is paired with the TypeName of its list in Pub_Project.
        const QList<std::pair<QString, QString>> lists = {{u"MZ"_s, u"民族"_s},       {u"ZW"_s, u"职务"_s},
                                                          {u"ZY"_s, u"专业"_s},       {u"XL"_s, u"学历"_s},
                                                          {u"JSZC"_s, u"技术职称"_s}, {u"XLLB"_s, u"学历类别"_s},
                                                          {u"ZZMM"_s, u"政治面貌"_s}, {u"LYLY"_s, u"录用来源"_s}};
        for (const auto &[name, list] : lists) {
            auto *combo = at<DbComboBox>(*dialog, name);
            QVERIFY2(combo->isEditable(), qPrintable(name));
            // The entries are counted after showPopup because the boxes fill as they open. The
            // count must equal the Pub_Project rows whose ParentCode is the ItemType of that
            // TypeName.
            combo->showPopup();
            const int entries = count(u"select count(*) from Pub_Project where ParentCode = (select ItemType from"
                                      " Pub_Project where TypeName = %1)"_s.arg(SqlText::quoted(list)));
            // A non-empty list is required, so zero entries on both sides cannot pass.
            QVERIFY2(entries > 0, qPrintable(list));
            QCOMPARE(combo->count(), entries);
            combo->hidePopup();
        }
        auto *sex = at<DbComboBox>(*dialog, u"RzDBComboBox_XB"_s);
        QVERIFY(!sex->isEditable());
        QCOMPARE(sex->count(), 2);
        QCOMPARE(sex->itemText(1), u"女"_s);
        auto *leaving = at<DbComboBox>(*dialog, u"RzDBComboBox_LZLX"_s);
        QVERIFY(!leaving->isEditable());
        QCOMPARE((QStringList{leaving->itemText(0), leaving->itemText(1), leaving->itemText(2)}),
                 (QStringList{u"辞职"_s, u"辞退"_s, u"退休"_s}));
        // Opening the fixed list must not add entries: it still has three.
        leaving->showPopup();
        QCOMPARE(leaving->count(), 3);
        leaving->hidePopup();
        auto *graduated = at<DbDateEdit>(*dialog, u"RzDBDateTimeEdit_BYRQ"_s);
        QCOMPARE(graduated->displayFormat(), u"yyyy-MM-dd"_s);
        QCOMPARE(graduated->text(), u"2008-07-01"_s);
        // 12345.5 is shown with a group separator and two decimals.
        QCOMPARE(at<DbLineEdit>(*dialog, u"RzDBEdit_JBGZ"_s)->text(), u"12,345.50"_s);
        // Employee 1's BMID is shown through the look-up as its department's name.
        QCOMPARE(at<DbLookupComboBox>(*dialog, u"RzDBLookupComboBox_BMID"_s)->currentText(), u"总经理办公室"_s);
        dialog->reject();
        QVERIFY(ui.messages().isEmpty());
    }

    // A new employee: the next key and its number, today's dates, 汉族, 男, no flags, the focus on the name.
    void newEmployeeDefaults_data()
    {
        QTest::addColumn<int>("highest"); // 0: the table is empty
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("number");
        // The proposed ID is the highest key plus one, or 1 on an empty table. The number is that
        // ID padded to four digits, while 12345 already has five and keeps them.
        QTest::newRow("empty table") << 0 << 1 << u"0001"_s;
        QTest::newRow("after 6") << 6 << 7 << u"0007"_s;
        QTest::newRow("five digits") << 12344 << 12345 << u"12345"_s;
    }
    void newEmployeeDefaults()
    {
        QFETCH(int, highest);
        QFETCH(int, id);
        QFETCH(QString, number);
        // numbers typed by hand do not count, the highest key does
        fx->server->execute(u"delete from YG"_s);
        if (highest > 0) {
            QCOMPARE(
                fx->server->execute(u"insert into YG(ID, BH, XM, BMID) values(%1, '9999', '某人', 3)"_s.arg(highest)),
                1);
        }
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        ClientDataset &ds = *yg();
        QCOMPARE(ds.state(), ClientDataset::State::Insert);
        QCOMPARE(ds.value(u"ID"_s).toInt(), id);
        QCOMPARE(ds.value(u"BH"_s).toString(), number);
        QCOMPARE(at<DbLineEdit>(*dialog, u"RzDBEdit_ID"_s)->text(), number);
        QCOMPARE(ds.value(u"RZRQ"_s).toDate(), QDate::currentDate());
        QCOMPARE(ds.value(u"QDRQ"_s).toDate(), QDate::currentDate());
        QCOMPARE(at<DbDateEdit>(*dialog, u"RzDBDateTimeEdit_RZRQ"_s)->date(), QDate::currentDate());
        QCOMPARE(ds.value(u"MZ"_s).toString(), u"汉族"_s);
        QCOMPARE(ds.value(u"XB"_s).toString(), u"男"_s);
        // Each flag holds false, not null.
        for (const QString &flag : {u"YWYBZ"_s, u"LZ"_s, u"HF"_s, u"CB"_s}) {
            QVERIFY(!ds.value(flag).isNull());
            QVERIFY(!ds.value(flag).toBool());
        }
        // The focus goes to the name box, not to the number box that comes before it.
        QCOMPARE(QApplication::focusWidget(), at(*dialog, u"RzDBEdit_Name"_s));
        QVERIFY(at<QPushButton>(*dialog, u"btnInsert_New"_s)->isVisible());
        // saved as proposed
        typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_Name"_s), u"新人"_s);
        chooseDepartment(*dialog, u"人事科"_s);
        ok(*dialog);
        QVERIFY(!dialog->isVisible());
        // The stored row keeps the proposed number, 汉族 and today's entry date.
        QCOMPARE(scalar(u"select BH from YG where ID = %1"_s.arg(id)).toString(), number);
        QCOMPARE(scalar(u"select MZ from YG where ID = %1"_s.arg(id)).toString(), u"汉族"_s);
        QCOMPARE(scalar(u"select RZRQ from YG where ID = %1"_s.arg(id)).toDate(), QDate::currentDate());
        QVERIFY(ui.messages().isEmpty());
    }

    // The required fields are asked for as 编号, 部门, 姓名, whatever the screen's order; nothing is sent.
    void requiredFieldsInOrder_data()
    {
        // The booleans say which of number, department and name are filled. The expected message
        // and focused editor are those of the first missing field in the order 编号, 部门, 姓名.
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("department");
        QTest::addColumn<bool>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("all missing") << false << false << false << u"'编号'未录入, 请继续录入!"_s << u"RzDBEdit_ID"_s;
        QTest::newRow("number") << false << true << true << u"'编号'未录入, 请继续录入!"_s << u"RzDBEdit_ID"_s;
        // Department and name both missing still names 部门 first.
        QTest::newRow("department before name")
            << true << false << false << u"'部门'未录入, 请继续录入!"_s << u"RzDBLookupComboBox_BMID"_s;
        QTest::newRow("department") << true << false << true << u"'部门'未录入, 请继续录入!"_s
                                    << u"RzDBLookupComboBox_BMID"_s;
        QTest::newRow("name") << true << true << false << u"'姓名'未录入, 请继续录入!"_s << u"RzDBEdit_Name"_s;
    }
    void requiredFieldsInOrder()
    {
        QFETCH(bool, number);
        QFETCH(bool, department);
        QFETCH(bool, name);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        const int before = count(u"select count(*) from YG"_s);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        // A new row comes with a proposed number, so it is cleared explicitly to make it missing.
        if (!number)
            typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_ID"_s), QString());
        if (department)
            chooseDepartment(*dialog, u"行政部"_s);
        if (name)
            typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_Name"_s), u"赵六"_s);
        ui.expectMessage(message);
        ok(*dialog);
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.messageTexts().join(u',')));
        // The message's title is 录入错误 in every row.
        QCOMPARE(ui.messages().last().title, u"录入错误"_s);
        QCOMPARE(QApplication::focusWidget(), at(*dialog, focused));
        QVERIFY(dialog->isVisible());
        // The dialog stays open in insert, and the server count is unchanged.
        QCOMPARE(yg()->state(), ClientDataset::State::Insert);
        QCOMPARE(count(u"select count(*) from YG"_s), before);
    }

    // Leaving the name fills an empty mnemonic with its initials, never one the clerk typed; quotes save.
    void mnemonic_data()
    {
        // A mnemonic is built from pinyin initials in capitals. Latin letters are kept as typed, a
        // quote stays in place, surrounding blanks are dropped, and at most five characters are
        // kept. So the six characters of 欧阳建国平安 give OYJGP, and the Latin name with a quote gives
        // its first five characters.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mnemonic");
        QTest::newRow("chinese") << u"张晓明"_s << QString() << u"ZXM"_s;
        QTest::newRow("at most five") << u"欧阳建国平安"_s << QString() << u"OYJGP"_s;
        QTest::newRow("latin with a quote") << u"O'Brien"_s << QString() << u"O'Bri"_s;
        QTest::newRow("chinese with a quote") << u"王'五"_s << QString() << u"W'W"_s;
        QTest::newRow("blanks around") << u" 王五 "_s << QString() << u"WW"_s;
        QTest::newRow("typed stays") << u"李四"_s << u"LAOSI"_s << u"LAOSI"_s;
    }
    void mnemonic()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, mnemonic);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        // The proposed key is read before OK, so the saved row can be found by it afterwards.
        const int id = yg()->value(u"ID"_s).toInt();
        auto *mnemonicBox = at<QLineEdit>(*dialog, u"RzDBEdit_ZJM"_s);
        // A typed mnemonic comes first, so leaving the name must not overwrite it.
        if (!typed.isEmpty())
            typeInto(mnemonicBox, typed);
        auto *nameBox = at<QLineEdit>(*dialog, u"RzDBEdit_Name"_s);
        typeInto(nameBox, name);
        leave(nameBox);
        QCOMPARE(mnemonicBox->text(), mnemonic);
        // back to the name and away again: the mnemonic it made stays as well
        typeInto(nameBox, u"另一个"_s);
        leave(nameBox);
        QCOMPARE(mnemonicBox->text(), mnemonic);
        // The first name is typed back before saving, so the stored XM is the row's name while the
        // mnemonic stays as first made.
        typeInto(nameBox, name);
        chooseDepartment(*dialog, u"行政部"_s);
        ok(*dialog);
        QVERIFY(ui.messages().isEmpty());
        QCOMPARE(scalar(u"select XM from YG where ID = %1"_s.arg(id)).toString(), name);
        QCOMPARE(scalar(u"select ZJM from YG where ID = %1"_s.arg(id)).toString(), mnemonic);
    }

    // A new department or category shows in the list at once: the names follow the keys while editing.
    void departmentChangeShownInTheList()
    {
        ScriptedUiService ui;
        // The list is created with new and deleted at the end. The employee is found by typing zs
        // into RzBtnNo, which must match exactly one row.
        auto *list = new TfrmEemployee;
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        auto *box = at<QLineEdit>(*list, u"RzBtnNo"_s);
        box->setText(u"zs"_s);
        at<QPushButton>(*list, u"btnFind"_s)->click();
        QCOMPARE(list->FDataSet->recordCount(), 1);
        // The list's last query is kept, to show that the dialog's OK does not reload the list
        // with another query.
        const QString query = list->FLastCommandText;
        ModalWatcher watcher;
        watcher.onNext<TfrmEmployeeEdit>([this](TfrmEmployeeEdit *dialog) {
            QCOMPARE(dialog->windowTitle(), u"员工信息"_s);
            chooseDepartment(*dialog, u"包装车间"_s);
            // Choosing the department updates aBMMC in the dataset at once, before any save.
            QCOMPARE(yg()->value(u"aBMMC"_s).toString(), u"包装车间"_s);
            // the category's name follows its key the same way; no control edits it
            yg()->setValue(u"YGLBID"_s, 3);
            // YGLBID 3 shows as 临时员工, and a null key gives an empty name.
            QCOMPARE(yg()->value(u"aYGLBMC"_s).toString(), u"临时员工"_s);
            yg()->setValue(u"YGLBID"_s, QVariant());
            QCOMPARE(yg()->value(u"aYGLBMC"_s).toString(), QString());
            ok(*dialog);
        });
        at<QToolButton>(*list, u"btnModify"_s)->click();
        QVERIFY(watcher.acted());
        // The server stores BMID 52, the key of 包装车间. The grid shows the new name with no pending
        // change in the list's dataset.
        QCOMPARE(scalar(u"select BMID from YG where ID = 9101"_s).toInt(), 52);
        QCOMPARE(columnTexts(child<DatasetGrid>(list, u"DBGrid1"_s), u"aBMMC"_s), QStringList{u"包装车间"_s});
        QCOMPARE(list->FLastCommandText, query);
        QCOMPARE(list->FDataSet->changeCount(), 0);
        QVERIFY(ui.messages().isEmpty());
        delete list;
    }

    // What a box cannot take is refused there with the field's message; nothing reaches the server.
    void refusedInput_data()
    {
        // Each row names the editor, the text put into it and the exact message shown at OK.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in 基本工资") << u"RzDBEdit_JBGZ"_s << u"12ab"_s << u"“基本工资”不是有效的数字：12ab"_s;
        QTest::newRow("letters in 工龄") << u"RzDBEdit_GL"_s << u"abc"_s << u"“工龄”不是有效的数字：abc"_s;
        QTest::newRow("a fraction in 工龄") << u"RzDBEdit_GL"_s << u"3.5"_s << u"“工龄”应是整数：3.5"_s;
    }
    void refusedInput()
    {
        QFETCH(QString, editor);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const int before = count(u"select count(*) from YG"_s);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_Name"_s), u"赵六"_s);
        // Name and department are filled, so the refused box is the only reason the save can stop.
        chooseDepartment(*dialog, u"行政部"_s);
        // pasted: the keys of the number boxes would not even type letters
        typeInto(at<QLineEdit>(*dialog, editor), text);
        ui.expectMessage(message);
        ok(*dialog);
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.messageTexts().join(u',')));
        QVERIFY(dialog->isVisible());
        // Focus returns to the refusing editor, and no row is added.
        QCOMPARE(QApplication::focusWidget(), at(*dialog, editor));
        QCOMPARE(count(u"select count(*) from YG"_s), before);
    }

    // Typed letters never reach a number box, a text box takes no more characters than its field holds, and a
    // date box takes no day its month lacks.
    void keysTheBoxesDoNotTake()
    {
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 1);
        auto *number = at<QLineEdit>(*dialog, u"RzDBEdit_ID"_s);
        number->setFocus();
        number->selectAll();
        // Eleven digits are typed and ten kept, so the number box stops at ten characters.
        QTest::keyClicks(number, u"12345678901"_s);
        QCOMPARE(number->text(), u"1234567890"_s);
        // 41 characters are put into ZZ and 40 are kept.
        typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_ZZ"_s), QString(41, u'路'));
        QCOMPARE(at<QLineEdit>(*dialog, u"RzDBEdit_ZZ"_s)->text(), QString(40, u'路'));
        auto *pay = at<QLineEdit>(*dialog, u"RzDBEdit_JBGZ"_s);
        pay->setFocus();
        pay->selectAll();
        // Letters are dropped key by key, leaving 123.45.
        QTest::keyClicks(pay, u"12a3.4x5"_s);
        QCOMPARE(pay->text(), u"123.45"_s);
        auto *birth = at<DbDateEdit>(*dialog, u"RzDBDateTimeEdit_CSRQ"_s);
        birth->setFocus();
        // Each section is selected before typing, so year, month and day are entered separately.
        birth->setSelectedSection(QDateTimeEdit::YearSection);
        QTest::keyClicks(birth, u"2023"_s);
        birth->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClicks(birth, u"02"_s);
        birth->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClicks(birth, u"30"_s);
        leave(birth);
        // the 0 that would make the 30th of February is not taken
        QCOMPARE(birth->text(), u"2023-02-03"_s);
        QCOMPARE(yg()->value(u"CSRQ"_s).toDate(), QDate(2023, 2, 3));
        // OK stores all three values on employee 1.
        ok(*dialog);
        QCOMPARE(scalar(u"select BH from YG where ID = 1"_s).toString(), u"1234567890"_s);
        QCOMPARE(scalar(u"select JBGZ from YG where ID = 1"_s).toDouble(), 123.45);
        QCOMPARE(scalar(u"select CSRQ from YG where ID = 1"_s).toDate(), QDate(2023, 2, 3));
        QVERIFY(ui.messages().isEmpty());
    }

    // 基本工资 is stored with the two decimals it shows.
    void payStoredWithTwoDecimals_data()
    {
        // typed is what goes into 基本工资, stored what the server holds and shown the field's display
        // text. 1.005 still becomes 1.01, although as a double it lies slightly below 1.005.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rounded up") << u"1234.567"_s << 1234.57 << u"1,234.57"_s;
        QTest::newRow("half away from zero") << u"1.005"_s << 1.01 << u"1.01"_s;
        QTest::newRow("whole") << u"5000"_s << 5000.0 << u"5,000.00"_s;
    }
    void payStoredWithTwoDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        ScriptedUiService ui;
        // Employee 9101 is edited, and the pay is checked both on the server and in the dataset's
        // display text.
        const auto dialog = openDialog(u"M"_s, 9101);
        typeInto(at<QLineEdit>(*dialog, u"RzDBEdit_JBGZ"_s), typed);
        ok(*dialog);
        QCOMPARE(scalar(u"select JBGZ from YG where ID = 9101"_s).toDouble(), stored);
        QCOMPARE(yg()->fieldByName(u"JBGZ"_s).displayText(), shown);
        QVERIFY(ui.messages().isEmpty());
    }

    // The record pages show the employee's own records by his ID: not those of another employee with the same
    // number, and also those made before he was renumbered. Each page only points to its module.
    void recordPages_data()
    {
        // page is the tab index, table the records table, titles the grid's headers, and message
        // what a double click shows.
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("message");
        QTest::newRow("培训") << 1 << u"Rs_PX"_s
                              << QStringList{u"员工编号"_s, u"员工名称"_s, u"部门"_s,     u"开始日期"_s, u"结束日期"_s,
                                             u"培训机构"_s, u"培训地点"_s, u"培训课程"_s, u"获得证书"_s}
                              << u"请到【员工培训管理】模块进行相关操作！"_s;
        QTest::newRow("奖惩") << 2 << u"Rs_JC"_s
                              << QStringList{u"奖惩日期"_s, u"员工编号"_s, u"员工名称"_s, u"奖惩项目"_s,
                                             u"奖惩类型"_s, u"批准人员"_s, u"撤销日期"_s, u"撤销理由"_s}
                              << u"请到【员工奖惩管理】模块进行相关操作！"_s;
        QTest::newRow("调动") << 3 << u"Rs_DD"_s
                              << QStringList{u"调动日期"_s, u"员工编号"_s, u"员工名称"_s, u"原部门"_s,
                                             u"新部门"_s,   u"新职务"_s,   u"新档案号"_s, u"批准人员"_s}
                              << u"请到【员工调动管理】模块进行相关操作！"_s;
        QTest::newRow("考评") << 4 << u"RS_KH"_s
                              << QStringList{u"考核日期"_s, u"员工编号"_s, u"员工名称"_s, u"部门"_s,
                                             u"考评类型"_s, u"考评等级"_s, u"考评成绩"_s, u"考核人员"_s}
                              << u"请到【员工考评管理】模块进行相关操作！"_s;
    }
    void recordPages()
    {
        QFETCH(int, page);
        QFETCH(QString, table);
        QFETCH(QStringList, titles);
        QFETCH(QString, message);
        // Rs_PX names its number and name columns F_Code and F_Name, the other tables F_code and
        // F_name.
        const QString code = table == u"Rs_PX"_s ? u"F_Code"_s : u"F_code"_s;
        const QString name = table == u"Rs_PX"_s ? u"F_Name"_s : u"F_name"_s;
        // 钟顺 (9101, T9101) with a record from before his number changed; 钟顺二 (9201) took the number T9101
        QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, BMID) values(9201, 'T9101', '钟顺二', 31)"_s), 1);
        // Rows 8001 and 8002 belong to 9101, one under his current number and one under OLD7. Row
        // 8003 belongs to 9201 under that same current number.
        const QList<std::tuple<int, int, QString, QString>> rows = {
            {1, 9101, u"T9101"_s, u"钟顺"_s}, {2, 9101, u"OLD7"_s, u"钟顺"_s}, {3, 9201, u"T9101"_s, u"钟顺二"_s}};
        for (const auto &[id, owner, number, who] : rows) {
            QCOMPARE(
                fx->server->execute(u"insert into %1(ID, F_empID, %2, %3, RQ) values(%4, %5, %6, %7, #2024-05-0%8#)"_s
                                        .arg(table, code, name)
                                        .arg(8000 + id)
                                        .arg(owner)
                                        .arg(SqlText::quoted(number), SqlText::quoted(who))
                                        .arg(id)),
                1);
        }
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9101);
        auto *pages = at<QTabWidget>(*dialog, u"RzPageClient"_s);
        QCOMPARE(pages->count(), 5);
        QCOMPARE(pages->tabText(0), u"基本信息"_s);
        // One dataset lies behind every record page. Counting its AfterOpen events shows when a
        // page switch reads from the server.
        ClientDataset &records = dialog->recordPages().records();
        int opened = 0;
        records.setHandler(ClientDataset::Event::AfterOpen, [&opened](ClientDataset &) { ++opened; });
        pages->setCurrentIndex(page);
        QCOMPARE(opened, 1);
        auto *grid = qobject_cast<DatasetGrid *>(pages->currentWidget()->findChild<DatasetGrid *>());
        QVERIFY(grid);
        // Both the grid and its dataset are read-only.
        QVERIFY(grid->isReadOnly());
        QVERIFY(records.isReadOnly());
        QStringList shownTitles;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            shownTitles << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(shownTitles, titles);
        // The rows are chosen by F_empID: both rows of 9101 are shown, and 9201's row is not,
        // though it has the same number.
        QCOMPARE(sorted(columnTexts(grid, code)), (QStringList{u"OLD7"_s, u"T9101"_s}));
        QCOMPARE(sorted(columnTexts(grid, name)), (QStringList{u"钟顺"_s, u"钟顺"_s}));

        ui.expectMessage(message);
        // A double click only shows the module's message.
        Q_EMIT grid->rowDoubleClicked(0);
        QVERIFY(ui.pending().isEmpty());

        // 基本信息 reads nothing
        pages->setCurrentIndex(0);
        QCOMPARE(opened, 1);
        // 后一 shows the next employee's records on the same page
        pages->setCurrentIndex(page);
        QCOMPARE(opened, 2);
        // locate moves Yg to 9102, and the page follows with that employee's records, which are
        // none.
        QVERIFY(yg()->locate(u"ID"_s, {9102}));
        QCOMPARE(columnTexts(grid, code), QStringList());
        dialog->reject();
    }

    // An employee whose numbers were never filled in (NULL, as older data and imports leave them) is not changed by
    // looking at him: 前一/后一 move on without asking, and nothing is sent.
    void untouchedEmployeeMovesWithoutQuestion()
    {
        // Only ID, BH, XM and BMID are given, so numbers such as F1 stay null.
        for (int id : {9301, 9302})
            QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, BMID) values(%1, 'T%1', '空数', 31)"_s.arg(id)), 1);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9301);
        at<QPushButton>(*dialog, u"btnNext_New"_s)->click();
        QCOMPARE(yg()->value(u"ID"_s).toInt(), 9302);
        at<QPushButton>(*dialog, u"btnPrior_New"_s)->click();
        QCOMPARE(yg()->value(u"ID"_s).toInt(), 9301);
        // takeUnexpected is empty when no message was shown beyond those the test expected.
        QVERIFY2(ui.takeUnexpected().isEmpty(), "a question was asked");
        // Looking made no change in the dataset, and F1 remained null on the server.
        QCOMPARE(yg()->changeCount(), 0);
        QVERIFY(scalar(u"select F1 from YG where ID = 9301"_s).isNull());

        // a change is still asked about, and the numbers left empty are stored as 0 with it
        auto *name = at<DbLineEdit>(*dialog, u"RzDBEdit_Name"_s);
        // One character is typed at the end of the name, so the row really has a change.
        name->setFocus();
        name->end(false);
        QTest::keyClicks(name, "x");
        leave(name);
        ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::Yes);
        at<QPushButton>(*dialog, u"btnNext_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(scalar(u"select XM from YG where ID = 9301"_s).toString(), u"空数x"_s);
        // The save stores F1 as 0 together with the changed name.
        QCOMPARE(scalar(u"select F1 from YG where ID = 9301"_s).toInt(), 0);
        dialog->reject();
    }

    // An employee not saved yet has no records, even where a deleted employee's records carry his proposed key.
    void newEmployeeHasNoRecords()
    {
        // next is the key the dialog will propose, one past the highest ID. A training row is
        // planted for it, as if left behind by a deleted employee.
        const int next = count(u"select max(ID) from YG"_s) + 1;
        QCOMPARE(fx->server->execute(
                     u"insert into Rs_PX(ID, F_empID, F_Code, F_Name) values(8100, %1, 'X', '离开的人')"_s.arg(next)),
                 1);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        QCOMPARE(yg()->value(u"ID"_s).toInt(), next);
        auto *pages = at<QTabWidget>(*dialog, u"RzPageClient"_s);
        pages->setCurrentIndex(1);
        // The page opens its records but shows none for the unsaved row.
        QVERIFY(dialog->recordPages().records().isActive());
        QCOMPARE(dialog->recordPages().records().recordCount(), 0);
        QVERIFY(ui.messages().isEmpty());
        dialog->reject();
    }

    // 新增部门 opens the department window; the look-up then offers the department it added.
    void newDepartmentButton()
    {
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        auto *button = at<QToolButton>(*dialog, u"btnNewDept"_s);
        QCOMPARE(button->toolTip(), u"新增部门"_s);
        ModalWatcher watcher;
        // Inside the department window a new department is added, saved and the window closed.
        watcher.onNext<TDepartFrm>([](TDepartFrm *departments) {
            press(*departments, u"BtnNew"_s);
            typeInto(child<QLineEdit>(departments, u"RzDBEdit_MC"_s), u"O'Brien组"_s);
            press(*departments, u"btnSave"_s);
            press(*departments, u"BtnExit"_s);
        });
        button->click();
        QVERIFY(watcher.acted());
        // The doubled quote in the SQL matches a name holding one quote.
        QCOMPARE(count(u"select count(*) from BM where MC = 'O''Brien组'"_s), 1);
        // The look-up offers the new department without the dialog being reopened.
        chooseDepartment(*dialog, u"O'Brien组"_s);
        QCOMPARE(yg()->value(u"aBMMC"_s).toString(), u"O'Brien组"_s);
        QVERIFY(ui.messages().isEmpty());
        dialog->reject();
    }

    // Every page as a clerk sees it, each on a demo employee who has records of its kind.
    void screenshots()
    {
        // Employee 1 gets text in GRJL and BZ, so the memo boxes are not empty in the screenshot.
        QCOMPARE(fx->server->execute(u"update YG set GRJL = '2010年至今在本公司工作', BZ = '优秀员工' where ID = 1"_s),
                 1);
        ScriptedUiService ui;
        {
            const auto dialog = openDialog(u"M"_s, 1);
            QTest::qWait(50);
            QVERIFY(dialog->grab().save(hrScreenshot(u"EmployeeEdit_JBXX.png"_s)));
            // Every visible line edit and combo box on 基本信息 must be at least 80 pixels wide.
            for (QWidget *w : at(*dialog, u"TabSheet_JBXX"_s)->findChildren<QWidget *>()) {
                if (w->isVisible() && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)))
                    QVERIFY2(w->width() >= 80, qPrintable(w->objectName()));
            }
            dialog->reject();
        }
        const QStringList tables = {u"Rs_PX"_s, u"Rs_JC"_s, u"Rs_DD"_s, u"RS_KH"_s};
        // For each record page, the employee with the lowest F_empID in that table is opened, so
        // the page has rows to show.
        for (int page = 1; page <= tables.size(); ++page) {
            const int employee = count(u"select min(F_empID) from %1"_s.arg(tables.at(page - 1)));
            const auto dialog = openDialog(u"M"_s, employee);
            auto *pages = at<QTabWidget>(*dialog, u"RzPageClient"_s);
            pages->setCurrentIndex(page);
            QVERIFY(dialog->recordPages().records().recordCount() > 0);
            QTest::qWait(50);
            QVERIFY(dialog->grab().save(hrScreenshot(u"EmployeeEdit_%1.png"_s.arg(tables.at(page - 1)))));
            dialog->reject();
        }
        QVERIFY(ui.messages().isEmpty());
    }
};

LUMO_TEST(TestEmployeeEdit)
#include "tst_employeeedit.moc"
