/*
 * Drives the password-change dialog through real keystrokes against a fixture server. Each test
 * gets a fresh fixture with ZHANG logged on and his stored password reset to Pa5s. Each data row
 * types the old, new and confirmation text and presses OK. It then compares the message shown, its
 * icon and title, the dialog result, the server's row, and both password copies held by the
 * session. Two further tests check that Return only moves focus between the boxes, and that a
 * server refusal leaves every copy of the old password in place.
 */
#include "adminfixture.h"
#include "adminmodules.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmsyspassword.h"
#include "widgetlookup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

// 更改密码 as ZHANG, whose password the tests set to "Pa5s": what is refused, what is stored exactly as typed, and
// that the session keeps the old password whenever the server did not store the new one.
class TestSysPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;

    // Reads uPassword straight from the server, so the assertions see what was committed rather
    // than what the dialog holds.
    QString stored(const QString &code) const
    {
        return fx->server->scalar(u"select uPassword from AppUser where uCode = '"_s + code + u"'"_s).toString();
    }
    // Focuses the named box first and sends the text as key clicks, so the dialog receives it as
    // typed input rather than through setText.
    static void type(QWidget *dialog, const QString &box, const QString &text)
    {
        auto *edit = child<QLineEdit>(dialog, box);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
        // The update must touch exactly one row, which proves ZHANG exists and fixes the old
        // password every case starts from.
        QCOMPARE(fx->server->execute(u"update AppUser set uPassword = 'Pa5s' where uCode = 'ZHANG'"_s), 1);
        fx->logOnAs(u"ZHANG"_s);
    }
    void cleanup() { fx.reset(); }

    void change_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("result"); // the password stored and in the session afterwards
        const QString wrongOld = u"原口令输入错误，不能成功修改！"_s;
        const QString mismatch = u"口令核对错误，不能成功修改！"_s;
        const QString done = u"口令已成功修改，请紧记！"_s;
        QTest::newRow("wrong old") << u"Pa5"_s << u"new"_s << u"new"_s << wrongOld << u"Pa5s"_s;
        // The old password is compared case-sensitively, so pa5s against Pa5s is refused like any
        // wrong one.
        QTest::newRow("old in another case") << u"pa5s"_s << u"new"_s << u"new"_s << wrongOld << u"Pa5s"_s;
        QTest::newRow("confirmation differs") << u"Pa5s"_s << u"new"_s << u"New"_s << mismatch << u"Pa5s"_s;
        QTest::newRow("plain") << u"Pa5s"_s << u"new"_s << u"new"_s << done << u"new"_s;
        QTest::newRow("with a quote") << u"Pa5s"_s << u"a'b"_s << u"a'b"_s << done << u"a'b"_s;
        // A quote followed by a column name must come back verbatim, and the checks after the
        // click confirm that the SYS and LIUF rows are untouched.
        QTest::newRow("rewriting the code") << u"Pa5s"_s << u"x',uCode"_s << u"x',uCode"_s << done << u"x',uCode"_s;
        // Only the first eight characters are kept: 123456789 is stored, and held by the session,
        // as 12345678.
        QTest::newRow("nine characters") << u"Pa5s"_s << u"123456789"_s << u"123456789"_s << done << u"12345678"_s;
    }
    void change()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, check);
        QFETCH(QString, message);
        QFETCH(QString, result);
        ScriptedUiService ui;
        // Queued before the dialog exists, so whatever the OK click shows is matched against it.
        ui.expectMessage(message);
        TfrmSysPassword dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(&dialog, u"edtOldPassword"_s, oldPassword);
        type(&dialog, u"edtNewPassword"_s, newPassword);
        type(&dialog, u"edtCheckPassword"_s, check);
        QCOMPARE(child<QLineEdit>(&dialog, u"edtNewPassword"_s)->echoMode(), QLineEdit::Password);
        // Only the plain row saves a screenshot, taken after typing and before OK, while all three
        // boxes are filled.
        if (QTest::currentDataTag() == QByteArray("plain"))
            dialog.grab().save(adminScreenshot(u"Password.png"_s));
        child<QPushButton>(&dialog, u"btnOK"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // The row's message decides the outcome. Plain starts with the success prefix, so changed
        // is true and the test expects an Information icon and Accepted. Wrong old expects Warning
        // and Rejected.
        const bool changed = message.startsWith(u"口令已成功"_s);
        QCOMPARE(ui.messages().last().title, u"更改密码"_s);
        QCOMPARE(ui.messages().last().icon, changed ? QMessageBox::Information : QMessageBox::Warning);
        QCOMPARE(dialog.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(stored(u"ZHANG"_s), result);
        QCOMPARE(fx->session->FRights.FUserPassword, result);
        QCOMPARE(fx->session->identity.LoginUserPassword, result);
        // nobody else's row moved
        QCOMPARE(fx->server->scalar(u"select count(*) from AppUser where uCode = 'SYS'"_s).toInt(), 1);
        QCOMPARE(stored(u"LIUF"_s), u"456"_s);
    }

    // Enter moves from one box to the next instead of pressing a button.
    void enterMovesOn()
    {
        ScriptedUiService ui;
        TfrmSysPassword dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *first = child<QLineEdit>(&dialog, u"edtOldPassword"_s);
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        // Return on the old box must put focus on the new box, and a second Return on the
        // confirmation box.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, u"edtNewPassword"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dialog, u"edtCheckPassword"_s));
        QVERIFY(dialog.isVisible());
        // No message at all shows that Return never reached the OK handler.
        QVERIFY(ui.messages().isEmpty());
    }

    // A refusal of the server is told as it came, and both the stored and the session password stay the old one.
    void refusalKeepsTheOldPassword()
    {
        // The SQLite trigger aborts any update of uPassword with its own text, so the dialog's
        // write fails on the server.
        fx->executeNative(u"create trigger no_password before update of uPassword on AppUser "
                          "begin select raise(abort, 'passwords are frozen'); end"_s);
        ScriptedUiService ui;
        TfrmSysPassword dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        type(&dialog, u"edtOldPassword"_s, u"Pa5s"_s);
        type(&dialog, u"edtNewPassword"_s, u"next"_s);
        type(&dialog, u"edtCheckPassword"_s, u"next"_s);
        ui.expectMessage(u"passwords are frozen"_s);
        child<QPushButton>(&dialog, u"btnOK"_s)->click();
        QVERIFY(ui.messages().last().text.contains(u"passwords are frozen"_s));
        QVERIFY(!ui.messageTexts().contains(u"口令已成功修改，请紧记！"_s));
        QCOMPARE(stored(u"ZHANG"_s), u"Pa5s"_s);
        QCOMPARE(fx->session->FRights.FUserPassword, u"Pa5s"_s);
        QCOMPARE(fx->session->identity.LoginUserPassword, u"Pa5s"_s);
        // The dialog stays open after the refusal, unlike an accepted change.
        QVERIFY(dialog.isVisible());
    }
};

LUMO_TEST(TestSysPassword)
#include "tst_syspassword.moc"
