/*
 * Exercises the system settings dialog against the demo account set. Every test gets a fresh
 * fixture logged on as SYS and a fresh temporary program folder, so the workstation ini file
 * starts absent each time. Each test opens the dialog over the CompanyInfo dataset, changes
 * editors by keystrokes or clicks, and presses OK or Cancel. It then reads the server directly:
 * CompanyInfo columns, and the Sys_FuncItem audit items whose IndexNo starts with 04. Audit cases
 * seed the items for the starting level count plus a stray 049 row, so a rebuild shows up as that
 * row vanishing. SQLite triggers make the server refuse, or write, in the middle of a save.
 */
#include "adminfixture.h"
#include "adminmodules.h"
#include "clientdataset.h"
#include "configfiles.h"
#include "dbcombobox.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tsystemsetfrm.h"
#include "widgetlookup.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// 系统设置 over the demo account set: the audit levels and their items, the margins and the workstation's date
// range, checked on the server and in the ini file.
class TestSystemSet : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;
    // Temporary directory that init makes the program folder, so the ini file is written there and
    // deleted with it in cleanup.
    std::unique_ptr<QTemporaryDir> folder;

    // Builds the dialog over the fixture's CompanyInfo dataset and waits for it to show. A failure
    // only warns, because QVERIFY returns from the enclosing function and so works only in one
    // returning void.
    std::unique_ptr<TSystemSetFrm> open()
    {
        auto dialog = std::make_unique<TSystemSetFrm>(&fx->data->datasetByName(u"CompanyInfo"_s));
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qWarning("the dialog did not show");
        return dialog;
    }
    // Home selects the first entry and each Down moves one further. So 4 levels means Home then
    // three Downs, landing on the text 4. This relies on the entries reading 1 to 10 in order,
    // which pagesAndEditors checks.
    static void chooseLevels(TSystemSetFrm &dialog, int levels)
    {
        auto *combo = child<DbComboBox>(&dialog, u"RzDBComboBox2"_s);
        combo->setFocus();
        // as the clerk picks it, so that the box writes the field
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 1; i < levels; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QString::number(levels));
    }
    static void pressOk(TSystemSetFrm &dialog) { child<QPushButton>(&dialog, u"btnOk_New"_s)->click(); }
    // Returns every Sys_FuncItem row whose IndexNo starts with 04, as its four columns joined by
    // spaces and ordered by IndexNo, e.g. 041 Bill Auditing2 二审. A row numbered plain 04 matches
    // too and sorts before 041.
    QStringList auditItems() const
    {
        ClientDataset &pool = fx->data->poolDataset();
        pool.setCommandText(u"select IndexNo, ObjectType, FuncItemNo, FuncItemName from Sys_FuncItem "
                            "where IndexNo like '04%' order by IndexNo"_s);
        pool.open();
        pool.fetchAll();
        QStringList items;
        for (int row = 0; row < pool.recordCount(); ++row) {
            QStringList fields;
            for (int c = 0; c < 4; ++c)
                fields << pool.valueAt(row, c).toString();
            items << fields.join(u' ');
        }
        pool.close();
        return items;
    }
    QString stored(const QString &field) const
    {
        return fx->server->scalar(u"select "_s + field + u" from CompanyInfo"_s).toString();
    }
    QString iniPath() const { return ProgramFolder::filePath(ConfigFiles::SystemSet); }

private Q_SLOTS:
    void initTestCase() { AdminModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
        fx->logOnAs(u"SYS"_s);
        folder = std::make_unique<QTemporaryDir>();
        // Set before any dialog opens, so that test's ini reads and writes go to the empty
        // temporary folder.
        ProgramFolder::setPath(folder->path());
        // the demo has audited salary tables and bills; each case sets the one it needs
        for (const QString &table : {u"Gz_MonthZb"_s, u"FYKZZB"_s, u"QTSRZB"_s})
            fx->executeNative(u"update "_s + table + u" set uFlag = 0"_s);
    }
    // The fixture goes first, then the folder path is cleared before the directory itself is
    // removed.
    void cleanup()
    {
        fx.reset();
        ProgramFolder::setPath(QString());
        folder.reset();
    }

    void auditLevels_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("audited");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("message");

        const QString relogin = u"修改系统设置后，请关闭软件重新登录！"_s;
        const QString refused = u"重新设置多层审核时，不能有已经审核的单据。请把已经审核的单据全部消审！"_s;
        // before each case: the items of `from` levels and a stray "049" row a rebuild must clear
        const QStringList stray{u"049 Bill Stray 杂项"_s};
        // Raising 1 to 4 adds 041 to 043, one per level above the first, and the stray 049 row is
        // gone.
        QTest::newRow("1 to 4") << 1 << 4 << QString()
                                << QStringList{u"041 Bill Auditing2 二审"_s, u"042 Bill Auditing3 三审"_s,
                                               u"043 Bill Auditing4 四审"_s}
                                << relogin;
        QTest::newRow("3 to 1") << 3 << 1 << QString() << QStringList() << relogin;
        // With the count unchanged nothing is rebuilt, so the stray row survives.
        QTest::newRow("unchanged") << 2 << 2 << QString() << (QStringList{u"041 Bill Auditing2 二审"_s} + stray)
                                   << relogin;
        // An audited salary table blocks only a change of the count, not a save that keeps it.
        QTest::newRow("unchanged, an audited salary table")
            << 2 << 2 << u"Gz_MonthZb"_s << (QStringList{u"041 Bill Auditing2 二审"_s} + stray) << relogin;
        QStringList ten;
        // For k from 1 to 9 this gives 041 Auditing2 二审 up to 049 Auditing10 十审, so the rebuilt
        // 049 replaces the stray one.
        for (int k = 1; k <= 9; ++k)
            ten << u"04%1 Bill Auditing%2 %3审"_s.arg(k).arg(k + 1).arg(QStringLiteral("二三四五六七八九十").at(k - 1));
        QTest::newRow("1 to 10") << 1 << 10 << QString() << ten << relogin;
        // With the first level numbered 04, that row is listed by auditItems and survives the
        // rebuild, ahead of the two new items.
        QTest::newRow("1 to 3, first level numbered 04 by an older program")
            << -1 << 3 << QString()
            << QStringList{u"04 Bill Auditing1 一级审核"_s, u"041 Bill Auditing2 二审"_s, u"042 Bill Auditing3 三审"_s}
            << relogin;
        const QStringList three{u"041 Bill Auditing2 二审"_s, u"042 Bill Auditing3 三审"_s};
        // Lowering 3 to 2 is refused while any of these tables is audited, or Inv_ItemList has any
        // row. The seeded items and the stray row stay as they were.
        for (const QString &table : {u"Gz_MonthZb"_s, u"FYKZZB"_s, u"QTSRZB"_s, u"Inv_ItemList"_s})
            QTest::addRow("3 to 2, audited in %s", qPrintable(table)) << 3 << 2 << table << (three + stray) << refused;
    }
    void auditLevels()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, audited);
        QFETCH(QStringList, items);
        QFETCH(QString, message);
        // from -1: one level, in an account set whose first-level item is numbered "04"
        if (from < 0) {
            // Only from = -1 moves Auditing1 to IndexNo 04; the case then runs as from 1.
            fx->executeNative(u"update Sys_FuncItem set IndexNo = '04' where FuncItemNo = 'Auditing1'"_s);
            from = 1;
        }
        // In LIKE, _ needs one more character after 04, so this clears 041 and up but keeps a row
        // numbered exactly 04.
        fx->executeNative(u"delete from Sys_FuncItem where IndexNo like '04_%'"_s);
        const QString names = u"二三四五六七八九"_s;
        // Seeds the items for levels 2 to from: from 3 gives 041 Auditing2 二审 and 042 Auditing3
        // 三审.
        for (int k = 1; k < from; ++k)
            fx->executeNative(u"insert into Sys_FuncItem(ObjectType,IndexNo,FuncItemNo,FuncItemName) "
                              "values('Bill','04%1','Auditing%2','%3审')"_s.arg(k)
                                  .arg(k + 1)
                                  .arg(names.at(k - 1)));
        fx->executeNative(u"insert into Sys_FuncItem(ObjectType,IndexNo,FuncItemNo,FuncItemName) "
                          "values('Bill','049','Stray','杂项')"_s);
        fx->executeNative(u"update CompanyInfo set fAuditNum = %1"_s.arg(from));
        // Inv_ItemList counts as audited by having a row. The other tables count by uFlag = 1 on
        // their first row, which init had set to 0.
        if (audited == u"Inv_ItemList"_s)
            fx->executeNative(u"insert into Inv_ItemList(ID, MC) values(1, 'x')"_s);
        else if (!audited.isEmpty())
            fx->executeNative(u"update "_s + audited + u" set uFlag = 1 where rowid = (select min(rowid) from "_s
                              + audited + u")"_s);

        ScriptedUiService ui;
        ui.expectMessage(message);
        auto dialog = open();
        QCOMPARE(dialog->windowTitle(), u"系统设置基础资料修改"_s);
        chooseLevels(*dialog, to);
        pressOk(*dialog);
        QCOMPARE(ui.messageTexts(), QStringList{message});
        QCOMPARE(auditItems(), items);
        // Only the refusal leaves fAuditNum at from and the dialog open. Every other message means
        // the new count was stored and the dialog closed.
        const bool saved = message != u"重新设置多层审核时，不能有已经审核的单据。请把已经审核的单据全部消审！"_s;
        QCOMPARE(stored(u"fAuditNum"_s).toInt(), saved ? to : from);
        QCOMPARE(dialog->isVisible(), !saved);
        // the first level is granted by its own item, which no rebuild touches
        QCOMPARE(fx->server->scalar(u"select count(*) from Sys_FuncItem where FuncItemNo = 'Auditing1'"_s).toInt(), 1);
    }

    // The row and the items go in one batch: a refusal of either leaves both as they were.
    void refusedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("trigger");
        // Four levels from one need new Sys_FuncItem rows, so this trigger fires inside the save.
        QTest::newRow("items refused")
            << u"create trigger no_items before insert on Sys_FuncItem begin select raise(abort, 'items frozen'); end"_s;
        QTest::newRow("row refused")
            << u"create trigger no_row before update on CompanyInfo begin select raise(abort, 'row frozen'); end"_s;
    }
    void refusedSaveChangesNothing()
    {
        QFETCH(QString, trigger);
        fx->executeNative(trigger);
        const QStringList before = auditItems();
        ScriptedUiService ui;
        // The items trigger's text comes back as a message, while the CompanyInfo refusal goes
        // through the update-error path with the Abort action.
        if (trigger.contains(u"Sys_FuncItem"_s))
            ui.expectMessage(u"items frozen"_s);
        else
            ui.expectUpdateError(UpdateError::Action::Abort);
        auto dialog = open();
        chooseLevels(*dialog, 4);
        pressOk(*dialog);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!ui.messageTexts().contains(u"修改系统设置后，请关闭软件重新登录！"_s));
        QCOMPARE(auditItems(), before);
        // Still 1, the demo's count, since the failed batch moved neither the row nor the items.
        QCOMPARE(stored(u"fAuditNum"_s).toInt(), 1);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(iniPath()));
    }

    // The check before the save is a round trip of its own: a salary table audited between it and the save is
    // seen inside the save's batch, which then writes nothing.
    void auditedDuringTheSave()
    {
        const QString refusal = TSystemSetFrm::auditedRefusal();
        // stands in for a clerk auditing a salary table while the save is on its way
        fx->executeNative(u"create trigger audit_meanwhile before update on CompanyInfo begin "
                          "update Gz_MonthZb set uFlag = 1 where rowid = (select min(rowid) from Gz_MonthZb); end"_s);
        const QStringList before = auditItems();
        ScriptedUiService ui;
        ui.expectMessage(refusal);
        auto dialog = open();
        // Three levels from one need new items, so the save reaches the CompanyInfo update and its
        // trigger.
        chooseLevels(*dialog, 3);
        pressOk(*dialog);
        QCOMPARE(ui.messageTexts(), QStringList{refusal});
        QCOMPARE(auditItems(), before);
        QCOMPARE(stored(u"fAuditNum"_s).toInt(), 1);
        // The trigger's own update of Gz_MonthZb ran inside the batch and is undone with it, so no
        // row is left audited.
        QCOMPARE(fx->server->scalar(u"select count(*) from Gz_MonthZb where uFlag > 0"_s).toInt(), 0);
        QVERIFY(dialog->isVisible());
        QVERIFY(!QFile::exists(iniPath()));
    }

    void margins_data()
    {
        QTest::addColumn<QString>("storedBefore");
        QTest::addColumn<QStringList>("typed"); // box name=text, applied after show
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("storedAfter");
        QTest::addColumn<QString>("message");
        const QString relogin = u"修改系统设置后，请关闭软件重新登录！"_s;
        QTest::newRow("as stored") << u"2,2,1.2,1.2,0.3,0.3"_s << QStringList()
                                   << QStringList{u"2"_s, u"2"_s, u"1.2"_s, u"1.2"_s, u"0.3"_s, u"0.3"_s}
                                   << u"2,2,1.2,1.2,0.3,0.3"_s << relogin;
        // A stored value with five pieces is not used. The boxes show the initial margins, and the
        // save writes those six.
        QTest::newRow("five pieces: the initial ones")
            << u"2,2,2,2,2"_s << QStringList() << QStringList{u"1.5"_s, u"1.5"_s, u"1"_s, u"1"_s, u"0.5"_s, u"0.5"_s}
            << u"1.5,1.5,1,1,0.5,0.5"_s << relogin;
        // The box drops the comma, so typing 2,5 shows and stores 25.
        QTest::newRow("a comma cannot be typed")
            << u"1.5,1.5,1,1,0.5,0.5"_s << QStringList{u"seUpMargin=2,5"_s}
            << QStringList{u"25"_s, u"1.5"_s, u"1"_s, u"1"_s, u"0.5"_s, u"0.5"_s} << u"25,1.5,1,1,0.5,0.5"_s << relogin;
        // The boxes show 2. and 0.50 as typed, but the stored string normalises them to 2 and 0.5.
        QTest::newRow("trailing point and zeros")
            << u"1.5,1.5,1,1,0.5,0.5"_s << QStringList{u"seLeftMargin=2."_s, u"seFooterMargin=0.50"_s}
            << QStringList{u"1.5"_s, u"1.5"_s, u"2."_s, u"1"_s, u"0.5"_s, u"0.50"_s} << u"1.5,1.5,2,1,0.5,0.5"_s
            << relogin;
        // An empty header box stops the save with a message naming it, and the stored string stays
        // as it was.
        QTest::newRow("empty header margin") << u"1.5,1.5,1,1,0.5,0.5"_s << QStringList{u"seHeaderMargin="_s}
                                             << QStringList{u"1.5"_s, u"1.5"_s, u"1"_s, u"1"_s, u""_s, u"0.5"_s}
                                             << u"1.5,1.5,1,1,0.5,0.5"_s << u"'页眉'未录入, 请继续录入!"_s;
    }
    void margins()
    {
        QFETCH(QString, storedBefore);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        QFETCH(QString, storedAfter);
        QFETCH(QString, message);
        fx->executeNative(u"update CompanyInfo set fExcelPageSetup = '%1'"_s.arg(storedBefore));
        ScriptedUiService ui;
        auto dialog = open();
        const QStringList boxes = {u"seUpMargin"_s,    u"seLowMargin"_s,    u"seLeftMargin"_s,
                                   u"seRightMargin"_s, u"seHeaderMargin"_s, u"seFooterMargin"_s};
        for (const QString &entry : typed) {
            // Text before the first = names the box and everything after it is typed. Selecting
            // all and pressing Delete empties the box first.
            auto *box = child<QLineEdit>(dialog.get(), entry.section(u'=', 0, 0));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, entry.section(u'=', 1));
        }
        QStringList texts;
        for (const QString &name : boxes)
            texts << child<QLineEdit>(dialog.get(), name)->text();
        // shown follows the order of boxes (up, low, left, right, header, footer), the same order
        // as the stored string.
        QCOMPARE(texts, shown);
        ui.expectMessage(message);
        pressOk(*dialog);
        QCOMPARE(ui.messageTexts(), QStringList{message});
        QCOMPARE(stored(u"fExcelPageSetup"_s), storedAfter);
    }

    void workstationRange_data()
    {
        QTest::addColumn<QString>("ini");   // ItemIndex,Day,KJQJ before; empty: no file
        QTest::addColumn<int>("click");     // option clicked after show; -1: none
        QTest::addColumn<QString>("shown"); // option,day,period,day enabled,period enabled after show and click
        QTest::addColumn<QString>("written");
        // Without a file the dialog shows option 0, day 1 and period 1 with both editors disabled,
        // and the save still writes all three keys.
        QTest::newRow("no file") << QString() << -1 << u"0,1,1,0,0"_s << u"0,1,1"_s;
        // Clicking option 2 enables only the day box.
        QTest::newRow("no file, 当日前 clicked") << QString() << 2 << u"2,1,1,1,0"_s << u"2,1,1"_s;
        // Option 3 read from the file enables only the period box.
        QTest::newRow("时间由上月 from the 15th") << u"3,5,15"_s << -1 << u"3,5,15,0,1"_s << u"3,5,15"_s;
        // Switching to option 4 disables both editors but keeps, and writes, the day and period
        // read from the file.
        QTest::newRow("时间由上月, then 所有") << u"3,5,15"_s << 4 << u"4,5,15,0,0"_s << u"4,5,15"_s;
    }
    void workstationRange()
    {
        QFETCH(QString, ini);
        QFETCH(int, click);
        QFETCH(QString, shown);
        QFETCH(QString, written);
        const QStringList keys = {u"ItemIndex"_s, u"Day"_s, u"KJQJ"_s};
        // Written to the CurrentWork section before the dialog opens, so the dialog reads them
        // when it shows.
        if (!ini.isEmpty()) {
            for (int i = 0; i < keys.size(); ++i)
                QVERIFY(
                    ConfigFiles::write(ConfigFiles::SystemSet, u"CurrentWork"_s, keys.at(i), ini.section(u',', i, i)));
        }
        ScriptedUiService ui;
        auto dialog = open();
        auto *group = child<QWidget>(dialog.get(), u"RadioGroup1"_s);
        const QList<QRadioButton *> options = group->findChildren<QRadioButton *>();
        QCOMPARE(options.size(), 5);
        if (click >= 0) {
            // on its page, as the clerk sees it, so that the click lands on the button's text
            child<QTabWidget>(dialog.get(), u"RzPageClient"_s)->setCurrentIndex(1);
            QTest::mouseClick(options.at(click), Qt::LeftButton);
        }
        // Ends as the index of the checked option, or -1 if none is checked.
        int checked = -1;
        for (int i = 0; i < options.size(); ++i) {
            if (options.at(i)->isChecked())
                checked = i;
        }
        auto *day = child<QSpinBox>(dialog.get(), u"edtDay"_s);
        auto *period = child<QComboBox>(dialog.get(), u"combKJQJ"_s);
        QCOMPARE(u"%1,%2,%3,%4,%5"_s.arg(checked)
                     .arg(day->value())
                     .arg(period->currentText())
                     .arg(int(day->isEnabled()))
                     .arg(int(period->isEnabled())),
                 shown);
        ui.expectMessage(u"修改系统设置后，请关闭软件重新登录！"_s);
        pressOk(*dialog);
        // Read back straight from the file, with keys addressed as CurrentWork/ItemIndex and so
        // on.
        QSettings settings(iniPath(), QSettings::IniFormat);
        QStringList values;
        for (const QString &key : keys)
            values << settings.value(u"CurrentWork/"_s + key).toString();
        QCOMPARE(values.join(u','), written);
    }

    void cancelKeepsEverything()
    {
        ScriptedUiService ui;
        auto dialog = open();
        chooseLevels(*dialog, 3);
        // A level and a text field are both changed before Cancel, so each check below shows that
        // Cancel dropped a real edit.
        child<QLineEdit>(dialog.get(), u"RzDBEdit1"_s)->setText(u"王五"_s);
        child<QPushButton>(dialog.get(), u"btnCancel_New"_s)->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(ui.messages().isEmpty());
        QCOMPARE(stored(u"fAuditNum"_s).toInt(), 1);
        // Empty because init leaves Sys_FuncItem alone, so the demo starts with no items under 04.
        QVERIFY(auditItems().isEmpty());
        QVERIFY(!QFile::exists(iniPath()));
    }

    // Every editor on its page, the swapped postcode and fax columns kept; the screenshot.
    void pagesAndEditors()
    {
        // Each column gets a distinct value, so the checks below can tell which editor shows which
        // column.
        fx->executeNative(u"update CompanyInfo set fWhich = '100080', fPostCode = '010-5555', HP_SX4 = '重量'"_s);
        ScriptedUiService ui;
        auto dialog = open();
        auto *pages = child<QTabWidget>(dialog.get(), u"RzPageClient"_s);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i)
            captions << pages->tabText(i);
        QCOMPARE(captions, (QStringList{u"基本信息"_s, u"单据"_s, u"打印设置"_s, u"货品属性"_s}));
        // Each tab index is paired with the widgets that must lie inside that page. findChild
        // searches the whole page, not just its direct children, and a miss reports the widget's
        // name.
        const QList<std::pair<int, QStringList>> editors = {
            {0,
             {u"RzDBEdit_ID"_s, u"RzDBEdit1"_s, u"RzDBEdit2"_s, u"RzDBEdit3"_s, u"RzDBEdit4"_s, u"RzDBEdit5"_s,
              u"RzDBEdit6"_s}},
            {1,
             {u"RadioGroup1"_s, u"edtDay"_s, u"combKJQJ"_s, u"RzDBCheckBox1"_s, u"RzDBCheckBox2"_s, u"RzDBCheckBox3"_s,
              u"RzDBCheckBox4"_s, u"RzDBComboBox2"_s, u"RzDBEdit7"_s}},
            {2,
             {u"seUpMargin"_s, u"seLowMargin"_s, u"seLeftMargin"_s, u"seRightMargin"_s, u"seHeaderMargin"_s,
              u"seFooterMargin"_s, u"RzBitBtnPrintModal"_s}},
            {3, {u"RzDBEdit8"_s, u"RzDBEdit9"_s, u"RzDBEdit10"_s, u"RzDBEdit11"_s, u"RzDBEdit12"_s}}};
        for (const auto &[page, names] : editors) {
            for (const QString &name : names)
                QVERIFY2(pages->widget(page)->findChild<QWidget *>(name), qPrintable(name));
        }
        // fWhich must appear in RzDBEdit3 and fPostCode in RzDBEdit5.
        QCOMPARE(child<QLineEdit>(dialog.get(), u"RzDBEdit3"_s)->text(), u"100080"_s);
        QCOMPARE(child<QLineEdit>(dialog.get(), u"RzDBEdit5"_s)->text(), u"010-5555"_s);
        QCOMPARE(child<QLineEdit>(dialog.get(), u"RzDBEdit11"_s)->text(), u"重量"_s);
        // A fixed list of ten counts ending in 10, which chooseLevels walks with Home and Down.
        auto *levels = child<QComboBox>(dialog.get(), u"RzDBComboBox2"_s);
        QVERIFY(!levels->isEditable());
        QCOMPARE(levels->count(), 10);
        QCOMPARE(levels->itemText(9), u"10"_s);
        for (const QString &hidden : {u"btnPrior_New"_s, u"btnNext_New"_s, u"btnInsert_New"_s})
            QVERIFY2(!child<QPushButton>(dialog.get(), hidden)->isVisible(), qPrintable(hidden));
        // the print templates belong to the HR record window, which the program hands in
        QWidget *openedOver = nullptr;
        // The opener is a static hook, and this lambda only records the parent it is handed.
        TSystemSetFrm::setPrintTemplateOpener([&openedOver](QWidget *parent) { openedOver = parent; });
        child<QPushButton>(dialog.get(), u"RzBitBtnPrintModal"_s)->click();
        // Cleared straight away, because the lambda holds a reference to a local that later tests
        // would outlive.
        TSystemSetFrm::setPrintTemplateOpener({});
        // The dialog itself must be passed as the parent.
        QCOMPARE(openedOver, dialog.get());
        dialog->grab().save(adminScreenshot(u"SystemSet.png"_s));
    }
};

LUMO_TEST(TestSystemSet)
#include "tst_systemset.moc"
