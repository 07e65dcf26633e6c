/*
 * Tests the account methods a module instance answers over the protocol: GetAccounts, ConnectAct
 * and the database link, server date and table names, CompactDatabase, BackupData, and a report
 * module's narrower method set. The fixture inherits its context, folder, database name and
 * reset() from its base; reset() runs before each test, and each test sends calls through Client
 * objects built on that shared context. The whole class runs twice, with type 0 and, through
 * TestModuleAccountsPostgres, type 1, and onPostgres() picks the expectations.
 * ScriptedLinkOperator answers the link questions from fields a test sets and logs each question.
 */
#include "inifile.h"
#include "linkoperator.h"
#include "linksettings.h"
#include "moduleaccount.h"
#include "moduleclient.h"
#include "serverfolder.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace ModuleTest;

// Answers the link questions as a test tells it to, and records them.
class ScriptedLinkOperator : public LinkOperator {
public:
    // The value askConfigure returns; false declines to configure the link.
    bool answerYes = false;
    // The string configure returns; a test that leaves it unset gets an empty string.
    QString dialogResult;
    // Every question and message in order: "ask", "configure <ini name> <default database>", and
    // each inform text as given.
    QStringList asked;

    bool askConfigure() override
    {
        asked << QStringLiteral("ask");
        return answerYes;
    }
    QString configure(const QString &iniPath, const QString &defaultDatabase) override
    {
        // Only the file name is logged, so expectations do not depend on the temporary folder.
        asked << QStringLiteral("configure %1 %2").arg(QFileInfo(iniPath).fileName(), defaultDatabase);
        return dialogResult;
    }
    void inform(const QString &text) override { asked << text; }
};

// Account sets, the database link and the server methods of a module instance; once per engine.
class TestModuleAccounts : public QObject, protected ModuleAccount {
    Q_OBJECT

public:
    // The type is handed to ModuleAccount unchanged: 0 by default, 1 from the Postgres subclass.
    explicit TestModuleAccounts(int type = 0) : ModuleAccount(type, QStringLiteral("accounts")) {}

private Q_SLOTS:
    void initTestCase()
    {
        // Only the Postgres run requires the server and builds the template database.
        if (!onPostgres())
            return;
        LUMO_REQUIRE_PG();
        buildTemplate();
    }

    void cleanupTestCase() { dropDatabases(); }

    void init() { reset(); }

    void accountsAndConnecting()
    {
        Client c(context);
        // 0 while the account table has rows, -1 after it is emptied through the pAccountTemp
        // dataset.
        QCOMPARE(c.call(QStringLiteral("GetAccounts")).toInt(), 0);
        c.execute(QStringLiteral("delete from Act_LUMOSys"), QStringLiteral("pAccountTemp"));
        QCOMPARE(c.call(QStringLiteral("GetAccounts")).toInt(), -1);
        // before ConnectAct no account dataset opens
        QVERIFY(!c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());

        Client missing(context);
        QVariantList args;
        // An unknown account code still returns 0, and args gets five values back, but no account
        // dataset opens afterwards.
        QCOMPARE(missing.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("999"), QString(), QString()}, &args).toInt(), 0);
        QCOMPARE(args.size(), 5);
        QVERIFY(!missing.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());

        // a database server link: the database the server's file names, whatever the client sent
        Client server(context);
        // Link type 1 gives -1 when not on Postgres. On Postgres it connects, and the template's
        // YG table has 60 rows.
        QCOMPARE(server.call(QStringLiteral("ConnectAct"), {1, QStringLiteral("db"), QStringLiteral("001"), QString(), QString()}).toInt(),
                 onPostgres() ? 0 : -1);
        if (onPostgres())
            QCOMPARE(server.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        Client sneaky(context);
        // An account code with a parent-folder path is refused with -1.
        QCOMPARE(sneaky.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("../data"), QString(), QString()}).toInt(), -1);
    }

    void linkThatCannotOpenAsksTheOperator_data()
    {
        QTest::addColumn<bool>("withOperator");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("asked");
        // Without an operator nobody is asked. Declining stops after "ask". Accepting opens the
        // dialog, which returns the empty dialogResult, so the link stays unconfigured.
        QTest::newRow("no desktop: no question") << false << false << QStringList();
        QTest::newRow("operator declines") << true << false << QStringList{"ask"};
        QTest::newRow("operator cancels the dialog") << true << true << QStringList{"ask", "configure LumoServer.ini LumoData"};
    }
    void linkThatCannotOpenAsksTheOperator()
    {
        QFETCH(bool, withOperator);
        QFETCH(bool, answerYes);
        QFETCH(QStringList, asked);
        // a server that is not there: a port of this machine nobody listens on
        IniFile ini(ServerFolder::settingsFile(dir.path()));
        // Port 1 on the loopback address, where no server listens.
        ini.setValue(LinkSettings::Section, QStringLiteral("ServerName"), QStringLiteral("127.0.0.1,1"));
        ini.setValue(LinkSettings::Section, QStringLiteral("UserId"), QStringLiteral("nobody"));
        QVERIFY(ini.save());
        ScriptedLinkOperator op;
        op.answerYes = answerYes;
        if (withOperator)
            context.linkOperator = &op;
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器.*127.0.0.1,1")));
        // The "No operator" warning is expected only when no operator is set.
        if (!withOperator)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No operator")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).toInt(), -1);
        QCOMPARE(op.asked, asked);
        QVERIFY(!c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());
        // the file is left as it was
        QCOMPARE(IniFile(ServerFolder::settingsFile(dir.path())).value(LinkSettings::Section, QStringLiteral("ServerName")),
                 QStringLiteral("127.0.0.1,1"));
    }

    void noSettingsFileNamesTheLocalServerForNextTime()
    {
        // With no settings file, ConnectAct tries the integrated-security link to LumoData and
        // then writes "." as ServerName into a new file.
        QFile::remove(ServerFolder::settingsFile(dir.path()));
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器.*Integrated Security=SSPI;Initial Catalog=LumoData")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No operator")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), -1);
        QCOMPARE(IniFile(ServerFolder::settingsFile(dir.path())).value(LinkSettings::Section, QStringLiteral("ServerName")), QStringLiteral("."));
    }

    void configuredLinkToAnEmptyDatabaseIsUsableAtOnce()
    {
        if (!onPostgres())
            QSKIP("needs the PostgreSQL server");
        // A fresh empty database, while the settings file names one that does not exist, so the
        // first connect fails and asks the operator.
        const PostgresParams fresh = PgCluster::instance().createDatabase(database + QStringLiteral("_new"));
        IniFile ini(ServerFolder::settingsFile(dir.path()));
        ini.setValue(LinkSettings::Section, QStringLiteral("DatabaseName"), QStringLiteral("no_such_database"));
        QVERIFY(ini.save());
        ScriptedLinkOperator op;
        op.answerYes = true;
        // The dialog returns a link to the fresh database, with the environment's USER when no
        // user name is set.
        op.dialogResult = LinkSettings::build(QStringLiteral("%1,%2").arg(fresh.host).arg(fresh.port), fresh.database, false,
                                              fresh.user.isEmpty() ? qEnvironmentVariable("USER") : fresh.user, QString());
        context.linkOperator = &op;
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).toInt(), 0);
        QCOMPARE(op.asked, (QStringList{"ask", "configure LumoServer.ini LumoData",
                                        "连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!"}));
        const IniFile stored(ServerFolder::settingsFile(dir.path()));
        QCOMPARE(stored.value(LinkSettings::Section, QStringLiteral("DatabaseName")), fresh.database);
        // The stored settings name the fresh database and set Auto Translate to "0".
        QCOMPARE(stored.value(LinkSettings::Section, QStringLiteral("Auto Translate")), QStringLiteral("0"));
        // the first dataset opens the new link; the empty database got the account tables and the template content
        QCOMPARE(c.scalar(QStringLiteral("select uCode from AppUser where uCode = 'sys'")).toString(), QStringLiteral("SYS"));
        QCOMPARE(c.openAll(QStringLiteral("pYg"), QString()).size(), 0);
        QVERIFY(c.call(QStringLiteral("GetTableNames")).toString().split(QLatin1Char('|')).contains(QStringLiteral("Gz_Month")));
        // a bound instance stays bound, without another question
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), 0);
        // Still three entries: the second ConnectAct asked nothing.
        QCOMPARE(op.asked.size(), 3);
        // another client now reads the stored link
        Client next(context);
        QCOMPARE(next.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), 0);
        // The CompanyInfo row comes from the template content copied into the fresh database.
        QCOMPARE(next.scalar(QStringLiteral("select count(*) from CompanyInfo")).toInt(), 1);
        PgCluster::instance().dropDatabase(fresh.database);
    }

    void serverDatesAndTables()
    {
        Client c(context);
        c.connect();
        // GetServerDate returns yyyy-MM-dd; the lower-case getserverdatetime name is also
        // answered, adding hh:mm:ss.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(c.call(QStringLiteral("GetServerDate")).toString()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(c.call(QStringLiteral("getserverdatetime")).toString())
                    .hasMatch());
        const QStringList tables = c.call(QStringLiteral("GetTableNames")).toString().split(QLatin1Char('|'));
        QVERIFY(tables.contains(QStringLiteral("YG")));
        QVERIFY(tables.contains(QStringLiteral("Gz_Month")));
        // An unknown method name comes back as an error.
        QVERIFY(!c.error(Protocol::Op::Call, CallRequest{QStringLiteral("NoSuchMethod"), {}}.toCbor()).isEmpty());
    }

    void compactionNeedsTheFileAlone()
    {
        // On Postgres there is no account file, so compaction is refused with that message and the
        // data stay.
        if (onPostgres()) {
            Client c(context);
            c.connect();
            const QString refused = c.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor());
            QVERIFY2(refused.contains(QStringLiteral("没有可压缩的帐套文件")), qPrintable(refused));
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
            return;
        }
        {
            Client a(context), b(context);
            a.connect();
            b.connect();
            QCOMPARE(b.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
            // b's open connection makes a's compaction fail with the refusal message, and b can
            // still read afterwards.
            const QString refused = a.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor());
            QVERIFY2(refused.contains(QStringLiteral("不能压缩")), qPrintable(refused));
            QCOMPARE(b.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        }
        {
            Client alone(context);
            alone.connect();
            // A sole connected client gets 1 back.
            QCOMPARE(alone.call(QStringLiteral("CompactDatabase"), {QString(), QString()}).toInt(), 1);
            // the client's next dataset reconnects
            QCOMPARE(alone.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        }
        // This client never calls connect, so its compaction call is expected to fail.
        Client noFile(context);
        QVERIFY(!noFile.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor()).isEmpty());
    }

    void backupWritesTheScript()
    {
        Client c(context);
        c.connect();
        // Backing up account 001 returns 1 and writes one file with a 14-digit timestamp name in
        // Setupbackup.
        QCOMPARE(c.call(QStringLiteral("BackupData"), {QStringLiteral("001")}).toInt(), 1);
        const QStringList files = QDir(dir.filePath(QStringLiteral("Setupbackup"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}_备份数据\\.txt$")).match(files.first()).hasMatch());
        QFile file(dir.filePath(QStringLiteral("Setupbackup/") + files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("delete from YG")));
    }

    void reportModuleOnlyFilters()
    {
        TDatasBb bb(context);
        // The report module answers SetFilter with Ok but refuses GetAccounts.
        QVERIFY(messageOf(bb.handle(Protocol::request(1, Protocol::Op::Call, CallRequest{QStringLiteral("SetFilter"), {QVariant(QVariantList{"q", "x"})}}.toCbor())))
                    .value(Protocol::Key::Ok)
                    .toBool());
        QVERIFY(!messageOf(bb.handle(Protocol::request(2, Protocol::Op::Call, CallRequest{QStringLiteral("GetAccounts"), {}}.toCbor())))
                     .value(Protocol::Key::Ok)
                     .toBool());
    }
};
LUMO_TEST(TestModuleAccounts)

class TestModuleAccountsPostgres : public TestModuleAccounts {
    Q_OBJECT
public:
    // Reruns every test with type 1, the run where onPostgres() holds.
    TestModuleAccountsPostgres() : TestModuleAccounts(1) {}
};
LUMO_TEST(TestModuleAccountsPostgres)
#include "tst_moduleaccounts.moc"
