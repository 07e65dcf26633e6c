/*
 * Tests FieldFormatter::text on a calculated field of a ClientDataset, comparing grid text (third
 * argument true) with editor text (false) under each field's display and edit formats. Number
 * formats group thousands with "," and use 0 for fixed and # for optional digits. Booleans show 是
 * or 否, or the two halves of a "yes;no" format, but edit as True or False. The second test
 * installs the formatter as the global default for Field, checks that a field's own handler wins
 * over it, and restores the previous default.
 */
#include "clientdataset.h"
#include "fieldformatter.h"
#include "testrunner.h"

#include <QDateTime>
#include <QTest>

// Registering FieldType lets QTest use it as a data column type.
Q_DECLARE_METATYPE(FieldType)

// Texts of values as grids show them and editors offer them, through the formats a field carries.
class TestFieldFormatter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QString>("displayFormat");
        QTest::addColumn<QString>("editFormat");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("edited");
        const QString money = QStringLiteral("#,0.00");
        const QString plain = QStringLiteral("#,0.##");
        // With no edit format, edit text keeps the display format's decimals but drops the
        // grouping: 1,234.50 becomes 1234.50.
        QTest::newRow("money") << FieldType::Float << money << QString() << QVariant(1234.5) << "1,234.50" << "1234.50";
        // An edit format of its own applies on its own, so "0.0" rounds 1234.56 to 1234.6 while
        // the display keeps two decimals.
        QTest::newRow("own edit format") << FieldType::Float << money << QStringLiteral("0.0") << QVariant(1234.56) << "1,234.56"
                                         << "1234.6";
        QTest::newRow("optional decimals") << FieldType::Float << plain << QString() << QVariant(1234.5) << "1,234.5" << "1234.5";
        QTest::newRow("negative") << FieldType::Float << money << QString() << QVariant(-9876543.215) << "-9,876,543.22"
                                  << "-9876543.22";
        QTest::newRow("no format") << FieldType::Float << QString() << QString() << QVariant(0.1) << "0.1" << "0.1";
        QTest::newRow("integer grouped") << FieldType::Integer << plain << QString() << QVariant(12345) << "12,345" << "12345";
        QTest::newRow("integer bare") << FieldType::Integer << QString() << QString() << QVariant(12345) << "12345" << "12345";
        // The currency sign before the pattern is kept in both texts, and only the display text is
        // grouped.
        QTest::newRow("currency") << FieldType::Float << QStringLiteral("￥,0.00") << QString() << QVariant(1000.0) << "￥1,000.00"
                                  << "￥1000.00";
        QTest::newRow("null") << FieldType::Float << money << QString() << QVariant() << "" << "";
        QTest::newRow("date") << FieldType::Date << QString() << QString() << QVariant(QDate(2024, 5, 1)) << "2024-05-01"
                              << "2024-05-01";
        // The date format applies only to display. Edit text of a date-time is year-month-day with
        // seconds.
        QTest::newRow("date own format") << FieldType::DateTime << QStringLiteral("yyyy年M月d日") << QString()
                                         << QVariant(QDateTime(QDate(2024, 5, 1), QTime(9, 30))) << "2024年5月1日"
                                         << "2024-05-01 09:30:00";
        QTest::newRow("yes") << FieldType::Boolean << QString() << QString() << QVariant(true) << "是" << "True";
        QTest::newRow("no") << FieldType::Boolean << QString() << QString() << QVariant(false) << "否" << "False";
        // The display format holds the true text and the false text separated by ";".
        QTest::newRow("yes of its own") << FieldType::Boolean << QStringLiteral("在职;离职") << QString() << QVariant(true)
                                        << "在职" << "True";
        QTest::newRow("no of its own") << FieldType::Boolean << QStringLiteral("在职;离职") << QString() << QVariant(false)
                                       << "离职" << "False";
        QTest::newRow("text") << FieldType::Text << QString() << QString() << QVariant(QStringLiteral("O'Brien")) << "O'Brien"
                              << "O'Brien";
    }
    void texts()
    {
        QFETCH(FieldType, type);
        QFETCH(QString, displayFormat);
        QFETCH(QString, editFormat);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QFETCH(QString, edited);
        ClientDataset ds;
        // A calculated field is used so the test needs no stored data, only a field carrying the
        // formats.
        Field &field = ds.addCalculatedField(QStringLiteral("F"), type);
        field.setDisplayFormat(displayFormat);
        field.setEditFormat(editFormat);
        QCOMPARE(FieldFormatter::text(field, value, true), shown);
        QCOMPARE(FieldFormatter::text(field, value, false), edited);
    }

    // Installed, it serves every field without a handler of its own and can be given back.
    void installedAsTheDefault()
    {
        ClientDataset ds;
        Field &field = ds.addCalculatedField(QStringLiteral("JE"), FieldType::Float);
        field.setDisplayFormat(QStringLiteral("#,0.00"));
        // install returns the handler it replaced, so it can be put back below.
        const Field::TextHandler previous = FieldFormatter::install();
        QCOMPARE(field.text(1234.5, true), QStringLiteral("1,234.50"));
        field.setTextHandler([](const Field &, const QVariant &, bool) { return QStringLiteral("own"); });
        QCOMPARE(field.text(1234.5, true), QStringLiteral("own"));
        // The default is global to all fields, so restoring it keeps the formatter out of later
        // tests. With no handler, the field then shows the bare number and ignores its display
        // format.
        Field::setDefaultFormatter(previous);
        field.setTextHandler({});
        QCOMPARE(field.text(1234.5, true), QStringLiteral("1234.5"));
    }
};

LUMO_TEST(TestFieldFormatter)
#include "tst_fieldformatter.moc"
