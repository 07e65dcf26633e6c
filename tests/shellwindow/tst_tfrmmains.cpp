/*
 * Tests the log window TfrmMains together with its tray icon. Shell builds both around a
 * StatementLog, a changeable count of live instances and scripted message boxes. The tests check
 * widget names and texts, Memo1 mirroring the log newest first even when entries come from another
 * thread, clearing, the Memo2 toggle and stay-on-top. They also check the tray's activation and
 * its close-server command, which asks only while instances are live, and that closing the window
 * just hides it.
 */
#include "scriptedboxes.h"
#include "servertray.h"
#include "statementlog.h"
#include "testrunner.h"
#include "tfrmmains.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>
#include <QWindow>

namespace {
// The log window and its tray icon, as LumoServer puts them together.
struct Shell {
    StatementLog log;
    int liveInstances = 0;
    ScriptedBoxes boxes;
    // Members are built in declaration order, so log, liveInstances and boxes must come before
    // window, and tray after it. The count is read through the lambda on each call, which lets a
    // test change liveInstances after construction.
    TfrmMains window{&log, [this] { return liveInstances; }, &boxes};
    ServerTray tray{&window};

    template<typename T>
    T *find(const char *name) { return window.findChild<T *>(QLatin1String(name)); }
};
}

class TfrmMainsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowAsBuilt()
    {
        Shell shell;
        QCOMPARE(shell.window.objectName(), QStringLiteral("TfrmMains"));
        QCOMPARE(shell.window.windowTitle(), QStringLiteral("Main"));
        QVERIFY(!shell.window.isVisible());
        QVERIFY(shell.find<QPlainTextEdit>("Memo1"));
        QVERIFY(shell.find<QPlainTextEdit>("Memo2"));
        QCOMPARE(shell.find<QCheckBox>("chkStayOnTop")->text(), QStringLiteral("置顶"));
        QCOMPARE(shell.find<QPushButton>("btnDelete")->text(), QStringLiteral("删除"));
        QCOMPARE(shell.find<QPushButton>("btnOtherMessages")->text(), QStringLiteral("其他消息"));
    }

    void memo1ShowsTheStatementLog()
    {
        Shell shell;
        shell.log.add(QStringLiteral("select 1"));
        QVERIFY(shell.window.isHidden());
        shell.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        auto *memo1 = shell.find<QPlainTextEdit>("Memo1");
        // Each entry is followed by a blank line, so one entry reads "select 1\n\n".
        QTRY_COMPARE(memo1->toPlainText(), QStringLiteral("select 1\n\n"));

        // added from another thread, as a connection does
        QThread *writer = QThread::create([&shell] {
            shell.log.add(QStringLiteral("update YG set XM='张三' where ID=1"));
            shell.log.add(QStringLiteral("Not Execute: update YG"));
        });
        writer->start();
        QVERIFY(writer->wait(5000));
        delete writer;
        QTRY_VERIFY(memo1->toPlainText().startsWith(QStringLiteral("Not Execute: update YG\n\nupdate YG set XM='张三' where ID=1\n\nselect 1")));

        // Showing Memo2 first puts both memos into the screenshot.
        shell.find<QPushButton>("btnOtherMessages")->click();
        const QString screenshots = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(screenshots);
        QVERIFY(shell.window.grab().save(QDir(screenshots).filePath(QStringLiteral("TfrmMains.png"))));
    }

    void deleteClearsTheLog()
    {
        Shell shell;
        shell.log.add(QStringLiteral("select 1"));
        shell.window.show();
        auto *memo1 = shell.find<QPlainTextEdit>("Memo1");
        QTRY_VERIFY(!memo1->toPlainText().isEmpty());
        QTest::mouseClick(shell.find<QPushButton>("btnDelete"), Qt::LeftButton);
        // Delete clears the log itself as well as the memo, so the next entry appears alone.
        QVERIFY(memo1->toPlainText().isEmpty());
        QVERIFY(shell.log.text().isEmpty());
        shell.log.add(QStringLiteral("select 2"));
        QTRY_COMPARE(memo1->toPlainText(), QStringLiteral("select 2\n\n"));
    }

    void otherMessagesTogglesMemo2()
    {
        Shell shell;
        shell.window.show();
        auto *memo2 = shell.find<QPlainTextEdit>("Memo2");
        auto *button = shell.find<QPushButton>("btnOtherMessages");
        QVERIFY(!memo2->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(memo2->isVisible());
        // When shown, Memo2 sits below Memo1.
        QVERIFY(memo2->geometry().top() > shell.find<QPlainTextEdit>("Memo1")->geometry().top());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!memo2->isVisible());
    }

    void stayOnTop()
    {
        Shell shell;
        shell.window.show();
        auto *check = shell.find<QCheckBox>("chkStayOnTop");
        check->click();
        // Changing window flags hides a Qt widget, so the window has to come back visible after
        // each toggle.
        QVERIFY(shell.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(shell.window.isVisible());
        check->click();
        QVERIFY(!shell.window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(shell.window.isVisible());
    }

    void trayIcon()
    {
        Shell shell;
        QCOMPARE(shell.tray.icon()->toolTip(), QStringLiteral("Lumo服务器"));
        QVERIFY(!shell.tray.icon()->icon().isNull());
        const QList<QAction *> actions = shell.tray.icon()->contextMenu()->actions();
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), QStringLiteral("关闭服务器"));

        // A single click on the tray icon leaves the window hidden; only a double click shows it.
        Q_EMIT shell.tray.icon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!shell.window.isVisible());
        Q_EMIT shell.tray.icon()->activated(QSystemTrayIcon::DoubleClick);
        QVERIFY(shell.window.isVisible());
    }

    void closeServer_data()
    {
        QTest::addColumn<int>("liveInstances");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closes");

        // With no live instances the server closes unasked; with live instances it asks, and
        // closes only on Yes.
        QTest::newRow("no clients") << 0 << QMessageBox::No << false << true;
        QTest::newRow("clients, answered No") << 2 << QMessageBox::No << true << false;
        QTest::newRow("clients, answered Yes") << 1 << QMessageBox::Yes << true << true;
    }

    void closeServer()
    {
        QFETCH(int, liveInstances);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closes);
        Shell shell;
        shell.liveInstances = liveInstances;
        shell.boxes.answer = answer;
        shell.window.show();
        QSignalSpy accepted(&shell.window, &TfrmMains::closeAccepted);

        shell.tray.menu()->findChild<QAction *>(QStringLiteral("mnuCloseServer"))->trigger();

        QCOMPARE(shell.boxes.asked.size(), asked ? 1 : 0);
        if (asked) {
            const ScriptedBoxes::Question &question = shell.boxes.asked.first();
            QCOMPARE(question.title, QStringLiteral("COM Server Warning"));
            QCOMPARE(question.text,
                     QStringLiteral("There are still active COM objects in this application.  One or more clients may have "
                                    "references to these objects, so manually closing this application may cause those "
                                    "client application(s) to fail.\n\nAre you sure you want to close this application?"));
            QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(question.defaultButton, QMessageBox::No);
        }
        QCOMPARE(accepted.size(), closes ? 1 : 0);
        // A close that is accepted also hides the window; a refused one leaves it showing.
        QCOMPARE(shell.window.isVisible(), !closes);
    }

    void closingTheWindowOnlyHidesIt()
    {
        Shell shell;
        shell.liveInstances = 3;
        shell.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shell.window));
        QSignalSpy accepted(&shell.window, &TfrmMains::closeAccepted);
        // as the window's close button does
        shell.window.windowHandle()->close();
        QVERIFY(!shell.window.isVisible());
        QCOMPARE(accepted.size(), 0);
        QVERIFY(shell.boxes.asked.isEmpty());
    }
};

LUMO_TEST(TfrmMainsTest)
#include "tst_tfrmmains.moc"
