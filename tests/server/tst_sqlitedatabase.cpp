/*
 * Exercises SqliteDatabase and its statement cache. Cursors must give values typed by the declared
 * column type, and streaming a cell into a CellSink must agree with value(). Stored wall-clock
 * times must survive local-zone gaps, and errors must carry the engine's message. Kept statements
 * must follow schema changes and coexist on parallel cursors and connections. Leaked statements
 * are detected by the write-ahead log file still existing after the connection's scope ends.
 * RecordingSink turns the single sink call a cell produces into one comparable line.
 */
#include "cellsink.h"
#include "dberror.h"
#include "sqlitedatabase.h"
#include "sqlitestatementcache.h"
#include "testrunner.h"
#include "zonescope.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {
// What a cursor hands a sink, as one line.
class RecordingSink : public CellSink {
public:
    // Each override replaces seen, so it holds only the most recent call; the tests read it after
    // exactly one write.
    QString seen;

    void null() override { seen = QStringLiteral("null"); }
    // True is rendered as 1, as the boolean row of the table expects.
    void boolean(bool value) override { seen = QStringLiteral("boolean %1").arg(value); }
    void integer(qint64 value) override { seen = QStringLiteral("integer %1").arg(value); }
    void real(double value) override { seen = QStringLiteral("real %1").arg(value); }
    // Text and bytes are shown as hex so invalid UTF-8 compares exactly, e.g. "123" becomes
    // 313233.
    void text(QByteArrayView utf8) override { seen = QStringLiteral("text %1").arg(QLatin1String(utf8.toByteArray().toHex())); }
    void bytes(QByteArrayView value) override { seen = QStringLiteral("bytes %1").arg(QLatin1String(value.toByteArray().toHex())); }
    void date(QDate value) override { seen = QStringLiteral("date %1").arg(value.toString(Qt::ISODate)); }
    void dateTime(QDate date, QTime time) override
    {
        // ISODateWithMs always prints milliseconds, e.g. 08:30:15.000, so a lost fraction would
        // show up.
        seen = QStringLiteral("dateTime %1 %2").arg(date.toString(Qt::ISODate), time.toString(Qt::ISODateWithMs));
    }
    void value(const QVariant &value) override { seen = QStringLiteral("value %1").arg(value.toString()); }
};
}

class TestSqliteDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valuesComeBackTyped()
    {
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T (ID INTEGER, F FLOAT, B BOOLEAN, D DATE, DT DATETIME, S VARCHAR(5) COLLATE NOCASE)"));
        db->execute(QStringLiteral("INSERT INTO T VALUES (1, 2.5, 1, '2024-05-31', '2024-05-31 10:20:30', 'abc')"));
        // The computed column twice has no declared type, yet columns() reports it as Integer.
        auto c = db->query(QStringLiteral("SELECT T.*, ID * 2 AS twice FROM T"));
        QVERIFY(c->next());
        QCOMPARE(c->value(0), QVariant(1));
        QCOMPARE(c->value(1).toDouble(), 2.5);
        QCOMPARE(c->value(2), QVariant(true));
        QCOMPARE(c->value(3), QVariant(QDate(2024, 5, 31)));
        QCOMPARE(c->value(4), QVariant(QDateTime(QDate(2024, 5, 31), QTime(10, 20, 30))));
        QCOMPARE(c->value(5), QVariant(QStringLiteral("abc")));
        QCOMPARE(c->columns().at(6).type, FieldType::Integer);
        QCOMPARE(c->value(6), QVariant(2));
        QVERIFY(!c->next());
    }
    // Streaming a cell and asking for its value must agree, whatever is stored in whatever column.
    void cellsReachASinkAsTheirValues_data()
    {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sunk");
        QTest::addColumn<QVariant>("value");
        const QByteArray chinese = QByteArrayLiteral("张三");
        QTest::newRow("integer") << "INTEGER" << "42" << "integer 42" << QVariant(42);
        // 5000000000 does not fit an int, so the value must come back as qlonglong; the typeId
        // check confirms it.
        QTest::newRow("integer beyond int") << "INTEGER" << "5000000000" << "integer 5000000000" << QVariant(qlonglong(5000000000));
        QTest::newRow("float") << "FLOAT" << "2.5" << "real 2.5" << QVariant(2.5);
        // A FLOAT column yields a double even for the whole number 3.
        QTest::newRow("whole number in a float column") << "FLOAT" << "3" << "real 3" << QVariant(3.0);
        QTest::newRow("boolean") << "BOOLEAN" << "1" << "boolean 1" << QVariant(true);
        QTest::newRow("date") << "DATE" << "'2024-05-31'" << "date 2024-05-31" << QVariant(QDate(2024, 5, 31));
        // A DATE column drops the time part of what is stored.
        QTest::newRow("date stored with a time") << "DATE" << "'2024-05-31 08:30:00'" << "date 2024-05-31" << QVariant(QDate(2024, 5, 31));
        QTest::newRow("date-time") << "DATETIME" << "'2024-05-31 08:30:15'" << "dateTime 2024-05-31 08:30:15.000"
                                   << QVariant(QDateTime(QDate(2024, 5, 31), QTime(8, 30, 15)));
        // A DATETIME column holding only a date reads back as midnight.
        QTest::newRow("date-time at midnight") << "DATETIME" << "'2024-05-31'" << "dateTime 2024-05-31 00:00:00.000"
                                               << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        // Text that does not parse as a date in a date column falls back to text rather than an
        // invalid date.
        QTest::newRow("no date in a date column") << "DATETIME" << "'soon'" << "text 736f6f6e" << QVariant(QStringLiteral("soon"));
        // VARCHAR has text affinity in SQLite, so numbers inserted there are stored and returned
        // as text.
        QTest::newRow("integer in a text column") << "VARCHAR(10)" << "123" << "text 313233" << QVariant(QStringLiteral("123"));
        QTest::newRow("float in a text column") << "VARCHAR(10)" << "1.5" << "text 312e35" << QVariant(QStringLiteral("1.5"));
        QTest::newRow("chinese") << "VARCHAR(10)" << "'张三'" << QStringLiteral("text ") + QLatin1String(chinese.toHex())
                                 << QVariant(QStringLiteral("张三"));
        // The empty string must come back non-null; the isNull comparison below distinguishes it
        // from the NULL row.
        QTest::newRow("empty text") << "VARCHAR(10)" << "''" << "text " << QVariant(QString(QLatin1String("")));
        QTest::newRow("null") << "VARCHAR(10)" << "NULL" << "null" << QVariant();
        QTest::newRow("blob") << "BLOB" << "x'00ff00'" << "bytes 00ff00" << QVariant(QByteArray("\x00\xff\x00", 3));
        // the bytes as stored reach the sink, whose business it is to make them valid
        QTest::newRow("text that is no UTF-8") << "VARCHAR(10)" << "cast(x'41ff' as text)" << "text 41ff"
                                               << QVariant(QString::fromUtf8("A\xff"));
    }
    void cellsReachASinkAsTheirValues()
    {
        QFETCH(QString, declared);
        QFETCH(QString, stored);
        QFETCH(QString, sunk);
        QFETCH(QVariant, value);
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T (V %1)").arg(declared));
        db->execute(QStringLiteral("INSERT INTO T VALUES (%1)").arg(stored));
        auto c = db->query(QStringLiteral("SELECT V FROM T"));
        QVERIFY(c->next());
        RecordingSink sink;
        c->write(0, sink);
        QCOMPARE(sink.seen, sunk);
        const QVariant got = c->value(0);
        // Comparing QVariants alone can equate numbers of different types, so the type and null
        // state are checked separately first.
        QCOMPARE(got.typeId(), value.typeId());
        QCOMPARE(got.isNull(), value.isNull());
        QCOMPARE(got, value);
    }

    void readingsTheLocalZoneSkipsAreKept()
    {
        ZoneScope scope("America/New_York");
        // If the zone data makes this local reading valid, there is no gap to test, and the test
        // is skipped.
        if (QDateTime(QDate(2024, 3, 10), QTime(2, 30)).isValid())
            QSKIP("the zone data on this machine does not skip that reading");
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T (DT DATETIME)"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('2024-03-10 02:30:00')"));
        auto c = db->query(QStringLiteral("SELECT DT FROM T"));
        QVERIFY(c->next());
        // The cursor must keep the stored wall-clock reading, neither invalid nor shifted past the
        // gap.
        const QDateTime value = c->value(0).toDateTime();
        QVERIFY(value.isValid());
        QCOMPARE(value.date(), QDate(2024, 3, 10));
        QCOMPARE(value.time(), QTime(2, 30));
    }

    void errorsCarryTheEngineMessage()
    {
        auto db = SqliteDatabase::openMemory();
        try {
            // Table Missing does not exist, so execute throws DbError, whose message must name it.
            db->execute(QStringLiteral("select * from Missing"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QVERIFY2(e.message().contains(QLatin1String("Missing")), qPrintable(e.message()));
        }
    }
    void aQueryFailingOnItsFirstRowLeavesNothingOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        {
            auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
            db->execute(QStringLiteral("CREATE TABLE T (X INTEGER)"));
            db->execute(QStringLiteral("INSERT INTO T VALUES (0)"));
            // The single row has X = 0, so the statement fails while stepping to its first row,
            // inside query() itself.
            QVERIFY_THROWS_EXCEPTION(DbError, db->query(QStringLiteral("SELECT 1 / jet_nonzero(X) FROM T")));
        }
        // a leaked statement would have kept the connection alive and its write-ahead log on disk
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    // A statement kept for its text answers as a freshly prepared one would, also once the schema has changed
    // under it; a computed column is typed by each run's first row.
    void keptStatementsFollowTheSchema_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("columnsAfter");
        QTest::addColumn<int>("typeAfter"); // FieldType of the last column
        QTest::addColumn<QVariant>("valueAfter");
        QTest::newRow("column added") << "SELECT * FROM T" << "ALTER TABLE T ADD COLUMN B VARCHAR(5); UPDATE T SET B = 'b'"
                                      << QStringList{"A", "B"} << int(FieldType::Text) << QVariant(QStringLiteral("b"));
        QTest::newRow("table made anew with another type")
            << "SELECT * FROM T" << "DROP TABLE T; CREATE TABLE T (A DATE); INSERT INTO T VALUES ('2024-05-31')"
            << QStringList{"A"} << int(FieldType::Date) << QVariant(QDate(2024, 5, 31));
        // In SQLite 'x' * 1 evaluates to 0, so the computed column becomes Integer 0 after the
        // update.
        QTest::newRow("computed column of another value") << "SELECT A * 1 AS C FROM T" << "UPDATE T SET A = 'x'"
                                                          << QStringList{"C"} << int(FieldType::Integer) << QVariant(0);
        // NULL || '' is NULL, yet the column still reports Text and the value is a null QVariant.
        QTest::newRow("computed column typed by the first row") << "SELECT A || '' AS C FROM T" << "UPDATE T SET A = NULL"
                                                                << QStringList{"C"} << int(FieldType::Text) << QVariant();
    }
    void keptStatementsFollowTheSchema()
    {
        QFETCH(QString, select);
        QFETCH(QString, change);
        QFETCH(QStringList, columnsAfter);
        QFETCH(int, typeAfter);
        QFETCH(QVariant, valueAfter);
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (7)"));
        // Three runs before the change make the text recur, so it is kept and reused afterwards.
        for (int run = 0; run < 3; ++run) {
            auto c = db->query(select);
            QVERIFY(c->next());
            QCOMPARE(c->value(0).toInt(), 7);
        }
        db->execute(change);
        // Both runs must answer for the new schema, including the one served from a kept
        // statement.
        for (int run = 0; run < 2; ++run) {
            auto c = db->query(select);
            QStringList names;
            for (const ColumnInfo &column : c->columns())
                names << column.name;
            QCOMPARE(names, columnsAfter);
            QCOMPARE(int(c->columns().constLast().type), typeAfter);
            QVERIFY(c->next());
            // The last column is checked because the added-column row grows the list to two.
            QCOMPARE(c->value(int(names.size()) - 1), valueAfter);
        }
    }

    void oneTextOnTwoCursorsAndTwoConnections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        auto first = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
        first->execute(QStringLiteral("CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (1); INSERT INTO T VALUES (2)"));
        // A second connection to the same file changes data behind the first one's kept
        // statements.
        auto second = SqliteDatabase::open(path);
        const QString select = QStringLiteral("SELECT A FROM T WHERE A > ? ORDER BY A");
        for (int run = 0; run < 2; ++run) {
            // one cursor part way through while another runs the same text to its end
            auto outer = first->query(select, {0});
            QVERIFY(outer->next());
            QCOMPARE(outer->value(0).toInt(), 1);
            // The same text runs while outer is still lent out, so the cache must hand over a
            // separately prepared statement.
            auto inner = first->query(select, {1});
            QVERIFY(inner->next());
            QCOMPARE(inner->value(0).toInt(), 2);
            QVERIFY(!inner->next());
            QVERIFY(outer->next());
            QCOMPARE(outer->value(0).toInt(), 2);
            QVERIFY(!outer->next());
        }
        second->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {3});
        {
            // A kept statement on the first connection must see the row the second connection
            // inserted.
            auto c = first->query(select, {2});
            QVERIFY(c->next());
            QCOMPARE(c->value(0).toInt(), 3);
        }
        second->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {4});
        // execute returns the affected row count: rows 3 and 4 are above 2, giving 2.
        QCOMPARE(first->execute(QStringLiteral("DELETE FROM T WHERE A > ?"), {2}), 2);
    }

    void keptStatementsLeaveNothingOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        {
            auto db = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
            db->execute(QStringLiteral("CREATE TABLE T (A INTEGER)"));
            // Texts repeated in the loop end up kept, and closing the connection must finalize
            // them.
            for (int i = 0; i < 5; ++i) {
                db->execute(QStringLiteral("INSERT INTO T VALUES (?)"), {i});
                auto c = db->query(QStringLiteral("SELECT count(*) FROM T"));
                QVERIFY(c->next());
            }
        }
        // a statement still alive would have kept the connection open and its write-ahead log on disk
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    // Texts are kept from their second use on, the least recently used going first; a text lent out meanwhile
    // is prepared again for its second user.
    void statementCacheKeepsWhatRecurs_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("each once") << 4 << QStringList{"SELECT 1", "SELECT 2", "SELECT 3"} << QStringList{};
        QTest::newRow("twice") << 4 << QStringList{"SELECT 1", "SELECT 2", "SELECT 1"} << QStringList{"SELECT 1"};
        // With capacity 2: SELECT 1 and SELECT 2 are each kept on their second use. Using SELECT 1
        // again makes SELECT 2 the least recently used. The second SELECT 3 then evicts SELECT 2,
        // leaving SELECT 1 and SELECT 3.
        QTest::newRow("full") << 2 << QStringList{"SELECT 1", "SELECT 1", "SELECT 2", "SELECT 2", "SELECT 1", "SELECT 3", "SELECT 3"}
                              << QStringList{"SELECT 1", "SELECT 3"};
    }
    void statementCacheKeepsWhatRecurs()
    {
        QFETCH(int, capacity);
        QFETCH(QStringList, used);
        QFETCH(QStringList, kept);
        // A raw sqlite3 connection tests the cache on its own, without SqliteDatabase.
        sqlite3 *connection = nullptr;
        QCOMPARE(sqlite3_open(":memory:", &connection), SQLITE_OK);
        SqliteStatementCache cache(connection, capacity);
        for (const QString &text : used)
            cache.giveBack(cache.take(text, nullptr));
        QCOMPARE(cache.size(), int(kept.size()));
        for (const QString &text : kept) {
            const auto a = cache.take(text, nullptr);
            cache.giveBack(a);
            const auto b = cache.take(text, nullptr);
            // A kept text returns the very statement that was given back.
            QCOMPARE(b.get(), a.get());
            const auto lentTwice = cache.take(text, nullptr);
            // While b is still lent out, a second take of the same text must prepare a different
            // statement.
            QVERIFY(lentTwice.get() != b.get());
            cache.giveBack(lentTwice);
            cache.giveBack(b);
        }
        cache.close();
        // sqlite3_close returns SQLITE_BUSY if any statement is left unfinalized, so SQLITE_OK
        // shows that close() released every kept statement.
        QCOMPARE(sqlite3_close(connection), SQLITE_OK); // nothing left unfinalized
    }

    void exclusiveLockRefusedWhileAnotherConnectionIsOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        auto first = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
        {
            auto second = SqliteDatabase::open(path);
            // The exclusive lock is refused while second is open; once second is destroyed at the
            // end of the block, the lock succeeds.
            QVERIFY(!first->tryLockExclusive());
        }
        QVERIFY(first->tryLockExclusive());
    }
};
LUMO_TEST(TestSqliteDatabase)
#include "tst_sqlitedatabase.moc"
