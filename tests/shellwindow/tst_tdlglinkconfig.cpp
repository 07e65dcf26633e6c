/*
 * Tests the database link dialog and the operator that shows it. The dialog is checked as built,
 * then once shown with values taken from the INI file and the given database name; its connection
 * string is checked in both login forms. Further tests validate OK against the test Postgres
 * server, list that server's databases, and refuse a server that is not there. ShellLinkOperator
 * is driven from worker threads while this thread shows the questions and the dialog.
 * ScriptedBoxes stands in for every message box, so nothing blocks and each question can be read
 * back.
 */
#include "databaselink.h"
#include "inifile.h"
#include "linksettings.h"
#include "pgcluster.h"
#include "scriptedboxes.h"
#include "shelllinkoperator.h"
#include "tdlglinkconfig.h"
#include "testrunner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <thread>

namespace {
// Looks a child up by object name; the result is null when no child has that name.
template <typename T>
T *child(QWidget &w, const char *name)
{
    return w.findChild<T *>(QLatin1String(name));
}

// Renders host and port the way the dialog's server field takes them, e.g. host "localhost" with
// port 5432 gives "localhost,5432"; a port of 0 or less leaves the host alone.
QString serverText(const PostgresParams &p)
{
    return p.host + (p.port > 0 ? QStringLiteral(",%1").arg(p.port) : QString());
}

// An empty user in the test server's parameters falls back to the USER environment variable, so
// the dialog always gets a concrete name.
QString loginUser(const PostgresParams &p)
{
    return p.user.isEmpty() ? qEnvironmentVariable("USER") : p.user;
}

// Screenshots go to a "screenshots" folder beside the test executable; mkpath succeeds when the
// folder already exists.
void saveScreenshot(QWidget &w, const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    QVERIFY(w.grab().save(QDir(folder).filePath(name)));
}
}

class TestTdlgLinkConfig : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The temporary directory lasts for the whole class, and init deletes the file before each
    // test, so every test starts without an INI file unless it writes one.
    QString ini;

private Q_SLOTS:
    void init()
    {
        ini = dir.filePath("LumoServer.ini");
        QFile::remove(ini);
    }

    // Before show() the fields still hold their built defaults ("." and "Calvast"); the file's
    // values and the given database name only appear once the dialog is shown.
    void dialogAsBuilt()
    {
        IniFile file(ini);
        file.setValue("Connection", "ServerName", "db-host,5433");
        file.setValue("Connection", "UserId", "clerk");
        QVERIFY(file.save());
        ScriptedBoxes boxes;
        TdlgLinkConfig dialog(ini, "LumoData", &boxes);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("配置数据库"));
        QCOMPARE(child<QLineEdit>(dialog, "edServer")->text(), QStringLiteral("."));
        QCOMPARE(child<QComboBox>(dialog, "edDBName")->currentText(), QStringLiteral("Calvast"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(child<QLineEdit>(dialog, "edServer")->text(), QStringLiteral("db-host,5433"));
        QCOMPARE(child<QLineEdit>(dialog, "edUID")->text(), QStringLiteral("clerk"));
        QCOMPARE(child<QLineEdit>(dialog, "edPWD")->echoMode(), QLineEdit::Password);
        auto *db = child<QComboBox>(dialog, "edDBName");
        QVERIFY(db->isEditable());
        QCOMPARE(db->currentText(), QStringLiteral("LumoData"));
        QCOMPARE(db->toolTip(), QStringLiteral("在这里输入连接数据库名"));
        QVERIFY(child<QCheckBox>(dialog, "chbTrust")->isHidden());
        QVERIFY(child<QLabel>(dialog, "lblTest")->text().contains(QStringLiteral("测试连接...")));
        QCOMPARE(child<QLabel>(dialog, "lblTest")->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(child<QPushButton>(dialog, "btnOK")->text(), QStringLiteral("确定(&O)"));
        QCOMPARE(child<QPushButton>(dialog, "btnCancel")->text(), QStringLiteral("取消(&C)"));
        // The seven-character password with a quote shows as seven asterisks, and the connection
        // string carries it as typed, unquoted.
        child<QLineEdit>(dialog, "edPWD")->setText("O'Brien");
        QCOMPARE(child<QLineEdit>(dialog, "edPWD")->displayText(), QStringLiteral("*******"));
        QCOMPARE(dialog.connectionString(),
                 QStringLiteral("Provider=SQLOLEDB.1;Data Source=db-host,5433;User ID=clerk;Password=O'Brien;Initial Catalog=LumoData"));
        // trust (never offered on screen) leaves out the login
        child<QCheckBox>(dialog, "chbTrust")->setChecked(true);
        QVERIFY(!child<QLineEdit>(dialog, "edUID")->isEnabled() && !child<QLineEdit>(dialog, "edPWD")->isEnabled());
        QCOMPARE(dialog.connectionString(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=db-host,5433;Integrated Security=SSPI;Initial Catalog=LumoData"));
        child<QCheckBox>(dialog, "chbTrust")->setChecked(false);
        QVERIFY(child<QLineEdit>(dialog, "edUID")->isEnabled());
        saveScreenshot(dialog, "TdlgLinkConfig.png");
        // Escape closes without a result
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // With no INI file the server defaults to this computer's host name and the user to "sa".
    void withoutAFileTheComputerAndSa()
    {
        ScriptedBoxes boxes;
        TdlgLinkConfig dialog(ini, "LumoData", &boxes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(child<QLineEdit>(dialog, "edServer")->text(), QHostInfo::localHostName());
        QCOMPARE(child<QLineEdit>(dialog, "edUID")->text(), QStringLiteral("sa"));
    }

    void okStaysOpenWhileTheLinkCannotOpen()
    {
        LUMO_REQUIRE_PG();
        const PostgresParams server = PgCluster::instance().server();
        ScriptedBoxes boxes;
        TdlgLinkConfig dialog(ini, "postgres", &boxes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // a password the stored link could not keep
        child<QLineEdit>(dialog, "edServer")->setText(serverText(server));
        child<QLineEdit>(dialog, "edUID")->setText(loginUser(server));
        // A semicolon would split the key=value connection string, so OK shows a single box naming
        // the semicolon and the dialog stays open.
        child<QLineEdit>(dialog, "edPWD")->setText("a;b");
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes.asked.size(), 1);
        QVERIFY(boxes.asked.takeFirst().text.contains(QStringLiteral("分号")));
        child<QLineEdit>(dialog, "edPWD")->clear();

        // Port 1 on loopback gives a refused connection; OK must again keep the dialog open and
        // show exactly one Critical box.
        child<QLineEdit>(dialog, "edServer")->setText("127.0.0.1,1");
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked.first().icon, QMessageBox::Critical);
        QVERIFY2(boxes.asked.first().text.contains(QStringLiteral("127.0.0.1")), qPrintable(boxes.asked.first().text)); // libpq's own words

        // "测试连接..." says so too, then succeeds once the server is right
        child<QLabel>(dialog, "lblTest")->linkActivated("test");
        QCOMPARE(boxes.asked.last().text, QStringLiteral("数据库连接错误！"));
        QCOMPARE(boxes.asked.last().title, QStringLiteral("提示"));
        QCOMPARE(boxes.asked.last().icon, QMessageBox::Critical);
        child<QLineEdit>(dialog, "edServer")->setText(serverText(server));
        child<QLabel>(dialog, "lblTest")->linkActivated("test");
        QCOMPARE(boxes.asked.last().text, QStringLiteral("数据库连接成功！"));
        QCOMPARE(boxes.asked.last().icon, QMessageBox::Information);

        // opening the list shows the server's databases; the typed name stays
        const QString extra = PgCluster::uniqueName(QStringLiteral("listed"));
        PgCluster::instance().createDatabase(extra);
        auto *db = child<QComboBox>(dialog, "edDBName");
        // Opening the popup fills the list from the server; template0 must not appear, and the
        // typed "postgres" must survive the refill.
        db->showPopup();
        QStringList listed;
        for (int i = 0; i < db->count(); ++i)
            listed << db->itemText(i);
        db->hidePopup();
        QVERIFY2(listed.contains(extra) && listed.contains(QStringLiteral("postgres")), qPrintable(listed.join(',')));
        QVERIFY(!listed.contains(QStringLiteral("template0")));
        QCOMPARE(db->currentText(), QStringLiteral("postgres"));
        db->setEditText(extra);
        const int before = int(boxes.asked.size());
        // With a link that opens, OK adds no box and accepts, and the database typed last ends up
        // in the connection string.
        QTest::mouseClick(child<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        QCOMPARE(boxes.asked.size(), before);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(LinkSettings::postgresParams(dialog.connectionString()).database, extra);
        PgCluster::instance().dropDatabase(extra);
    }

    void listingFromAServerThatIsNotThere()
    {
        ScriptedBoxes boxes;
        TdlgLinkConfig dialog(ini, "LumoData", &boxes);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        child<QLineEdit>(dialog, "edServer")->setText("127.0.0.1,1");
        // Listing from a server that is not there gives one Critical box, leaves the list empty,
        // keeps the typed name, and must not leave an override cursor set.
        dialog.listDatabases();
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(boxes.asked.first().icon, QMessageBox::Critical);
        QCOMPARE(child<QComboBox>(dialog, "edDBName")->count(), 0);
        QCOMPARE(child<QComboBox>(dialog, "edDBName")->currentText(), QStringLiteral("LumoData"));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Module instances ask from their own threads; the question and the dialog appear on the window thread.
    void operatorAnswersFromTheWindowThread_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("No") << QMessageBox::No;
        QTest::newRow("Yes") << QMessageBox::Yes;
    }
    void operatorAnswersFromTheWindowThread()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        ScriptedBoxes boxes;
        boxes.answer = answer;
        ShellLinkOperator op(&boxes);
        bool yes = false;
        // askConfigure runs on a worker while QTRY_COMPARE spins this thread's event loop, where
        // the box is shown; the join comes only after the box is recorded, since the worker waits
        // on this thread.
        std::thread asker([&] { yes = op.askConfigure(); });
        QTRY_COMPARE(boxes.asked.size(), 1);
        asker.join();
        QCOMPARE(yes, answer == QMessageBox::Yes);
        const ScriptedBoxes::Question &q = boxes.asked.first();
        QCOMPARE(q.title, QStringLiteral("询问"));
        QCOMPARE(q.text, QStringLiteral("无法连接到数据库服务器, 是否进行数据连接配置? "));
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(q.defaultButton, QMessageBox::No);
        QVERIFY(q.stayOnTop);
    }

    // configure runs the dialog modally; the 20 ms timer fires inside the dialog's own event loop,
    // notes the database shown, and presses Cancel. result starts as "unset" so its change to an
    // empty string shows the worker returned with no link.
    void operatorDialogCancelledGivesNoLink()
    {
        ScriptedBoxes boxes;
        ShellLinkOperator op(&boxes);
        QString result = QStringLiteral("unset");
        QString shownDatabase;
        // the dialog runs its own event loop: act on it from inside that loop
        QTimer watcher;
        watcher.setInterval(20);
        connect(&watcher, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<TdlgLinkConfig *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watcher.stop();
            shownDatabase = child<QComboBox>(*dialog, "edDBName")->currentText();
            QTest::mouseClick(child<QPushButton>(*dialog, "btnCancel"), Qt::LeftButton);
        });
        watcher.start();
        std::thread asker([&] { result = op.configure(ini, QStringLiteral("LumoData")); });
        QTRY_VERIFY_WITH_TIMEOUT(result.isEmpty(), 10000);
        asker.join();
        QCOMPARE(shownDatabase, QStringLiteral("LumoData"));
        // inform is also called from a worker, and its box must still reach this thread with the
        // "信息" title.
        std::thread informer([&] { op.inform(DatabaseLink::DoneText); });
        QTRY_COMPARE(boxes.asked.size(), 1);
        informer.join();
        QCOMPARE(boxes.asked.first().title, QStringLiteral("信息"));
        QCOMPARE(boxes.asked.first().text, QStringLiteral("连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!"));
    }
};
LUMO_TEST(TestTdlgLinkConfig)
#include "tst_tdlglinkconfig.moc"
