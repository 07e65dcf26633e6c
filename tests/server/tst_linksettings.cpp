/*
 * Tests how server connection settings move between an ini file and OLE DB-style connection
 * strings, and the helpers behind that. LinkSettings::read turns the ini's Connection section into
 * a connection string, while build and store go the other way. valueOf and postgresParams pull
 * single values back out of such strings. PasswordScrambler keeps passwords out of the file as hex
 * text, and IniFile edits the file in place. Every test shares one temporary folder and starts
 * with no ini file.
 */
#include "inifile.h"
#include "linksettings.h"
#include "passwordscrambler.h"
#include "testrunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Writes the raw bytes exactly as given, so tests can feed CRLF endings, odd key case or hand-made
// scrambled passwords. A failed open fails the calling test.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives an empty array when the file cannot be opened, so checks on its content still run after a
// failed store.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

// The temporary folder lives as long as the test object, so every test function works in the same
// folder.
class TestLinkSettings : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString ini;

private Q_SLOTS:
    // Qt Test calls init before each test function, so removing the file makes every test start
    // with no ini present.
    void init()
    {
        ini = dir.filePath("LumoServer.ini");
        QFile::remove(ini);
    }

    // With no file, the string names no Data Source, but read writes ServerName=. so that the
    // second read does include it.
    void noFileGivesTheDefaultsAndWritesTheLocalServer()
    {
        const LinkSettings s = LinkSettings::read(ini);
        QCOMPARE(s.connectionString(), QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Initial Catalog=LumoData"));
        QCOMPARE(IniFile(ini).value("Connection", "ServerName"), QStringLiteral("."));
        // the next attempt names the local server
        QCOMPARE(LinkSettings::read(ini).connectionString(),
                 QStringLiteral("Provider=SQLOLEDB.1;Data Source=.;Integrated Security=SSPI;Initial Catalog=LumoData"));
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected");
        // The password is scrambled at run time because the file must hold the scrambled form, and
        // read unscrambles it back to pw1.
        QTest::newRow("user and password")
            << QByteArray("[Connection]\nServerName=db1\nDatabaseName=Acc\nTrustConnect=0\nUserId=sa\nPassword=" + PasswordScrambler::scramble("pw1").toLatin1() + "\n")
            << "Provider=SQLOLEDB.1;Data Source=db1;User ID=sa;Password=pw1;Initial Catalog=Acc";
        // TrustConnect=0 with an empty UserId still falls back to integrated security, and
        // DatabaseName defaults to LumoData when absent.
        QTest::newRow("trust with an empty user") << QByteArray("[Connection]\nServerName=db1\nTrustConnect=0\nUserId=\n")
                                                  << "Provider=SQLOLEDB.1;Data Source=db1;Integrated Security=SSPI;Initial Catalog=LumoData";
        QTest::newRow("trust ignores the stored login")
            << QByteArray("[Connection]\nServerName=db1\nTrustConnect=1\nUserId=sa\nPassword=00112233\n")
            << "Provider=SQLOLEDB.1;Data Source=db1;Integrated Security=SSPI;Initial Catalog=LumoData";
        // No TrustConnect key with a user set gives a login; the empty Password key is left out of
        // the string rather than unscrambled.
        QTest::newRow("empty password is not unscrambled") << QByteArray("[Connection]\nServerName=db1\nUserId=sa\nPassword=\n")
                                                           << "Provider=SQLOLEDB.1;Data Source=db1;User ID=sa;Initial Catalog=LumoData";
        QTest::newRow("auto translate off") << QByteArray("[Connection]\nServerName=db1\nUserId=u\nAuto Translate=0\n")
                                            << "Provider=SQLOLEDB.1;Data Source=db1;User ID=u;Initial Catalog=LumoData;Auto Translate=False";
        // Section and key names match without regard to case, although valueOf is case-sensitive
        // on connection strings.
        QTest::newRow("keys in any case") << QByteArray("[connection]\nservername=db2\ndatabasename=X\nuserid=u\n")
                                          << "Provider=SQLOLEDB.1;Data Source=db2;User ID=u;Initial Catalog=X";
    }
    void connectionStrings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected);
        writeFile(ini, file);
        QCOMPARE(LinkSettings::read(ini).connectionString(), expected);
    }

    void storedLinkReadsBackWithAutoTranslateOff()
    {
        // A Server section is written first to show that store rewrites only the Connection
        // section.
        writeFile(ini, "[Server]\nPort=2110\n");
        // The arguments are server, database, trust, user and password. The port suffix, the
        // apostrophe and the space all pass through unchanged.
        const QString dialog = LinkSettings::build("db9,5433", "Payroll", false, "clerk", "O'Brien 1");
        QCOMPARE(dialog, QStringLiteral("Provider=SQLOLEDB.1;Data Source=db9,5433;User ID=clerk;Password=O'Brien 1;Initial Catalog=Payroll"));
        QVERIFY(LinkSettings::store(dialog, ini));
        const IniFile file(ini);
        QCOMPARE(file.value("Connection", "Auto Translate"), QStringLiteral("0"));
        QCOMPARE(file.value("Connection", "TrustConnect"), QStringLiteral("0"));
        QCOMPARE(file.value("Server", "Port"), QStringLiteral("2110")); // other sections stay
        QVERIFY(!readFile(ini).contains("O'Brien")); // never stored in plain text
        const LinkSettings s = LinkSettings::read(ini);
        QCOMPARE(s.password, QStringLiteral("O'Brien 1"));
        // Because store wrote Auto Translate=0, read appends Auto Translate=False to the dialog
        // string.
        QCOMPARE(s.connectionString(), dialog + QStringLiteral(";Auto Translate=False"));
    }

    void storingAnEmptyPasswordAndTrust()
    {
        QVERIFY(LinkSettings::store(LinkSettings::build("db1", "A", false, "sa", QString()), ini));
        // The key exists with an empty value, so the fallback "missing" is not returned.
        QCOMPARE(IniFile(ini).value("Connection", "Password", "missing"), QString());
        QVERIFY(IniFile(ini).contains("Connection", "Password"));
        // Storing again into the same file overwrites the earlier values: TrustConnect becomes 1
        // and DatabaseName becomes B.
        QVERIFY(LinkSettings::store(LinkSettings::build("db1", "B", true, QString(), QString()), ini));
        QCOMPARE(IniFile(ini).value("Connection", "TrustConnect"), QStringLiteral("1"));
        QCOMPARE(IniFile(ini).value("Connection", "DatabaseName"), QStringLiteral("B"));
    }

    void nothingStoredWithoutADatabaseOrForAnUnkeepablePassword()
    {
        // Without Initial Catalog there is no database, so store refuses and must not create the
        // file.
        QVERIFY(!LinkSettings::store("Provider=SQLOLEDB.1;Data Source=db1;User ID=sa", ini));
        QVERIFY(!QFile::exists(ini));
        QString error;
        // This password's characters lie outside the 0–254 codes that the round-trip test covers.
        // Store fails, sets a message and still writes nothing.
        QVERIFY(!LinkSettings::store(LinkSettings::build("db1", "A", false, "sa", QStringLiteral("密码")), ini, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(ini));
    }

    void semicolonsWouldCutAValue()
    {
        // refusedPart returns empty when no value holds a semicolon; otherwise its text names the
        // field whose value would be cut.
        QVERIFY(LinkSettings::refusedPart("db1", "A", "sa", "pw").isEmpty());
        QVERIFY(LinkSettings::refusedPart("db1", "A", "sa", "p;w").contains(QStringLiteral("密码")));
        QVERIFY(LinkSettings::refusedPart("db1", "A;B", "sa", "").contains(QStringLiteral("数据库名称")));
    }

    void valueExtraction_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // A value runs from after "key=" up to the next semicolon or to the end of the text.
        QTest::newRow("middle") << "A=1;Data Source=srv;B=2" << "Data Source" << "srv";
        QTest::newRow("last, no semicolon") << "A=1;Initial Catalog=db" << "Initial Catalog" << "db";
        QTest::newRow("missing") << "A=1" << "User ID" << "";
        QTest::newRow("case matters") << "user id=x" << "User ID" << "";
        // The first "Password=" found is the tail of MyPassword, so the result is a, not b.
        QTest::newRow("tail of a longer key") << "MyPassword=a;Password=b" << "Password" << "a";
        QTest::newRow("empty value") << "Password=;X=1" << "Password" << "";
    }
    void valueExtraction()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(LinkSettings::valueOf(text, key), expected);
    }

    void libpqParameters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        // Data Source=. with integrated security maps to an empty host, port 0 and an empty user
        // and password.
        QTest::newRow("local with trust") << "Provider=SQLOLEDB.1;Data Source=.;Integrated Security=SSPI;Initial Catalog=LumoData" << "" << 0
                                          << "" << "" << "LumoData";
        QTest::newRow("host and comma port") << "Provider=SQLOLEDB.1;Data Source=db1,5433;User ID=sa;Password=x;Initial Catalog=A"
                                             << "db1" << 5433 << "sa" << "x" << "A";
        // A port may follow either a comma or a colon.
        QTest::newRow("host and colon port") << "Data Source=10.0.0.5:6000;User ID=u;Initial Catalog=B" << "10.0.0.5" << 6000 << "u" << ""
                                             << "B";
        // A folder path stays as the host, with the port taken after the comma.
        QTest::newRow("socket folder") << "Data Source=/tmp/pg,5499;User ID=postgres;Initial Catalog=C" << "/tmp/pg" << 5499 << "postgres"
                                       << "" << "C";
        // The square brackets are removed so the host is ::1 and the colon after them gives port
        // 5434.
        QTest::newRow("bracketed v6") << "Data Source=[::1]:5434;User ID=u;Initial Catalog=D" << "::1" << 5434 << "u" << "" << "D";
        QTest::newRow("no server named") << "Provider=SQLOLEDB.1;User ID=u;Initial Catalog=E" << "" << 0 << "u" << "" << "E";
    }
    void libpqParameters()
    {
        QFETCH(QString, text);
        const PostgresParams p = LinkSettings::postgresParams(text);
        QTEST(p.host, "host");
        QTEST(p.port, "port");
        QTEST(p.user, "user");
        QTEST(p.password, "password");
        QTEST(p.database, "database");
    }

    // Codes 0–254 round-trip for start values 0, 17, …, 255. The output is two hex digits for the
    // start value plus two per character, all uppercase.
    void scramblingRoundTrip()
    {
        QString all;
        for (int code = 0; code <= 254; ++code)
            all += QChar(char16_t(code));
        for (int start = 0; start < 256; start += 17) {
            const QString scrambled = PasswordScrambler::scramble(all, start);
            QCOMPARE(scrambled.size(), 2 + 2 * all.size());
            QVERIFY(QRegularExpression("^[0-9A-F]+$").match(scrambled).hasMatch());
            QCOMPARE(PasswordScrambler::unscramble(scrambled), all);
        }
        // A code-255 character does not survive: it reads back as code 0.
        QCOMPARE(PasswordScrambler::unscramble(PasswordScrambler::scramble(QString(QChar(char16_t(255))))), QString(QChar(char16_t(0))));
        QCOMPARE(PasswordScrambler::unscramble(PasswordScrambler::scramble(QString())), QString());
    }

    // Without a start value, scramble picks one per call, so 20 calls give more than one distinct
    // output.
    void scramblingDiffersEachTime()
    {
        QSet<QString> outputs;
        for (int i = 0; i < 20; ++i)
            outputs << PasswordScrambler::scramble("secret");
        QVERIFY(outputs.size() > 1);
        // the start value is the first byte; the rest follows from it
        QCOMPARE(PasswordScrambler::scramble("secret", 0x3C).left(2), QStringLiteral("3C"));
    }

    // unscramble treats a bad hex digit as 0, so "0Z" decodes like start value 0.
    void invalidDigitsReadAsZero()
    {
        const QString good = PasswordScrambler::scramble("ab", 0);
        QString bad = good;
        bad[0] = QLatin1Char('Z'); // start value 0Z reads as 0
        QCOMPARE(PasswordScrambler::unscramble(bad), PasswordScrambler::unscramble(good));
        // A single character is too short to hold a start value and decodes to an empty string.
        QCOMPARE(PasswordScrambler::unscramble("X"), QString());
    }

    void iniFileKeepsWhatItDoesNotChange()
    {
        // Input uses CRLF and a lowercase key name to show what save normalises and what it keeps.
        writeFile(ini, "; comment\r\n[Server]\r\nAddress=127.0.0.1\r\n\r\n[Connection]\r\nservername=old\r\n\r\n[Other]\r\nk=v\r\n");
        IniFile file(ini);
        file.setValue("Connection", "ServerName", "new");
        file.setValue("Connection", "Auto Translate", "0");
        file.setValue("Fresh", "A", "1");
        QVERIFY(file.save());
        // Lines come out with LF endings and the comment is kept. The key takes the setter's
        // spelling, a new key is added at the end of its section, and a new section goes at the
        // end after a blank line.
        QCOMPARE(readFile(ini), QByteArray("; comment\n[Server]\nAddress=127.0.0.1\n\n[Connection]\nServerName=new\nAuto Translate=0\n\n"
                                           "[Other]\nk=v\n\n[Fresh]\nA=1\n"));
    }
};
LUMO_TEST(TestLinkSettings)
#include "tst_linksettings.moc"
