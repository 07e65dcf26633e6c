/*
 * Runs administration commands through the main window against a real server. Each test builds an
 * AdminFixture over a fresh account set and a MainWindowFixture, then invokes commands by name
 * while a ScriptedUiService answers and records message boxes. Commands that open MDI windows are
 * checked through the main window's subwindows. Commands that open modal dialogs are caught by a
 * ModalWatcher, which rejects the next dialog of the expected class. The compaction test runs
 * twice, alone and with a second server connection open, and compares the file's bytes and the
 * staff names before and after.
 */
#include "adminfixture.h"
#include "clientdataset.h"
#include "adminmodules.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"
#include "tfrmexportsql.h"
#include "tfrmpopedom.h"
#include "tfrmsyspassword.h"
#include "tfrmsysuser.h"
#include "tfrmztmanager.h"
#include "tsystemsetfrm.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// An unopenable file reads as an empty array, so a later byte comparison fails instead of
// throwing.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names are read in ID order so that two calls compare row for row as lists; the shared pool
// dataset is closed again before returning.
QStringList staffNames(TData &data)
{
    ClientDataset &pool = data.poolDataset();
    pool.setCommandText(u"select XM from YG order by ID"_s);
    pool.open();
    pool.fetchAll();
    QStringList names;
    for (int row = 0; row < pool.recordCount(); ++row)
        names << pool.valueAt(row, 0).toString();
    pool.close();
    return names;
}
}

// The main window's commands and navigation entries open the administration windows by their class names.
class TestAdminCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Registration has to come before any runCommand, because the commands look up the windows by
    // class name.
    void initTestCase() { AdminModules::registerAll(); }

    void commandsOpenTheWindows()
    {
        AdminFixture fx;
        QVERIFY(fx.connected);
        fx.logOnAs(u"SYS"_s);
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(u"mnuUser"_s);
        main.main->runCommand(u"mnuPopedom"_s);
        QStringList opened;
        // Collecting every subwindow's class name lets the checks pass whatever order the windows
        // opened in.
        for (QMdiSubWindow *sub : main.children())
            opened << sub->widget()->metaObject()->className();
        QVERIFY(opened.contains(u"TfrmSysUser"_s));
        QVERIFY(opened.contains(u"TfrmPopedom"_s));

        ModalWatcher watcher;
        // onNext arms the watcher for the next modal dialog of that class, and rejecting it lets
        // runCommand return; acted() then proves the dialog really appeared.
        watcher.onNext<TfrmSysPassword>([](TfrmSysPassword *dialog) { dialog->reject(); });
        main.main->runCommand(u"Password_mnu"_s);
        QVERIFY(watcher.acted());
        watcher.onNext<TfrmZTManager>([](TfrmZTManager *dialog) { dialog->reject(); });
        main.main->runCommand(u"mnuAcount"_s);
        QVERIFY(watcher.acted());
        watcher.onNext<TFrmExportSQL>([](TFrmExportSQL *dialog) { dialog->reject(); });
        main.main->runCommand(u"mnuBackup"_s);
        QVERIFY(watcher.acted());
        watcher.onNext<TSystemSetFrm>([](TSystemSetFrm *dialog) { dialog->reject(); });
        main.main->runCommand(u"mnuSystemSet"_s);
        QVERIFY(watcher.acted());

        // The navigation panel's password entry must be enabled and must open the same dialog as
        // the Password_mnu command when its picture is clicked.
        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuPassword"_s);
        QVERIFY(entry && entry->isEnabled());
        watcher.onNext<TfrmSysPassword>([](TfrmSysPassword *dialog) { dialog->reject(); });
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QVERIFY(watcher.acted());
        // None of the commands above may have raised a message box.
        QVERIFY(ui.messages().isEmpty());
    }

    void compactDatabase_data()
    {
        QTest::addColumn<bool>("otherClerk");
        QTest::addColumn<QString>("message");
        // "alone" expects the success text with an Information icon; with another connection open,
        // the Critical refusal comes instead and the file must stay unchanged.
        QTest::newRow("alone") << false << u"压缩数据库成功！"_s;
        QTest::newRow("another clerk connected") << true << u"数据库正被其他用户使用，不能压缩！"_s;
    }
    void compactDatabase()
    {
        QFETCH(bool, otherClerk);
        QFETCH(QString, message);
        AdminFixture fx;
        QVERIFY(fx.connected);
        // freed pages for the compaction to drop; written past the server, so that no connection of the
        // fixture's own holds the file
        fx.executeNative(u"delete from YG where ID > 30"_s);
        std::unique_ptr<RemoteConnection> other;
        if (otherClerk) {
            // The second connection proves it is live by returning table names before the
            // compaction is attempted.
            other = fx.server->connect();
            QVERIFY(!other->call(u"GetTableNames"_s).result.toString().isEmpty());
        }
        const QString file = ServerFolder::accountDatabase(fx.server->home(), u"001"_s);
        const QByteArray before = fileBytes(file);
        const QStringList staffBefore = staffNames(*fx.data);
        // The native delete leaves exactly 30 staff rows, and this list is the baseline for the
        // final comparison.
        QCOMPARE(staffBefore.size(), 30);
        ScriptedUiService ui;
        ui.expectMessage(message);
        MainWindowFixture main;
        main.main->runCommand(u"mnuCompact"_s);
        QCOMPARE(ui.messageTexts(), QStringList{message});
        QCOMPARE(ui.messages().first().icon, otherClerk ? QMessageBox::Critical : QMessageBox::Information);
        // Only a refused compaction must leave the file identical byte for byte; a successful one
        // may rewrite it, so its bytes are not compared.
        if (otherClerk)
            QVERIFY(fileBytes(file) == before);
        // the account set reads as before through the clerk's own connection
        QCOMPARE(staffNames(*fx.data), staffBefore);
    }
};

LUMO_TEST(TestAdminCommands)
#include "tst_admincommands.moc"
