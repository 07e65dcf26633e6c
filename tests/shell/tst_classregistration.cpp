/*
 * Checks that ClassRegistration writes each class of a registry into LumoServer.classes.ini in the
 * given folder, as a group holding ClassId, Sockets and Web, and that allowsSockets answers from
 * what was written. Each test starts from a fresh QTemporaryDir, calls registerClasses,
 * removeFlags and unregisterClasses in a set order, and then reads the file back with its own
 * QSettings to see which keys are left. The cases are: repeating a registration, mixing the
 * standard registry with FakeModule's, removing only the flags, deleting the file once no class is
 * left, and a folder path that is really a plain file.
 */
#include "classregistration.h"
#include "fakemodule.h"
#include "protocol.h"
#include "testrunner.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class ClassRegistrationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void registrationListsEveryClassWithItsFlags()
    {
        QTemporaryDir dir;
        ClassRegistration registration(dir.path());
        // Before any registration there is no file, so no class may use sockets.
        QVERIFY(!registration.allowsSockets(Protocol::DatasClassId));
        QVERIFY2(registration.registerClasses(ClassRegistry::standard()), qPrintable(registration.errorString()));

        QSettings file(dir.filePath(QStringLiteral("LumoServer.classes.ini")), QSettings::IniFormat);
        // After registering the standard registry, the file holds exactly these two groups and no
        // others.
        QCOMPARE(file.childGroups(), QStringList({QStringLiteral("Tarvo.Datas"), QStringLiteral("Tarvo.DatasBb")}));
        QCOMPARE(file.value(QStringLiteral("Tarvo.Datas/ClassId")).toString(), QString(Protocol::DatasClassId));
        QCOMPARE(file.value(QStringLiteral("Tarvo.DatasBb/ClassId")).toString(), QString(Protocol::DatasBbClassId));
        for (const QString &group : file.childGroups()) {
            // Each flag is stored as the text "1" in every group.
            QCOMPARE(file.value(group + QStringLiteral("/Sockets")).toString(), QStringLiteral("1"));
            QCOMPARE(file.value(group + QStringLiteral("/Web")).toString(), QStringLiteral("1"));
        }
        QVERIFY(registration.allowsSockets(Protocol::DatasClassId));
        // Class ids are matched without regard to case.
        QVERIFY(registration.allowsSockets(QString(Protocol::DatasBbClassId).toLower()));
        // FakeModule's class was never registered in this folder, so it is refused.
        QVERIFY(!registration.allowsSockets(FakeModule::ClassId));
    }

    void registeringAgainKeepsOtherClasses()
    {
        QTemporaryDir dir;
        ClassRegistration registration(dir.path());
        QVERIFY(registration.registerClasses(FakeModule::registry()));
        // Registering the standard classes twice must succeed both times and must not drop the
        // FakeModule class written first.
        QVERIFY(registration.registerClasses(ClassRegistry::standard()));
        QVERIFY(registration.registerClasses(ClassRegistry::standard()));
        QVERIFY(registration.allowsSockets(FakeModule::ClassId));
        QVERIFY(registration.allowsSockets(Protocol::DatasClassId));
    }

    void unregisteringTakesFlagsBeforeClasses()
    {
        QTemporaryDir dir;
        ClassRegistration registration(dir.path());
        QVERIFY(registration.registerClasses(ClassRegistry::standard()));
        // A second QSettings on the same file; the sync below rereads what the registration wrote
        // through its own handle.
        QSettings file(registration.filePath(), QSettings::IniFormat);

        // removeFlags keeps each group and its ClassId but drops Sockets and Web, and
        // allowsSockets then refuses the class.
        QVERIFY(registration.removeFlags(ClassRegistry::standard()));
        file.sync();
        QCOMPARE(file.value(QStringLiteral("Tarvo.Datas/ClassId")).toString(), QString(Protocol::DatasClassId));
        QVERIFY(!file.contains(QStringLiteral("Tarvo.Datas/Sockets")));
        QVERIFY(!file.contains(QStringLiteral("Tarvo.DatasBb/Web")));
        QVERIFY(!registration.allowsSockets(Protocol::DatasClassId));

        QVERIFY(registration.registerClasses(ClassRegistry::standard()));
        QVERIFY(registration.unregisterClasses(ClassRegistry::standard()));
        // Once the last class is removed, the file itself is deleted.
        QVERIFY(!QFile::exists(registration.filePath()));
        QVERIFY(!registration.allowsSockets(Protocol::DatasClassId));
        // nothing left to remove is no failure
        QVERIFY(registration.unregisterClasses(ClassRegistry::standard()));
    }

    void unregisteringLeavesForeignClasses()
    {
        QTemporaryDir dir;
        ClassRegistration registration(dir.path());
        QVERIFY(registration.registerClasses(FakeModule::registry()));
        QVERIFY(registration.registerClasses(ClassRegistry::standard()));
        QVERIFY(registration.unregisterClasses(ClassRegistry::standard()));
        // The file stays because the FakeModule group is still in it, and that class keeps its
        // socket flag.
        QVERIFY(QFile::exists(registration.filePath()));
        QVERIFY(registration.allowsSockets(FakeModule::ClassId));
        QVERIFY(!registration.allowsSockets(Protocol::DatasBbClassId));
    }

    void unwritableFolderIsReported()
    {
        QTemporaryDir dir;
        // a file where the folder should be: refused even to root
        const QString notAFolder = dir.filePath(QStringLiteral("plain-file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ClassRegistration registration(notAFolder);
        // Writing the file inside a plain file fails, and the error text names the file that could
        // not be written.
        QVERIFY(!registration.registerClasses(ClassRegistry::standard()));
        QVERIFY(registration.errorString().contains(QStringLiteral("LumoServer.classes.ini")));
    }
};

LUMO_TEST(ClassRegistrationTest)
#include "tst_classregistration.moc"
