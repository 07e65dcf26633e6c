/*
 * Drives the edit dialogs as a clerk does, by clicking buttons found by object name and typing key
 * by key, against a real server that is rebuilt for every test. init seeds three categories with
 * IDs 1 to 3 and opens the Yglb and Yg datasets that the dialogs edit. A ScriptedUiService answers
 * message boxes from a queue, which the test fills with expectMessage or expectUpdateError before
 * the click; an empty pending() afterwards shows that every expected message came. The checks look
 * at the dialog, at the dataset's state and pending changes, and at the rows the server actually
 * holds.
 */
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dbnumberedit.h"
#include "formwidths.h"
#include "keytyping.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "tdata.h"
#include "testrunner.h"
#include "tglobal.h"
#include "widgetlookup.h"
#include "ygedit.h"
#include "yglbedit.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A category dialog that changes another row along with each save, as a module changes what goes with a record.
class YglbWithStep : public YglbEdit {
public:
    using YglbEdit::YglbEdit;
    // The statement run as a save step; the tests point it at an existing row to commit, or at an
    // ID no row has to make the save fail.
    QString statement;
    // The text the clerk is shown when that step fails.
    QString refusal;

protected:
    // This is called on each save, so every save path sends the statement in the same batch as the
    // record.
    QList<SaveStep> stepsWithSave() override { return {{BatchStep::execute(statement, 1), refusal}}; }
};
} // namespace

// The edit framework on dialogs of our own over YGLB and YG, against a real server.
class TestComEdit : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TGlobal> session;
    std::unique_ptr<TData> data;
    // Both point into data's datasets and are only meaningful between init and cleanup.
    ClientDataset *yglb = nullptr;
    ClientDataset *yg = nullptr;

    QString nameOf(int id) const { return server->scalar(u"select MC from YGLB where ID = %1"_s.arg(id)).toString(); }
    int count(const QString &table) const { return server->scalar(u"select count(*) from "_s + table).toInt(); }
    template<typename D>
    void show(D &dialog, const QString &mode)
    {
        // The mode is set before the dialog shows, because what showing does (the caption, and
        // whether it appends, inserts or edits) is what the tests then check.
        dialog.FMode = mode;
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Select-all plus Backspace empties the editor through the keyboard, so an empty text simply
    // clears it, as requiredFields needs for BH.
    static void retype(DbLineEdit *editor, const QString &text)
    {
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        KeyTyping::type(editor, text);
    }
    int maxId(const QString &table) const { return server->scalar(u"select max(ID) from "_s + table).toInt(); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        server->execute(u"delete from YGLB"_s);
        int id = 1;
        // SqlText::quoted is needed for the name with an apostrophe, and each insert must report
        // one row.
        for (const QString &name : {u"正式工"_s, u"临时工"_s, u"O'Brien工"_s})
            QCOMPARE(server->execute(u"insert into YGLB(ID, MC) values(%1, %2)"_s.arg(id++).arg(SqlText::quoted(name))),
                     1);
        session = std::make_unique<TGlobal>();
        data = server->connectedData();
        yglb = data->dataset(u"Yglb"_s);
        yglb->setCommandText(u"select ID, MC from YGLB order by ID"_s);
        yglb->open();
        yg = data->dataset(u"Yg"_s);
        // Only IDs up to 3 are loaded, but new keys come from the table's largest ID, not from the
        // loaded rows.
        yg->setCommandText(u"select ID, BH, XM, JBGZ, RZRQ, CSRQ, DWGL, MZ from YG where ID <= 3 order by ID"_s);
        yg->open();
    }
    void cleanup()
    {
        data.reset();
        session.reset();
        server.reset();
    }

    void captionsAndModes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        // setRecNo(2) makes row 1 current, so append lands after the three rows at row 3, and
        // insert takes row 1.
        QTest::addColumn<int>("row"); // where the edited record is, the current one being row 1
        QTest::newRow("append") << "A"
                                << "员工类别"
                                << ""
                                << "员工类别基础资料增加" << 3;
        QTest::newRow("insert") << "I"
                                << "员工类别"
                                << ""
                                << "员工类别基础资料增加" << 1;
        QTest::newRow("no designed caption") << "A"
                                             << ""
                                             << ""
                                             << "基础资料增加" << 3;
        // A designed title equal to the dialog's object name counts as no title.
        QTest::newRow("caption is the name") << "I"
                                             << "frmYglbEdit"
                                             << ""
                                             << "基础资料增加" << 1;
        QTest::newRow("modify") << "M"
                                << "员工类别"
                                << ""
                                << "员工类别基础资料修改" << 1;
        QTest::newRow("module caption") << "M"
                                        << "员工类别"
                                        << "类别修改"
                                        << "类别修改" << 1;
    }
    void captionsAndModes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, designed);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QFETCH(int, row);
        ScriptedUiService ui;
        yglb->setRecNo(2);
        YglbEdit dialog(yglb);
        dialog.setWindowTitle(designed);
        dialog.FCaption = caption;
        show(dialog, mode);
        QCOMPARE(dialog.windowTitle(), expected);
        // The save-and-new button shows only in the adding modes, not in modify mode.
        QCOMPARE(child<QPushButton>(dialog, u"btnInsert_New"_s)->isVisible(), mode != u"M"_s);
        QCOMPARE(yglb->currentRow(), row);
        QCOMPARE(yglb->state(), mode == u"M"_s ? ClientDataset::State::Edit : ClientDataset::State::Insert);
        QCOMPARE(child<QTabWidget>(dialog, u"RzPageClient"_s)->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s));
        // Rejecting drops the new record again, leaving the three seeded ones.
        dialog.reject();
        QCOMPARE(yglb->recordCount(), 3);
    }

    // New records: the next key of the table, the number padded to four digits, the server's date, ZT off.
    void newRecordDefaults()
    {
        ScriptedUiService ui;
        {
            YgEdit dialog(yg);
            show(dialog, u"A"_s);
            // The key is one past the table's largest ID, and BH is that number padded; for
            // example, a largest ID of 17 gives ID 18 and BH 0018.
            const int next = maxId(u"YG"_s) + 1;
            QCOMPARE(yg->value(u"ID"_s).toInt(), next);
            QCOMPARE(yg->value(u"BH"_s).toString(), QString::number(next).rightJustified(4, u'0'));
            dialog.reject();
        }
        {
            ClientDataset *bm = data->dataset(u"Bm"_s);
            bm->setCommandText(u"select ID, MC, ParentCode, ZT from BM order by ID"_s);
            bm->open();
            // A bare dialog with only its ID editor bound still fills a new BM record: the key
            // comes from FTableName and ZT is false.
            TfrmComEdit dialog;
            child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s)->bind(bm, u"ID"_s);
            dialog.FTableName = u"BM"_s;
            show(dialog, u"A"_s);
            QCOMPARE(bm->value(u"ID"_s).toInt(), maxId(u"BM"_s) + 1);
            QCOMPARE(bm->value(u"ZT"_s), QVariant(false));
            dialog.reject();
        }
        {
            ClientDataset *bills = data->dataset(u"Gz_Monthzb"_s);
            bills->setCommandText(u"select ID, DJBH, RQ from Gz_MonthZb"_s);
            bills->open();
            TfrmComEdit dialog;
            child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s)->bind(bills, u"ID"_s);
            show(dialog, u"I"_s);
            // The date comes from the server, not from the machine's clock.
            QCOMPARE(bills->fieldByName(u"RQ"_s).asDate(), data->serverDate());
            QVERIFY(bills->value(u"ID"_s).isNull()); // no table named: no key proposed
            dialog.reject();
        }
    }

    void requiredFields_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("page");
        QTest::newRow("empty text") << "BH"
                                    << "'编号'未录入, 请继续录入!"
                                    << "RzDBEdit_BH" << 0;
        QTest::newRow("blank text") << "XM"
                                    << "'姓名'未录入, 请继续录入!"
                                    << "RzDBEdit_Name" << 0;
        QTest::newRow("zero") << "JBGZ"
                              << "'基本工资'未录入, 请继续录入!"
                              << "RzDBEdit_JBGZ" << 0;
        // RZRQ sits on the second page, so the dialog must switch to page 1 to put the focus
        // there.
        QTest::newRow("no date") << "RZRQ"
                                 << "'入职日期'未录入, 请继续录入!"
                                 << "RzDBEdit_RZRQ" << 1;
        QTest::newRow("none missing") << ""
                                      << ""
                                      << "" << 0;
    }
    void requiredFields()
    {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        QFETCH(QString, editor);
        QFETCH(int, page);
        ScriptedUiService ui;
        const int before = count(u"YG"_s);
        YgEdit dialog(yg);
        show(dialog, u"A"_s);
        const int id = yg->value(u"ID"_s).toInt();
        // BH arrives filled with the padded key, so it is cleared to make it missing.
        if (missing == u"BH"_s)
            retype(dialog.RzDBEdit_BH, QString());
        // Two spaces count as blank, the same as nothing typed.
        KeyTyping::type(dialog.RzDBEdit_Name, missing == u"XM"_s ? u"  "_s : u"O'Brien"_s);
        KeyTyping::type(dialog.RzDBEdit_JBGZ, missing == u"JBGZ"_s ? u"0"_s : u"5000"_s);
        if (missing != u"RZRQ"_s)
            dialog.RzDBEdit_RZRQ->setDate(QDate(2024, 3, 1));
        if (!message.isEmpty())
            ui.expectMessage(message);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        if (message.isEmpty()) {
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(count(u"YG"_s), before + 1);
            QCOMPARE(server->scalar(u"select XM from YG where ID = %1"_s.arg(id)).toString(), u"O'Brien"_s);
            // numbers nobody entered are stored as 0, not left empty
            QCOMPARE(server->scalar(u"select DWGL from YG where ID = %1"_s.arg(id)).toInt(), 0);
            // toInt() of a null value also gives 0, so this isNull check is what tells a stored 0
            // from an empty field.
            QVERIFY(!server->scalar(u"select DWGL from YG where ID = %1"_s.arg(id)).isNull());
            QVERIFY(dialog.FSaved);
            QCOMPARE(dialog.FSavedID.toInt(), id);
            return;
        }
        QCOMPARE(ui.messages().last().title, u"录入错误"_s);
        QCOMPARE(ui.messages().last().icon, QMessageBox::Warning);
        QVERIFY(dialog.isVisible());
        QCOMPARE(count(u"YG"_s), before);
        QCOMPARE(yg->state(), ClientDataset::State::Insert);
        QCOMPARE(child<QTabWidget>(dialog, u"RzPageClient"_s)->currentIndex(), page);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Focus may land on a widget inside the editor, so a parent with the editor's name is
        // accepted as well.
        QVERIFY2(focus->objectName() == editor
                     || (focus->parentWidget() && focus->parentWidget()->objectName() == editor),
                 qPrintable(focus->objectName()));
        dialog.reject();
    }

    // 新增 saves and starts the next record with the next key; 确定 saves and closes.
    void saveWithNewAndOk()
    {
        ScriptedUiService ui;
        YglbEdit dialog(yglb);
        show(dialog, u"A"_s);
        // The seeded IDs are 1 to 3, so the first key proposed is 4.
        QCOMPARE(yglb->value(u"ID"_s).toInt(), 4);
        KeyTyping::type(dialog.RzDBEdit_Name, u"派遣工"_s);
        child<QPushButton>(dialog, u"btnInsert_New"_s)->click();
        QCOMPARE(nameOf(4), u"派遣工"_s);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.FSaved);
        QCOMPARE(dialog.FSavedMC.toString(), u"派遣工"_s);
        QCOMPARE(yglb->state(), ClientDataset::State::Insert);
        // After 新增, the next record is started with key 5, and the ID editor already shows it.
        QCOMPARE(yglb->value(u"ID"_s).toInt(), 5);
        QCOMPARE(child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s)->text(), u"5"_s);
        KeyTyping::type(dialog.RzDBEdit_Name, u"O'Hara工"_s);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QCOMPARE(nameOf(5), u"O'Hara工"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.FSavedID.toInt(), 5);
        QCOMPARE(yglb->recordCount(), 5);
        // Nothing is left unsent after both saves.
        QCOMPARE(yglb->changeCount(), 0);
    }

    void duplicateValue()
    {
        ScriptedUiService ui;
        YglbEdit dialog(yglb);
        show(dialog, u"A"_s);
        // This differs from a seeded name only in letter case, and it still counts as a duplicate.
        KeyTyping::type(dialog.RzDBEdit_Name, u"o'brien工"_s);
        ui.expectMessage(u"名称不能重复，请重新输入！"_s);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(count(u"YGLB"_s), 3);
        QVERIFY(!dialog.FSaved);
        dialog.reject();

        // the record itself is no duplicate of itself
        QVERIFY(yglb->locate(u"ID"_s, {3}));
        // Saving record 3 unchanged passes, because the check leaves out the record being edited.
        YglbEdit again(yglb);
        show(again, u"M"_s);
        child<QPushButton>(again, u"btnOk_New"_s)->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
    }

    // A change the server refuses keeps the record in the dialog, unsaved.
    void serverRefusal()
    {
        ScriptedUiService ui;
        YglbEdit dialog(yglb);
        show(dialog, u"A"_s);
        // Key 1 is taken, so the server refuses the insert, and the scripted answer Skip leaves it
        // unsent.
        retype(child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s), u"1"_s); // the key of another record
        KeyTyping::type(dialog.RzDBEdit_Name, u"重号"_s);
        ui.expectUpdateError(UpdateError::Action::Skip);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.FSaved);
        QCOMPARE(nameOf(1), u"正式工"_s);
        // The refused insert stays as one pending change, which is what the corrected retry sends.
        QCOMPARE(yglb->changeCount(), 1);
        // corrected, it goes through
        retype(child<DbLineEdit>(dialog, u"RzDBEdit_ID"_s), u"9"_s);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QCOMPARE(nameOf(9), u"重号"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void priorNextPrompt_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");    // on the server afterwards
        QTest::addColumn<QString>("inDataset"); // record 2 in the dataset afterwards
        QTest::addColumn<int>("currentId");
        // Yes saves and moves on; No drops the edit and moves on; Cancel stays on ID 2 with the
        // edit kept in the dataset but not sent.
        QTest::newRow("Yes") << int(QMessageBox::Yes) << "合同工"
                             << "合同工" << 3;
        QTest::newRow("No") << int(QMessageBox::No) << "临时工"
                            << "临时工" << 3;
        QTest::newRow("Cancel") << int(QMessageBox::Cancel) << "临时工"
                                << "合同工" << 2;
    }
    void priorNextPrompt()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(QString, inDataset);
        QFETCH(int, currentId);
        ScriptedUiService ui;
        QVERIFY(yglb->locate(u"ID"_s, {2}));
        YglbEdit dialog(yglb);
        show(dialog, u"M"_s);
        retype(dialog.RzDBEdit_Name, u"合同工"_s);
        ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::StandardButton(answer));
        child<QPushButton>(dialog, u"btnNext_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().last().title, u"资料保存"_s);
        QCOMPARE(ui.messages().last().buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(nameOf(2), stored);
        QCOMPARE(yglb->value(u"ID"_s).toInt(), currentId);
        QCOMPARE(yglb->lookup(u"ID"_s, {2}, u"MC"_s).toString(), inDataset);
        // moving back without a change asks nothing
        if (currentId == 3) {
            child<QPushButton>(dialog, u"btnPrior_New"_s)->click();
            QCOMPARE(yglb->value(u"ID"_s).toInt(), 2);
            // There is still only the one prompt, from the move forward.
            QCOMPARE(ui.messages().size(), 1);
        }
        dialog.reject();
        // Rejecting throws away the edit that Cancel kept.
        QCOMPARE(yglb->changeCount(), 0);
    }

    // Steps a module saves with the record go in the record's batch on every save path: both are stored, or
    // neither and the clerk reads the module's text; the record stays in the dialog.
    void stepsSavedWithTheRecord_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("otherRow");
        // Each of the three paths gets two outcomes: ID 3 exists, so both changes are stored; no
        // row has ID 99, so the whole save is refused.
        for (const QString &path : {u"确定"_s, u"新增"_s, u"后一 Yes"_s}) {
            QTest::addRow("%s, committed", qPrintable(path)) << path << 3;
            QTest::addRow("%s, refused", qPrintable(path)) << path << 99;
        }
    }
    void stepsSavedWithTheRecord()
    {
        QFETCH(QString, path);
        QFETCH(int, otherRow);
        ScriptedUiService ui;
        QVERIFY(yglb->locate(u"ID"_s, {2}));
        YglbWithStep dialog(yglb);
        dialog.statement = u"update YGLB set MC = 'O''Brien派遣' where ID = "_s + QString::number(otherRow);
        dialog.refusal = u"另一类别已不存在，未保存！"_s;
        show(dialog, u"M"_s);
        retype(dialog.RzDBEdit_Name, u"合同工"_s);
        const bool committed = otherRow == 3;
        if (path == u"后一 Yes"_s)
            ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::Yes);
        if (!committed)
            ui.expectMessage(dialog.refusal);
        if (path == u"确定"_s)
            child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        else if (path == u"新增"_s)
            QCOMPARE(dialog.Save(true), committed);
        else
            child<QPushButton>(dialog, u"btnNext_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // Both rows are checked, so a record saved without its step, or a step saved without its
        // record, fails.
        QCOMPARE(nameOf(2), committed ? u"合同工"_s : u"临时工"_s);
        QCOMPARE(nameOf(3), committed ? u"O'Brien派遣"_s : u"O'Brien工"_s);
        if (!committed) {
            QVERIFY(dialog.isVisible());
            QCOMPARE(yglb->lookup(u"ID"_s, {2}, u"MC"_s).toString(), u"合同工"_s);
            // The edit stays pending, so the clerk can try again.
            QVERIFY(yglb->changeCount() > 0);
        }
        dialog.reject();
    }

    void priorNextEnabledState()
    {
        ScriptedUiService ui;
        yglb->first();
        YglbEdit dialog(yglb);
        show(dialog, u"M"_s);
        // On the first of three records only Next is enabled; after two Nexts the last record
        // disables Next.
        QVERIFY(!child<QPushButton>(dialog, u"btnPrior_New"_s)->isEnabled());
        QVERIFY(child<QPushButton>(dialog, u"btnNext_New"_s)->isEnabled());
        child<QPushButton>(dialog, u"btnNext_New"_s)->click();
        QVERIFY(child<QPushButton>(dialog, u"btnPrior_New"_s)->isEnabled());
        child<QPushButton>(dialog, u"btnNext_New"_s)->click();
        QCOMPARE(yglb->value(u"ID"_s).toInt(), 3);
        QVERIFY(!child<QPushButton>(dialog, u"btnNext_New"_s)->isEnabled());
        // With no edits, moving between records never prompts.
        QVERIFY(ui.messages().isEmpty());
    }

    // 取消 gives up the record and every change not yet sent; OldValue tells what the field held before.
    void cancelAndOldValue()
    {
        ScriptedUiService ui;
        QVERIFY(yglb->locate(u"ID"_s, {2}));
        YglbEdit dialog(yglb);
        show(dialog, u"M"_s);
        retype(dialog.RzDBEdit_Name, u"合同工"_s);
        // commit() writes the editor's text into the field, after which OldValue still gives the
        // value from before the edit.
        QVERIFY(dialog.RzDBEdit_Name->commit());
        QCOMPARE(yglb->value(u"MC"_s).toString(), u"合同工"_s);
        QCOMPARE(dialog.OldValue(u"MC"_s).toString(), u"临时工"_s);
        // posted but not sent, then another record changed
        ui.expectMessage(u"是否保存对当前资料的修改?"_s, QMessageBox::Cancel);
        // Cancel at the prompt keeps the dialog on ID 2 with its posted change; the test then
        // moves to ID 3 itself and edits again.
        child<QPushButton>(dialog, u"btnNext_New"_s)->click();
        yglb->locate(u"ID"_s, {3});
        retype(dialog.RzDBEdit_Name, u"作废"_s);
        // One click of 取消 must undo the changes on both records, not only on the current one.
        child<QPushButton>(dialog, u"btnCancel_New"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(yglb->changeCount(), 0);
        QCOMPARE(yglb->lookup(u"ID"_s, {2}, u"MC"_s).toString(), u"临时工"_s);
        QCOMPARE(yglb->lookup(u"ID"_s, {3}, u"MC"_s).toString(), u"O'Brien工"_s);
        QCOMPARE(nameOf(2), u"临时工"_s);
        QVERIFY(yglb->isActive());
    }

    // A value the field cannot take is refused at its editor and nothing reaches the server.
    void invalidTypedValues()
    {
        ScriptedUiService ui;
        const int before = count(u"YG"_s);
        YgEdit dialog(yg);
        show(dialog, u"A"_s);
        KeyTyping::type(dialog.RzDBEdit_Name, u"张三"_s);
        // Letters are dropped as they are typed, so 12ab3 ends as 123, the value stored later.
        KeyTyping::type(dialog.RzDBEdit_JBGZ, u"12ab3"_s);
        QCOMPARE(dialog.RzDBEdit_JBGZ->text(), u"123"_s); // letters never get into a number
        dialog.RzDBEdit_RZRQ->setDate(QDate(2024, 3, 1));
        // The date editor takes the text as typed; the bad date is caught only at save, with a
        // message naming the field and the format.
        KeyTyping::type(dialog.RzDBEdit_CSRQ, u"2024-13-45"_s);
        ui.expectMessage(u"“出生日期”不是有效的日期（格式 yyyy-MM-dd）：2024-13-45"_s);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(dialog.isVisible());
        QCOMPARE(count(u"YG"_s), before);
        // The dialog switches to page 1, where the birth-date editor sits, and the field stays
        // null.
        QCOMPARE(child<QTabWidget>(dialog, u"RzPageClient"_s)->currentIndex(), 1);
        QVERIFY(yg->value(u"CSRQ"_s).isNull());
        // corrected, the record saves with the date
        retype(dialog.RzDBEdit_CSRQ, u"1990-02-03"_s);
        child<QPushButton>(dialog, u"btnOk_New"_s)->click();
        QCOMPARE(count(u"YG"_s), before + 1);
        QCOMPARE(server->scalar(u"select JBGZ from YG where XM = '张三'"_s).toDouble(), 123.0);
        QCOMPARE(server->scalar(u"select CSRQ from YG where XM = '张三'"_s).toDate(), QDate(1990, 2, 3));
    }

    // The dataset's own handlers run while the dialog is open and are alone again after it closed.
    void handlersGivenBack()
    {
        int newRecords = 0;
        // This counts the dataset's own NewRecord events, to show they still fire while the dialog
        // adds its own handling.
        yglb->setHandler(ClientDataset::Event::NewRecord, [&](ClientDataset &) { ++newRecords; });
        ScriptedUiService ui;
        {
            YglbEdit dialog(yglb);
            show(dialog, u"A"_s);
            // Opening in append mode makes one new record, and 新增 makes a second.
            QCOMPARE(newRecords, 1);
            KeyTyping::type(dialog.RzDBEdit_Name, u"派遣工"_s);
            child<QPushButton>(dialog, u"btnInsert_New"_s)->click();
            QCOMPARE(newRecords, 2);
            // Key 4 was saved, so the next proposal is 5; 取消 then drops that record.
            QCOMPARE(yglb->value(u"ID"_s).toInt(), 5);
            child<QPushButton>(dialog, u"btnCancel_New"_s)->click();
        }
        // After the dialog has closed, a new record still reaches the test's handler but no longer
        // gets a key proposed.
        yglb->append();
        QCOMPARE(newRecords, 3);
        QVERIFY(yglb->value(u"ID"_s).isNull());
        yglb->cancel();
    }

    // Code-list combos fill as they open, from the code list their name stands for.
    void codeListCombo()
    {
        ScriptedUiService ui;
        YgEdit dialog(yg);
        show(dialog, u"A"_s);
        // The combo is empty until its popup opens; then it holds every code under the type named
        // 民族.
        QCOMPARE(dialog.MZ->count(), 0);
        dialog.MZ->showPopup();
        QVERIFY(dialog.MZ->findText(u"汉族"_s) >= 0);
        QCOMPARE(
            dialog.MZ->count(),
            server
                ->scalar(
                    u"select count(*) from Pub_Project where ParentCode = (select ItemType from Pub_Project where TypeName = '民族')"_s)
                .toInt());
        dialog.MZ->hidePopup();
        dialog.reject();
    }

    // Editors keep their natural width beside their labels on every page, however wide the dialog is made.
    void editorsKeepTheirNaturalWidth()
    {
        ScriptedUiService ui;
        YgEdit dialog(yg);
        show(dialog, u"A"_s);
        // The dialog is made wider than the editors need, so a layout that stretched the fields
        // would show it.
        dialog.resize(900, 420);
        auto *pages = dialog.findChild<QTabWidget *>(u"RzPageClient"_s);
        QVERIFY(pages && pages->count() == 2);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Events are processed so that the new page is laid out before the widths are read.
            QCoreApplication::processEvents();
            const auto *form = qobject_cast<QFormLayout *>(pages->widget(page)->layout());
            QVERIFY(form);
            // Requiring at least two editors per page keeps an empty result from passing on an
            // empty form.
            QVERIFY(FormWidths::editorCount(*form) >= 2);
            QCOMPARE(FormWidths::stretched(*form), QString());
        }
        dialog.reject();
    }

    void screenshot()
    {
        ScriptedUiService ui;
        YgEdit dialog(yg);
        show(dialog, u"A"_s);
        KeyTyping::type(dialog.RzDBEdit_Name, u"王小明"_s);
        KeyTyping::type(dialog.RzDBEdit_JBGZ, u"6800"_s);
        // commit() puts the typed salary into the field before the dialog is captured.
        dialog.RzDBEdit_JBGZ->commit();
        // The image goes to a screenshots folder beside the test executable, which is created if
        // it is missing.
        const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(folder.mkpath(u"."_s));
        QVERIFY(dialog.grab().save(folder.filePath(u"comedit_yg.png"_s)));
        dialog.reject();
    }
};

LUMO_TEST(TestComEdit)
#include "tst_comedit.moc"
