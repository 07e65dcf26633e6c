/*
 * Checks ServerOptions::parse on command lines, ServerOptions::listenSettings and
 * ServerOptions::allowedClients on a LumoServer.ini written into a temporary folder, and
 * SingleInstance::isSystemInstall on executable paths. The parse cases cover switches written with
 * / or - in any case, the "--name value" and "--name=value" forms, and the inputs that must be
 * refused with a message. Listen settings combine the command line with the [Server] section, with
 * the command line taking precedence, and fall back to any address and port 211 when neither gives
 * a value. Allowed clients come from [Server] AllowedClients as addresses, ranges and localhost,
 * separated by commas or, inside quotes, by spaces.
 */
#include "serveroptions.h"
#include "singleinstance.h"
#include "testrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Action = ServerOptions::Action;
// Registers Action with the meta-type system so it can serve as a QTest data column and be
// compared by QTEST.
Q_DECLARE_METATYPE(ServerOptions::Action)

class ServerOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("automation");
        QTest::addColumn<bool>("headless");
        QTest::addColumn<QString>("home");
        QTest::addColumn<int>("port"); // -1: not given
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("logFile");

        // Adds one row; every parameter after action defaults to "not given", so each row lists
        // only what it changes.
        const auto row = [](const char *name, const QStringList &arguments, Action action, bool automation = false,
                            bool headless = false, const QString &home = QString(), int port = -1,
                            const QString &address = QString(), const QString &logFile = QString()) {
            QTest::newRow(name) << arguments << action << automation << headless << home << port << address << logFile;
        };
        // With no arguments the server just serves, without automation or headless mode.
        row("nothing", {}, Action::Serve);
        // The register and unregister switches match with a / or - prefix and in any letter case.
        row("/REGSERVER", {QStringLiteral("/REGSERVER")}, Action::Register);
        row("-regserver", {QStringLiteral("-regserver")}, Action::Register);
        row("/UnRegServer", {QStringLiteral("/UnRegServer")}, Action::Unregister);
        row("-UNREGSERVER", {QStringLiteral("-UNREGSERVER")}, Action::Unregister);
        row("/Automation", {QStringLiteral("/Automation")}, Action::Serve, true);
        row("-EMBEDDING", {QStringLiteral("-EMBEDDING")}, Action::Serve, true);
        // /embedding and -Automation both set automation, and giving both is no error.
        row("/embedding twice", {QStringLiteral("/embedding"), QStringLiteral("-Automation")}, Action::Serve, true);
        row("--help", {QStringLiteral("--help")}, Action::Help);
        row("/?", {QStringLiteral("/?")}, Action::Help);
        // A value may follow its option as the next argument.
        row("home and port", {QStringLiteral("--home"), QStringLiteral("/srv/lumo"), QStringLiteral("--port"), QStringLiteral("2110")},
            Action::Serve, false, false, QStringLiteral("/srv/lumo"), 2110);
        // --port=0 is accepted and kept apart from "not given": port is an optional, so this row
        // expects 0 rather than -1.
        row("port 0 with =", {QStringLiteral("--port=0")}, Action::Serve, false, false, QString(), 0);
        row("address", {QStringLiteral("--address"), QStringLiteral("127.0.0.1")}, Action::Serve, false, false, QString(), -1,
            QStringLiteral("127.0.0.1"));
        row("headless with log file", {QStringLiteral("--headless"), QStringLiteral("--log-file"), QStringLiteral("x.log")},
            Action::Serve, false, true, QString(), -1, QString(), QStringLiteral("x.log"));
        // The --home=value form keeps a value that contains a space.
        row("register a folder", {QStringLiteral("/regserver"), QStringLiteral("--home=/tmp/a b")}, Action::Register, false,
            false, QStringLiteral("/tmp/a b"));
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QString error;
        const std::optional<ServerOptions> options = ServerOptions::parse(arguments, &error);
        QVERIFY2(options, qPrintable(error));
        QTEST(options->action, "action");
        QTEST(options->automation, "automation");
        QTEST(options->headless, "headless");
        QTEST(options->home, "home");
        // port is optional; when it is empty it maps to -1 to match the column.
        QTEST(options->port ? int(*options->port) : -1, "port");
        // address is optional too; when it is empty it maps to an empty string.
        QTEST(options->address.value_or(QString()), "address");
        QTEST(options->logFile, "logFile");
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown switch") << QStringList{QStringLiteral("/foo")} << QStringLiteral("unknown switch \"/foo\"");
        QTest::newRow("bare word") << QStringList{QStringLiteral("regserver")} << QStringLiteral("unexpected argument");
        // 70000 and -1 are both taken as the port's value and refused, since neither fits 0 to
        // 65535.
        QTest::newRow("port too big") << QStringList{QStringLiteral("--port"), QStringLiteral("70000")} << QStringLiteral("invalid port");
        QTest::newRow("port not a number") << QStringList{QStringLiteral("--port=abc")} << QStringLiteral("invalid port");
        QTest::newRow("port negative") << QStringList{QStringLiteral("--port"), QStringLiteral("-1")} << QStringLiteral("invalid port");
        // --port as the last argument has no value to take.
        QTest::newRow("port missing") << QStringList{QStringLiteral("--port")} << QStringLiteral("needs a value");
        QTest::newRow("home empty") << QStringList{QStringLiteral("--home=")} << QStringLiteral("needs a folder");
        // The address must be an IP literal; a host name is refused.
        QTest::newRow("address a name") << QStringList{QStringLiteral("--address"), QStringLiteral("nowhere")}
                                        << QStringLiteral("invalid address");
        // Register and unregister cannot appear together on one command line.
        QTest::newRow("register and unregister") << QStringList{QStringLiteral("/regserver"), QStringLiteral("/unregserver")}
                                                 << QStringLiteral("cannot be combined");
        QTest::newRow("switch with a value") << QStringList{QStringLiteral("/regserver=1")} << QStringLiteral("takes no value");
    }

    void refused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QString message;
        QVERIFY(!ServerOptions::parse(arguments, &message));
        QVERIFY2(message.contains(error), qPrintable(message));
    }

    void usageNamesEverySwitch()
    {
        // The usage text must name every switch and the [Server] section; the register-style
        // switches are looked for in upper case.
        const QString usage = ServerOptions::usage();
        for (const char *name : {"REGSERVER", "UNREGSERVER", "AUTOMATION", "EMBEDDING", "--home", "--port", "--address",
                                 "--headless", "--log-file", "--help", "[Server]"})
            QVERIFY2(usage.contains(QLatin1String(name)), name);
    }

    void listenSettings_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address"); // empty: refused
        QTest::addColumn<int>("port");

        // both also has a [Connection] section with its own Port, which must not be taken as the
        // listen port.
        const QByteArray both("[Connection]\nServer=db1\nPort=5432\n\n[Server]\nAddress=127.0.0.1\nPort=2110\n");
        // Without an ini file the defaults apply: any address and port 211.
        QTest::newRow("no ini") << QByteArray() << QStringList() << QHostAddress(QHostAddress::Any).toString() << 211;
        QTest::newRow("ini only") << both << QStringList() << QStringLiteral("127.0.0.1") << 2110;
        QTest::newRow("command line wins") << both << QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("::1")}
                                           << QStringLiteral("::1") << 0;
        QTest::newRow("other sections only") << QByteArray("[Connection]\nPort=5432\n") << QStringList()
                                             << QHostAddress(QHostAddress::Any).toString() << 211;
        // A bad value in [Server] makes listenSettings fail with an error that names the section;
        // the port column is unused in these rows.
        QTest::newRow("bad port") << QByteArray("[Server]\nPort=two\n") << QStringList() << QString() << 0;
        QTest::newRow("bad address") << QByteArray("[Server]\nAddress=somewhere\n") << QStringList() << QString() << 0;
        // A bad port in the ini is no error when --port overrides it, and the address then falls
        // back to any.
        QTest::newRow("bad port, overridden") << QByteArray("[Server]\nPort=two\n") << QStringList{QStringLiteral("--port=5")}
                                              << QHostAddress(QHostAddress::Any).toString() << 5;
    }

    void listenSettings()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        QTemporaryDir dir;
        // The "no ini" row writes nothing, so the folder holds no LumoServer.ini; otherwise the
        // QFile closes at the end of this block, putting the contents on disk before
        // listenSettings reads them.
        if (!ini.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("LumoServer.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        QString error;
        const std::optional<ServerOptions> options = ServerOptions::parse(arguments, &error);
        QVERIFY(options);
        QHostAddress resolved;
        quint16 port = 0;
        // listenSettings reads LumoServer.ini from the given folder and fills in resolved and
        // port.
        const bool ok = options->listenSettings(dir.path(), &resolved, &port, &error);
        if (address.isEmpty()) {
            QVERIFY(!ok);
            QVERIFY2(error.contains(QStringLiteral("[Server]")), qPrintable(error));
            return;
        }
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(resolved.toString(), address);
        QTEST(int(port), "port");
    }

    // [Server] AllowedClients= as written in LumoServer.ini, and which clients it lets in.
    void allowedClients_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<QStringList>("refused"); // both empty: the setting is refused
        // sample covers IPv4 and IPv6 loopback, private IPv4, an IPv4-mapped IPv6 address and a
        // documentation-range IPv6 address; an unrestricted filter must allow every one of them.
        const QStringList sample{"127.0.0.1", "::1", "192.168.1.77", "10.1.2.3", "::ffff:192.168.1.5", "2001:db8::1"};
        // A missing or empty AllowedClients lets every client in.
        QTest::newRow("missing") << QByteArray("[Server]\nPort=2110\n") << sample << QStringList();
        QTest::newRow("empty") << QByteArray("[Server]\nAllowedClients=\n") << sample << QStringList();
        QTest::newRow("one address") << QByteArray("[Server]\nAllowedClients=127.0.0.1\n") << QStringList{"127.0.0.1"}
                                     << QStringList{"::1", "127.0.0.2", "192.168.1.77"};
        QTest::newRow("addresses and ranges") << QByteArray("[Server]\nAllowedClients=127.0.0.1, 192.168.1.0/24, 2001:db8::/32\n")
                                              << QStringList{"127.0.0.1", "192.168.1.77", "::ffff:192.168.1.5", "2001:db8::1"}
                                              << QStringList{"10.1.2.3", "192.168.2.1", "::1"};
        // localhost allows both loopback addresses and nothing else.
        QTest::newRow("localhost") << QByteArray("[Server]\nAllowedClients=localhost\n") << QStringList{"127.0.0.1", "::1"}
                                   << QStringList{"192.168.1.77"};
        // Inside quotes the list is split on spaces.
        QTest::newRow("quoted list") << QByteArray("[Server]\nAllowedClients=\"10.0.0.0/8 127.0.0.1\"\n")
                                     << QStringList{"10.1.2.3", "127.0.0.1"} << QStringList{"192.168.1.77"};
        // A host name anywhere in the list refuses the whole setting.
        QTest::newRow("a name") << QByteArray("[Server]\nAllowedClients=127.0.0.1, office-pc\n") << QStringList() << QStringList();
        // An IPv4 prefix longer than 32 bits is refused.
        QTest::newRow("prefix too long") << QByteArray("[Server]\nAllowedClients=10.0.0.0/33\n") << QStringList() << QStringList();
    }
    void allowedClients()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, allowed);
        QFETCH(QStringList, refused);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("LumoServer.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
        // The file is closed here so its contents are on disk before allowedClients reads it.
        file.close();
        ClientFilter filter;
        QString error;
        const bool ok = ServerOptions::allowedClients(dir.path(), &filter, &error);
        // Rows with both lists empty expect the setting to be refused, with an error that names
        // AllowedClients.
        if (allowed.isEmpty() && refused.isEmpty()) {
            QVERIFY(!ok);
            QVERIFY2(error.contains(QStringLiteral("AllowedClients")), qPrintable(error));
            return;
        }
        QVERIFY2(ok, qPrintable(error));
        for (const QString &address : allowed)
            QVERIFY2(filter.allows(QHostAddress(address)), qPrintable(address));
        for (const QString &address : refused)
            QVERIFY2(!filter.allows(QHostAddress(address)), qPrintable(address));
    }

    void systemInstallSkipsTheOneServerRule_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("system");
        QTest::newRow("/usr/bin") << QStringLiteral("/usr/bin/LumoServer") << true;
        // Matching ignores case in both the folder and the file name, and accepts /usr/local/bin
        // as well as /usr/bin.
        QTest::newRow("/usr/local/bin, other case") << QStringLiteral("/usr/local/bin/lumoserver") << true;
        QTest::newRow("/USR/BIN") << QStringLiteral("/USR/BIN/LUMOSERVER") << true;
        // Only the exact executable name counts, and only directly inside those folders; a
        // subfolder or any other folder does not.
        QTest::newRow("other name") << QStringLiteral("/usr/bin/LumoServer2") << false;
        QTest::newRow("below the system folder") << QStringLiteral("/usr/bin/lumo/LumoServer") << false;
        QTest::newRow("own folder") << QStringLiteral("/opt/lumo/LumoServer") << false;
    }

    void systemInstallSkipsTheOneServerRule()
    {
        QFETCH(QString, path);
        QTEST(SingleInstance::isSystemInstall(path), "system");
    }
};

LUMO_TEST(ServerOptionsTest)
#include "tst_serveroptions.moc"
