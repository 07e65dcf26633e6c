/*
 * Exercises the account-set manager window on a live server logged on as SYS, with a template
 * database written into the server folder for each test. Each test builds the window, then either
 * drives a modal dialog through a ModalWatcher or calls a window method directly, with the
 * expected message boxes scripted in a ScriptedUiService. Results are read apart from the window:
 * listed() opens the server's system database, dataFolder() lists the folders under data, and
 * databaseOf gives an account set's database path. init sets the global account code to 001 and
 * cleanup clears it, because that singleton outlives the fixture.
 */
#include "accountbuilder.h"
#include "adminfixture.h"
#include "adminmodules.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "jetdatabase.h"
#include "modalwatcher.h"
#include "remoteconnection.h"
#include "scripteduiservice.h"
#include "teditztfrm.h"
#include "testrunner.h"
#include "tfrmztmanager.h"
#include "tnetcardinfo.h"
#include "tnewztfrm.h"
#include "widgetlookup.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// 帐套管理 on a real server whose folder holds the template: what the clerk types, what he is told, and what the
// list and the data folder hold afterwards.
class TestZTManager : public QObject {
    Q_OBJECT

    std::unique_ptr<AdminFixture> fx;

    // Reads the system database file directly, not through the client, so the check does not
    // depend on the window refreshing. Rows come as code:name sorted by code, e.g. 001:演示帐套.
    QStringList listed() const
    {
        JetDatabase system(SqliteDatabase::open(ServerFolder::systemDatabase(fx->server->home())));
        QStringList rows;
        auto c = system.query(u"select AccountNo, AccountName from Act_LUMOSys order by AccountNo"_s);
        while (c->next())
            rows << c->value(0).toString() + u':' + c->value(1).toString();
        return rows;
    }
    QStringList dataFolder() const
    {
        // Folder names only, without . and .., for comparing before and after a refused creation.
        return QDir(fx->server->home() + u"/data"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QString databaseOf(const QString &code) const { return ServerFolder::accountDatabase(fx->server->home(), code); }
    static void type(QWidget *dialog, const QString &box, const QString &text)
    {
        auto *edit = child<QLineEdit>(dialog, box);
        edit->setFocus();
        edit->selectAll();
        // Empty text sends no commit; a Delete key on the selection clears the box instead.
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
            return;
        }
        // Chinese text arrives from an input method as one commit
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(edit, &typed);
    }
    // Stands on the row of that code, as a click in the grid would.
    static void choose(TfrmZTManager &window, const QString &code)
    {
        auto *grid = child<DatasetGrid>(window, u"DBGrid1"_s);
        // Moves the grid's dataset, so the window treats that row as current.
        QVERIFY(grid->dataset()->locate(u"AccountNo"_s, {code}));
    }

private Q_SLOTS:
    void initTestCase() { AdminModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<AdminFixture>();
        QVERIFY(fx->connected);
        fx->logOnAs(u"SYS"_s);
        // A fresh template for every test, because one newAccount row deletes it.
        AccountBuilder::createTemplate(ServerFolder::templateDatabase(fx->server->home()));
        // The session's account set is 001, which the delete test relies on to refuse deleting
        // that set.
        TNetCardInfo::instance().accountCode = u"001"_s;
    }
    void cleanup()
    {
        // The singleton outlives the fixture, so it is reset for the next test.
        TNetCardInfo::instance().accountCode.clear();
        fx.reset();
    }

    void opensOnTheFirstRowWithTheMenu()
    {
        ScriptedUiService ui;
        // A second set gives the shared dataset a row other than the first to be left on.
        AccountBuilder::registerAccount(fx->server->home(), u"002"_s, u"空"_s, u"空"_s);
        // left on the last row by the login dialog
        ClientDataset &accounts = fx->data->datasetByName(u"adsAccounts"_s);
        accounts.open();
        accounts.fetchAll();
        // The shared dataset is left on its last row, yet the window must still open on 001.
        accounts.last();
        TfrmZTManager window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *grid = child<DatasetGrid>(window, u"DBGrid1"_s);
        QCOMPARE(grid->dataset()->value(u"AccountNo"_s).toString(), u"001"_s);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), u"帐套编码"_s);
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), u"帐套名称"_s);
        QCOMPARE(grid->model()->columnCount(), 2);
        QVERIFY(grid->hasFocus());
        QStringList captions;
        for (QAction *action : child<QToolButton>(window, u"btnManage"_s)->menu()->actions())
            captions << action->text();
        QCOMPARE(captions, QStringList({u"新建帐套..."_s, u"删除帐套...."_s, u"修改帐套名称...."_s}));
        // The title bar offers no close button.
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        window.grab().save(adminScreenshot(u"ZTManager.png"_s));
    }

    void newAccount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("prepare"); // "", "database there", "no template"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("list");
        const QStringList demo{u"001:演示帐套"_s};
        QTest::newRow("made") << u"A2"_s << u"二号"_s << QString() << QStringList() << demo + QStringList{u"A2:二号"_s};
        QTest::newRow("database there is kept")
            << u"B3"_s << u"三号"_s << u"database there"_s << QStringList() << demo + QStringList{u"B3:三号"_s};
        QTest::newRow("template missing") << u"C4"_s << u"四号"_s << u"no template"_s
                                          << QStringList{u"新建帐套出错！"_s} << demo;
        QTest::newRow("no code") << QString() << u"x"_s << QString() << QStringList{u"帐套代码不能为空"_s} << demo;
        QTest::newRow("no name") << u"D5"_s << QString() << QString() << QStringList{u"帐套名称不能为空"_s} << demo;
        // A code with dots and a separator is refused. data/../x would resolve to the home
        // folder's x, which the check below looks for.
        QTest::newRow("leaves the data folder") << u"../x"_s << u"x"_s << QString()
                                                << QStringList{u"帐套代码只能由字母或数字组成！"_s} << demo;
        QTest::newRow("listed") << u"001"_s << u"x"_s << QString() << QStringList{u"帐套代码已存在！"_s} << demo;
    }
    void newAccount()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, prepare);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, list);
        // A database already at the new code's path, copied from 001, must be kept and registered.
        if (prepare == u"database there"_s) {
            QDir().mkpath(QFileInfo(databaseOf(code)).absolutePath());
            QVERIFY(QFile::copy(databaseOf(u"001"_s), databaseOf(code)));
        } else if (prepare == u"no template"_s) {
            // Without the template, creation fails with an error message.
            QVERIFY(QFile::remove(ServerFolder::templateDatabase(fx->server->home())));
        }
        // Snapshot used to show that a refused or failed creation leaves no new folder.
        const QStringList dataBefore = dataFolder();
        ScriptedUiService ui;
        for (const QString &text : messages)
            ui.expectMessage(text);
        TfrmZTManager window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalWatcher watcher;
        bool stayedOpen = false;
        watcher.onNext<TNewZTFrm>([&](TNewZTFrm *dialog) {
            type(dialog, u"edtCode"_s, code);
            type(dialog, u"edtName"_s, name);
            type(dialog, u"edtCompany"_s, u"某某公司"_s);
            child<QPushButton>(dialog, u"btnCreate"_s)->click();
            // refused: the dialog stays for the clerk to correct it
            stayedOpen = dialog->isVisible();
            if (stayedOpen)
                child<QPushButton>(dialog, u"btnCancel"_s)->click();
        });
        // Opens the dialog modally; the watcher's callback runs during this call.
        window.newAccount();
        QVERIFY(watcher.acted());
        QCOMPARE(ui.messageTexts(), messages);
        // The dialog stays open exactly when a message was shown.
        QCOMPARE(stayedOpen, !messages.isEmpty());
        QCOMPARE(listed(), list);
        auto *accounts = child<DatasetGrid>(window, u"DBGrid1"_s)->dataset();
        QCOMPARE(accounts->recordCount(), list.size());
        // Back in Browse whether or not creation succeeded, so no insert is left open.
        QCOMPARE(accounts->state(), ClientDataset::State::Browse);
        if (messages.isEmpty()) {
            QCOMPARE(accounts->value(u"AccountNo"_s).toString(), code);
            // a clerk can log in to it: the template's administrator, or the demo's staff when it was kept
            auto connection = fx->server->connect();
            // A fresh connection opens the new set with ConnectAct; 0 is the expected result.
            QCOMPARE(connection->call(u"ConnectAct"_s, {0, QString(), code, QString(), QString()}).result.toInt(), 0);
            QVERIFY(QFileInfo::exists(databaseOf(code)));
        } else {
            QCOMPARE(dataFolder(), dataBefore);
            QVERIFY(!QFileInfo::exists(fx->server->home() + u"/x"_s));
        }
    }

    void deleteAccount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("held"); // "", "other clerk"
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("gone");
        const QString ask = u"真的要删除<二号>帐套吗？"_s;
        const QString inUse = u"删除帐套出错，帐套正在使用！"_s;
        QTest::newRow("deleted") << u"A2"_s << QString() << QMessageBox::Ok << QStringList{ask} << true;
        QTest::newRow("cancelled") << u"A2"_s << QString() << QMessageBox::Cancel << QStringList{ask} << false;
        QTest::newRow("the own account set") << u"001"_s << QString() << QMessageBox::Ok << QStringList{inUse}
                                             << false;
        QTest::newRow("another clerk works in it")
            << u"A2"_s << u"other clerk"_s << QMessageBox::Ok << QStringList{ask, inUse} << false;
    }
    void deleteAccount()
    {
        QFETCH(QString, code);
        QFETCH(QString, held);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, gone);
        // A2 is created through the server call beforehand; 1 is the expected result.
        QCOMPARE(fx->data->cn().call(u"CreateAccount"_s, {u"A2"_s, u"二号"_s, u"某某公司"_s}).result.toInt(), 1);
        std::unique_ptr<RemoteConnection> other;
        if (!held.isEmpty()) {
            // A second connection opens A2 and reads its table names, so the server holds A2 as in
            // use.
            other = fx->server->connect();
            QCOMPARE(other->call(u"ConnectAct"_s, {0, QString(), u"A2"_s, QString(), QString()}).result.toInt(), 0);
            QCOMPARE(other->call(u"GetTableNames"_s).result.toString().isEmpty(), false);
        }
        ScriptedUiService ui;
        // Only the first message gets the scripted answer; the ones after it, such as the in-use
        // error, are only expected.
        ui.expectMessage(messages.first(), answer);
        for (const QString &text : messages.mid(1))
            ui.expectMessage(text);
        TfrmZTManager window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        choose(window, code);
        window.deleteAccount();
        QCOMPARE(ui.messageTexts(), messages);
        // The in-use error is titled 错误, while the confirmation is titled 提醒.
        if (messages.last() == u"删除帐套出错，帐套正在使用！"_s)
            QCOMPARE(ui.messages().last().title, u"错误"_s);
        else
            QCOMPARE(ui.messages().first().title, u"提醒"_s);
        const QStringList remaining = gone ? QStringList{u"001:演示帐套"_s} : QStringList{u"001:演示帐套"_s, u"A2:二号"_s};
        QCOMPARE(listed(), remaining);
        QCOMPARE(QFileInfo::exists(databaseOf(code)), !gone);
        // The grid's dataset follows the registry: one row after a deletion, two otherwise.
        QCOMPARE(child<DatasetGrid>(window, u"DBGrid1"_s)->dataset()->recordCount(), gone ? 1 : 2);
    }

    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");
        QTest::newRow("renamed") << u"新名称"_s << true << QStringList() << u"新名称"_s;
        QTest::newRow("cancelled") << u"新名称"_s << false << QStringList() << u"演示帐套"_s;
        QTest::newRow("empty") << QString() << true << QStringList{u"帐套名称不能为空"_s} << u"演示帐套"_s;
    }
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, confirm);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        ScriptedUiService ui;
        for (const QString &text : messages)
            ui.expectMessage(text);
        TfrmZTManager window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ModalWatcher watcher;
        watcher.onNext<TEditZTFrm>([&](TEditZTFrm *dialog) {
            type(dialog, u"edtName"_s, typed);
            // OK with an empty name is refused and leaves the dialog open, so it is then
            // cancelled.
            child<QPushButton>(dialog, confirm ? u"btnOK"_s : u"btnCancel"_s)->click();
            if (dialog->isVisible())
                child<QPushButton>(dialog, u"btnCancel"_s)->click();
        });
        window.renameAccount();
        QVERIFY(watcher.acted());
        QCOMPARE(ui.messageTexts(), messages);
        QCOMPARE(listed(), QStringList{u"001:"_s + stored});
        auto *accounts = child<DatasetGrid>(window, u"DBGrid1"_s)->dataset();
        QCOMPARE(accounts->value(u"AccountName"_s).toString(), stored);
        // No unsent change may remain in the client dataset after a rename, a cancel or a refusal.
        QCOMPARE(accounts->changeCount(), 0);
    }
};
LUMO_TEST(TestZTManager)
#include "tst_ztmanager.moc"
