#include "dberror.h"
#include "sqlitedatabase.h"
#include "testrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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
