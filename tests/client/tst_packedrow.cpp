#include "dataseterror.h"
#include "packedrow.h"
#include "testrunner.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTime>

class TestPackedRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of field value comes back with its value and its type, wherever it stands in the row.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("int") << QVariant(-123456);
        QTest::newRow("int64") << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << QVariant(1234.5);
        QTest::newRow("negative zero fraction") << QVariant(-0.1);
        QTest::newRow("empty text is not null") << QVariant(QString(""));
        QTest::newRow("latin text") << QVariant(QStringLiteral("Sean O'Brien"));
        QTest::newRow("latin-1 accents") << QVariant(QStringLiteral("Zoë Café"));
        QTest::newRow("chinese text") << QVariant(QStringLiteral("总经理办公室"));
        QTest::newRow("long text") << QVariant(QString(300, QLatin1Char('x')));
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(17, 30, 5, 250)));
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        const QVariantList row{QStringLiteral("前"), value, 7, value, QVariant()};
        const QByteArray packed = PackedRow::pack(row);
        QCOMPARE(PackedRow::count(packed), 5);
        for (int i = 0; i < row.size(); ++i) {
            const QVariant back = PackedRow::value(packed, i);
            QCOMPARE(back.isNull(), row.at(i).isNull());
            QCOMPARE(back.typeId(), row.at(i).typeId());
            QCOMPARE(back, row.at(i));
        }
        QCOMPARE(PackedRow::unpack(packed), row);
    }

    void numbersWithoutVariants()
    {
        const QByteArray packed = PackedRow::pack({QVariant(), 3, qlonglong(5), 2.5, QStringLiteral("9"), true});
        QCOMPARE(PackedRow::number(packed, 0), 0.0);
        QCOMPARE(PackedRow::number(packed, 1), 3.0);
        QCOMPARE(PackedRow::number(packed, 2), 5.0);
        QCOMPARE(PackedRow::number(packed, 3), 2.5);
        QCOMPARE(PackedRow::number(packed, 4), 0.0);
        QCOMPARE(PackedRow::number(packed, 5), 1.0);
        QCOMPARE(PackedRow::number(packed, 9), 0.0);
    }

    void valuesThatAreNoFieldValuesAreRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DatasetError, PackedRow::pack({QVariant(QTime(1, 2))}));
    }

    // A packed row must be far smaller than a QVariant per field for a typical employee.
    void smallerThanVariants()
    {
        QVariantList row(70);
        row[0] = 12345;
        row[1] = QStringLiteral("012345");
        row[2] = QStringLiteral("员工12345");
        row[3] = QDate(1985, 3, 1);
        row[4] = 5000.0;
        const QByteArray packed = PackedRow::pack(row);
        QVERIFY2(packed.size() < 150, qPrintable(QString::number(packed.size())));
    }
};
LUMO_TEST(TestPackedRow)
#include "tst_packedrow.moc"
