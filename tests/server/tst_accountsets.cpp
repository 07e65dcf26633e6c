/*
 * Tests the server's CreateAccount and DeleteAccount calls against a temporary program folder that
 * init() rebuilds before every test, holding the demo account set "001" and a template database.
 * Each request goes through a fresh Client bound to the shared ServerContext. Each outcome is
 * judged three ways: by the error text the call returns, by the Act_LUMOSys rows in the system
 * database, and by the entries in data/. Refused calls must leave the list and the folder exactly
 * as they were, and successful ones must change both together.
 */
#include "accountbuilder.h"
#include "accountsets.h"
#include "jetdatabase.h"
#include "moduleclient.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "statementlog.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ModuleTest;
using namespace Qt::StringLiterals;

// Account sets made and removed through the server's methods: the folder and the list stay in step, and nothing
// outside data/ or belonging to another account set is reached.
class TestAccountSets : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    StatementLog log;
    ServerContext context;

    // Sends a Call operation with the method name and its arguments encoded as CBOR, and returns
    // the client's error text. The tests read an empty string as success.
    QString call(Client &client, const QString &method, const QVariantList &args)
    {
        return client.error(Protocol::Op::Call, CallRequest{method, args}.toCbor());
    }
    // A new client for each request keeps connections made in earlier steps of a test out of the
    // request.
    QString create(const QString &code, const QString &name = u"新帐套"_s)
    {
        Client c(context);
        c.connect();
        return call(c, u"CreateAccount"_s, {code, name, u"某某公司"_s});
    }
    QString remove(const QString &code)
    {
        Client c(context);
        c.connect();
        return call(c, u"DeleteAccount"_s, {code});
    }
    // Reads the system database directly rather than through a client, and returns the codes in
    // AccountNo order. A row whose CompanyCode differs from the builder's adds a marker entry
    // after its code, so a wrong company code shows up in the list comparison.
    QStringList listed()
    {
        JetDatabase system(SqliteDatabase::open(ServerFolder::systemDatabase(dir.path())));
        QStringList codes;
        auto c = system.query(u"select AccountNo, CompanyCode from Act_LUMOSys order by AccountNo"_s);
        while (c->next()) {
            codes << c->value(0).toString();
            if (c->value(1).toString() != AccountBuilder::companyCode())
                codes << u"(company code %1)"_s.arg(c->value(1).toString());
        }
        return codes;
    }
    // Lists everything in data/ except . and .., so a refused call can be checked to leave the
    // folder unchanged entry for entry.
    QStringList dataFolder() { return QDir(dir.filePath(u"data"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

private Q_SLOTS:
    // Runs before every test function. Wiping and recreating the folder clears whatever the
    // previous test left, so each test starts with only "001" listed and a fresh template.
    void init()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        AccountBuilder::createDemoAccount(dir.path(), u"001"_s, u"演示帐套"_s, QDate(2026, 12, 12));
        AccountBuilder::createTemplate(ServerFolder::templateDatabase(dir.path()));
        // Every Client made afterwards takes its folder and log from this shared context.
        context.programFolder = dir.path();
        context.log = &log;
    }

    void createCopiesTheTemplate()
    {
        QCOMPARE(create(u"A2"_s), QString());
        QCOMPARE(listed(), QStringList({u"001"_s, u"A2"_s}));
        QVERIFY(QFileInfo::exists(ServerFolder::accountDatabase(dir.path(), u"A2"_s)));
        // No file with the .part suffix may remain beside the new database once creation succeeds.
        QVERIFY(!QFileInfo::exists(ServerFolder::accountDatabase(dir.path(), u"A2"_s) + u".part"_s));
        // the administrator of the template logs in to the new account set
        Client c(context);
        c.connect(u"A2"_s);
        // One SYS user and an empty YG table show that the new account set came from the template
        // and not from the demo account.
        QCOMPARE(c.scalar(u"select count(*) from AppUser where uCode = 'SYS'"_s).toInt(), 1);
        QCOMPARE(c.scalar(u"select count(*) from YG"_s).toInt(), 0);
    }

    void existingDatabaseIsKept()
    {
        // A database already lying at the target path, copied from the demo, must be listed as it
        // is and not replaced by the template. The expected 60 YG rows are the demo's.
        const QString path = ServerFolder::accountDatabase(dir.path(), u"B7"_s);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QVERIFY(QFile::copy(ServerFolder::accountDatabase(dir.path(), u"001"_s), path));
        QCOMPARE(create(u"B7"_s), QString());
        Client c(context);
        c.connect(u"B7"_s);
        QCOMPARE(c.scalar(u"select count(*) from YG"_s).toInt(), 60);
    }

    void refusedCreations_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("templatePresent");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "" << "x" << true << AccountSets::CodeEmpty;
        QTest::newRow("no name") << "C1" << " " << true << AccountSets::NameEmpty;
        QTest::newRow("parent folder") << "../x" << "x" << true << AccountSets::CodeNotPlain;
        QTest::newRow("dot") << "." << "x" << true << AccountSets::CodeNotPlain;
        QTest::newRow("space") << "a b" << "x" << true << AccountSets::CodeNotPlain;
        QTest::newRow("chinese") << "帐套" << "x" << true << AccountSets::CodeNotPlain;
        QTest::newRow("listed") << "001" << "x" << true << AccountSets::CodeListed;
        QTest::newRow("template missing") << "C2" << "x" << false << AccountSets::CreateFailed;
        // A 51-character name must fail as a whole, leaving no list row and no folder behind.
        QTest::newRow("name wider than its column") << "C3" << QString(51, u'名') << true << AccountSets::CreateFailed;
    }
    void refusedCreations()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, templatePresent);
        QFETCH(QString, message);
        // Without the template, creation can only fail after the code and name checks have passed.
        if (!templatePresent)
            QVERIFY(QFile::remove(ServerFolder::templateDatabase(dir.path())));
        const QStringList folderBefore = dataFolder();
        QCOMPARE(create(code, name), message);
        QCOMPARE(listed(), QStringList({u"001"_s}));
        QCOMPARE(dataFolder(), folderBefore);
        // "../x" resolved against data/ would land here, so nothing may appear at this path.
        QVERIFY(!QFileInfo::exists(dir.filePath(u"x"_s)));
    }

    void codesDifferingInCaseShareNothing()
    {
        QCOMPARE(create(u"abc"_s), QString());
        // Codes are compared without regard to case: "ABC" counts as listed once "abc" exists, and
        // no data/ABC folder is made.
        QCOMPARE(create(u"ABC"_s), AccountSets::CodeListed);
        QCOMPARE(listed(), QStringList({u"001"_s, u"abc"_s}));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"data/ABC"_s)));
    }

    void deleteRemovesFolderAndRow()
    {
        QCOMPARE(create(u"D1"_s), QString());
        {
            // a connection that has been in the account set and left does not hold it
            Client visitor(context);
            visitor.connect(u"D1"_s);
            QCOMPARE(visitor.scalar(u"select count(*) from AppUser"_s).toInt(), 1);
        }
        // "d1" matches the listed "D1", so deletion succeeds without regard to case.
        QCOMPARE(remove(u"d1"_s), QString());
        QCOMPARE(listed(), QStringList({u"001"_s}));
        // nothing left, not even the folder set aside on the way
        for (const QString &entry : dataFolder())
            QVERIFY2(!entry.startsWith(u"D1"_s), qPrintable(entry));
    }

    void deleteRefusedWhileHeld_data()
    {
        QTest::addColumn<QString>("ownCode");
        QTest::addColumn<bool>("otherConnection");
        QTest::addColumn<QString>("message");
        QTest::newRow("own account set") << "E1" << false << AccountSets::InUse;
        QTest::newRow("own account set, other case") << "e1" << false << AccountSets::InUse;
        QTest::newRow("another client has it open") << "001" << true << AccountSets::InUse;
        QTest::newRow("not listed") << "001" << false << AccountSets::DeleteFailed;
    }
    void deleteRefusedWhileHeld()
    {
        QFETCH(QString, ownCode);
        QFETCH(bool, otherConnection);
        QFETCH(QString, message);
        QCOMPARE(create(u"E1"_s), QString());
        // For the "not listed" row the target is E9, which was never created. Every other row
        // targets E1.
        const QString target = message == AccountSets::DeleteFailed ? u"E9"_s : u"E1"_s;
        Client other(context);
        if (otherConnection) {
            other.connect(u"E1"_s);
            QCOMPARE(other.scalar(u"select count(*) from AppUser"_s).toInt(), 1);
        }
        Client c(context);
        // Connecting to E1 in either case makes the caller itself hold the account set it asks to
        // delete.
        c.connect(ownCode);
        QCOMPARE(call(c, u"DeleteAccount"_s, {target}), message);
        QCOMPARE(listed(), QStringList({u"001"_s, u"E1"_s}));
        QVERIFY(QFileInfo::exists(ServerFolder::accountDatabase(dir.path(), u"E1"_s)));
        // The other client must still be able to query after the refused delete.
        if (otherConnection)
            QCOMPARE(other.scalar(u"select count(*) from AppUser"_s).toInt(), 1);
    }

    // A list written by an older program may hold a code that names a place outside data/.
    void listedCodeOutsideTheDataFolderIsNotDeleted()
    {
        QDir().mkpath(dir.filePath(u"keep"_s));
        QFile marker(dir.filePath(u"keep/file.txt"_s));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        // Writes "../keep" straight into the list, going around CreateAccount's code checks. The
        // delete must fail and leave keep/file.txt in place.
        AccountBuilder::registerAccount(dir.path(), u"../keep"_s, u"旧"_s, u"旧"_s);
        QCOMPARE(remove(u"../keep"_s), AccountSets::DeleteFailed);
        QVERIFY(QFileInfo::exists(dir.filePath(u"keep/file.txt"_s)));
    }
};
LUMO_TEST(TestAccountSets)
#include "tst_accountsets.moc"
