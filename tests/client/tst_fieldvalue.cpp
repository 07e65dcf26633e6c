/*
 * Tests FieldValue: coerce turns a QVariant into the value kept for a FieldType and throws
 * DatasetError on text it cannot read. toText gives the plain text of a value. same and compare
 * are used to detect field changes and to order values. Test data rows pair an input with the
 * exact QVariant expected, type included.
 */
#include "dataseterror.h"
#include "fieldvalue.h"
#include "testrunner.h"

#include <QTest>

// Registering FieldType lets QTest use it as a data column type.
Q_DECLARE_METATYPE(FieldType)

class TestFieldValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // What a value set into a field of each type becomes.
    void coerce_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("text from number") << QVariant(12.5) << FieldType::Text << QVariant(QStringLiteral("12.5"));
        QTest::newRow("text keeps empty") << QVariant(QString()) << FieldType::Text << QVariant(QString(""));
        // Surrounding spaces are trimmed before the integer is read.
        QTest::newRow("integer from text") << QVariant(QStringLiteral(" 42 ")) << FieldType::Integer << QVariant(42);
        QTest::newRow("integer from double rounds") << QVariant(2.5) << FieldType::Integer << QVariant(3);
        // 2^40 does not fit in 32 bits, and the result must stay a qlonglong with the full value.
        QTest::newRow("wide integer") << QVariant(qlonglong(1) << 40) << FieldType::Integer << QVariant(qlonglong(1) << 40);
        // For a number field, empty text becomes null, while the Text row above keeps an empty
        // string that is not null.
        QTest::newRow("empty text is null number") << QVariant(QStringLiteral("")) << FieldType::Float << QVariant();
        QTest::newRow("float from text") << QVariant(QStringLiteral("1234.5")) << FieldType::Float << QVariant(1234.5);
        QTest::newRow("float from int") << QVariant(7) << FieldType::Decimal << QVariant(7.0);
        QTest::newRow("boolean from text") << QVariant(QStringLiteral("True")) << FieldType::Boolean << QVariant(true);
        QTest::newRow("boolean from zero") << QVariant(0) << FieldType::Boolean << QVariant(false);
        QTest::newRow("date from date-time") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(9, 0))) << FieldType::Date
                                            << QVariant(QDate(2024, 5, 6));
        QTest::newRow("date from text") << QVariant(QStringLiteral("2024-05-06")) << FieldType::Date << QVariant(QDate(2024, 5, 6));
        // A date given to a date-time field gets midnight as its time.
        QTest::newRow("date-time from date") << QVariant(QDate(2024, 5, 6)) << FieldType::DateTime
                                            << QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
        QTest::newRow("date-time from text") << QVariant(QStringLiteral("2024-05-06 17:30:00")) << FieldType::DateTime
                                            << QVariant(QDateTime(QDate(2024, 5, 6), QTime(17, 30)));
        QTest::newRow("null stays null") << QVariant() << FieldType::Integer << QVariant();
    }
    void coerce()
    {
        QFETCH(QVariant, value);
        QFETCH(FieldType, type);
        QFETCH(QVariant, expected);
        const QVariant result = FieldValue::coerce(value, type);
        // The null flag and type id are checked separately because QVariant equality alone would
        // accept, for example, int 7 for double 7.0.
        QCOMPARE(result.isNull(), expected.isNull());
        QCOMPARE(result.typeId(), expected.typeId());
        QCOMPARE(result, expected);
    }

    void unreadableValues_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FieldType>("type");
        QTest::newRow("integer") << QVariant(QStringLiteral("12a")) << FieldType::Integer;
        // A grouping comma is not accepted, and the same holds for trailing letters, words other
        // than the boolean texts, and month 13.
        QTest::newRow("float") << QVariant(QStringLiteral("1,234.5")) << FieldType::Float;
        QTest::newRow("boolean") << QVariant(QStringLiteral("maybe")) << FieldType::Boolean;
        QTest::newRow("date") << QVariant(QStringLiteral("2024-13-01")) << FieldType::Date;
    }
    void unreadableValues()
    {
        QFETCH(QVariant, value);
        QFETCH(FieldType, type);
        QVERIFY_THROWS_EXCEPTION(DatasetError, FieldValue::coerce(value, type));
    }

    void texts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << FieldType::Float << QString();
        // A whole double is written without decimals or exponent: 1000000, not 1e+06.
        QTest::newRow("whole double") << QVariant(1000000.0) << FieldType::Float << QStringLiteral("1000000");
        QTest::newRow("fraction") << QVariant(0.1) << FieldType::Float << QStringLiteral("0.1");
        QTest::newRow("boolean") << QVariant(true) << FieldType::Boolean << QStringLiteral("True");
        QTest::newRow("date") << QVariant(QDate(2024, 5, 6)) << FieldType::Date << QStringLiteral("2024-05-06");
        // A date-time at exactly midnight is written as the date alone.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(0, 0))) << FieldType::DateTime
                                  << QStringLiteral("2024-05-06");
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 5, 6), QTime(9, 5, 7))) << FieldType::DateTime
                                   << QStringLiteral("2024-05-06 09:05:07");
    }
    void texts()
    {
        QFETCH(QVariant, value);
        QFETCH(FieldType, type);
        QFETCH(QString, text);
        QCOMPARE(FieldValue::toText(value, type), text);
    }

    void sameAndOrder()
    {
        // Numbers of different types count as the same when their values match. Null matches only
        // null, not 0 and not empty text.
        QVERIFY(FieldValue::same(QVariant(1), QVariant(1.0)));
        QVERIFY(FieldValue::same(QVariant(), QVariant()));
        QVERIFY(!FieldValue::same(QVariant(), QVariant(0)));
        // Qt would call text "1" equal to the number 1; a field change must not be missed that way
        QVERIFY(!FieldValue::same(QVariant(QStringLiteral("1")), QVariant(1)));
        QVERIFY(!FieldValue::same(QVariant(QString("")), QVariant()));
        // Null sorts before any value, even a negative one.
        QVERIFY(FieldValue::compare(QVariant(), QVariant(-5)) < 0);
        QVERIFY(FieldValue::compare(QVariant(2), QVariant(10.5)) < 0);
        // The date 2 January is later than 23:00 on 1 January, so dates and date-times are
        // compared on one time line.
        QVERIFY(FieldValue::compare(QVariant(QDate(2024, 1, 2)), QVariant(QDateTime(QDate(2024, 1, 1), QTime(23, 0)))) > 0);
        // 2^60 and 2^60+1 cannot both be held exactly in a double's 53-bit mantissa, so this
        // checks that large integers compare exactly and that the result is exactly -1.
        QCOMPARE(FieldValue::compare(QVariant(qlonglong(1) << 60), QVariant((qlonglong(1) << 60) + 1)), -1);
    }
};
LUMO_TEST(TestFieldValue)
#include "tst_fieldvalue.moc"
