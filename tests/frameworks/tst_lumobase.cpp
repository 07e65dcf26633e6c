/*
 * Checks the base window of modules with a small Form subclass holding a line edit, an editable
 * combo, a date edit, a memo, a check box and two buttons. One test walks Return through the
 * fields in layout order. It also checks that the memo keeps Return as a new line, and that the OK
 * button takes it as a press without closing the form. The other test checks two placements: a
 * parentless form shows horizontally centred, within 20 pixels, on the shown main window, and a
 * form inside an MDI sub-window is a child window with a 9-point font.
 */
#include "testrunner.h"
#include "tfrmlumobase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The base of every module window: Enter moves like Tab, the window sits on the main window.
class TestLumoBase : public QObject {
    Q_OBJECT

    struct Form : TFrmLumoBase {
        QLineEdit *name = new QLineEdit(this);
        QComboBox *kind = new QComboBox(this);
        QDateEdit *date = new QDateEdit(this);
        QPlainTextEdit *memo = new QPlainTextEdit(this);
        QCheckBox *check = new QCheckBox(u"已离职"_s, this);
        QPushButton *ok = new QPushButton(u"确定"_s, this);
        QPushButton *cancel = new QPushButton(u"取消"_s, this);
        int pressed = 0;
        Form()
        {
            kind->setEditable(true);
            auto *layout = new QVBoxLayout(this);
            // Layout order is also the tab order that Return is expected to follow.
            for (QWidget *w : std::initializer_list<QWidget *>{name, kind, date, memo, check, ok, cancel})
                layout->addWidget(w);
            // Counts OK presses so the test can tell that Return on the focused button clicked it.
            connect(ok, &QPushButton::clicked, this, [this] { ++pressed; });
        }
    };

private Q_SLOTS:
    void enterMovesLikeTab()
    {
        Form form;
        form.show();
        // Key clicks only move focus once the window is active, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.name->setFocus();
        QTest::keyClick(form.name, Qt::Key_Return);
        QVERIFY(form.kind->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(form.date->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(form.memo->hasFocus());
        // a memo takes Enter as a new line
        QTest::keyClick(form.memo, Qt::Key_A);
        QTest::keyClick(form.memo, Qt::Key_Return);
        QCOMPARE(form.memo->toPlainText(), u"a\n"_s);
        // Focus is put on the check box by hand because Return in the memo stays inside it.
        form.check->setFocus();
        QTest::keyClick(form.check, Qt::Key_Return);
        // after the last field the buttons follow in tab order; a button takes Enter as a press
        QVERIFY(form.ok->hasFocus());
        QTest::keyClick(form.ok, Qt::Key_Return);
        QCOMPARE(form.pressed, 1);
        QVERIFY(form.isVisible());
    }

    void placement()
    {
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.setGeometry(100, 100, 1000, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        Form dialog;
        dialog.resize(300, 200);
        dialog.show();
        QVERIFY(!dialog.isChildWindow());
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - main.frameGeometry().center().x()) <= 20);
        // Made without a parent. addSubWindow hands it to the MDI area, which is deleted with the
        // main window.
        auto *child = new Form;
        QMdiSubWindow *sub = area->addSubWindow(child);
        sub->show();
        QVERIFY(child->isChildWindow());
        QCOMPARE(child->font().pointSize(), 9);
    }
};

LUMO_TEST(TestLumoBase)
#include "tst_lumobase.moc"
