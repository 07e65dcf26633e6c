/*
 * Qt Test case that drives data-aware editor widgets, offscreen, against ClientDataset objects
 * opened through a connection to a ServerFixture, checking what each editor shows, when typed text
 * reaches the record, and what reaches the server after post and applyUpdates. init builds a
 * server, a connection, the yg and bm datasets, a scripted UI service and a form holding one spare
 * line edit; cleanup tears these down in reverse order and fails if the UI service still has
 * pending entries. Each test puts editors on the form with place, shows it, moves the dataset,
 * simulates keys, clicks or signals, then compares widget text, dataset state and values read back
 * from the server with stored. initTestCase installs FieldFormatter for the whole run and
 * cleanupTestCase puts the previous default handler back.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dbimage.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "fieldformatter.h"
#include "fieldlink.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "testrunner.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {
// Builds a path inside a screenshots folder next to the test executable, creating the folder first
// so a later save into it does not fail on a missing directory; mkpath's result is ignored, so a
// failure only shows up when the save returns false.
QString screenshotPath(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
}

// Data-aware editors offscreen over the demo employees: what they show, how they write, what they refuse.
class TestDataEditors : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    // Connection shared by both datasets; cleanup resets it after the datasets and before the
    // server.
    std::unique_ptr<RemoteConnection> cn;
    // Employees dataset over provider pYg; most editors bind to it, and init gives four of its
    // fields display labels before opening it.
    std::unique_ptr<ClientDataset> yg;
    // Dataset over provider pBm, used only as the lookup source for department boxes.
    std::unique_ptr<ClientDataset> bm;
    // Message recorder: tests announce a message with expectMessage before the key that raises it,
    // and cleanup fails while anything is still pending.
    std::unique_ptr<ScriptedUiService> ui;
    // Top-level window whose vertical layout holds every placed editor; resetting it deletes them
    // all.
    std::unique_ptr<QWidget> form;
    // Default handler that FieldFormatter::install replaced, restored once after the last test.
    Field::TextHandler previousFormatter;

    // Editors live on a shown form so that focus moves as a clerk's would.
    template <typename Editor, typename... Args>
    Editor *place(const QString &name, Args &&...args)
    {
        // The form is passed last as parent, so every Editor type used here must take its own
        // arguments followed by a parent widget.
        auto *editor = new Editor(std::forward<Args>(args)..., form.get());
        editor->setObjectName(name);
        // Editors stack below the spare "elsewhere" line edit added in init.
        form->layout()->addWidget(editor);
        return editor;
    }
    void showForm()
    {
        form->show();
        // Focus and key events need an exposed window; a QVERIFY failure here returns only from
        // this helper, so the calling test keeps running after the failure is recorded.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    // ID of yg's current record, used to read back the row just edited.
    int currentId() const { return yg->value(QStringLiteral("ID")).toInt(); }
    QVariant stored(const QString &field, int id) const
    {
        // Reads the server directly, bypassing the datasets, so it sees only what applyUpdates has
        // sent; field and id are pasted into the SQL text, and callers pass only fixed column
        // names and integer ids.
        return server->scalar(QStringLiteral("select %1 from YG where ID = %2").arg(field).arg(id));
    }
    void focusAway()
    {
        // Giving focus to the spare line edit makes the focused editor lose focus, which is when
        // editors write typed text to the field; processEvents delivers the focus-out before the
        // caller checks the record.
        form->findChild<QLineEdit *>(QStringLiteral("elsewhere"))->setFocus();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // Runs once before all tests, so the installed formatter governs every display and edit text
    // checked below.
    void initTestCase() { previousFormatter = FieldFormatter::install(); }
    void cleanupTestCase() { Field::setDefaultFormatter(previousFormatter); }
    // Runs before each test function, so each test gets its own server, connection, datasets, UI
    // recorder and form.
    void init()
    {
        server = std::make_unique<ServerFixture>();
        // Connecting to a fixture that is not listening would make every later step meaningless.
        QVERIFY(server->isListening());
        cn = server->connect();
        yg = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pYg"));
        // Labels are set before open; they are the text that appears inside the expected error
        // messages for JBGZ and CSRQ.
        for (const auto &[name, label] : {std::pair{"XM", "姓名"}, {"JBGZ", "基本工资"}, {"CSRQ", "出生日期"}, {"BMID", "部门"}})
            yg->addField(QLatin1String(name)).setDisplayLabel(QString::fromUtf8(label));
        // With "#,0.00", 1234.5 shows as "1,234.50" when the editor has no focus and as "1234.50"
        // while it is being edited.
        yg->fieldByName(QStringLiteral("JBGZ")).setDisplayFormat(QStringLiteral("#,0.00"));
        yg->open();
        bm = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pBm"));
        bm->open();
        ui = std::make_unique<ScriptedUiService>();
        form = std::make_unique<QWidget>();
        form->setLayout(new QVBoxLayout);
        // Spare focus target used by focusAway; it is never bound to a field.
        auto *elsewhere = new QLineEdit(form.get());
        elsewhere->setObjectName(QStringLiteral("elsewhere"));
        form->layout()->addWidget(elsewhere);
    }
    void cleanup()
    {
        // Editors are deleted first, while the datasets they are bound to still exist.
        form.reset();
        // Fails the test with the pending entries, one per line, so an expected message that never
        // appeared is reported.
        QVERIFY2(ui->pending().isEmpty(), qPrintable(ui->pending().join(QLatin1Char('\n'))));
        ui.reset();
        bm.reset();
        yg.reset();
        cn.reset();
        // Server goes last because the connection depends on it.
        server.reset();
    }

    // A line edit shows the record, puts it into edit on the first key, writes on leaving, and the record
    // reaches the server.
    void lineEditShowsEditsAndSaves()
    {
        auto *name = place<DbLineEdit>(QStringLiteral("RzDBEdit_Name"), yg.get(), QStringLiteral("XM"));
        showForm();
        // The editor must pick up the record it moved to without any focus change.
        yg->moveTo(3);
        QCOMPARE(name->text(), yg->value(QStringLiteral("XM")).toString());
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Sean O'Brien"));
        // The first key puts the dataset into Edit, yet the field keeps its old value until focus
        // leaves.
        QCOMPARE(yg->state(), ClientDataset::State::Edit);
        QVERIFY(yg->value(QStringLiteral("XM")).toString() != QStringLiteral("Sean O'Brien"));
        focusAway();
        QCOMPARE(yg->value(QStringLiteral("XM")).toString(), QStringLiteral("Sean O'Brien"));
        yg->post();
        // post only changes the dataset; applyUpdates sends the change, and the test expects 0
        // from it before reading the row back.
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("XM"), currentId()).toString(), QStringLiteral("Sean O'Brien"));
        // Escape gives back what the field holds
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("xyz"));
        // Escape throws away the unwritten "xyz" and shows the field's value again.
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), QStringLiteral("Sean O'Brien"));
    }

    // Typed text still in an editor when the record is posted or left (a toolbar button takes no focus) is
    // written first, to the record it was typed for.
    void pendingTextIsWrittenBeforePostOrMove()
    {
        auto *name = place<DbLineEdit>(QStringLiteral("XM"), yg.get(), QStringLiteral("XM"));
        auto *memo = place<DbMemo>(QStringLiteral("GRJL"), yg.get(), QStringLiteral("GRJL"));
        showForm();
        yg->moveTo(1);
        const int first = currentId();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Zhang"));
        // code setting another field of the record leaves what is being typed alone
        yg->setValue(QStringLiteral("ZW"), QStringLiteral("主管"));
        QCOMPARE(name->text(), QStringLiteral("Zhang"));
        // post writes the pending "Zhang" first, so it lands in XM.
        yg->post();
        QCOMPARE(yg->value(QStringLiteral("XM")).toString(), QStringLiteral("Zhang"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("2001 graduated"));
        QCOMPARE(yg->state(), ClientDataset::State::Edit);
        // next is called with the memo still focused, as a toolbar button would; the memo text
        // must be written to the first record before the move.
        yg->next();
        // Both XM and GRJL changed on that one record, so the count is 1, not 2.
        QCOMPARE(yg->changeCount(), 1);
        // After the move the memo shows the new record's GRJL, not the text typed for the first
        // one.
        QCOMPARE(memo->toPlainText(), yg->value(QStringLiteral("GRJL")).toString());
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("XM"), first).toString(), QStringLiteral("Zhang"));
        QVERIFY(stored(QStringLiteral("GRJL"), first).toString().contains(QStringLiteral("2001 graduated")));
    }

    // 取消 gives up text typed and not yet written as well: the editors show the record's values again.
    void cancelDropsTextNotYetWritten()
    {
        auto *name = place<DbLineEdit>(QStringLiteral("XM"), yg.get(), QStringLiteral("XM"));
        auto *memo = place<DbMemo>(QStringLiteral("GRJL"), yg.get(), QStringLiteral("GRJL"));
        showForm();
        yg->moveTo(2);
        // This local shadows the member stored, which cannot be called by that name in this test.
        const QString stored = yg->value(QStringLiteral("XM")).toString();
        const QString storedMemo = yg->value(QStringLiteral("GRJL")).toString();
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("O'Brien"));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral(" not saved"));
        QCOMPARE(yg->state(), ClientDataset::State::Edit);
        // Cancel must discard the record edit and the text still sitting in both editors.
        yg->cancel();
        QCOMPARE(name->text(), stored);
        QCOMPARE(memo->toPlainText(), storedMemo);
        QCOMPARE(yg->changeCount(), 0);
        yg->moveTo(3);
        // Moving after the cancel must not post anything left over.
        QCOMPARE(yg->changeCount(), 0);
    }

    // A number shows in its display format and edits in its edit format.
    void numberEditFormats()
    {
        auto *pay = place<DbNumberEdit>(QStringLiteral("JBGZ"), yg.get(), QStringLiteral("JBGZ"));
        showForm();
        yg->edit();
        yg->setValue(QStringLiteral("JBGZ"), 1234.5);
        yg->post();
        // Set and posted from code with no focus, so the display format applies.
        QCOMPARE(pay->text(), QStringLiteral("1,234.50"));
        pay->setFocus();
        // Taking focus switches to the edit format, without grouping.
        QCOMPARE(pay->text(), QStringLiteral("1234.50"));
        pay->selectAll();
        QTest::keyClicks(pay, QStringLiteral("98765.4"));
        // Return writes the value without focus leaving.
        QTest::keyClick(pay, Qt::Key_Return);
        QCOMPARE(yg->value(QStringLiteral("JBGZ")).toDouble(), 98765.4);
        focusAway();
        // Losing focus shows the display format again: 98765.4 becomes "98,765.40".
        QCOMPARE(pay->text(), QStringLiteral("98,765.40"));
    }

    // Letters do not reach a number editor by typing; pasted ones are refused with a message, nothing written.
    // The number editor and a plain line edit on a number field alike: letters are refused as they are typed,
    // pasted text is checked when it is written.
    void numberEditRefusesLetters_data()
    {
        // Both rows run the same steps; a DbNumberEdit is stored in a DbLineEdit pointer, so it
        // derives from DbLineEdit.
        QTest::addColumn<bool>("plainLineEdit");
        QTest::newRow("number editor") << false;
        QTest::newRow("line edit on a number field") << true;
    }
    void numberEditRefusesLetters()
    {
        QFETCH(bool, plainLineEdit);
        DbLineEdit *pay = plainLineEdit ? place<DbLineEdit>(QStringLiteral("JBGZ"), yg.get(), QStringLiteral("JBGZ"))
                                        : place<DbNumberEdit>(QStringLiteral("JBGZ"), yg.get(), QStringLiteral("JBGZ"));
        showForm();
        const QVariant before = yg->value(QStringLiteral("JBGZ"));
        pay->setFocus();
        pay->selectAll();
        // The "a" is dropped as it is typed, leaving "12".
        QTest::keyClicks(pay, QStringLiteral("12a"));
        QCOMPARE(pay->text(), QStringLiteral("12"));
        pay->selectAll();
        // A paste skips the per-key filter, so "12a" does reach the editor text.
        QApplication::clipboard()->setText(QStringLiteral("12a"));
        QTest::keyClick(pay, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(pay->text(), QStringLiteral("12a"));
        // The expected text is built from the JBGZ display label set in init and the refused
        // input.
        ui->expectMessage(QStringLiteral("“基本工资”不是有效的数字：12a"));
        QTest::keyClick(pay, Qt::Key_Return);
        QCOMPARE(ui->messages().size(), 1);
        QCOMPARE(ui->messages().first().title, QStringLiteral("录入错误"));
        // Refused input writes nothing and the editor goes back to the field's edit text.
        QCOMPARE(yg->value(QStringLiteral("JBGZ")), before);
        QCOMPARE(pay->text(), yg->fieldByName(QStringLiteral("JBGZ")).editText());
        yg->post();
        // Posting after the refusal records no change.
        QCOMPARE(yg->changeCount(), 0);
    }

    // A date typed into a line edit must be a real day; the date picker writes a QDate, and a null date stays
    // null until the clerk sets one.
    void dates()
    {
        // One CSRQ field is bound to both a line edit and a date edit, so a write through either
        // must show in the other.
        auto *typed = place<DbLineEdit>(QStringLiteral("CSRQ_text"), yg.get(), QStringLiteral("CSRQ"));
        auto *birth = place<DbDateEdit>(QStringLiteral("CSRQ"), yg.get(), QStringLiteral("CSRQ"));
        auto *left = place<DbDateEdit>(QStringLiteral("LZRQ"), yg.get(), QStringLiteral("LZRQ"));
        showForm();
        QVERIFY(yg->value(QStringLiteral("LZRQ")).isNull());
        QVERIFY(left->isNull());
        // A null date shows as blank text, not as some default day.
        QCOMPARE(left->text().trimmed(), QString());
        QCOMPARE(birth->date(), yg->value(QStringLiteral("CSRQ")).toDate());
        QCOMPARE(yg->state(), ClientDataset::State::Browse);

        typed->setFocus();
        typed->selectAll();
        // 1990 has no 30 February, so the write on Return is refused with the date message and
        // CSRQ is unchanged.
        QTest::keyClicks(typed, QStringLiteral("1990-02-30"));
        ui->expectMessage(QStringLiteral("“出生日期”不是有效的日期（格式 yyyy-MM-dd）：1990-02-30"));
        QTest::keyClick(typed, Qt::Key_Return);
        QCOMPARE(birth->date(), yg->value(QStringLiteral("CSRQ")).toDate());

        // Setting the date from code writes a QDate and starts Edit; the line edit then shows it
        // as yyyy-MM-dd.
        birth->setDate(QDate(1988, 8, 8));
        QCOMPARE(yg->state(), ClientDataset::State::Edit);
        QCOMPARE(yg->value(QStringLiteral("CSRQ")), QVariant(QDate(1988, 8, 8)));
        QCOMPARE(typed->text(), QStringLiteral("1988-08-08"));
        left->setFocus();
        // On a null date edit, Up starts from today and writes it to LZRQ.
        QTest::keyClick(left, Qt::Key_Up);
        QCOMPARE(left->date(), QDate::currentDate());
        QCOMPARE(yg->value(QStringLiteral("LZRQ")).toDate(), QDate::currentDate());
        // Ctrl+Delete clears the date back to null in the record.
        QTest::keyClick(left, Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(yg->value(QStringLiteral("LZRQ")).isNull());
        yg->post();
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("CSRQ"), currentId()).toDate(), QDate(1988, 8, 8));
        QVERIFY(stored(QStringLiteral("LZRQ"), currentId()).isNull());
    }

    // The look-up box shows the department's name and stores its ID.
    void lookupShowsTheNameAndStoresTheKey()
    {
        // Built without a dataset; the field binding and the lookup source are set by separate
        // calls.
        auto *department = place<DbLookupComboBox>(QStringLiteral("BMID"));
        department->bind(yg.get(), QStringLiteral("BMID"));
        department->setLookup(bm.get(), QStringLiteral("ID"), QStringLiteral("MC"));
        showForm();
        // Rows up to 30 are visited, so the demo data needs at least 31 employees; the shown name
        // must match MC on the server for the row's BMID.
        for (int row : {0, 7, 30}) {
            yg->moveTo(row);
            const QString name = server->scalar(QStringLiteral("select MC from BM where ID = %1").arg(yg->value(QStringLiteral("BMID")).toInt())).toString();
            QVERIFY(!name.isEmpty());
            QCOMPARE(department->currentText(), name);
        }
        // Picks an index that differs from the current one: 1 if the box shows index 0, otherwise
        // 0.
        const int other = department->currentIndex() == 0 ? 1 : 0;
        department->setFocus();
        // Emitting activated stands in for a pick from the popup; the item's data, the department
        // ID, is what must land in BMID.
        Q_EMIT department->activated(other);
        QCOMPARE(yg->value(QStringLiteral("BMID")), department->itemData(other));
        QCOMPARE(department->currentText(), department->itemText(other));
        yg->post();
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("BMID"), currentId()), department->itemData(other));

        // a department added to the list shows at once
        bm->append();
        // Appended and posted to bm only; the box must list the new name without being rebuilt.
        bm->setValue(QStringLiteral("ID"), 990);
        bm->setValue(QStringLiteral("MC"), QStringLiteral("新部门"));
        bm->setValue(QStringLiteral("ParentCode"), 1);
        bm->post();
        QVERIFY(department->findText(QStringLiteral("新部门")) >= 0);
    }

    // Every editor follows the record as the dataset scrolls, and holds still while controls are disabled.
    void editorsFollowTheRecord()
    {
        auto *name = place<DbLineEdit>(QStringLiteral("XM"), yg.get(), QStringLiteral("XM"));
        auto *pay = place<DbNumberEdit>(QStringLiteral("JBGZ"), yg.get(), QStringLiteral("JBGZ"));
        auto *birth = place<DbDateEdit>(QStringLiteral("CSRQ"), yg.get(), QStringLiteral("CSRQ"));
        // The last argument false gives a fixed list; checkBoxAndLists passes true for an editable
        // one.
        auto *sex = place<DbComboBox>(QStringLiteral("XB"), yg.get(), QStringLiteral("XB"),
                                      QStringList{QStringLiteral("男"), QStringLiteral("女")}, false);
        auto *married = place<DbCheckBox>(QStringLiteral("CB"), QStringLiteral("已婚"), yg.get(), QStringLiteral("CB"));
        showForm();
        // Row 59 is visited, so the dataset needs at least 60 records.
        for (int row : {0, 1, 17, 59}) {
            yg->moveTo(row);
            QCOMPARE(name->text(), yg->value(QStringLiteral("XM")).toString());
            // Without focus the number editor shows the field's display text.
            QCOMPARE(pay->text(), yg->fieldByName(QStringLiteral("JBGZ")).displayText());
            QCOMPARE(birth->date(), yg->value(QStringLiteral("CSRQ")).toDate());
            QCOMPARE(sex->currentText(), yg->value(QStringLiteral("XB")).toString());
            QCOMPARE(married->isChecked(), yg->value(QStringLiteral("CB")).toBool());
        }
        const QString shown = name->text();
        // While controls are disabled the cursor moves but editors keep the old text;
        // enableControls brings them to the current record.
        yg->disableControls();
        yg->first();
        QCOMPARE(name->text(), shown);
        yg->enableControls();
        QCOMPARE(name->text(), yg->value(QStringLiteral("XM")).toString());
        // A closed dataset leaves the editor empty and read-only; reopening restores both text and
        // editing.
        yg->close();
        QCOMPARE(name->text(), QString());
        QVERIFY(name->isReadOnly());
        yg->open();
        QCOMPARE(name->text(), yg->value(QStringLiteral("XM")).toString());
        QVERIFY(!name->isReadOnly());
    }

    // Check box and fixed and editable lists write what the clerk chooses.
    void checkBoxAndLists()
    {
        auto *married = place<DbCheckBox>(QStringLiteral("CB"), QStringLiteral("已婚"), yg.get(), QStringLiteral("CB"));
        auto *sex = place<DbComboBox>(QStringLiteral("XB"), yg.get(), QStringLiteral("XB"),
                                      QStringList{QStringLiteral("男"), QStringLiteral("女")}, false);
        auto *duty = place<DbComboBox>(QStringLiteral("ZW"), yg.get(), QStringLiteral("ZW"),
                                       QStringList{QStringLiteral("经理"), QStringLiteral("职员")}, true);
        showForm();
        const bool wasMarried = married->isChecked();
        // x of 8 at mid height aims at the check indicator.
        QTest::mouseClick(married, Qt::LeftButton, {}, QPoint(8, married->height() / 2));
        QCOMPARE(yg->value(QStringLiteral("CB")).toBool(), !wasMarried);
        const QString otherSex = sex->currentText() == QStringLiteral("男") ? QStringLiteral("女") : QStringLiteral("男");
        Q_EMIT sex->activated(sex->findText(otherSex));
        QCOMPARE(yg->value(QStringLiteral("XB")).toString(), otherSex);
        duty->setFocus();
        // The editable list is typed through its line edit and, like a line edit, writes when
        // focus leaves.
        duty->lineEdit()->selectAll();
        QTest::keyClicks(duty->lineEdit(), QStringLiteral("Chief O'Neil"));
        focusAway();
        QCOMPARE(yg->value(QStringLiteral("ZW")).toString(), QStringLiteral("Chief O'Neil"));
        yg->post();
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("ZW"), currentId()).toString(), QStringLiteral("Chief O'Neil"));
        QCOMPARE(stored(QStringLiteral("CB"), currentId()).toBool(), !wasMarried);
    }

    // Read-only fields and datasets take no edits from any editor.
    void readOnlyFieldsRefuseEdits()
    {
        // aBMMC is a field the dataset marks read-only, so its editor is read-only and typing must
        // not start Edit.
        auto *department = place<DbLineEdit>(QStringLiteral("aBMMC"), yg.get(), QStringLiteral("aBMMC"));
        auto *name = place<DbLineEdit>(QStringLiteral("XM"), yg.get(), QStringLiteral("XM"));
        auto *married = place<DbCheckBox>(QStringLiteral("CB"), QStringLiteral("已婚"), yg.get(), QStringLiteral("CB"));
        auto *picture = place<DbImage>(QStringLiteral("YGIMAGE"), yg.get(), QStringLiteral("YGIMAGE"));
        showForm();
        QVERIFY(department->isReadOnly());
        department->setFocus();
        QTest::keyClicks(department, QStringLiteral("abc"));
        QCOMPARE(yg->state(), ClientDataset::State::Browse);
        // After the dataset is made read-only, the move refreshes editors: line edits turn
        // read-only and the check box is disabled.
        yg->setReadOnly(true);
        yg->next();
        QVERIFY(name->isReadOnly());
        QVERIFY(!married->isEnabled());
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(image.save(file));
        // Even a valid picture file is refused on a read-only dataset, and nothing changes.
        QVERIFY(!picture->loadFromFile(file));
        QCOMPARE(yg->state(), ClientDataset::State::Browse);
        QCOMPARE(yg->changeCount(), 0);
    }

    // A picture goes into the blob field from a file and out again; a file that is no picture changes nothing.
    void pictureFromFile()
    {
        auto *picture = place<DbImage>(QStringLiteral("YGIMAGE"), yg.get(), QStringLiteral("YGIMAGE"));
        showForm();
        // The current record starts with no picture.
        QVERIFY(picture->picture().isNull());
        QTemporaryDir dir;
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::blue);
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(image.save(file));
        const QString notPicture = dir.filePath(QStringLiteral("note.jpg"));
        QFile text(notPicture);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        // A text file named .jpg and a file that does not exist are both refused, and the dataset
        // stays in Browse.
        QVERIFY(!picture->loadFromFile(notPicture));
        QVERIFY(!picture->loadFromFile(dir.filePath(QStringLiteral("missing.png"))));
        QCOMPARE(yg->state(), ClientDataset::State::Browse);

        QVERIFY(picture->loadFromFile(file));
        QCOMPARE(picture->picture().size(), QSize(8, 6));
        yg->post();
        QCOMPARE(yg->applyUpdates(0), 0);
        const QByteArray bytes = stored(QStringLiteral("YGIMAGE"), currentId()).toByteArray();
        // The blob holds encoded image data, so decoding it gives back the blue first pixel.
        QCOMPARE(QImage::fromData(bytes).pixelColor(0, 0), QColor(Qt::blue));
        yg->next();
        // The next record has no picture; prior shows the saved one again.
        QVERIFY(picture->picture().isNull());
        yg->prior();
        QCOMPARE(picture->picture().size(), QSize(8, 6));
        // Clearing writes null into the blob field, not an empty image.
        QVERIFY(picture->clearPicture());
        QVERIFY(yg->value(QStringLiteral("YGIMAGE")).isNull());
    }

    // A grid, editors and a footer on one form: an edit in an editor shows in the grid row and the sum.
    void formWithGridEditorsAndFooter()
    {
        // Sized so the grid, editors and footer fit the saved screenshot.
        form->resize(760, 520);
        auto *grid = new DatasetGrid(form.get());
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDataset(yg.get());
        grid->datasetModel()->setColumnFields({QStringLiteral("BH"), QStringLiteral("XM"), QStringLiteral("XB"),
                                               QStringLiteral("aBMMC"), QStringLiteral("CSRQ"), QStringLiteral("JBGZ")});
        // The footer shows the JBGZ sum in that column.
        grid->setFooterFields({QStringLiteral("JBGZ")});
        form->layout()->addWidget(grid);
        auto *editors = new QWidget(form.get());
        auto *layout = new QGridLayout(editors);
        auto *name = new DbLineEdit(yg.get(), QStringLiteral("XM"), editors);
        name->setObjectName(QStringLiteral("RzDBEdit_Name"));
        auto *pay = new DbNumberEdit(yg.get(), QStringLiteral("JBGZ"), editors);
        pay->setObjectName(QStringLiteral("JBGZ"));
        auto *birth = new DbDateEdit(yg.get(), QStringLiteral("CSRQ"), editors);
        auto *department = new DbLookupComboBox(editors);
        department->bind(yg.get(), QStringLiteral("BMID"));
        department->setLookup(bm.get(), QStringLiteral("ID"), QStringLiteral("MC"));
        auto *sex = new DbComboBox(yg.get(), QStringLiteral("XB"), {QStringLiteral("男"), QStringLiteral("女")}, false, editors);
        auto *married = new DbCheckBox(QStringLiteral("已   婚"), yg.get(), QStringLiteral("CB"), editors);
        auto *picture = new DbImage(yg.get(), QStringLiteral("YGIMAGE"), editors);
        picture->setFixedSize(90, 110);
        auto *notes = new DbMemo(yg.get(), QStringLiteral("GRJL"), editors);
        notes->setFixedHeight(60);
        layout->addWidget(new QLabel(QStringLiteral("姓    名"), editors), 0, 0);
        layout->addWidget(name, 0, 1);
        layout->addWidget(new QLabel(QStringLiteral("性    别"), editors), 0, 2);
        layout->addWidget(sex, 0, 3);
        // The picture spans rows 0 to 3 of column 4; the notes span columns 1 to 3 of row 3.
        layout->addWidget(picture, 0, 4, 4, 1);
        layout->addWidget(new QLabel(QStringLiteral("部    门"), editors), 1, 0);
        layout->addWidget(department, 1, 1);
        layout->addWidget(married, 1, 3);
        layout->addWidget(new QLabel(QStringLiteral("出生日期"), editors), 2, 0);
        layout->addWidget(birth, 2, 1);
        layout->addWidget(new QLabel(QStringLiteral("基本工资"), editors), 2, 2);
        layout->addWidget(pay, 2, 3);
        layout->addWidget(new QLabel(QStringLiteral("个人简历"), editors), 3, 0);
        layout->addWidget(notes, 3, 1, 1, 3);
        form->layout()->addWidget(editors);
        QImage photo(90, 110, QImage::Format_RGB32);
        photo.fill(QColor(120, 160, 200));
        QTemporaryDir dir;
        // Saved ahead so the picture can be loaded during the edit.
        QVERIFY(photo.save(dir.filePath(QStringLiteral("p.png"))));
        showForm();

        yg->moveTo(2);
        // The grid's current row follows the dataset's record.
        QCOMPARE(grid->currentIndex().row(), 2);
        const int payColumn = grid->datasetModel()->columnOf(QStringLiteral("JBGZ"));
        // Total and old pay are taken before the edit; if total were 100000 and old 3000, the
        // footer should read "105,888.80".
        const double total = yg->sum(QStringLiteral("JBGZ"));
        const double old = yg->value(QStringLiteral("JBGZ")).toDouble();
        pay->setFocus();
        pay->selectAll();
        QTest::keyClicks(pay, QStringLiteral("8888.8"));
        focusAway();
        // Once focus leaves, the grid cell already shows the new value in the display format,
        // before post.
        QCOMPARE(grid->model()->index(2, payColumn).data().toString(), QStringLiteral("8,888.80"));
        QVERIFY(picture->loadFromFile(dir.filePath(QStringLiteral("p.png"))));
        yg->post();
        // The expected footer is formatted with English grouping and two decimals to match the
        // display format.
        QCOMPARE(grid->footerText(payColumn), QLocale(QLocale::English).toString(total - old + 8888.8, 'f', 2));
        QCOMPARE(yg->applyUpdates(0), 0);
        QCOMPARE(stored(QStringLiteral("JBGZ"), currentId()).toDouble(), 8888.8);
        // A failed save of the form image fails the test.
        QVERIFY(form->grab().save(screenshotPath(QStringLiteral("DataForm.png"))));
    }
};

LUMO_TEST(TestDataEditors)
#include "tst_dataeditors.moc"
