#include "adminfixture.h"
#include "adminmodules.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmmdiclient.h"
#include "tfrmpopedom.h"
#include "tfrmsyspassword.h"
#include "tfrmsysuser.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The main window's commands and navigation entries open the administration windows by their class names.
class TestAdminCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        for (QMdiSubWindow *sub : main.children())
            opened << sub->widget()->metaObject()->className();
        QVERIFY(opened.contains(u"TfrmSysUser"_s));
        QVERIFY(opened.contains(u"TfrmPopedom"_s));

        ModalWatcher watcher;
        watcher.onNext<TfrmSysPassword>([](TfrmSysPassword *dialog) { dialog->reject(); });
        main.main->runCommand(u"Password_mnu"_s);
        QVERIFY(watcher.acted());

        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuPassword"_s);
        QVERIFY(entry && entry->isEnabled());
        watcher.onNext<TfrmSysPassword>([](TfrmSysPassword *dialog) { dialog->reject(); });
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QVERIFY(watcher.acted());
        QVERIFY(ui.messages().isEmpty());
    }
};

LUMO_TEST(TestAdminCommands)
#include "tst_admincommands.moc"
