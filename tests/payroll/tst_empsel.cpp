/*
 * Drives the employee picker dialog against the HR fixture's database, the same dialog and data a
 * clerk would use. Each test builds a fresh PayrollFixture in init, opens a TFrmEmpSel under a
 * ScriptedUiService and acts through the dialog's named children. It then compares the candidate
 * and chosen lists with counts taken straight from the YG and BM tables by SQL. Tests that add
 * rows rely on init giving each test its own fixture.
 */
#include "payrollfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmempsel.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// 员工选择: the department tree, candidates by department and by search, the moves between the lists with their
// counts, choosing everyone, single choice, and typing to jump to an ID.
class TestEmpSel : public QObject {
    Q_OBJECT

    std::unique_ptr<PayrollFixture> fx;

    // Runs a single-value query on the fixture's server and reads the result as an int; used for
    // every expected count.
    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // Finds the named QPushButton in the dialog and clicks it, so each test goes through the same
    // signal path as a mouse press.
    static void click(TFrmEmpSel &w, const QString &button) { child<QPushButton>(w, button)->click(); }
    static QTreeWidget *list(TFrmEmpSel &w, const QString &name) { return child<QTreeWidget>(w, name); }
    // Gathers the titles of every group box, so the list counts shown in those titles can be
    // checked as text.
    static QStringList titles(TFrmEmpSel &w)
    {
        QStringList all;
        for (const QGroupBox *box : w.findChildren<QGroupBox *>())
            all << box->title();
        return all;
    }
    // Searches the whole tree, nested levels included, for an item whose caption matches exactly.
    // It returns the first hit, or null if there is none, so a caller can check for null before
    // using it.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &caption)
    {
        const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A department with at least three employees.
    QString busyDepartment() const
    {
        return fx->server
            ->scalar(
                u"select min(BMID) from YG where BMID in (select BMID from YG group by BMID having count(*) >= 3)"_s)
            .toString();
    }

private Q_SLOTS:
    // Gives every test a new fixture, so rows inserted by one test never reach the next; init
    // fails at once if there is no connection.
    void init()
    {
        fx = std::make_unique<PayrollFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // A department's employees become candidates; the moves keep order and counts, and skip the chosen.
    void movesBetweenTheLists()
    {
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), u"选择员工"_s);
        QTreeWidget *tree = child<QTreeWidget>(w, u"tvDept"_s);
        // The department tree starts with its first top-level node current.
        QVERIFY(tree->currentItem());
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        const QString department = busyDepartment();
        const int staff = count(u"select count(*) from YG where BMID = %1"_s.arg(department));
        w.showDepartment(department);
        QCOMPARE(list(w, u"lvSource"_s)->topLevelItemCount(), staff);
        // The candidate count appears in a group box title with a space on each side, for example
        // " 待选择项 5 " when staff is 5.
        QVERIFY(titles(w).contains(u" 待选择项 %1 "_s.arg(staff)));
        QVERIFY(!child<QPushButton>(w, u"btnClear"_s)->isVisible());

        QTreeWidget *source = list(w, u"lvSource"_s);
        source->topLevelItem(0)->setSelected(true);
        // Rows 0 and 2 are chosen on purpose, so there is a gap. Their order in the chosen list
        // must then be first before third.
        source->topLevelItem(2)->setSelected(true);
        const QString first = source->topLevelItem(0)->text(0);
        const QString third = source->topLevelItem(2)->text(0);
        click(w, u"btnAdd"_s);
        QCOMPARE(w.selected().size(), 2);
        QCOMPARE(w.selected().at(0).id, first);
        QCOMPARE(w.selected().at(1).id, third);
        QCOMPARE(w.candidates().size(), staff - 2);
        QVERIFY(titles(w).contains(u" 已选择项 2 "_s));
        QVERIFY(child<QPushButton>(w, u"btnClear"_s)->isVisible());

        // the department again: the chosen are not offered twice
        w.showDepartment(department);
        QCOMPARE(w.candidates().size(), staff - 2);

        // a double click moves one back
        QTreeWidget *chosen = list(w, u"lvSelected"_s);
        chosen->topLevelItem(0)->setSelected(true);
        const QRect row = chosen->visualItemRect(chosen->topLevelItem(0));
        // The single click makes the row current before the double click, which moves that one
        // employee back. With staff 5, the chosen list goes 2 → 1 and the candidates go 3 → 4.
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(chosen->viewport(), Qt::LeftButton, {}, row.center());
        QCOMPARE(w.selected().size(), 1);
        QCOMPARE(w.candidates().size(), staff - 1);

        // Add-all and remove-all move every remaining employee of the shown department, so the two
        // totals swap between staff and 0.
        click(w, u"btnAddAll"_s);
        QCOMPARE(w.selected().size(), staff);
        QCOMPARE(w.candidates().size(), 0);
        click(w, u"btnRemoveAll"_s);
        QCOMPARE(w.selected().size(), 0);
        QCOMPARE(w.candidates().size(), staff);
        w.grab().save(hrScreenshot(u"GzMonth_TFrmEmpSel.png"_s));
    }

    void search_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("by number") << u"00"_s << QString();
        QTest::newRow("by name") << QString() << u"王"_s;
        QTest::newRow("a quote in the name") << QString() << u"O'"_s;
        QTest::newRow("nothing: everyone") << QString() << QString();
    }
    // What was typed is matched from the start of the number and the name, quotes and all.
    void search()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The O'Brien row gives the quoted-name case something to find.
        fx->server->execute(u"insert into YG(ID, BH, XM) values(99001, 'Q1', 'O''Brien')"_s);
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        child<QLineEdit>(w, u"edtBH"_s)->setText(code);
        child<QLineEdit>(w, u"edtXM"_s)->setText(name);
        QTest::keyClick(child<QLineEdit>(w, u"edtXM"_s), Qt::Key_Return);
        QString where = u"1=1"_s;
        // Builds the expected filter the way the dialog should read the input: a prefix match.
        // Code "00" gives "BH like '00%'". Name "O'" doubles the quote and gives "XM like 'O''%'".
        if (!code.isEmpty())
            where += u" and BH like '%1%'"_s.arg(code);
        if (!name.isEmpty())
            where += u" and XM like '%1%'"_s.arg(QString(name).replace(u"'"_s, u"''"_s));
        const int expected = count(u"select count(*) from YG where "_s + where);
        // Guards against a pass where both sides count zero.
        QVERIFY(expected > 0);
        QCOMPARE(w.candidates().size(), expected);
        // No message box means the quote in the name reached the database without an error.
        QVERIFY(ui.messages().isEmpty());
    }

    void chooseEveryoneAndClear()
    {
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.show();
        w.showDepartment(busyDepartment());
        // Select-all takes every row of YG, not just the department that is shown. So the expected
        // count comes from the whole table, and the candidates end at 0.
        click(w, u"btnSelectAll"_s);
        QCOMPARE(w.selected().size(), count(u"select count(*) from YG"_s));
        QCOMPARE(w.candidates().size(), 0);
        click(w, u"btnClear"_s);
        QCOMPARE(w.selected().size(), 0);
        QVERIFY(!child<QPushButton>(w, u"btnClear"_s)->isVisible());
    }

    void singleChoiceRefusesTwo()
    {
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.setSingleChoice(true);
        w.show();
        w.showDepartment(busyDepartment());
        click(w, u"btnAddAll"_s);
        // The message is queued before OK. pending() being empty afterwards shows the warning was
        // shown, and the dialog stays open.
        ui.expectMessage(u"当前操作只能选择一项!"_s);
        click(w, u"btnOK"_s);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(w.isVisible());
        click(w, u"btnRemoveAll"_s);
        // With one employee chosen, OK is accepted.
        list(w, u"lvSource"_s)->topLevelItem(0)->setSelected(true);
        click(w, u"btnAdd"_s);
        click(w, u"btnOK"_s);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // A department listed before its parent still goes under it.
    void parentsInAnyOrder()
    {
        const QString root =
            fx->server->scalar(u"select min(ID) from BM where ParentCode is null or ParentCode = 0"_s).toString();
        // The child row 99001 is inserted before its parent 99002, and 99002 hangs under an
        // existing root. The tree must still place the child under the parent.
        fx->server->execute(u"insert into BM(ID, MC, ParentCode) values(99001, '先列的子部门', 99002)"_s);
        fx->server->execute(u"insert into BM(ID, MC, ParentCode) values(99002, '后列的父部门', %1)"_s.arg(root));
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.show();
        QTreeWidget *tree = child<QTreeWidget>(w, u"tvDept"_s);
        QTreeWidgetItem *childNode = node(tree, u"先列的子部门"_s);
        QVERIFY(childNode);
        QVERIFY(childNode->parent());
        QCOMPARE(childNode->parent()->text(0), u"后列的父部门"_s);
    }

    // Typing in the candidates goes to the first ID that begins with the text.
    void typingJumpsToAnId()
    {
        ScriptedUiService ui;
        TFrmEmpSel w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.showDepartment(busyDepartment());
        QTreeWidget *source = list(w, u"lvSource"_s);
        // The last row's ID is typed while the first row is current, so the jump has to travel
        // down the list.
        const QString id = source->topLevelItem(source->topLevelItemCount() - 1)->text(0);
        source->setFocus();
        source->setCurrentItem(source->topLevelItem(0));
        QTest::keyClicks(source, id);
        QVERIFY(source->currentItem());
        // The check uses startsWith rather than equality, since an earlier ID may begin with the
        // same text.
        QVERIFY(source->currentItem()->text(0).startsWith(id));
    }
};

LUMO_TEST(TestEmpSel)
#include "tst_empsel.moc"
