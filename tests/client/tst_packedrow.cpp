/*
 * Tests PackedRow, which packs a list of field values into one byte array and reads single fields
 * back by index through value and number, or all of them through unpack. PackedRow::Builder writes
 * the same bytes cell by cell from typed values without making a QVariant for each, and finish
 * fills the fields not given with nulls. Values that are no field value, and cells added past the
 * builder's field count, raise DatasetError.
 */
#include "dataseterror.h"
#include "packedrow.h"
#include "testrunner.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <QTime>

#include <functional>
#include <limits>

using AddCell = std::function<void(PackedRow::Builder &)>;
// Registering the callable type lets Qt Test store it in a data column and hand it back through
// QFETCH.
Q_DECLARE_METATYPE(AddCell)

class TestPackedRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of field value comes back with its value and its type, wherever it stands in the row.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        // A null must come back null and without a type, not as a zero or an empty text.
        QTest::newRow("null") << QVariant();
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("int") << QVariant(-123456);
        QTest::newRow("int64") << QVariant(qlonglong(1) << 40);
        QTest::newRow("double") << QVariant(1234.5);
        QTest::newRow("negative zero fraction") << QVariant(-0.1);
        // An empty text is a non-null QString, and packing must keep that apart from the null
        // field.
        QTest::newRow("empty text is not null") << QVariant(QString(""));
        QTest::newRow("latin text") << QVariant(QStringLiteral("Sean O'Brien"));
        QTest::newRow("latin-1 accents") << QVariant(QStringLiteral("Zoë Café"));
        QTest::newRow("chinese text") << QVariant(QStringLiteral("总经理办公室"));
        QTest::newRow("long text") << QVariant(QString(300, QLatin1Char('x')));
        // The bytes include a zero and 0xff, so the byte field cannot end at a zero byte.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
        // The date-time carries milliseconds, which must survive the round trip.
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(17, 30, 5, 250)));
    }
    void roundTrip()
    {
        QFETCH(QVariant, value);
        // The value stands twice between other fields and is followed by a null, so its size must
        // not shift where the later fields are read.
        const QVariantList row{QStringLiteral("前"), value, 7, value, QVariant()};
        const QByteArray packed = PackedRow::pack(row);
        QCOMPARE(PackedRow::count(packed), 5);
        for (int i = 0; i < row.size(); ++i) {
            const QVariant back = PackedRow::value(packed, i);
            QCOMPARE(back.isNull(), row.at(i).isNull());
            // The type is checked on its own because an int and a qlonglong of the same number can
            // compare equal as QVariants.
            QCOMPARE(back.typeId(), row.at(i).typeId());
            QCOMPARE(back, row.at(i));
        }
        QCOMPARE(PackedRow::unpack(packed), row);
    }

    // A row built from a reader's cells, without their QVariants, is byte for byte the row pack() makes of the
    // QVariants the reader would have made; the fields past the values given stay null.
    void builtAsPacked_data()
    {
        QTest::addColumn<AddCell>("add");
        QTest::addColumn<QVariant>("value");
        // The builders capture their argument by value, so the callable outlives this data slot
        // and runs later in builtAsPacked.
        const auto utf8 = [](const QByteArray &bytes) -> AddCell { return [bytes](PackedRow::Builder &b) { b.addUtf8(bytes); }; };
        const auto integer = [](qint64 n) -> AddCell { return [n](PackedRow::Builder &b) { b.addInteger(n); }; };
        QTest::newRow("ascii") << utf8("Sean O'Brien") << QVariant(QStringLiteral("Sean O'Brien"));
        QTest::newRow("empty text") << utf8("") << QVariant(QString(""));
        QTest::newRow("latin-1 accents") << utf8("Zo\xc3\xab Caf\xc3\xa9") << QVariant(QStringLiteral("Zoë Café"));
        QTest::newRow("chinese") << utf8("\xe6\x80\xbb\xe7\xbb\x8f\xe7\x90\x86") << QVariant(QStringLiteral("总经理"));
        // A leading U+FEFF is kept as a character, not dropped as a byte order mark.
        QTest::newRow("leading U+FEFF kept") << utf8("\xef\xbb\xbfx") << QVariant(QString(QChar(0xfeff)) + QLatin1Char('x'));
        // Malformed UTF-8 becomes U+FFFD, as QString::fromUtf8 would make it.
        QTest::newRow("malformed UTF-8") << utf8("A\xff" "B") << QVariant(QStringLiteral("A\ufffdB"));
        QTest::newRow("int") << integer(-7) << QVariant(-7);
        // Integers that fit an int must come back as int and the others as qlonglong, so
        // addInteger picks the same type pack would for the QVariant.
        QTest::newRow("int min") << integer(std::numeric_limits<int>::min()) << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("past int max") << integer(qint64(std::numeric_limits<int>::max()) + 1)
                                      << QVariant(qlonglong(std::numeric_limits<int>::max()) + 1);
        QTest::newRow("below int min") << integer(qint64(std::numeric_limits<int>::min()) - 1)
                                       << QVariant(qlonglong(std::numeric_limits<int>::min()) - 1);
        QTest::newRow("double") << AddCell([](PackedRow::Builder &b) { b.addDouble(-0.1); }) << QVariant(-0.1);
        QTest::newRow("false") << AddCell([](PackedRow::Builder &b) { b.addBool(false); }) << QVariant(false);
        QTest::newRow("null") << AddCell([](PackedRow::Builder &b) { b.addNull(); }) << QVariant();
        QTest::newRow("date as a QVariant") << AddCell([](PackedRow::Builder &b) { b.add(QDate(2024, 2, 29)); })
                                            << QVariant(QDate(2024, 2, 29));
    }
    void builtAsPacked()
    {
        QFETCH(AddCell, add);
        QFETCH(QVariant, value);
        // The row has five fields but gets only three cells; finish must write the last two as
        // nulls, as pack does for the two trailing QVariant().
        PackedRow::Builder row(5);
        row.addInteger(1);
        add(row);
        row.addUtf8("\xe6\x9c\xab");
        const QByteArray built = row.finish();
        const QByteArray packed = PackedRow::pack({1, value, QStringLiteral("末"), QVariant(), QVariant()});
        // Hex is compared so a failure shows which bytes differ.
        QCOMPARE(built.toHex(), packed.toHex());
        QCOMPARE(PackedRow::value(built, 1).typeId(), value.typeId());

        PackedRow::Builder full(1);
        full.addNull();
        // A one-field builder is full after addNull, so any further cell must throw.
        QVERIFY_THROWS_EXCEPTION(DatasetError, add(full));
    }

    // number reads a field as a double without building a QVariant: a null gives 0, a text gives 0
    // even when it holds a digit, true gives 1, and an index past the row's end gives 0.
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
        // A time of day is not a field value, so pack refuses it rather than storing it some other
        // way.
        QVERIFY_THROWS_EXCEPTION(DatasetError, PackedRow::pack({QVariant(QTime(1, 2))}));
    }

    // A packed row must be far smaller than a QVariant per field for a typical employee.
    void smallerThanVariants()
    {
        // 70 fields, of which only the first five are set; the 65 nulls must leave the row under
        // 150 bytes.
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
