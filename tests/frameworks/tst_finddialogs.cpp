/*
 * Tests the find dialog TfrmFindPublic and the filter dialog TKingFilter by setting their widgets
 * and clicking their buttons by object name. initTestCase inserts six YG rows, 9001 to 9006: two
 * names differ only in case, JBGZ runs from 5 to 30 in steps of 5, and LZ is True for 9002, 9004
 * and 9006. The dataset is named Yg and owned by a QObject named frmYgList, which gives the key
 * frmYgList.Yg under which FilterConditionStore keeps a dialog's conditions for the next one. init
 * empties that store, removes any filter and moves to the first row, so no test sees another's
 * conditions.
 */
#include "clientdataset.h"
#include "datasetfilter.h"
#include "fieldformatter.h"
#include "filterconditionstore.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"
#include "widgetlookup.h"
#include "tfrmfindpublic.h"
#include "tkingfilter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// The find and filter dialogs driven through their widgets over a few employees of our own.
class TestFindDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;
    std::unique_ptr<QObject> owner;
    // Owned by owner through the QObject parent, so it is deleted when owner is reset, before the
    // connection it uses.
    ClientDataset *ds = nullptr;
    // Pairs of grid title and field; tests choose fields by their place here, 0 to 3 in cbField.
    const GridColumns columns{{u"编号"_s, u"ID"_s}, {u"姓名"_s, u"XM"_s}, {u"基本工资"_s, u"JBGZ"_s}, {u"已离职"_s, u"LZ"_s}};
    // Holds the formatter in force before install, put back in cleanupTestCase.
    Field::TextHandler previousFormatter;

    static void click(QWidget &parent, const QString &name) { child<QPushButton>(parent, name)->click(); }

    int currentId() const { return ds->value(u"ID"_s).toInt(); }

    // The operator is chosen by its shown text. A failed QVERIFY here returns only from edit, but
    // the failure is still recorded for the test.
    void edit(TKingFilter &dialog, int column, int link, const QString &op, const QString &value)
    {
        child<QComboBox>(dialog, u"cbField"_s)->setCurrentIndex(column);
        child<QComboBox>(dialog, u"cbLink"_s)->setCurrentIndex(link);
        auto *ops = child<QComboBox>(dialog, u"cbOperator"_s);
        ops->setCurrentIndex(ops->findText(op));
        QVERIFY(ops->currentIndex() >= 0);
        child<QComboBox>(dialog, u"cbValue"_s)->setEditText(value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // values read as the client shows them everywhere (TData installs the same)
        previousFormatter = FieldFormatter::install();
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        const QStringList names = {u"张三"_s, u"李四"_s, u"O'Brien"_s, u"o'brien"_s, u"王五"_s, u"张三丰"_s};
        for (int i = 0; i < names.size(); ++i) {
            // JBGZ is 5 × (i + 1), so 5 to 30; LZ is True for odd i. BH gets the ID unquoted.
            QCOMPARE(server->execute(u"insert into YG(ID, BH, XM, JBGZ, LZ) values(%1, %1, %2, %3, %4)"_s.arg(9001 + i)
                                         .arg(SqlText::quoted(names.at(i)))
                                         .arg(5 * (i + 1))
                                         .arg(i % 2 ? u"True"_s : u"False"_s)),
                     1);
        }
        cn = server->connect();
        owner = std::make_unique<QObject>();
        owner->setObjectName(u"frmYgList"_s);
        ds = new ClientDataset(cn.get(), u"pYg"_s, owner.get());
        ds->setObjectName(u"Yg"_s);
        ds->setCommandText(u"select ID, XM, JBGZ, LZ from YG where ID > 9000 order by ID"_s);
        ds->open();
        // Only XM and JBGZ get labels; ID and LZ keep their field names, which
        // conditionsNameTheColumnTitle relies on.
        ds->fieldByName(u"XM"_s).setDisplayLabel(u"姓名"_s);
        ds->fieldByName(u"JBGZ"_s).setDisplayLabel(u"基本工资"_s);
        QCOMPARE(ds->recordCount(), 6);
    }
    void cleanupTestCase()
    {
        owner.reset();
        cn.reset();
        server.reset();
        Field::setDefaultFormatter(previousFormatter);
    }
    void init()
    {
        FilterConditionStore::clear();
        ds->setFiltered(false);
        ds->first();
    }

    // startId is the current row before the search, and down chooses rbDown over rbAll. With rbAll
    // the search starts from the first row, so 9005 still finds 9001. Downward it starts after the
    // current row: from 9001 it reaches 张三丰 at 9006, and as a whole value nothing matches. 25 is
    // searched in the 基本工资 column and found at 9005 (5 × 5).
    void find_data()
    {
        QTest::addColumn<int>("startId");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("foundId"); // 0: not found
        QTest::newRow("all data from the top") << 9005 << false << false << false << "张三" << 9001;
        QTest::newRow("down from the current row") << 9001 << true << false << false << "张三" << 9006;
        QTest::newRow("whole value") << 9001 << true << true << false << "张三" << 0;
        QTest::newRow("case folded") << 9001 << false << true << false << "O'BRIEN" << 9003;
        QTest::newRow("case kept") << 9001 << false << true << true << "o'brien" << 9004;
        QTest::newRow("down from the last row") << 9006 << true << false << false << "张" << 0;
        QTest::newRow("numbers as shown") << 9001 << false << false << false << "25" << 9005;
    }
    void find()
    {
        QFETCH(int, startId);
        QFETCH(bool, down);
        QFETCH(bool, whole);
        QFETCH(bool, matchCase);
        QFETCH(QString, text);
        QFETCH(int, foundId);
        QVERIFY(ds->locate(u"ID"_s, {startId}));
        // Only the numeric row searches column 2 (基本工资); all others search 姓名.
        const int column = text == u"25"_s ? 2 : 1;
        TfrmFindPublic dialog(*ds, columns, text, column);
        child<QRadioButton>(dialog, down ? u"rbDown"_s : u"rbAll"_s)->setChecked(true);
        child<QCheckBox>(dialog, u"chkWhole"_s)->setChecked(whole);
        child<QCheckBox>(dialog, u"chkCase"_s)->setChecked(matchCase);
        ScriptedUiService ui;
        if (!foundId)
            ui.expectMessage(TfrmFindPublic::NotFoundText);
        dialog.show();
        click(dialog, u"btnFind"_s);
        // On failure the current row must not move.
        QCOMPARE(currentId(), foundId ? foundId : startId);
        // The dialog closes as accepted only when something is found; otherwise it is rejected
        // after the not-found message.
        QCOMPARE(dialog.result(), foundId ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(ui.pending().isEmpty());
    }

    // 下一个 keeps the dialog open and goes on from the found row; an empty text does nothing.
    void findNextAndLastValues()
    {
        // From 9001, 下一个 skips the current row and stops at 9006; a second press finds nothing
        // after it, so the row stays and one not-found message is shown.
        TfrmFindPublic dialog(*ds, columns, u"张"_s, 1);
        ScriptedUiService ui;
        dialog.show();
        click(dialog, u"btnNext"_s);
        QCOMPARE(currentId(), 9006);
        QVERIFY(dialog.isVisible());
        ui.expectMessage(TfrmFindPublic::NotFoundText);
        click(dialog, u"btnNext"_s);
        QCOMPARE(currentId(), 9006);
        child<QLineEdit>(dialog, u"edtText"_s)->clear();
        click(dialog, u"btnFind"_s);
        // The find with an empty text adds no message, so the count stays at one.
        QCOMPARE(ui.messages().size(), 1);

        QString lastText = u"李四"_s;
        int lastColumn = 1;
        ModalWatcher watcher;
        // FindInGrid opens the dialog modally on lastColumn, so the watcher must act inside it: it
        // checks that the field combo starts at 1, types a new text and finds.
        watcher.onNext<TfrmFindPublic>([](TfrmFindPublic *d) {
            QCOMPARE(d->findChild<QComboBox *>(u"cbField"_s)->currentIndex(), 1);
            d->findChild<QLineEdit *>(u"edtText"_s)->setText(u"王五"_s);
            d->findChild<QPushButton *>(u"btnFind"_s)->click();
        });
        QVERIFY(TfrmFindPublic::FindInGrid(columns, *ds, lastText, lastColumn));
        QVERIFY(watcher.acted());
        // FindInGrid writes the text last searched back into lastText, for the next call.
        QCOMPARE(lastText, u"王五"_s);
        QCOMPARE(currentId(), 9005);
    }

    // The condition list names a field by the title the clerk chose it by, also where the field has no label of
    // its own (已离职 over LZ, 编号 over ID).
    void conditionsNameTheColumnTitle()
    {
        ScriptedUiService ui;
        // Precondition: LZ's label is its own field name, so 已离职 in the list must come from
        // columns.
        QVERIFY(ds->fieldByName(u"LZ"_s).displayLabel() == u"LZ"_s);
        TKingFilter dialog(*ds, columns);
        dialog.show();
        edit(dialog, 3, 0, u"等于"_s, u"True"_s);
        click(dialog, u"btnAdd"_s);
        edit(dialog, 0, 0, u"大于"_s, u"9003"_s);
        click(dialog, u"btnAdd"_s);
        auto *list = child<QListWidget>(dialog, u"lstConditions"_s);
        QCOMPARE(list->count(), 2);
        // The first condition is listed without its link word; later ones begin with it, 并且 for
        // link 0.
        QCOMPARE(list->item(0)->text(), u"已离职 等于 True ;"_s);
        QCOMPARE(list->item(1)->text(), u"并且 编号 大于 9003 ;"_s);
        dialog.reject();
    }

    void filterThroughTheDialog()
    {
        ScriptedUiService ui;
        {
            TKingFilter dialog(*ds, columns);
            dialog.show();
            // the value list offers the distinct texts of the field
            child<QComboBox>(dialog, u"cbField"_s)->setCurrentIndex(1);
            // Six distinct names, one per row.
            QCOMPARE(child<QComboBox>(dialog, u"cbValue"_s)->count(), 6);
            // boolean fields offer only 等于/不等于
            child<QComboBox>(dialog, u"cbField"_s)->setCurrentIndex(3);
            QCOMPARE(child<QComboBox>(dialog, u"cbOperator"_s)->count(), 2);

            edit(dialog, 2, 0, u"大于"_s, u"10"_s);
            click(dialog, u"btnAdd"_s);
            edit(dialog, 1, 0, u"包含"_s, u"张"_s);
            click(dialog, u"btnAdd"_s);
            edit(dialog, 1, 1, u"等于"_s, u"李四"_s);
            click(dialog, u"btnAdd"_s);
            auto *list = child<QListWidget>(dialog, u"lstConditions"_s);
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->item(0)->text(), u"基本工资 大于 10 ;"_s);
            QCOMPARE(list->item(2)->text(), u"或者 姓名 等于 李四 ;"_s);
            // a value that is no number is refused at once
            ui.expectMessage(u"条件值“十”不是有效的数值！"_s);
            edit(dialog, 2, 0, u"大于"_s, u"十"_s);
            click(dialog, u"btnAdd"_s);
            QCOMPARE(list->count(), 3);
            click(dialog, u"btnOk"_s);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // 基本工资 > 10 and 姓名 contains 张, or 李四: 9006 (30, 张三丰) only
        QVERIFY(ds->isFiltered());
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(currentId(), 9006);
        // OK stores all three conditions under the owner and dataset names.
        QCOMPARE(FilterConditionStore::conditions(u"frmYgList.Yg"_s).size(), 3);

        // the kept list comes back; replacing and double-click loading work on it
        TKingFilter again(*ds, columns);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        auto *list = child<QListWidget>(again, u"lstConditions"_s);
        QCOMPARE(list->count(), 3);
        list->setCurrentRow(1);
        const QRect itemRect = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
        // A double-click loads the clicked condition back into the editors, as the value 张 shows.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemRect.center());
        QCOMPARE(child<QComboBox>(again, u"cbValue"_s)->currentText(), u"张"_s);
        child<QComboBox>(again, u"cbValue"_s)->setEditText(u"O'"_s);
        click(again, u"btnReplace"_s);
        // After 替换 the edited condition is listed third, and the filter below reads it last.
        QCOMPARE(list->item(2)->text(), u"并且 姓名 包含 O' ;"_s);
        click(again, u"btnOk"_s);
        // 基本工资 > 10, or 李四, and O': every row over 10 passes at 或者; 李四 (10) then fails the last
        QStringList ids;
        for (int row = 0; row < ds->recordCount(); ++row)
            ids << ds->valueAt(row, 0).toString();
        QCOMPARE(ids.join(u','), u"9003,9004,9005,9006"_s);
        QVERIFY(ui.pending().isEmpty());
    }

    void emptyListAsksToAddTheEditedCondition_data()
    {
        QTest::addColumn<bool>("add");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // OK with an edited condition but an empty list asks whether to add it: Yes adds it and
    // filters to 王五 alone, No accepts with no filter.
    void emptyListAsksToAddTheEditedCondition()
    {
        QFETCH(bool, add);
        ScriptedUiService ui;
        TKingFilter dialog(*ds, columns);
        dialog.show();
        edit(dialog, 1, 0, u"等于"_s, u"王五"_s);
        ui.expectMessage(u"是否将定义的条件添加至列表？"_s, add ? QMessageBox::Yes : QMessageBox::No);
        click(dialog, u"btnOk"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(ds->isFiltered(), add);
        QCOMPARE(ds->recordCount(), add ? 1 : 6);
    }

    void cancelChangesNothingAndClearRemovesTheFilter()
    {
        ScriptedUiService ui;
        // Seeds the store under the dataset's own key rather than a spelled-out string.
        FilterConditionStore::setConditions(FilterConditionStore::keyOf(*ds), {u"0;XM;0;王五"_s});
        {
            TKingFilter dialog(*ds, columns);
            dialog.show();
            click(dialog, u"btnClear"_s);
            click(dialog, u"btnCancel"_s);
        }
        // 清除 followed by Cancel leaves the stored list and the unfiltered dataset as they were.
        QCOMPARE(FilterConditionStore::conditions(FilterConditionStore::keyOf(*ds)).size(), 1);
        QVERIFY(!ds->isFiltered());
        // The filter is applied directly, so the next dialog starts over a filtered dataset.
        DatasetFilter::apply(*ds, {*FilterCondition::fromLine(u"0;XM;0;王五"_s)});
        QCOMPARE(ds->recordCount(), 1);
        TKingFilter dialog(*ds, columns);
        dialog.show();
        click(dialog, u"btnClear"_s);
        click(dialog, u"btnOk"_s);
        QVERIFY(!ds->isFiltered());
        QCOMPARE(ds->recordCount(), 6);
        // 清除 followed by OK removes the filter and empties the stored list as well.
        QVERIFY(FilterConditionStore::conditions(FilterConditionStore::keyOf(*ds)).isEmpty());
    }

    // A boolean field offers its two values as the grid shows them, never True/False, and a condition on either
    // keeps the rows that show it.
    void booleanValuesAsTheGridShowsThem_data()
    {
        // An empty display format shows 是/否; a "yes;no" format shows its own two words. LZ is True
        // for 9002, 9004 and 9006.
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<int>("chosen"); // the place of the value chosen among those offered
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("ids");
        QTest::newRow("是") << "" << 0 << QStringList{u"是"_s, u"否"_s} << "9002,9004,9006";
        QTest::newRow("否") << "" << 1 << QStringList{u"是"_s, u"否"_s} << "9001,9003,9005";
        QTest::newRow("the field's own yes") << "离职;在职" << 0 << QStringList{u"离职"_s, u"在职"_s} << "9002,9004,9006";
        QTest::newRow("the field's own no") << "离职;在职" << 1 << QStringList{u"离职"_s, u"在职"_s} << "9001,9003,9005";
    }
    void booleanValuesAsTheGridShowsThem()
    {
        QFETCH(QString, displayFormat);
        QFETCH(int, chosen);
        QFETCH(QStringList, offered);
        QFETCH(QString, ids);
        Field &lz = ds->fieldByName(u"LZ"_s);
        const QString kept = lz.displayFormat();
        lz.setDisplayFormat(displayFormat);
        // Puts the field's format back even when a check returns early.
        const auto restore = qScopeGuard([&] { lz.setDisplayFormat(kept); });
        ScriptedUiService ui;
        {
            TKingFilter dialog(*ds, columns);
            dialog.show();
            child<QComboBox>(dialog, u"cbField"_s)->setCurrentIndex(3);
            auto *values = child<QComboBox>(dialog, u"cbValue"_s);
            QStringList texts;
            for (int i = 0; i < values->count(); ++i)
                texts << values->itemText(i);
            QCOMPARE(texts, offered);
            // The value is taken from the offered list, so the condition holds the shown text, not
            // True or False.
            edit(dialog, 3, 0, u"等于"_s, values->itemText(chosen));
            click(dialog, u"btnAdd"_s);
            QCOMPARE(child<QListWidget>(dialog, u"lstConditions"_s)->item(0)->text(),
                     u"已离职 等于 %1 ;"_s.arg(offered.at(chosen)));
            click(dialog, u"btnOk"_s);
        }
        QStringList filtered;
        for (int row = 0; row < ds->recordCount(); ++row)
            filtered << ds->valueAt(row, 0).toString();
        QCOMPARE(filtered.join(u','), ids);
        QVERIFY(ui.pending().isEmpty());
    }

    void withoutDataset()
    {
        ScriptedUiService ui;
        ui.expectMessage(u"未设置数据集!"_s);
        // A null dataset is refused with a critical message, and FilterGrid returns false.
        QVERIFY(!TKingFilter::FilterGrid(columns, nullptr));
        QCOMPARE(ui.messages().first().icon, QMessageBox::Critical);
    }

    void screenshots()
    {
        TKingFilter filter(*ds, columns);
        filter.show();
        edit(filter, 2, 0, u"大于"_s, u"10"_s);
        child<QPushButton>(filter, u"btnAdd"_s)->click();
        TfrmFindPublic find(*ds, columns, u"张三"_s, 1);
        find.show();
        // Images go to a screenshots folder beside the executable; mkpath creates it when missing.
        const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(folder.mkpath(u"."_s));
        QVERIFY(filter.grab().save(folder.filePath(u"kingfilter.png"_s)));
        TKingFilter onBoolean(*ds, columns);
        onBoolean.show();
        // Choosing LZ fills the value list with the two boolean texts, and index 1 picks the
        // second.
        child<QComboBox>(onBoolean, u"cbField"_s)->setCurrentIndex(3);
        child<QComboBox>(onBoolean, u"cbValue"_s)->setCurrentIndex(1);
        QVERIFY(onBoolean.grab().save(folder.filePath(u"kingfilter_boolean.png"_s)));
        QVERIFY(find.grab().save(folder.filePath(u"findpublic.png"_s)));
    }
};

LUMO_TEST(TestFindDialogs)
#include "tst_finddialogs.moc"
