#include "cellsink.h"
#include "dberror.h"
#include "sqlitedatabase.h"
#include "testrunner.h"
#include "zonescope.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// What a cursor hands a sink, as one line.
class RecordingSink : public CellSink {
public:
    QString seen;

    void null() override { seen = QStringLiteral("null"); }
    void boolean(bool value) override { seen = QStringLiteral("boolean %1").arg(value); }
    void integer(qint64 value) override { seen = QStringLiteral("integer %1").arg(value); }
    void real(double value) override { seen = QStringLiteral("real %1").arg(value); }
    void text(QByteArrayView utf8) override { seen = QStringLiteral("text %1").arg(QLatin1String(utf8.toByteArray().toHex())); }
    void bytes(QByteArrayView value) override { seen = QStringLiteral("bytes %1").arg(QLatin1String(value.toByteArray().toHex())); }
    void date(QDate value) override { seen = QStringLiteral("date %1").arg(value.toString(Qt::ISODate)); }
    void dateTime(QDate date, QTime time) override
    {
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
        QTest::newRow("integer beyond int") << "INTEGER" << "5000000000" << "integer 5000000000" << QVariant(qlonglong(5000000000));
        QTest::newRow("float") << "FLOAT" << "2.5" << "real 2.5" << QVariant(2.5);
        QTest::newRow("whole number in a float column") << "FLOAT" << "3" << "real 3" << QVariant(3.0);
        QTest::newRow("boolean") << "BOOLEAN" << "1" << "boolean 1" << QVariant(true);
        QTest::newRow("date") << "DATE" << "'2024-05-31'" << "date 2024-05-31" << QVariant(QDate(2024, 5, 31));
        QTest::newRow("date stored with a time") << "DATE" << "'2024-05-31 08:30:00'" << "date 2024-05-31" << QVariant(QDate(2024, 5, 31));
        QTest::newRow("date-time") << "DATETIME" << "'2024-05-31 08:30:15'" << "dateTime 2024-05-31 08:30:15.000"
                                   << QVariant(QDateTime(QDate(2024, 5, 31), QTime(8, 30, 15)));
        QTest::newRow("date-time at midnight") << "DATETIME" << "'2024-05-31'" << "dateTime 2024-05-31 00:00:00.000"
                                               << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        QTest::newRow("no date in a date column") << "DATETIME" << "'soon'" << "text 736f6f6e" << QVariant(QStringLiteral("soon"));
        QTest::newRow("integer in a text column") << "VARCHAR(10)" << "123" << "text 313233" << QVariant(QStringLiteral("123"));
        QTest::newRow("float in a text column") << "VARCHAR(10)" << "1.5" << "text 312e35" << QVariant(QStringLiteral("1.5"));
        QTest::newRow("chinese") << "VARCHAR(10)" << "'张三'" << QStringLiteral("text ") + QLatin1String(chinese.toHex())
                                 << QVariant(QStringLiteral("张三"));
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
        QCOMPARE(got.typeId(), value.typeId());
        QCOMPARE(got.isNull(), value.isNull());
        QCOMPARE(got, value);
    }

    void readingsTheLocalZoneSkipsAreKept()
    {
        ZoneScope scope("America/New_York");
        if (QDateTime(QDate(2024, 3, 10), QTime(2, 30)).isValid())
            QSKIP("the zone data on this machine does not skip that reading");
        auto db = SqliteDatabase::openMemory();
        db->execute(QStringLiteral("CREATE TABLE T (DT DATETIME)"));
        db->execute(QStringLiteral("INSERT INTO T VALUES ('2024-03-10 02:30:00')"));
        auto c = db->query(QStringLiteral("SELECT DT FROM T"));
        QVERIFY(c->next());
        const QDateTime value = c->value(0).toDateTime();
        QVERIFY(value.isValid());
        QCOMPARE(value.date(), QDate(2024, 3, 10));
        QCOMPARE(value.time(), QTime(2, 30));
    }

    void errorsCarryTheEngineMessage()
    {
        auto db = SqliteDatabase::openMemory();
        try {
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
            QVERIFY_THROWS_EXCEPTION(DbError, db->query(QStringLiteral("SELECT 1 / jet_nonzero(X) FROM T")));
        }
        // a leaked statement would have kept the connection alive and its write-ahead log on disk
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    }

    void exclusiveLockRefusedWhileAnotherConnectionIsOpen()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.mdb"));
        auto first = SqliteDatabase::open(path, SqliteDatabase::Mode::Create);
        {
            auto second = SqliteDatabase::open(path);
            QVERIFY(!first->tryLockExclusive());
        }
        QVERIFY(first->tryLockExclusive());
    }
};
LUMO_TEST(TestSqliteDatabase)
#include "tst_sqlitedatabase.moc"
