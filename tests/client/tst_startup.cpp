/*
 * Drives the client's start-up dialogs against a ServerFixture that init starts anew for each test
 * function and data row, with the program folder pointed at a temporary directory so config files,
 * demo.txt and folders are made in isolation. init also builds the TGlobal session and the TData
 * module and replaces the login dialog's URL opener with one that records into opened; cleanup
 * releases them in reverse order and restores the opener. Helpers write files under ProgramPath,
 * point SysConfig.ini at the fixture's port, run SQL on the server's system database, and build a
 * login dialog after an account code is set and the module is connected. The whole-run tests
 * answer each active modal dialog from a timer.
 */
#include "clientdataset.h"
#include "clientstartup.h"
#include "tfrmmain.h"
#include "clientupdate.h"
#include "configfiles.h"
#include "jetdatabase.h"
#include "modalwatcher.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "tdata.h"
#include "remotetransaction.h"
#include "testrunner.h"
#include "tfrmstart.h"
#include "tfrmdownload.h"
#include "tfrmlogin.h"
#include "tfrmseveradress.h"
#include "tfrmztlogin.h"
#include "tglobal.h"
#include "tnetcardinfo.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// The start-up dialogs against a real server: server address, account set with the update check, login.
class TestStartup : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    // Becomes the program folder in init; cleanup clears the program path before this directory is
    // deleted.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<TData> data;
    std::unique_ptr<TGlobal> session;
    // Each URL the login dialog asks to open, appended by the substitute opener set in init, which
    // opens nothing and reports success.
    QList<QUrl> opened;

    // Writes content under the program folder, replacing any existing file; a failed open fails
    // the test through QVERIFY, which returns only from this helper.
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(ProgramPath(name));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // Returns the whole file, or an empty array when it cannot be opened, so a comparison with a
    // missing file fails instead of throwing.
    QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void pointAtServer() { writeFile(u"SysConfig.ini"_s, u"[login]\nhostname=127.0.0.1:%1\n"_s.arg(server->port()).toUtf8()); }
    // Opens the server's system database file directly rather than through the client connection,
    // so rows such as VersionInfor exist before the client connects.
    void executeOnSystemDatabase(const QString &sql)
    {
        JetDatabase db(SqliteDatabase::open(ServerFolder::systemDatabase(server->home())));
        db.execute(sql);
    }
    // Account set chosen and account bound, as the login dialog finds them.
    std::unique_ptr<TfrmLogin> loginDialog()
    {
        // init clears this process-wide account code before every test, so it is set again here
        // before the dialog is built.
        TNetCardInfo::instance().accountCode = u"001"_s;
        data->setHost(u"127.0.0.1:%1"_s.arg(server->port()));
        data->connectToServer();
        // Built last so that the dialog sees the host, the open connection and the account code.
        auto dialog = std::make_unique<TfrmLogin>(*data, *session);
        return dialog;
    }
    // A misspelt name leaves findChild null and crashes the test, so names must match the dialogs'
    // object names exactly.
    static void click(QWidget &w, const QString &name) { w.findChild<QPushButton *>(name)->click(); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        // Every test needs the fixture listening; failing here stops the test before anything is
        // written.
        QVERIFY(server->isListening());
        folder = std::make_unique<QTemporaryDir>();
        ProgramFolder::setPath(folder->path());
        session = std::make_unique<TGlobal>();
        data = std::make_unique<TData>();
        opened.clear();
        // The opener stays in place for the whole test and only records the URL, so tests can
        // count how many times the page was opened.
        TfrmLogin::setUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // TNetCardInfo is a single shared instance, so a previous test's account code and name are
        // cleared here.
        TNetCardInfo::instance().accountCode.clear();
        TNetCardInfo::instance().accountName.clear();
    }
    // The module and session are released before the folder and server they use, and the program
    // path is cleared before the temporary directory goes.
    void cleanup()
    {
        data.reset();
        session.reset();
        ProgramFolder::setPath(QString());
        folder.reset();
        server.reset();
        // Removes the lambda that captures this test object.
        TfrmLogin::setUrlOpener({});
    }

    // First start: the address dialog writes "127.0.0.1" before it shows; OK stores the trimmed text.
    void serverAddressOnFirstStart()
    {
        // Precondition: no SysConfig.ini exists yet, so the dialog has to create the default.
        QVERIFY(!QFile::exists(ProgramPath(u"SysConfig.ini"_s)));
        TFrmSeverAdress dialog(*data);
        dialog.show();
        // The default host is already in the file when the dialog is shown, before any button is
        // pressed.
        QCOMPARE(ConfigFiles::hostName(), u"127.0.0.1"_s);
        auto *edit = dialog.findChild<QLineEdit *>(u"EditSeverAddress"_s);
        QCOMPARE(edit->text(), u"127.0.0.1"_s);
        // The blanks are typed on purpose: accepting must store the text without them, both in
        // TData and in SysConfig.ini.
        edit->setText(u"  lumo-server:2110 "_s);
        click(dialog, u"btnOk"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(data->host(), u"lumo-server:2110"_s);
        QCOMPARE(ConfigFiles::hostName(), u"lumo-server:2110"_s);
        // Screenshots go to a screenshots folder beside the test program; mkpath creates it when
        // it is missing and also succeeds when it exists.
        const QDir shots(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(shots.mkpath(u"."_s));
        QVERIFY(dialog.grab().save(shots.filePath(u"FrmSeverAdress.png"_s)));
    }

    // The first "HostName" line wins, whatever its section.
    void firstHostNameLineWins()
    {
        // The first hostname line is in a section other than [login] and is written in another
        // letter case than the second, yet its value must be the one shown.
        writeFile(u"SysConfig.ini"_s, "[hostname]\nhostname=first-host\n[login]\nHostName=second-host\n");
        TFrmSeverAdress dialog(*data);
        dialog.show();
        QCOMPARE(dialog.findChild<QLineEdit *>(u"EditSeverAddress"_s)->text(), u"first-host"_s);
        click(dialog, u"btnCancel"_s);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Cancelling does not pass the file's host to TData, which keeps 127.0.0.1.
        QCOMPARE(data->host(), u"127.0.0.1"_s);
    }

    void accountSetChosen()
    {
        pointAtServer();
        // A previously chosen account-set code in SysConfig makes the grid open with that row
        // current.
        ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"ztcode"_s, u"001"_s);
        TfrmZTLogin dialog(*data);
        // Usability is already known after construction, before show.
        QVERIFY(dialog.isUsable());
        dialog.show();
        QTableWidget *grid = dialog.grid();
        QVERIFY(grid->rowCount() >= 1);
        QCOMPARE(grid->item(grid->currentRow(), 0)->text(), u"001"_s);
        click(dialog, u"btnOk"_s);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // No version row is seeded in this test, so no update is taken.
        QVERIFY(!dialog.updateAccepted());
        // Accepting puts the chosen code and a non-empty name on TNetCardInfo and writes the code
        // back to SysConfig.
        QCOMPARE(TNetCardInfo::instance().accountCode, u"001"_s);
        QVERIFY(!TNetCardInfo::instance().accountName.isEmpty());
        QCOMPARE(ConfigFiles::readText(ConfigFiles::SysConfig, u"login"_s, u"ztcode"_s), u"001"_s);
        const QDir shots(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(dialog.grab().save(shots.filePath(u"frmZTLogin.png"_s)));
    }

    void serverNotFound()
    {
        // Listening and then closing gives a loopback port that has no listener, which the dialog
        // is then pointed at.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        writeFile(u"SysConfig.ini"_s, u"[login]\nhostname=127.0.0.1:%1\n"_s.arg(port).toUtf8());
        // ScriptedUiService takes the place of the message box; expectMessage queues the exact
        // text, and an empty pending() afterwards shows that the message was shown.
        ScriptedUiService ui;
        ui.expectMessage(u"找不到服务器，请检查本软件包安装目录下面的SysConfig.ini配置文件！"_s);
        TfrmZTLogin dialog(*data);
        QVERIFY(!dialog.isUsable());
        // Without a server the dialog can still be built, but OK is disabled.
        QVERIFY(!dialog.findChild<QPushButton *>(u"btnOk"_s)->isEnabled());
        QVERIFY(ui.pending().isEmpty());
    }

    // A version that sorts after V6.7 as text is offered; V10.0 sorts before it and is not.
    void updateCheck_data()
    {
        // Each row seeds a VersionInfor row for this build's product code; offered says whether
        // ClientUpdate must report a newer version.
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("offered");
        QTest::newRow("V6.8") << "V6.8" << true;
        QTest::newRow("V10.0") << "V10.0" << false;
        QTest::newRow("same") << "V6.7" << false;
    }
    void updateCheck()
    {
        QFETCH(QString, version);
        QFETCH(bool, offered);
        const QString product = TNetCardInfo::instance().versionInfo.productCode();
        // The product code and the version are passed as quoted SQL literals.
        executeOnSystemDatabase(u"insert into VersionInfor(sName, sFileName, sVersion) values(%1, 'LumoClient.exe', %2)"_s
                                    .arg(SqlText::quoted(product), SqlText::quoted(version)));
        data->setHost(u"127.0.0.1:%1"_s.arg(server->port()));
        data->connectToServer();
        // ClientUpdate reads through the AccountTemp dataset, so the module is connected first.
        ClientUpdate update(data->datasetByName(u"AccountTemp"_s));
        QCOMPARE(update.newerVersionOffered(), offered);
    }

    // 升级 writes the server's program in pieces to the download place; the script puts it in place later.
    void download()
    {
        // Three full pieces plus a 100-byte remainder: the bar must end at 3 of 3, so the
        // remainder adds no step of its own, but its bytes must still reach the file.
        QByteArray program(3 * ClientUpdate::PieceSize + 100, '\0');
        // A repeating byte pattern, so a piece that is lost or written in the wrong place changes
        // the file.
        for (int i = 0; i < program.size(); ++i)
            program[i] = char(i * 7);
        // The program bytes go into the pict column as an SQL literal.
        executeOnSystemDatabase(u"insert into VersionInfor(sName, sFileName, sVersion, pict) values('x', 'LumoClient.exe', 'V9', %1)"_s
                                    .arg(SqlText::literal(program)));
        data->setHost(u"127.0.0.1:%1"_s.arg(server->port()));
        data->connectToServer();
        // The download goes to a separate file in the temporary folder.
        const QString target = QDir(folder->path()).filePath(u"LumoClient.download"_s);
        TfrmDownLoad dialog(data->datasetByName(u"AccountTemp"_s), target);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"版本升级"_s);
        click(dialog, u"btnUpgrade"_s);
        // The download has finished when the click returns: acceptance, file contents and progress
        // are all checked straight afterwards.
        QVERIFY(dialog.accepted());
        QCOMPARE(readFile(target), program);
        QCOMPARE(dialog.progressBar()->maximum(), 3);
        QCOMPARE(dialog.progressBar()->value(), 3);
    }

    // The script waits for the old program to end, copies the new one over it, starts it and removes itself.
    void replacementScript()
    {
        const QDir dir(folder->path());
        const QString program = dir.filePath(u"Lumo Client's"_s); // a blank and a quote in the path
        const QString download = dir.filePath(u"new program"_s);
        const QString marker = dir.filePath(u"started"_s);
        writeFile(u"Lumo Client's"_s, "old");
        // The new program is a shell script that writes the marker file, so the marker proves the
        // script started the new program after copying it.
        writeFile(u"new program"_s, u"#!/bin/sh\necho started > '%1'\n"_s.arg(marker).toUtf8());
        QProcess ended;
        ended.start(u"/bin/true"_s);
        QVERIFY(ended.waitForFinished());
        // processId() is 0 once a process has ended, in which case a fixed fallback id is passed
        // to the script instead.
        const qint64 pid = ended.processId() ? ended.processId() : 999999;
        const QString script = dir.filePath(u"update.sh"_s);
        writeFile(u"update.sh"_s, ClientUpdate::scriptText(pid, download, program).toUtf8());
        // QProcess::execute runs the script to its end and returns its exit code, which must be 0.
        QCOMPARE(QProcess::execute(u"/bin/sh"_s, {script}), 0);
        // Polls, because the started program may write the marker after the script itself has
        // returned.
        QTRY_VERIFY(QFile::exists(marker));
        // The program file now matches the download byte for byte, and the script has deleted
        // itself.
        QCOMPARE(readFile(program), readFile(download));
        QVERIFY(!QFile::exists(script));
    }

    void logins_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: logged in
        QTest::addColumn<QString>("userName");
        // userName left empty skips the name check; the successful rows give an empty message.
        QTest::newRow("SYS with the empty password") << "SYS" << "" << "" << "";
        // A lower-case code logs in; the session's code is compared without regard to case below.
        QTest::newRow("lower-case code") << "zhang" << "123" << "" << "张晓敏";
        // A trailing blank after the right password is refused, so the password is not trimmed
        // before it is compared.
        QTest::newRow("password compared exactly") << "ZHANG" << "123 " << TfrmLogin::InvalidPasswordText << "";
        QTest::newRow("unknown user") << "NOBODY" << "" << TfrmLogin::InvalidUserText << "";
    }
    void logins()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, userName);
        // Made first so that this start does not go through the first-start steps, which create
        // this folder in demonstrationDataOnFirstStart.
        QDir().mkpath(ProgramPath(u"System"_s));
        auto dialog = loginDialog();
        QVERIFY(dialog->isUsable());
        dialog->show();
        // With no remembered user in SysConfig, the code box proposes SYS.
        QCOMPARE(dialog->userCode()->currentText(), u"SYS"_s);
        dialog->userCode()->setEditText(code);
        dialog->password()->setText(password);
        ScriptedUiService ui;
        if (!message.isEmpty())
            ui.expectMessage(message);
        click(*dialog, u"btnOk"_s);
        QVERIFY(ui.pending().isEmpty());
        if (!message.isEmpty()) {
            QCOMPARE(ui.messages().first().title, u"系统登录"_s);
            QVERIFY(dialog->isVisible());
            // An unknown user puts the focus back on the code box and a wrong password on the
            // password box; the focus may sit on a child, such as the combo box's line edit.
            QWidget *expected = message == TfrmLogin::InvalidUserText ? static_cast<QWidget *>(dialog->userCode())
                                                                      : static_cast<QWidget *>(dialog->password());
            QWidget *focused = dialog->focusWidget();
            QVERIFY(focused == expected || expected->isAncestorOf(focused));
            // After a refusal the dialog stays open, so the test closes it itself, and no user is
            // recorded in the session.
            dialog->reject();
            QVERIFY(session->FRights.FUserCode.isEmpty());
        } else {
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(session->FRights.FUserCode.toUpper(), code.toUpper());
            if (!userName.isEmpty())
                QCOMPARE(session->FRights.FUserName, userName);
            // The identity's login code is the same as the user code in the rights.
            QCOMPARE(session->identity.LoginUserCode, session->FRights.FUserCode);
            QVERIFY(!session->FRights.FCompanyName.isEmpty());
        }
        // the code typed is remembered whichever way the dialog closed
        QCOMPARE(ConfigFiles::readText(ConfigFiles::SysConfig, u"login"_s, u"user"_s), code);
        // Whichever way the dialog closed, the AppUser dataset must not be left open, and the
        // Reports folder must exist.
        QVERIFY(!data->datasetByName(u"AppUser"_s).isActive());
        QVERIFY(QDir(ProgramPath(u"Reports"_s)).exists());
    }

    // OK is enabled only while a user code is typed; the password shows a "*" per character.
    void okNeedsAUserCode()
    {
        QDir().mkpath(ProgramPath(u"System"_s));
        // A remembered user in SysConfig is proposed in place of SYS.
        ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"user"_s, u"LIUF"_s);
        auto dialog = loginDialog();
        dialog->show();
        QCOMPARE(dialog->userCode()->currentText(), u"LIUF"_s);
        auto *ok = dialog->findChild<QPushButton *>(u"btnOk"_s);
        QVERIFY(ok->isEnabled());
        // Clearing the code disables OK at once, and a single letter enables it again.
        dialog->userCode()->setEditText(QString());
        QVERIFY(!ok->isEnabled());
        dialog->userCode()->setEditText(u"S"_s);
        QVERIFY(ok->isEnabled());
        // keyClicks types through key events: text() holds the characters, while displayText()
        // shows one mask character for each.
        QTest::keyClicks(dialog->password(), u"pw1"_s);
        QCOMPARE(dialog->password()->text(), u"pw1"_s);
        QCOMPARE(dialog->password()->displayText(), u"***"_s);
        const QDir shots(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(shots.mkpath(u"."_s));
        QVERIFY(dialog->grab().save(shots.filePath(u"frmLogin.png"_s)));
        // the two hints read as one note: one line under the other
        QLabel *first = nullptr;
        QLabel *second = nullptr;
        // Labels are found by their exact text; both must be present before their positions are
        // compared.
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text() == u"初始密码为空"_s)
                first = label;
            else if (label->text() == u"直接确定即可"_s)
                second = label;
        }
        QVERIFY(first && second);
        // The gap from the bottom of the first hint to the top of the second may be at most 4
        // pixels; for example, first at y 100 with height 20 and second at y 122 gives 2. On
        // failure the message prints the distance between their tops.
        QVERIFY2(second->y() - (first->y() + first->height()) <= 4, qPrintable(QString::number(second->y() - first->y())));
    }

    // First start: the web page opens once, demo.txt runs in one transaction (a failing line skipped) and goes away.
    void demonstrationDataOnFirstStart()
    {
        // The doubled quote must arrive in the table as a single quote, and the blank line must
        // not count as a statement.
        writeFile(u"demo.txt"_s, "insert into BM(ID, MC, ParentCode) values(801, 'O''Brien部', 1)\n"
                                 "\n"
                                 "insert into NoSuchTable values(1)\n"
                                 "insert into BM(ID, MC, ParentCode) values(802, '演示部', 1)\n");
        {
            // The dialog and the scripted UI exist only inside this block, so the checks below run
            // after both are gone.
            auto dialog = loginDialog();
            ScriptedUiService ui;
            dialog->show();
            // One line of demo.txt fails, yet no message box appears.
            QVERIFY(ui.messages().isEmpty());
        }
        QCOMPARE(opened.size(), 1);
        QVERIFY(QDir(ProgramPath(u"System"_s)).exists());
        QVERIFY(!QFile::exists(ProgramPath(u"demo.txt"_s)));
        QCOMPARE(server->scalar(u"select count(*) from BM where ID in (801, 802)"_s).toInt(), 2);
        QCOMPARE(server->scalar(u"select MC from BM where ID = 801"_s).toString(), u"O'Brien部"_s);

        // a second start loads nothing, even when a demo.txt turns up
        writeFile(u"demo.txt"_s, "insert into BM(ID, MC, ParentCode) values(803, 'x', 1)\n");
        {
            auto dialog = loginDialog();
            dialog->show();
        }
        // The page is not opened again, and the new demo.txt is neither run nor deleted.
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFile::exists(ProgramPath(u"demo.txt"_s)));
        QCOMPARE(server->scalar(u"select count(*) from BM where ID = 803"_s).toInt(), 0);
    }

    // Loading the demonstration cannot leave half of it: when its transaction cannot run, nothing is stored, the
    // clerk is told, and demo.txt stays for the next start.
    void demonstrationDataAllOrNothing()
    {
        writeFile(u"demo.txt"_s, "insert into BM(ID, MC, ParentCode) values(811, '演示一部', 1)\n"
                                 "insert into BM(ID, MC, ParentCode) values(812, '演示二部', 1)\n");
        {
            auto dialog = loginDialog();
            // another long transaction is open on the connection: the server refuses a second one
            RemoteTransaction busy(data->cn());
            // The demonstration data loads during show, so an expectation set after construction
            // still catches its message.
            ScriptedUiService ui;
            ui.expectMessage(TfrmLogin::DemoLoadFailedText);
            dialog->show();
            QVERIFY(ui.pending().isEmpty());
            // The busy transaction is rolled back before the dialog is destroyed at the end of the
            // block.
            busy.rollback();
        }
        QVERIFY(QFile::exists(ProgramPath(u"demo.txt"_s)));
        QCOMPARE(server->scalar(u"select count(*) from BM where ID in (811, 812)"_s).toInt(), 0);
    }

    // A demo.txt that cannot be read is said, and the rest of showing is left undone: no Reports folder, no user
    // code proposed, the audit switch not read.
    void unreadableDemonstrationDataEndsShowing()
    {
        QVERIFY(QDir().mkpath(ProgramPath(u"demo.txt"_s))); // a folder by that name cannot be read as a file
        // showaudit is set to 0 so that session->showAudit staying true proves the switch was
        // never read.
        ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"showaudit"_s, u"0"_s);
        auto dialog = loginDialog();
        ScriptedUiService ui;
        ui.expectMessage(TfrmLogin::DemoLoadFailedText);
        dialog->show();
        QVERIFY(ui.pending().isEmpty());
        // The web page is still opened once, even though the load fails.
        QCOMPARE(opened.size(), 1);
        QVERIFY(!QDir(ProgramPath(u"Reports"_s)).exists());
        // No user code is proposed, so OK stays disabled.
        QCOMPARE(dialog->userCode()->currentText(), QString());
        QVERIFY(!dialog->findChild<QPushButton *>(u"btnOk"_s)->isEnabled());
        QVERIFY(session->showAudit);
    }

    // The whole start-up as a clerk goes through it: address, account set, login, main window with navigation.
    void wholeStartUp_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        // employees and payroll are the enabled states expected for the actions mnuYgdy and
        // mnuGz_Month.
        QTest::addColumn<bool>("employees");
        QTest::addColumn<bool>("payroll");
        QTest::newRow("administrator") << "SYS" << "" << true << true;
        QTest::newRow("HR clerk") << "ZHANG" << "123" << true << false;
    }
    void wholeStartUp()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, employees);
        QFETCH(bool, payroll);
        // SysConfig already points at the fixture, so OK is enough in the address dialog.
        pointAtServer();
        QDir().mkpath(ProgramPath(u"System"_s));
        // The object name of each modal dialog, recorded once in the order the dialogs became
        // active, plus "splash" whenever a TfrmStart window is visible at that moment.
        QStringList seen;
        // run() blocks inside the dialogs' own event loops, so the answers have to come from a
        // timer that fires inside those loops, every 20 ms.
        QTimer clerk;
        clerk.setInterval(20);
        connect(&clerk, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // Each dialog is answered once; later ticks while it is still active do nothing.
            if (!modal || seen.contains(modal->objectName()))
                return;
            seen << modal->objectName();
            // started without the picture, none shows behind the dialogs
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (qobject_cast<TfrmStart *>(window) && window->isVisible())
                    seen << u"splash"_s;
            }
            if (qobject_cast<TFrmSeverAdress *>(modal) || qobject_cast<TfrmZTLogin *>(modal)) {
                modal->findChild<QPushButton *>(u"btnOk"_s)->click();
            } else if (auto *login = qobject_cast<TfrmLogin *>(modal)) {
                login->userCode()->setEditText(user);
                login->password()->setText(password);
                login->findChild<QPushButton *>(u"btnOk"_s)->click();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialog->reject();
            }
        });
        clerk.start();
        ClientStartup startup(*data, *session);
        QVERIFY(startup.run({0, folder->path()}));
        clerk.stop();
        // Exactly the three dialogs, in this order, with no "splash" entry, so no TfrmStart window
        // was visible while they were shown.
        QCOMPARE(seen, (QStringList{u"FrmSeverAdress"_s, u"frmZTLogin"_s, u"frmLogin"_s}));
        TfrmMain *main = startup.mainWindow();
        QVERIFY(main && main->isVisible());
        QVERIFY(main->navigation() && main->navigation()->isVisible());
        QCOMPARE(session->FRights.FUserCode, user);
        // The enabled menu actions follow the user's rights: FAllowedMenus holds mnuGz_Month only
        // where payroll is true, and Bm's command text is the rights' department SQL.
        QCOMPARE(main->findChild<QAction *>(u"mnuYgdy"_s)->isEnabled(), employees);
        QCOMPARE(main->findChild<QAction *>(u"mnuGz_Month"_s)->isEnabled(), payroll);
        QCOMPARE(session->FRights.FAllowedMenus.contains(u"mnuGz_Month"_s), payroll);
        QCOMPARE(data->datasetByName(u"Bm"_s).commandText(), session->FRights.FDeptSQL);
        // A fixed size, so the screenshots of different runs have the same dimensions.
        main->resize(1280, 800);
        const QDir shots(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        QVERIFY(shots.mkpath(u"."_s));
        QVERIFY(main->grab().save(shots.filePath(u"startup_%1.png"_s.arg(user))));
    }

    // Cancel at any step ends the start-up.
    void cancelEnds_data()
    {
        QTest::addColumn<QString>("cancelAt");
        // cancelAt is the object name of the dialog whose Cancel is pressed; every earlier dialog
        // gets OK.
        QTest::newRow("address") << "FrmSeverAdress";
        QTest::newRow("account set") << "frmZTLogin";
        QTest::newRow("login") << "frmLogin";
    }
    void cancelEnds()
    {
        QFETCH(QString, cancelAt);
        pointAtServer();
        QDir().mkpath(ProgramPath(u"System"_s));
        QTimer clerk;
        clerk.setInterval(20);
        QStringList seen;
        connect(&clerk, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || seen.contains(modal->objectName()))
                return;
            seen << modal->objectName();
            // The buttons are looked up by name in each dialog, so all three must have both btnOk
            // and btnCancel.
            modal->findChild<QPushButton *>(modal->objectName() == cancelAt ? u"btnCancel"_s : u"btnOk"_s)->click();
        });
        clerk.start();
        ClientStartup startup(*data, *session);
        QVERIFY(!startup.run({0, folder->path()}));
        // Nothing appeared after the cancelled dialog, and no main window was made.
        QCOMPARE(seen.last(), cancelAt);
        QVERIFY(!startup.mainWindow());
    }

    // An account code holding "../" cannot be bound: the dialog can still be built, but it is
    // unusable and both inputs are disabled.
    void accountThatCannotBeBound()
    {
        data->setHost(u"127.0.0.1:%1"_s.arg(server->port()));
        data->connectToServer();
        TNetCardInfo::instance().accountCode = u"../etc"_s;
        ScriptedUiService ui;
        TfrmLogin dialog(*data, *session);
        QVERIFY(!dialog.isUsable());
        QVERIFY(!dialog.userCode()->isEnabled());
        QVERIFY(!dialog.password()->isEnabled());
    }
};

LUMO_TEST(TestStartup)
#include "tst_startup.moc"
