/*
 * Runs the admin command-line tool in process and checks its exit status, captured output and the
 * files it writes. The admin helper puts "--home" and a folder in front of each argument list and
 * runs a fresh AdminTool on two string-backed text streams. One temporary folder is initialised
 * and given the demo account set in initTestCase, and the later slots share it in declaration
 * order. Some tests therefore put back what they change: restoreRefusals replays the first.txt
 * backup that backupAndRestoreRoundTrip wrote. The two PostgreSQL tests link their own temporary
 * home to a server database and drop that database before they return.
 */
#include "admintool.h"
#include "inifile.h"
#include "jetdatabase.h"
#include "linksettings.h"
#include "pgcluster.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "testrunner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {
// Gives an empty array when the file cannot be opened, so a missing backup makes the later
// comparison fail instead of stopping the test early.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line where two scripts part, both versions shown; empty when they are the same.
QString firstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> left = a.split('\n');
    const QList<QByteArray> right = b.split('\n');
    // Loops to the longer list's length. QList::value past the end returns an empty array, so a
    // script that is only longer still differs at its first extra line: with 3 lines against 4,
    // index 3 compares an empty line with the fourth line.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i)) {
            // The line number is one-based, and each side is cut to 160 bytes so a long insert
            // line stays readable in the warning.
            const QString text = QStringLiteral("line %1:\n%2\n%3").arg(i + 1).arg(QString::fromUtf8(left.value(i).left(160)),
                                                                               QString::fromUtf8(right.value(i).left(160)));
            qWarning().noquote() << text;
            return text;
        }
    }
    return QString();
}

// The status starts at -1 so that a run which never set it cannot pass for success (0) or for a
// refusal (1).
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The arguments are taken by value so the caller's list stays as it was. The two prepends run in
// reverse order so the tool sees "--home <home>" before the command.
Run admin(const QString &home, QStringList args)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    args.prepend(home);
    args.prepend(QStringLiteral("--home"));
    // A new AdminTool is built for every call, so the only thing one command leaves for the next
    // is what it wrote into the folder.
    r.status = AdminTool(out, err).run(args);
    return r;
}
}

// The single temporary directory is the server home for every slot except the two linked tests,
// which make their own.
class TestAdminTool : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Both steps must succeed, because every later slot relies on account set 001 and its demo
        // rows (60 YG rows, for example).
        QCOMPARE(admin(dir.path(), {"init"}).status, 0);
        QCOMPARE(admin(dir.path(), {"demo"}).status, 0);
        QVERIFY(QFileInfo::exists(ServerFolder::accountDatabase(dir.path(), "001")));
    }

    void initRefusesAnExistingFolder()
    {
        // initTestCase has already initialised the folder, so init must refuse with status 1 and
        // write a message to the error stream.
        const Run r = admin(dir.path(), {"init"});
        QCOMPARE(r.status, 1);
        QVERIFY(!r.err.isEmpty());
    }

    void accountsAreListed()
    {
        const Run r = admin(dir.path(), {"--tsv", "accounts"});
        QCOMPARE(r.status, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        // The demo adds one account set, so --tsv output is the header line plus exactly one row.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("CompanyCode\tAccountNo\tAccountName\tCompanyName"));
        QVERIFY(lines.at(1).contains(QStringLiteral("\t001\t演示帐套\t")));
    }

    void sqlPrintsRows()
    {
        // The doubled quote is SQL's escape for an apostrophe. The iif column must come back under
        // its alias, and the matching row must hold the name with a single quote.
        Run r = admin(dir.path(), {"--tsv", "sql", "001", "select BH, XM, iif(LZ,'是','否') as 离职 from YG where XM = 'Sean O''Brien'"});
        QCOMPARE(r.status, 0);
        QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), QStringLiteral("BH\tXM\t离职"));
        QVERIFY(lines.at(1).contains(QStringLiteral("\tSean O'Brien\t")));

        // Without --tsv, a statement that returns no rows reports its affected-row count. ID < 3
        // matches two demo rows.
        r = admin(dir.path(), {"sql", "001", "update YG set BZ = 'x' where ID < 3"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(QStringLiteral("影响 2 行")), qPrintable(r.out));
    }

    void alignedColumnsCountWideCharacters()
    {
        // Passing false asks for aligned columns, where each CJK character takes two columns. "编号"
        // is 4 wide, so its rule is four dashes and "1" is padded to 4 columns before the 2-space
        // gap. "Name" and "张三" are also 4 wide.
        const QStringList lines = AdminTool::formatRows({"编号", "Name"}, {{"1", "张三"}, {"10", "x"}}, false);
        QCOMPARE(lines, (QStringList{"编号  Name", "----  ----", "1     张三", "10    x"}));
    }

    void scriptNamedTables()
    {
        // The lower-case name "bm" finds table BM. A table's script is a delete line followed by
        // its inserts, and the parts are separated by CRLF blank lines.
        Run r = admin(dir.path(), {"script", "001", "bm"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.startsWith(QStringLiteral("delete from BM\r\n\r\ninsert into BM(")));
        r = admin(dir.path(), {"script", "001", "NoSuchTable"});
        // An unknown table is refused with status 1, and the message names it.
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("NoSuchTable")));
    }

    // lumoadmin's output has a device: the script goes there as it is read, behind what the stream held already,
    // and is the text a stream on a string gets.
    void scriptToADeviceIsTheSameText()
    {
        // With two tables, the second table's block follows the first after a blank line.
        const Run onString = admin(dir.path(), {"script", "001", "bm", "yg"});
        QCOMPARE(onString.status, 0);
        QVERIFY(onString.out.contains(QStringLiteral("\r\n\r\ninsert into YG(")));
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        QTextStream out(&device);
        QString errors;
        QTextStream err(&errors);
        // Text already in the stream must stay in front of the script.
        out << "前言\n";
        QCOMPARE(AdminTool(out, err).run({"--home", dir.path(), "script", "001", "bm", "yg"}), 0);
        // QTextStream buffers its writes, so it must be flushed before the buffer's bytes are
        // compared.
        out.flush();
        QCOMPARE(QString::fromUtf8(device.data()), QStringLiteral("前言\n") + onString.out);
    }

    void compactKeepsTheAccountSet()
    {
        const Run r = admin(dir.path(), {"compact", "001"});
        QCOMPARE(r.status, 0);
        QVERIFY(r.out.contains(QStringLiteral("压缩数据库成功！")));
        // The unnamed count column is reported as Expr1000, and all 60 demo rows must still be
        // there after compacting.
        QCOMPARE(admin(dir.path(), {"--tsv", "sql", "001", "select count(*) from YG"}).out, QStringLiteral("Expr1000\n60\n"));
    }

    // Each row gives an argument list, the exit status it must give and a piece of text the error
    // stream must contain. Status 2 is for a command line that cannot be parsed; status 1 is for a
    // command the tool refuses or cannot carry out.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown account") << QStringList{"sql", "001x", "select 1"} << 1 << "001x";
        QTest::newRow("bad sql") << QStringList{"sql", "001", "select * from Nowhere"} << 1 << "Nowhere";
        QTest::newRow("untranslatable") << QStringList{"sql", "001", "select 'open"} << 1 << "unterminated";
        // Nesting 30000 levels deep must be refused with a "nested deeper" message rather than
        // run.
        QTest::newRow("parentheses nested 30000 deep")
            << QStringList{"sql", "001", "select " + QString("(").repeated(30000) + "1" + QString(")").repeated(30000)} << 1
            << "nested deeper";
        QTest::newRow("iif nested 30000 deep")
            << QStringList{"sql", "001", "select " + QString("iif(1=1,").repeated(30000) + "1" + QString(",2)").repeated(30000)}
            << 1 << "nested deeper";
        // An embedded U+0000 must make the whole argument be refused, including the delete that
        // follows it.
        QTest::newRow("NUL in the statement") << QStringList{"sql", "001", QString("select 1") + QChar(0) + "; delete from BM"} << 1
                                              << "U+0000";
        QTest::newRow("missing statement") << QStringList{"sql", "001"} << 2 << "sql needs";
        QTest::newRow("unknown command") << QStringList{"frob"} << 2 << "frob";
        QTest::newRow("unknown option") << QStringList{"--frob", "accounts"} << 2 << "--frob";
    }
    void badInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        const Run r = admin(dir.path(), args);
        QCOMPARE(r.status, status);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void missingFolder()
    {
        // The home folder does not exist. Any nonzero status will do, but the message must name
        // the path.
        const Run r = admin(dir.filePath("nowhere"), {"accounts"});
        QVERIFY(r.status != 0);
        QVERIFY(r.err.contains(QStringLiteral("nowhere")));
    }

    void accountSetsAreCreatedAndDeleted()
    {
        Run r = admin(dir.path(), {"create", "X1", "新帐套", "某某公司"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(QFileInfo::exists(ServerFolder::accountDatabase(dir.path(), "X1")));
        QVERIFY(admin(dir.path(), {"--tsv", "accounts"}).out.contains(QStringLiteral("\tX1\t新帐套\t某某公司")));
        // Account codes are matched without regard to case, so "x1" clashes with the X1 created
        // just above.
        r = admin(dir.path(), {"create", "x1", "again"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("帐套代码已存在！")), qPrintable(r.err));
        // A code holding anything other than letters or digits, such as "../x", is refused.
        r = admin(dir.path(), {"create", "../x", "outside"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("帐套代码只能由字母或数字组成！")), qPrintable(r.err));
        {
            // a client of the server holds it
            auto held = SqliteDatabase::open(ServerFolder::accountDatabase(dir.path(), "X1"));
            // The delete is refused while another handle on the set's database is open. The handle
            // closes when this block's scope ends, and the next delete then succeeds.
            r = admin(dir.path(), {"delete", "X1"});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QStringLiteral("删除帐套出错，帐套正在使用！")), qPrintable(r.err));
        }
        r = admin(dir.path(), {"delete", "x1"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // Deleting removes the account set's data/X1 folder.
        QVERIFY(!QFileInfo::exists(dir.filePath("data/X1")));
        QVERIFY(!admin(dir.path(), {"accounts"}).out.contains(QStringLiteral("X1")));
        // create with only a code is a usage error (status 2).
        QCOMPARE(admin(dir.path(), {"create", "X2"}).status, 2);
    }

    void backupAndRestoreRoundTrip()
    {
        // An empty table QY10 is added so the backup has to cover a table with no rows.
        SqliteDatabase::open(ServerFolder::accountDatabase(dir.path(), "001"))->execute("create table QY10 (ID integer)");
        const QString first = dir.filePath("first.txt");
        Run r = admin(dir.path(), {"backup", "001", first});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QByteArray script = fileBytes(first);
        QVERIFY(script.contains("delete from YG\r\n\r\ninsert into YG("));
        // an empty table is emptied by the restore; QY1 and print tables are not in the file
        QVERIFY(script.contains("delete from QY10\r\n\r\n"));
        QVERIFY(!script.contains("insert into QY10"));
        QVERIFY(!script.contains("delete from QY1\r\n"));

        // Changing names, deleting departments and filling QY10 after the backup gives the restore
        // something to undo in each kind of table.
        QCOMPARE(admin(dir.path(), {"sql", "001", "update YG set XM = XM & '改'"}).status, 0);
        QCOMPARE(admin(dir.path(), {"sql", "001", "delete from BM where ID > 3"}).status, 0);
        QCOMPARE(admin(dir.path(), {"sql", "001", "insert into QY10 (ID) values (1)"}).status, 0);
        r = admin(dir.path(), {"restore", "001", first});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("已恢复")));
        const QString second = dir.filePath("second.txt");
        QCOMPARE(admin(dir.path(), {"backup", "001", second}).status, 0);
        // An empty result means the backup made after the restore is byte for byte the one made
        // before.
        QCOMPARE(firstDifference(script, fileBytes(second)), QString());

        // the default file goes into Setupbackup/
        r = admin(dir.path(), {"backup", "001"});
        QCOMPARE(r.status, 0);
        // The default backup file name ends in "_备份数据.txt". Exactly one file must exist, with the
        // same bytes as the named backup, and the folder is removed afterwards so the directory is
        // left clean.
        const QStringList made = QDir(dir.filePath("Setupbackup")).entryList({"*_备份数据.txt"}, QDir::Files);
        QCOMPARE(made.size(), 1);
        QVERIFY(fileBytes(dir.filePath("Setupbackup/" + made.first())) == script);
        QDir(dir.filePath("Setupbackup")).removeRecursively();
    }

    void restoreRefusals()
    {
        const QString file = dir.filePath("partly.txt");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The restore file holds a comment line, an update that works and an insert into a
            // missing table, separated by CRLF blank lines like a real backup.
            f.write("// a note\r\n\r\nupdate BM set MC = 'restored' where ID = 1\r\n\r\n"
                    "insert into Nowhere(ID) Values(1)\r\n\r\n");
        }
        Run r;
        {
            // While another handle holds the database, restore is refused with status 1 and
            // applies nothing, so MC must not read "restored" afterwards.
            auto held = SqliteDatabase::open(ServerFolder::accountDatabase(dir.path(), "001"));
            r = admin(dir.path(), {"restore", "001", file});
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains(QStringLiteral("帐套正在使用")), qPrintable(r.err));
        }
        QVERIFY(admin(dir.path(), {"--tsv", "sql", "001", "select MC from BM where ID = 1"}).out != "MC\nrestored\n");
        // Status 3 reports a restore that stopped at a statement and quotes that statement. The
        // update before it stays applied, as the next check shows.
        r = admin(dir.path(), {"restore", "001", file});
        QCOMPARE(r.status, 3);
        QVERIFY2(r.err.contains(QStringLiteral("insert into Nowhere(ID) Values(1)")), qPrintable(r.err));
        QCOMPARE(admin(dir.path(), {"--tsv", "sql", "001", "select MC from BM where ID = 1"}).out,
                 QStringLiteral("MC\nrestored\n"));
        r = admin(dir.path(), {"restore", "001", dir.filePath("missing.txt")});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(QStringLiteral("missing.txt")), qPrintable(r.err));
        // back as the demo had it, for the tests after this one
        QVERIFY(admin(dir.path(), {"restore", "001", dir.filePath("first.txt")}).status == 0);
    }

    void linkedDatabaseBackupAndRestore()
    {
        LUMO_REQUIRE_PG();
        const PostgresParams server = PgCluster::instance().server();
        // Falls back to the USER environment variable when the server settings give no user name.
        const QString user = server.user.isEmpty() ? qEnvironmentVariable("USER") : server.user;
        const QString name = PgCluster::uniqueName(QStringLiteral("admin_backup"));
        QTemporaryDir home;
        // link takes "host,port", a database name and a user. link-demo then fills that database
        // with the demo set.
        QCOMPARE(admin(home.path(), {"link", QStringLiteral("%1,%2").arg(server.host).arg(server.port), name, user}).status, 0);
        QVERIFY(admin(home.path(), {"link-demo"}).status == 0);
        const QString first = home.filePath("first.txt");
        Run r = admin(home.path(), {"backup", "--linked", first});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        // The update changes every YG name, so the restore has to undo it for the two backups to
        // match.
        QCOMPARE(admin(home.path(), {"sql", "--linked", "update YG set XM = XM & '改'"}).status, 0);
        r = admin(home.path(), {"restore", "--linked", first});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString second = home.filePath("second.txt");
        QCOMPARE(admin(home.path(), {"backup", "--linked", second}).status, 0);
        // PostgreSQL hands rows back in no set order (a restored table refills freed space first): the same
        // statements, in whatever order
        const auto sorted = [](const QByteArray &script) {
            QList<QByteArray> lines = script.split('\n');
            std::sort(lines.begin(), lines.end());
            return lines.join('\n');
        };
        QCOMPARE(firstDifference(sorted(fileBytes(first)), sorted(fileBytes(second))), QString());
        QVERIFY(admin(home.path(), {"--tsv", "script", "--linked", "BM"}).out.contains("delete from BM"));
        PgCluster::instance().dropDatabase(name);
    }

    void linkedDatabaseGetsTheTemplateOrTheDemo()
    {
        LUMO_REQUIRE_PG();
        const PostgresParams server = PgCluster::instance().server();
        const QString user = server.user.isEmpty() ? qEnvironmentVariable("USER") : server.user;
        const QString name = PgCluster::uniqueName(QStringLiteral("admin_demo"));
        QTemporaryDir home;
        QCOMPARE(admin(home.path(), {"link", QStringLiteral("%1,%2").arg(server.host).arg(server.port), name, user}).status, 0);
        // link must store the database name and user in the link section of the settings file.
        const IniFile ini(ServerFolder::settingsFile(home.path()));
        QCOMPARE(ini.value(LinkSettings::Section, "DatabaseName"), name);
        QCOMPARE(ini.value(LinkSettings::Section, "UserId"), user);
        // the server has no such database yet: it is made
        Run r = admin(home.path(), {"link-demo"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        {
            JetDatabase db(PostgresDatabase::open(server.withDatabase(name)));
            auto c = db.query("select count(*) from YG");
            QVERIFY(c->next());
            QCOMPARE(c->value(0).toInt(), 60);
        }
        // a database with tables is never filled again
        r = admin(home.path(), {"link-template"});
        // link-template refuses, with "not overwritten", a database that already has tables. Once
        // that database is dropped, it builds one with an empty YG and an AppUser row for SYS.
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains(QStringLiteral("not overwritten")));
        PgCluster::instance().dropDatabase(name);
        r = admin(home.path(), {"link-template"});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        JetDatabase db(PostgresDatabase::open(server.withDatabase(name)));
        auto c = db.query("select count(*) from YG");
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toInt(), 0);
        QVERIFY(db.query("select uCode from AppUser where uCode = 'SYS'")->next());
        PgCluster::instance().dropDatabase(name);
    }
};
LUMO_TEST(TestAdminTool)
#include "tst_admintool.moc"
