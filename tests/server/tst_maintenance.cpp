/*
 * Tests the server's maintenance routines: listing tables through name and kind filters, scripting
 * table rows as delete and insert statements, writing timestamped backup scripts, and compacting
 * an account file on disk. The helpers in the anonymous namespace build SQLite fixtures, read
 * files back, and catch the DbError that compaction throws so a test can compare its message. Each
 * compaction test first builds a file whose deleted bulk data leaves free pages. It then holds the
 * file open in some way: its own connection, a raw sqlite3 handle, a sqlite3 shell process or a
 * writing thread. Compaction must either refuse with the in-use message and leave the bytes
 * unchanged, or shrink the file and keep every row.
 */
#include "compaction.h"
#include "dberror.h"
#include "enginerowsource.h"
#include "scriptbackup.h"
#include "sqlitedatabase.h"
#include "tablelister.h"
#include "tablescript.h"
#include "testrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sqlite3.h>

#include <atomic>

namespace {
// Table names stay clear of the schema so that column types come from the declarations below.
void createListingFixture(Database &db)
{
    // The AUTOINCREMENT column makes SQLite create sqlite_sequence, which listing_data expects
    // only when system tables are asked for. The tests expect the MSys, rpt_ and Old_ names to be
    // left out while RPT_Upper and msysLower stay in, so the prefixes are matched case by case.
    db.execute(QStringLiteral("CREATE TABLE T_Staff (ID INTEGER PRIMARY KEY AUTOINCREMENT, XM VARCHAR(20))"));
    db.execute(QStringLiteral("CREATE TABLE MSysCopy (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE rpt_Salary (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE T_Dept (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE Old_rpt_x (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE RPT_Upper (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE TABLE msysLower (ID INTEGER)"));
    db.execute(QStringLiteral("CREATE VIEW T_StaffView AS SELECT * FROM T_Staff"));
    db.execute(QStringLiteral("CREATE VIEW rpt_View AS SELECT * FROM T_Staff"));
}

// An unopenable or missing file gives an empty array, so it compares equal to an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the DbError message, or an empty string when compaction finished; any other exception
// type propagates to the test.
QString compactionError(const QString &path)
{
    try {
        Compaction::compactAccountFile(path);
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

// The message every refused compaction in these tests is expected to carry.
const QString InUse = QStringLiteral("数据库正被其他用户使用，不能压缩！");

// An account file with rows worth keeping and free pages worth compacting away; closed on return.
void createAccountFile(const QString &path)
{
    auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
    db->execute(QStringLiteral("CREATE TABLE T_Staff (ID INTEGER, XM VARCHAR(20), PAD BLOB)"));
    // The doubled quote and the Chinese name check that quoting and UTF-8 text survive compaction
    // unchanged.
    db->execute(QStringLiteral("INSERT INTO T_Staff VALUES (1, 'O''Brien', NULL), (2, '张三', NULL)"));
    db->execute(QStringLiteral("CREATE TABLE T_Waste (PAD BLOB)"));
    // 400 rows of 4000 random bytes take roughly 1.6 MB of pages. Deleting them leaves those pages
    // free, which is why a compacted file is expected to come out under a quarter of its earlier
    // size.
    db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                               "INSERT INTO T_Waste SELECT randomblob(4000) FROM n"));
    db->execute(QStringLiteral("DELETE FROM T_Waste"));
}

QStringList staffNames(const QString &path)
{
    // Rows are read in ID order, so a test can compare names by position, e.g. index 0 is always
    // the ID 1 row.
    auto db = SqliteDatabase::open(path);
    QStringList names;
    auto c = db->query(QStringLiteral("SELECT XM FROM T_Staff ORDER BY ID"));
    while (c->next())
        names << c->value(0).toString();
    return names;
}

// Reports which of the three work-file names are present; an empty list means compaction left
// nothing behind, or never created anything.
QStringList workFiles(const QDir &dir)
{
    QStringList found;
    for (const QString &name : {QStringLiteral("db1.mdb"), QStringLiteral("LumoData.$$$"), QStringLiteral("db1.mdb-lock")}) {
        if (dir.exists(name))
            found << name;
    }
    return found;
}

// Hands the rows over as QVariants only, the way of sources without cells of their own.
class ValuesOnly : public ScriptRowSource {
public:
    // The wrapped source is held by reference and must outlive this wrapper. Only the four
    // QVariant methods are overridden, so no cell access reaches the writer through it.
    explicit ValuesOnly(ScriptRowSource &source)
        : m_source(source)
    {
    }
    bool open(const QString &selectSql) override { return m_source.open(selectSql); }
    QVector<Field> fields() const override { return m_source.fields(); }
    bool next() override { return m_source.next(); }
    QVariant value(int field) const override { return m_source.value(field); }

private:
    ScriptRowSource &m_source;
};

// Appends each statement the writer emits in order, so two sources can be compared byte for byte.
QByteArray scriptBytes(ScriptRowSource &source, const QString &table)
{
    QByteArray bytes;
    TableScript::writeTableBytes(source, table, [&bytes](QByteArrayView statement) { bytes.append(statement); });
    return bytes;
}
}

class TestMaintenance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives both flags and the exact order expected. The order follows creation order,
    // and sqlite_sequence sits right after T_Staff because SQLite created it with that table.
    void listing_data()
    {
        QTest::addColumn<bool>("includeSystem");
        QTest::addColumn<bool>("includeViews");
        QTest::addColumn<QStringList>("expected");
        const QStringList user = {"T_Staff", "T_Dept", "RPT_Upper", "msysLower"};
        QTest::newRow("user tables") << false << false << user;
        QTest::newRow("with views") << false << true << QStringList{"T_Staff", "T_Dept", "RPT_Upper", "msysLower", "T_StaffView"};
        QTest::newRow("with system tables") << true << false << QStringList{"T_Staff", "sqlite_sequence", "T_Dept", "RPT_Upper", "msysLower"};
    }
    void listing()
    {
        QFETCH(bool, includeSystem);
        QFETCH(bool, includeViews);
        QFETCH(QStringList, expected);
        // A fresh in-memory database for each data row keeps the rows independent of each other.
        auto db = SqliteDatabase::openMemory();
        createListingFixture(*db);
        QCOMPARE(TableLister::listTables(*db, includeSystem, includeViews), expected);
    }

    void joinedNames()
    {
        auto db = SqliteDatabase::openMemory();
        // An empty database gives an empty string and a single table gives no separator. Later
        // names join with '|' using the user-table filter, and in creation order, so T_Only comes
        // first.
        QCOMPARE(TableLister::joinedTableNames(*db), QString());
        db->execute(QStringLiteral("CREATE TABLE T_Only (ID INTEGER)"));
        QCOMPARE(TableLister::joinedTableNames(*db), QStringLiteral("T_Only"));
        createListingFixture(*db);
        QCOMPARE(TableLister::joinedTableNames(*db), QStringLiteral("T_Only|T_Staff|T_Dept|RPT_Upper|msysLower"));
    }

    void scriptFromEngine()
    {
        // One column per declared type, to check how each is rendered in the script.
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T_Probe (ID INTEGER, XM VARCHAR(20), DM CHAR(4), BZ TEXT, JE FLOAT, "
                                   "ZT BOOLEAN, RQ DATE, SJ DATETIME, TP BLOB)"));
        db->execute(QStringLiteral("INSERT INTO T_Probe VALUES (1, ' O''Brien ', '01  ', 'a' || char(13) || char(10) || 'b ', "
                                   "1234567.89, 1, '2024-05-31', '2024-05-31 08:09:10', x'00ff')"));
        db->execute(QStringLiteral("INSERT INTO T_Probe VALUES (2, NULL, NULL, NULL, 0.1, 0, NULL, '2024-06-01', x'')"));
        EngineRowSource source(*db);
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("T_Probe"), lines);
        // Traced expectations: VARCHAR ' O''Brien ' and CHAR '01  ' lose surrounding spaces, while
        // the TEXT memo keeps its trailing space. CR and LF become Chr(13) and Chr(10) joined with
        // &. Booleans 1 and 0 become True and False, and NULL becomes Null. x'00ff' becomes 0x00ff
        // and the empty blob plain 0x. Each insert ends with a space and CRLF, after one leading
        // delete.
        const QString header = QStringLiteral("insert into T_Probe(ID,XM,DM,BZ,JE,ZT,RQ,SJ,TP) ");
        const QStringList expected = {
            QStringLiteral("delete from T_Probe"),
            header + QStringLiteral("Values(1,'O''Brien','01','a' & Chr(13) & Chr(10) & 'b ',1234567.89,True,'2024-05-31',"
                                    "'2024-05-31 08:09:10',0x00ff) \r\n"),
            header + QStringLiteral("Values(2,Null,Null,Null,0.1,False,Null,'2024-06-01',0x) \r\n"),
        };
        QCOMPARE(lines, expected);
    }

    // Values stored in a column of another kind (SQLite keeps what it is given) script from the engine's cells as
    // they do from its QVariants.
    void cellsScriptAsValuesDo()
    {
        // Each row stores values of the wrong kind for its column. Examples are text in INTEGER,
        // blobs in TEXT, invalid UTF-8 made with CAST, a month 13, 1e300, and -3000000000, which
        // is beyond 32 bits.
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T_Mixed (ID INTEGER, XM VARCHAR(20), BZ TEXT, JE FLOAT, ZT BOOLEAN, "
                                   "RQ DATE, SJ DATETIME, TP BLOB)"));
        const QStringList rows = {
            "1, ' a''b ', ' memo ', 2.5, 1, '2024-02-29', '2024-02-29 23:59:59', x'0a'",
            "'x', 12, 3.75, 'n/a', 'yes', 'soon', ' 2024-01-01', 'text'",
            "2.5, x'41ff', x'e78e8b', x'00', 2, 20240101, 7.5, 12",
            "-3000000000, '王\u3000', char(10) || 'x', 1e300, 0, '2024-01-01 00:00:00', '2024-01-01 00:00:00.250', NULL",
            "NULL, ' ' || char(13), char(0) || 'z', 0.1, NULL, '0099-01-01', '0099-01-01 10:00:00', x''",
            "0, CAST(x'ff27' AS TEXT), CAST(x'c3' AS TEXT), CAST(x'31' AS TEXT), '', '2024-13-01', '', 1.5",
        };
        for (const QString &row : rows)
            db->execute(QStringLiteral("INSERT INTO T_Mixed VALUES (%1)").arg(row));
        EngineRowSource cells(*db);
        const QByteArray fromCells = scriptBytes(cells, QStringLiteral("T_Mixed"));
        // A second source, read from its start, so the two scripts share no cursor position.
        EngineRowSource variants(*db);
        ValuesOnly fromVariants(variants);
        QCOMPARE(fromCells, scriptBytes(fromVariants, QStringLiteral("T_Mixed")));
        // Equal bytes could hide dropped rows, so this also checks that each of the six rows gave
        // exactly one insert.
        QCOMPARE(fromCells.count("insert into T_Mixed"), rows.size());
    }

    void engineErrorsEndTheScript()
    {
        auto db = SqliteDatabase::openMemory();
        EngineRowSource source(*db);
        QStringList lines;
        // The missing table must throw before anything is appended; not even the delete line may
        // reach the list.
        QVERIFY_THROWS_EXCEPTION(DbError, TableScript::appendTable(source, QStringLiteral("T_Missing"), lines));
        QVERIFY(lines.isEmpty());
    }

    // vi_Hidden and QY1 add two more names that the backup is expected to skip.
    void backupScriptsListedTablesInOrder()
    {
        auto db = SqliteDatabase::openMemory();
        createListingFixture(*db);
        db->execute(QStringLiteral("CREATE TABLE vi_Hidden (ID INTEGER)"));
        db->execute(QStringLiteral("CREATE TABLE QY1 (ID INTEGER)"));
        // Every listed table here gets one row, so any table missing from the expected script was
        // filtered out rather than empty.
        for (const char *table : {"T_Staff", "MSysCopy", "rpt_Salary", "RPT_Upper", "vi_Hidden", "QY1"})
            db->execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (7)").arg(table));
        // The generic insert fills only ID, so XM is set afterwards to check that non-ASCII text
        // reaches the script.
        db->execute(QStringLiteral("UPDATE T_Staff SET XM = '李四'"));
        // Only T_Staff and RPT_Upper appear. The empty T_Dept and msysLower add no lines at all,
        // not even a delete.
        const QStringList expected = {
            QStringLiteral("delete from T_Staff"),
            QStringLiteral("insert into T_Staff(ID,XM) Values(7,'李四') \r\n"),
            QStringLiteral("delete from RPT_Upper"),
            QStringLiteral("insert into RPT_Upper(ID) Values(7) \r\n"),
        };
        QCOMPARE(ScriptBackup::script(*db), expected);
    }

    void backupFileName()
    {
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        // The timestamp is written as yyyyMMddhhmmss: 2024-03-05 14:07:09 gives 20240305140709,
        // placed under Setupbackup in the given folder.
        QCOMPARE(ScriptBackup::filePath(QStringLiteral("/srv/lumo"), when), QStringLiteral("/srv/lumo/Setupbackup/20240305140709_备份数据.txt"));
    }

    void backupWritesTheFile()
    {
        QTemporaryDir home;
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T_Staff (ID INTEGER, XM VARCHAR(20))"));
        db->execute(QStringLiteral("INSERT INTO T_Staff VALUES (1, '王五')"));
        const QDateTime when(QDate(2024, 12, 31), QTime(23, 59, 58));
        const QString path = ScriptBackup::save(*db, home.path(), when);
        QCOMPARE(path, home.path() + QStringLiteral("/Setupbackup/20241231235958_备份数据.txt"));
        // Each script line is followed by CRLF in the file, so the insert line, which already ends
        // in space and CRLF, ends with two CRLFs; the text is UTF-8.
        QCOMPARE(fileBytes(path), QStringLiteral("delete from T_Staff\r\n\r\ninsert into T_Staff(ID,XM) Values(1,'王五') \r\n\r\n").toUtf8());

        // a second backup in the same second replaces the first
        db->execute(QStringLiteral("DELETE FROM T_Staff"));
        // The same timestamp gives the same path. With the table now empty, the file is rewritten
        // to zero bytes rather than appended to.
        QCOMPARE(ScriptBackup::save(*db, home.path(), when), path);
        QCOMPARE(fileBytes(path), QByteArray());
    }

    void backupReportsAFolderItCannotWrite()
    {
        QTemporaryDir home;
        // a file where the backup folder should be
        QFile blocker(home.filePath(QStringLiteral("Setupbackup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto db = SqliteDatabase::openMemory();
        // The failure is reported by an empty path, not by an exception. The call also shows that
        // the timestamp argument may be left out.
        QCOMPARE(ScriptBackup::save(*db, home.path()), QString());
    }

    void compactionKeepsNameAndData_data()
    {
        QTest::addColumn<QString>("fileName");
        // Two names check that compaction keeps whatever name the file had.
        QTest::newRow("account file") << "LumoData.mdb";
        QTest::newRow("other name") << "Other.mdb";
    }
    void compactionKeepsNameAndData()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        createAccountFile(path);
        // stale work files of an interrupted compaction
        for (const QString &stale : {QStringLiteral("db1.mdb"), QStringLiteral("LumoData.$$$")}) {
            QFile file(dir.filePath(stale));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("stale");
        }
        const qint64 before = QFileInfo(path).size();

        Compaction::compactAccountFile(path);

        QVERIFY(QFileInfo::exists(path));
        // On failure, the message prints the actual compacted size.
        QVERIFY2(QFileInfo(path).size() < before / 4, qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(workFiles(QDir(dir.path())), QStringList());
        // No -wal file may remain beside the compacted file, while the lock file named by
        // lockFilePath is expected to stay.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(SqliteDatabase::lockFilePath(path)));
        QCOMPARE(staffNames(path), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("张三")}));
        // still compactable and writable afterwards
        Compaction::compactAccountFile(path);
        auto db = SqliteDatabase::open(path);
        QCOMPARE(db->execute(QStringLiteral("UPDATE T_Staff SET XM = 'x' WHERE ID = 1")), 1);
    }

    void compactionRefusedWhileInUse()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LumoData.mdb"));
        createAccountFile(path);
        const QByteArray before = fileBytes(path);
        // Distinct content lets the test prove later that a refused compaction never rewrote or
        // removed this file.
        QFile stale(dir.filePath(QStringLiteral("LumoData.$$$")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("other compaction");
        stale.close();
        {
            // An open connection of our own is enough for compaction to refuse. The file bytes
            // stay identical, no db1.mdb is created, and the connection can still write
            // afterwards.
            auto other = SqliteDatabase::open(path);
            QCOMPARE(compactionError(path), InUse);
            QCOMPARE(fileBytes(path), before);
            QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("db1.mdb"))));
            // work files are left alone without the lock
            QCOMPARE(fileBytes(stale.fileName()), QByteArray("other compaction"));
            QCOMPARE(other->execute(QStringLiteral("UPDATE T_Staff SET XM = 'y' WHERE ID = 2")), 1);
        }
        // Leaving the block closes the connection; its update must be in the file.
        QCOMPARE(staffNames(path), (QStringList{QStringLiteral("O'Brien"), QStringLiteral("y")}));
    }

    void compactionRefusedBesideAConnectionOutsideTheLock()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LumoData.mdb"));
        createAccountFile(path);
        const QByteArray before = fileBytes(path);
        sqlite3 *raw = nullptr;
        // A raw handle opened directly with SQLite, not through SqliteDatabase.
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // an idle connection holds no lock the engine can see; one in the middle of a read does
        QCOMPARE(sqlite3_exec(raw, "BEGIN; SELECT count(*) FROM T_Staff;", nullptr, nullptr, nullptr), SQLITE_OK);
        // Results are captured first and compared only after the raw handle is committed and
        // closed. A failing QCOMPARE returns from the test at once and would otherwise leave the
        // handle open.
        const QString error = compactionError(path);
        const QByteArray after = fileBytes(path);
        QCOMPARE(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        // The raw connection must still be able to write after the refusal.
        QCOMPARE(sqlite3_exec(raw, "UPDATE T_Staff SET XM = 'z' WHERE ID = 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        QCOMPARE(error, InUse);
        QCOMPARE(after, before);
        QCOMPARE(workFiles(QDir(dir.path())), QStringList());
        QCOMPARE(staffNames(path), (QStringList{QStringLiteral("z"), QStringLiteral("张三")}));
    }

    // Another program (the sqlite3 shell) with the file open: compaction refuses and leaves the file as it was, and
    // the program goes on with it afterwards.
    void compactionRefusedWhileAnotherProgramHasTheFile_data()
    {
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("ending");
        // Three shell states, all expected to be refused: an open read, a write transaction that
        // has taken its lock with BEGIN IMMEDIATE, and idle after a finished read.
        QTest::newRow("read transaction") << "BEGIN; SELECT count(*) FROM T_Staff;" << "COMMIT;";
        QTest::newRow("write transaction") << "BEGIN IMMEDIATE; UPDATE T_Staff SET XM = 'w' WHERE ID = 2;" << "COMMIT;";
        QTest::newRow("idle after a read") << "SELECT count(*) FROM T_Staff;" << "";
    }
    void compactionRefusedWhileAnotherProgramHasTheFile()
    {
        QFETCH(QString, opening);
        QFETCH(QString, ending);
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // The test is skipped where no sqlite3 executable is on the PATH.
        if (shell.isEmpty())
            QSKIP("no sqlite3 shell");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LumoData.mdb"));
        createAccountFile(path);
        {
            // The connection closes at the end of the block, before the reference bytes are read.
            auto wal = SqliteDatabase::open(path); // the file in the server's journal mode
        }
        const QByteArray before = fileBytes(path);

        QProcess other;
        other.start(shell, {QStringLiteral("-batch"), path});
        QVERIFY(other.waitForStarted());
        // its output is buffered in a pipe: it tells that it has run the statements with a file
        const QString ready = dir.filePath(QStringLiteral("ready"));
        // The shell runs input in order, so the touch runs only after the opening statements.
        other.write(opening.toUtf8() + "\n.system touch " + ready.toUtf8() + "\n");
        // The wait also ends if the shell exits, and the state check that follows then fails the
        // test instead of waiting out the 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(ready) || other.state() != QProcess::Running, 10000);
        QCOMPARE(other.state(), QProcess::Running);

        QCOMPARE(compactionError(path), InUse);
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(workFiles(QDir(dir.path())), QStringList());

        // the other program's work is not lost
        other.write(ending.toUtf8() + "\nUPDATE T_Staff SET XM = 'p' WHERE ID = 1;\n.quit\n");
        QVERIFY(other.waitForFinished(10000));
        // On failure, the shell's stderr is shown.
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        QCOMPARE(staffNames(path).value(0), QStringLiteral("p"));
        // and compaction works once it has gone
        QCOMPARE(compactionError(path), QString());
        QCOMPARE(staffNames(path).value(0), QStringLiteral("p"));
    }

    // A program that opens the file for every write (as the sqlite3 shell run once per statement), between and
    // during compactions: each write it was told succeeded is in the compacted file.
    void compactionLosesNoWriteOfAnotherProgram()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LumoData.mdb"));
        createAccountFile(path);
        std::atomic<bool> stop{false};
        QList<int> written;
        QStringList failures;
        // written and failures are touched only by this thread until wait() returns, so the main
        // thread reads them without a lock.
        std::unique_ptr<QThread> writer(QThread::create([&] {
            for (int id = 100; !stop; ++id) {
                // outside our own connections, as another program
                sqlite3 *raw = nullptr;
                if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
                    // A 5 second busy timeout lets an insert wait out a compaction holding the
                    // file instead of failing at once.
                    sqlite3_busy_timeout(raw, 5000);
                    // Each insert uses a new ID, so stored IDs can be matched one to one with
                    // reported successes.
                    const QByteArray insert = QStringLiteral("INSERT INTO T_Staff(ID, XM) VALUES (%1, 'w')").arg(id).toUtf8();
                    const int rc = sqlite3_exec(raw, insert.constData(), nullptr, nullptr, nullptr);
                    if (rc == SQLITE_OK)
                        written << id;
                    else
                        failures << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(sqlite3_errmsg(raw))).arg(sqlite3_extended_errcode(raw));
                }
                // sqlite3_close runs even when the open failed, since SQLite may hand back a
                // handle that still needs closing; closing a null handle does nothing.
                sqlite3_close(raw);
                QThread::msleep(2); // gaps in which compaction finds the file free
            }
        }));
        writer->start();
        int compacted = 0;
        // 40 rounds 20 ms apart, plus each compaction's own time, overlap with the writer's
        // inserts.
        for (int round = 0; round < 40; ++round) {
            if (compactionError(path).isEmpty())
                ++compacted;
            QThread::msleep(20);
        }
        stop = true;
        QVERIFY(writer->wait(30000));
        // If no insert succeeded, the first three failure messages with their extended codes are
        // printed.
        QVERIFY2(!written.isEmpty(), qPrintable(failures.mid(0, 3).join(QLatin1String("; "))));
        // At least one compaction must have found the file free, or the test never compacted
        // between writes.
        QVERIFY(compacted > 0);
        auto db = SqliteDatabase::open(path);
        QList<int> stored;
        // The fixture rows use other names, so only the thread's rows match XM = 'w'.
        auto c = db->query(QStringLiteral("SELECT ID FROM T_Staff WHERE XM = 'w' ORDER BY ID"));
        while (c->next())
            stored << c->value(0).toInt();
        // a write that waited for a compaction's lock meets a moved file and is refused ("readonly database")
        QCOMPARE(stored, written);
    }

    void compactionOfAMissingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("LumoData.mdb"));
        // A missing file must give an error and create nothing, neither the database nor a lock or
        // work file.
        QVERIFY(!compactionError(path).isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }
};
LUMO_TEST(TestMaintenance)
#include "tst_maintenance.moc"
