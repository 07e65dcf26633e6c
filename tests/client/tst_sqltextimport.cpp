/*
 * Tests SqlTextImport, which restores a text backup of SQL statements. The import asks for a file,
 * reads its lines, skips comments and blank lines, and sends the statements to a Target in bounded
 * chunks. It shows progress with a confirmed cancel, commits or rolls back, and writes refused
 * statements to ErorSql.txt in the program folder. Here Target runs the statements on in-memory
 * SQLite inside one transaction, Folder points the program folder at a temporary directory, and
 * ScriptedUiService answers every dialog. TestRemoteImport repeats the main cases with
 * RemoteImportTarget against a server started by ServerFixture.
 */
#include "dataseterror.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "programfolder.h"
#include "remoteimporttarget.h"
#include "scripteduiservice.h"
#include "scriptlinereader.h"
#include "sqlitedatabase.h"
#include "serverfixture.h"
#include "sqltextimport.h"
#include "testrunner.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The nine lines hold five statements; the comments, the empty line and the whitespace-only line
// are skipped. The Nowhere insert is refused because only table BM exists, and the delete clears
// the old row, so three rows remain.
const QStringList Backup{
    QStringLiteral("// 备份数据 2026-12-12"),
    QString(),
    QStringLiteral("delete from BM"),
    QStringLiteral("insert into BM(ID,MC) values (1,'总办')"),
    QStringLiteral("   "),
    QStringLiteral("insert into BM(ID,MC) values (2,'O''Brien')"),
    QStringLiteral("  // 缩进的注释"),
    QStringLiteral("insert into Nowhere(ID) values (1)"),
    QStringLiteral("insert into BM(ID,MC) values (3,'财务部')"),
};

// The statements run on the engine the server uses, in one transaction with a savepoint around each, as the
// server's long transaction that skips refused statements does.
struct Target : SqlTextImport::Target {
    // Each Target starts with table BM holding one old row with ID 9.
    JetDatabase db{SqliteDatabase::openMemory()};
    // Every statement passed to run, refused or not, in order.
    QStringList ran;
    // Size of each chunk that reached run without a throw.
    QList<int> chunkSizes;
    // Tests check that this is false after an import, which proves that the transaction was ended
    // one way or the other.
    bool open = false;
    // chunkSizes.size() counts the chunks already sent, so 0 breaks on the first chunk, 1 on the
    // second, and -1 never.
    int failAtChunk = -1; // the connection breaks when this chunk is sent

    Target()
    {
        db.engine().execute(QStringLiteral("create table BM(ID integer primary key, MC text)"));
        db.execute(QStringLiteral("insert into BM(ID,MC) values (9,'旧部门')"));
    }
    void begin()
    {
        db.engine().execute(QStringLiteral("begin"));
        open = true;
    }
    // Each statement gets a savepoint. A DbError rolls back to it, undoing only that statement,
    // and becomes a Refusal with the statement's index within this chunk. release still runs after
    // a rollback, because in SQLite rolling back to a savepoint leaves the savepoint open.
    QList<Refusal> run(const QStringList &statements) override
    {
        // Throws before recording anything, so chunkSizes lists only the chunks that arrived.
        if (chunkSizes.size() == failAtChunk)
            throw DatasetError(QStringLiteral("与服务器的连接已断开"));
        chunkSizes << int(statements.size());
        QList<Refusal> refused;
        for (int i = 0; i < statements.size(); ++i) {
            ran << statements.at(i);
            db.engine().execute(QStringLiteral("savepoint one"));
            try {
                db.execute(statements.at(i));
            } catch (const DbError &e) {
                db.engine().execute(QStringLiteral("rollback to one"));
                refused << Refusal{i, e.message()};
            }
            db.engine().execute(QStringLiteral("release one"));
        }
        return refused;
    }
    void commit() override
    {
        db.engine().execute(QStringLiteral("commit"));
        open = false;
    }
    void rollback() override
    {
        db.engine().execute(QStringLiteral("rollback"));
        open = false;
    }
    // Hands the import this target, as the data module hands it one on its connection.
    SqlTextImport::TargetMaker maker()
    {
        // The transaction begins when the import asks for a target, just as the tests that call
        // importLines call begin() themselves. The import owns only the Borrowed wrapper, so the
        // Target stays with the test for checks and must outlive the import.
        return [this] {
            begin();
            return std::unique_ptr<SqlTextImport::Target>(new Borrowed(*this));
        };
    }
    // MC of every BM row in ID order, which shows which statements took effect.
    QStringList names()
    {
        QStringList out;
        auto rows = db.query(QStringLiteral("select MC from BM order by ID"));
        while (rows->next())
            out << rows->value(0).toString();
        return out;
    }

private:
    // Forwards every call to the outer Target without owning it.
    struct Borrowed : SqlTextImport::Target {
        explicit Borrowed(Target &target) : target(target) {}
        QList<Refusal> run(const QStringList &statements) override { return target.run(statements); }
        void commit() override { target.commit(); }
        void rollback() override { target.rollback(); }
        Target &target;
    };
};

// Points ProgramFolder at a fresh temporary directory, where the import writes ErorSql.txt. The
// destructor clears the path before the directory member is removed.
class Folder {
public:
    Folder() { ProgramFolder::setPath(m_dir.path()); }
    ~Folder() { ProgramFolder::setPath(QString()); }
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Returns the path even if the file could not be opened.
    QString write(const QString &name, const QByteArray &data) const
    {
        QFile f(file(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(data);
        return f.fileName();
    }

private:
    QTemporaryDir m_dir;
};

// Every line, the last included, ends in CR LF, encoded as UTF-8.
QByteArray crlf(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Returns a marker rather than an empty array, so a missing file cannot pass for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}
}

class TestSqlTextImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs the full path through ImportSQLText: the dialog picks the backup, then the done message
    // comes before the failure count. Five statements reach the target, four succeed, and the
    // refused one is written to the error file with a trailing LF.
    void importsStatementsOnly()
    {
        Folder folder;
        const QString path = folder.write(QStringLiteral("备份.txt"), crlf(Backup));
        Target target;
        ScriptedUiService ui;
        ui.expectFile(FileChoice{path, 1});
        ui.expectMessage(QStringLiteral("导入完成！"));
        const QString errorFile = folder.file(QStringLiteral("ErorSql.txt"));
        ui.expectMessage(QStringLiteral("有1条语句导入失败，已保存到%1").arg(errorFile));

        const SqlTextImport::Result result = SqlTextImport::ImportSQLText(target.maker());

        QVERIFY(ui.pending().isEmpty());
        QVERIFY(result.started);
        QVERIFY(!result.cancelled);
        QCOMPARE(result.executed, 4);
        QCOMPARE(result.failed, QStringList{QStringLiteral("insert into Nowhere(ID) values (1)")});
        QCOMPARE(result.errorFile, errorFile);
        QCOMPARE(target.ran.size(), 5); // comments and blank lines never reach the server
        QCOMPARE(target.names(), (QStringList{QStringLiteral("总办"), QStringLiteral("O'Brien"), QStringLiteral("财务部")}));
        QCOMPARE(readAll(errorFile), QByteArray("insert into Nowhere(ID) values (1)\n"));

        QCOMPARE(ui.openRequests().size(), 1);
        QCOMPARE(ui.openRequests().first().caption, QStringLiteral("导入数据"));
        QVERIFY(ui.openRequests().first().fileName.isEmpty());
        QCOMPARE(ui.openRequests().first().filter, QStringLiteral("文本文件(*.txt)|*.txt"));
        QCOMPARE(ui.messages().first().title, QStringLiteral("信息"));
        QCOMPARE(ui.messages().first().icon, QMessageBox::Information);
        QCOMPARE(ui.progressRuns().size(), 1);
        const ScriptedUiService::ProgressRun &run = ui.progressRuns().first();
        QCOMPARE(run.minimum, 0);
        // The maximum is the file's line count, comments and blanks included, rather than the
        // number of statements.
        QCOMPARE(run.maximum, 9);
        QCOMPARE(run.value, 9);
        QVERIFY(run.closed);
        QVERIFY(run.texts.contains(QStringLiteral("insert into BM(ID,MC) values (3,'财务部')")));
    }

    // importLines takes a Target directly, so the test begins the transaction itself. With nothing
    // refused, the import commits and writes no error file.
    void nothingFailedWritesNoList()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("导入完成！"));
        target.begin();
        const SqlTextImport::Result result = SqlTextImport::importLines(
            {QStringLiteral("delete from BM"), QStringLiteral("insert into BM(ID,MC) values (1,'总办')")}, target);
        QVERIFY(result.committed);
        QVERIFY(!target.open);
        QCOMPARE(result.executed, 2);
        QVERIFY(result.failed.isEmpty());
        QVERIFY(result.errorFile.isEmpty());
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("ErorSql.txt"))));
        QVERIFY(ui.pending().isEmpty());
    }

    // A cancel press asks first; Yes stops before the next line and keeps nothing of the file, No goes on to the end.
    void cancel_data()
    {
        QTest::addColumn<int>("pressAt");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<int>("linesDone");
        QTest::addColumn<QStringList>("names");
        const QStringList before{QStringLiteral("旧部门")};
        // Backup opens with a comment and an empty line, so a press at 3 stops after the delete
        // and one at 4 after the first insert; in both cases the rollback brings back the old row.
        // Answering No runs all nine lines, and the refused Nowhere insert then writes the error
        // file.
        QTest::newRow("stopped after the delete") << 3 << true << 3 << before;
        QTest::newRow("stopped after one insert") << 4 << true << 4 << before;
        QTest::newRow("asked, and went on") << 2 << false << 9
                                            << QStringList{QStringLiteral("总办"), QStringLiteral("O'Brien"),
                                                           QStringLiteral("财务部")};
    }
    void cancel()
    {
        QFETCH(int, pressAt);
        QFETCH(bool, stop);
        QFETCH(int, linesDone);
        QFETCH(QStringList, names);
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.pressCancelAt(pressAt);
        ui.expectMessage(QStringLiteral("确实中断操作吗？"), stop ? QMessageBox::Yes : QMessageBox::No);
        if (stop) {
            ui.expectMessage(QStringLiteral("导入已中断，数据未作修改。"));
        } else {
            ui.expectMessage(QStringLiteral("导入完成！"));
            ui.expectMessage(QStringLiteral("有1条语句导入失败，已保存到%1").arg(folder.file(QStringLiteral("ErorSql.txt"))));
        }
        target.begin();
        const SqlTextImport::Result result = SqlTextImport::importLines(Backup, target);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(result.cancelled, stop);
        QCOMPARE(result.committed, !stop);
        QVERIFY(!target.open);
        // With Yes, the run stops at exactly pressAt lines.
        QCOMPARE(ui.progressRuns().first().value, linesDone);
        QCOMPARE(target.names(), names);
        QCOMPARE(ui.messages().at(0).title, QStringLiteral("询问"));
        QCOMPARE(QFile::exists(folder.file(QStringLiteral("ErorSql.txt"))), !stop);
    }

    // A large file goes in chunks of a bounded size; a chunk that cannot be sent leaves the account set as it
    // was, says so, and writes no list of refused statements.
    void chunksAndABrokenConnection_data()
    {
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("padding");
        QTest::addColumn<int>("failAtChunk");
        QTest::addColumn<QList<int>>("chunks");
        // By count, chunks split at 500 statements, so 1201 statements give 500, 500 and 201.
        QTest::newRow("by count") << 1201 << 0 << -1 << QList<int>{500, 500, 201};
        // By size, each insert carries 30000 padding characters, so about nine fit in a chunk: the
        // first chunk takes the delete and nine inserts, the second takes nine, and the third
        // takes the last one.
        QTest::newRow("by size") << 20 << 30000 << -1 << QList<int>{10, 9, 1};
        // The throw on the second chunk comes after the first 500 statements ran, and the rollback
        // still leaves only the old row.
        QTest::newRow("broken at the second chunk") << 1201 << 0 << 1 << QList<int>{500};
        QTest::newRow("broken at the first chunk") << 10 << 0 << 0 << QList<int>{};
    }
    void chunksAndABrokenConnection()
    {
        QFETCH(int, statements);
        QFETCH(int, padding);
        QFETCH(int, failAtChunk);
        QFETCH(QList<int>, chunks);
        // The inserts use IDs 1 to statements - 1 after the delete, so a completed import leaves
        // statements - 1 rows.
        QStringList lines{QStringLiteral("delete from BM")};
        for (int i = 1; i < statements; ++i)
            lines << QStringLiteral("insert into BM(ID,MC) values (%1,'%2')").arg(i).arg(QString(padding, QLatin1Char('x')));
        Folder folder;
        Target target;
        target.failAtChunk = failAtChunk;
        ScriptedUiService ui;
        if (failAtChunk < 0)
            ui.expectMessage(QStringLiteral("导入完成！"));
        else
            ui.expectMessage(QStringLiteral("导入失败，数据未作修改：与服务器的连接已断开"));
        target.begin();
        const SqlTextImport::Result result = SqlTextImport::importLines(lines, target);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(target.chunkSizes, chunks);
        QVERIFY(!target.open);
        QCOMPARE(result.committed, failAtChunk < 0);
        QCOMPARE(target.names().size(), failAtChunk < 0 ? statements - 1 : 1);
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("ErorSql.txt"))));
    }

    void openDialogCancelled()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        ui.expectFile(FileChoice());
        // A default FileChoice is a cancelled dialog, so nothing runs, no progress opens and no
        // message appears.
        QVERIFY(!SqlTextImport::ImportSQLText(target.maker()).started);
        QVERIFY(target.ran.isEmpty());
        QVERIFY(ui.progressRuns().isEmpty());
        QVERIFY(ui.messages().isEmpty());
    }

    // Lines split on CR LF, bare LF or a missing final newline; a UTF-8 byte order mark is dropped
    // and GB18030 text decodes. Blank lines are kept, because skipping them is the import's job.
    void readLines_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("lines");
        const QStringList two{QStringLiteral("insert into BM(ID,MC) values (1,'总办')"), QStringLiteral("// 注释")};
        QTest::newRow("UTF-8, CR LF") << crlf(two) << two;
        QTest::newRow("UTF-8, LF, no final newline") << two.join(QLatin1Char('\n')).toUtf8() << two;
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xEF\xBB\xBF") + crlf(two) << two;
        QStringEncoder gb18030("GB18030");
        QTest::newRow("GB18030 of an older backup") << QByteArray(gb18030.encode(two.join(QStringLiteral("\r\n")))) << two;
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("blank line kept") << QByteArray("a\n\nb\n") << QStringList{"a", "", "b"};
    }
    void readLines()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, lines);
        Folder folder;
        QStringList got;
        const QString file = folder.write(QStringLiteral("a.txt"), data);
        QVERIFY(SqlTextImport::readLines(file, &got));
        QCOMPARE(got, lines);
        // the import reads the file line by line, and must read the same lines and count them for the progress
        ScriptLineReader reader;
        QVERIFY(reader.open(file));
        QCOMPARE(reader.lineCount(), int(lines.size()));
        QStringList streamed;
        QString line;
        while (reader.next(&line))
            streamed << line;
        QCOMPARE(streamed, lines);
    }

    // An unreadable path brings a message naming it, and the import reports that it never started.
    void unreadableFile()
    {
        Folder folder;
        Target target;
        ScriptedUiService ui;
        const QString missing = folder.file(QStringLiteral("none.txt"));
        ui.expectMessage(QStringLiteral("无法读取文件：%1").arg(missing));
        QVERIFY(!SqlTextImport::importFile(missing, target.maker()).started);
        QVERIFY(target.ran.isEmpty());
    }
};

LUMO_TEST(TestSqlTextImport)

// The restore against a real server: one transaction that skips refused statements, and nothing kept when the
// connection breaks before the end.
class TestRemoteImport : public QObject {
    Q_OBJECT

    static QStringList lines()
    {
        // The update touches the row inserted first, so it works only because the refused
        // statement between them does not end the transaction.
        return {QStringLiteral("insert into BM(ID,MC,ParentCode) values (9001,'O''Brien部',1)"),
                QStringLiteral("insert into Nowhere(ID) values (1)"),
                QStringLiteral("update BM set MC = 'O''Brien二部' where ID = 9001")};
    }

private Q_SLOTS:
    // The refused insert is skipped and the other two commit. A second RemoteImportTarget on the
    // same connection then runs another restore.
    void refusedStatementsAreSkipped()
    {
        ServerFixture fx;
        QVERIFY(fx.isListening());
        const auto cn = fx.connect();
        Folder folder;
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("导入完成！"));
        ui.expectMessage(QStringLiteral("有1条语句导入失败，已保存到%1").arg(folder.file(QStringLiteral("ErorSql.txt"))));
        RemoteImportTarget target(*cn);
        const SqlTextImport::Result result = SqlTextImport::importLines(lines(), target);
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(result.committed);
        QCOMPARE(result.executed, 2);
        QCOMPARE(result.failed, QStringList{lines().at(1)});
        QCOMPARE(fx.scalar(QStringLiteral("select MC from BM where ID = 9001")).toString(), QStringLiteral("O'Brien二部"));
        // the connection takes a second restore after the first
        ui.expectMessage(QStringLiteral("导入完成！"));
        RemoteImportTarget again(*cn);
        QVERIFY(SqlTextImport::importLines({QStringLiteral("delete from BM where ID = 9001")}, again).committed);
        QCOMPARE(fx.scalar(QStringLiteral("select count(*) from BM where ID = 9001")).toInt(), 0);
    }

    // Breaking disconnects after the first chunk. With ChunkStatements + 11 statements, a second
    // chunk follows and fails, and the whole import is rolled back, delete included.
    void aBrokenConnectionKeepsNothing()
    {
        ServerFixture fx;
        QVERIFY(fx.isListening());
        const int departments = fx.scalar(QStringLiteral("select count(*) from BM")).toInt();
        const auto cn = fx.connect();
        // the first chunk reaches the server, then the line goes
        struct Breaking : RemoteImportTarget {
            using RemoteImportTarget::RemoteImportTarget;
            // Must be set before the import runs, and it is set right after construction.
            RemoteConnection *connection = nullptr;
            QList<Refusal> run(const QStringList &statements) override
            {
                const QList<Refusal> refused = RemoteImportTarget::run(statements);
                connection->disconnectFromServer();
                return refused;
            }
        } target(*cn);
        target.connection = cn.get();
        Folder folder;
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("导入失败，数据未作修改：未连接服务器！"));
        QStringList many{QStringLiteral("delete from BM")};
        for (int i = 0; i < SqlTextImport::ChunkStatements + 10; ++i)
            many << QStringLiteral("insert into BM(ID,MC,ParentCode) values (%1,'部门%1',1)").arg(9000 + i);
        const SqlTextImport::Result result = SqlTextImport::importLines(many, target);
        QVERIFY(!result.committed);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(ui.pending().isEmpty());
        // The unchanged row count shows that the delete sent in the first chunk did not stay.
        QCOMPARE(fx.scalar(QStringLiteral("select count(*) from BM")).toInt(), departments);
        QCOMPARE(fx.scalar(QStringLiteral("select count(*) from BM where ID >= 9000")).toInt(), 0);
    }
};

LUMO_TEST(TestRemoteImport)
#include "tst_sqltextimport.moc"
