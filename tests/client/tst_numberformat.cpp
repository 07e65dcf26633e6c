/*
 * Tests the number text helpers (formatting with a pattern, parsing back, turning a display
 * pattern into its edit pattern, recognising zero texts) and the key filter for numeric line
 * edits. Each `_data` slot declares typed columns and rows; Qt Test then runs the slot of the same
 * name once per row, and that slot reads the columns with QFETCH in the declared types. As the
 * rows show, a pattern uses `0` for a required digit, `#` for an optional one, `,` for grouping, a
 * currency sign or quoted text as literal text, and the empty pattern for the shortest plain text.
 */
#include "numberformat.h"
#include "numerickeyfilter.h"
#include "testrunner.h"

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <limits>
#include <stdexcept>

// Every slot is independent: no slot depends on state left by another, so they can run in any
// order or alone.
class TestNumberFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped display") << 1234.5 << "#,0.00" << "1,234.50";
        QTest::newRow("its edit format") << 1234.5 << "#0.00" << "1234.50";
        // Halves round away from zero on the decimal digits, so 0.125 becomes 0.13 and -0.125
        // becomes -0.13, not banker's rounding.
        QTest::newRow("half rounds up") << 0.125 << "0.00" << "0.13";
        QTest::newRow("half rounds away from zero") << -0.125 << "0.00" << "-0.13";
        QTest::newRow("below half rounds down") << 0.124 << "0.00" << "0.12";
        // 1.005 is stored as a double slightly below 1.005, yet the expected text is 1.01, so
        // format must round the shortest decimal form of the value, not its binary value.
        QTest::newRow("rounds as written, not as stored") << 1.005 << "0.00" << "1.01";
        // Rounding 999.995 carries into a new digit and a new group, so grouping has to be applied
        // after rounding.
        QTest::newRow("carry through nines") << 999.995 << "#,0.00" << "1,000.00";
        QTest::newRow("negative grouped") << -1234.5 << "#,0.00" << "-1,234.50";
        QTest::newRow("negative below a thousand") << -123.0 << "#,0.00" << "-123.00";
        // -0.001 rounds to 0.00, and the minus sign is dropped once nothing but zeros is shown.
        QTest::newRow("negative rounding to zero has no sign") << -0.001 << "0.00" << "0.00";
        QTest::newRow("zero") << 0.0 << "#,0.00" << "0.00";
        // The `0` before the point forces one integer digit while `##` drops the point entirely,
        // giving "0" and not "0." or "".
        QTest::newRow("zero, optional decimals") << 0.0 << "#,0.##" << "0";
        QTest::newRow("a billion") << 1e9 << "#,0.00" << "1,000,000,000.00";
        QTest::newRow("a billion ungrouped") << 1e9 << "0.##" << "1000000000";
        QTest::newRow("optional decimals kept") << 2.5 << "#,0.##" << "2.5";
        QTest::newRow("optional decimals dropped") << 3.0 << "#,0.##" << "3";
        QTest::newRow("optional decimals rounded") << 2.456 << "#,0.##" << "2.46";
        QTest::newRow("optional decimals rounding to whole") << 2.999 << "#,0.##" << "3";
        QTest::newRow("three optional decimals") << 1234.5678 << "#,0.###" << "1,234.568";
        QTest::newRow("currency") << 1234.5 << "￥,0.00" << "￥1,234.50";
        // The minus sign goes before the currency sign, not between sign and digits.
        QTest::newRow("negative currency") << -1234.5 << "￥,0.00" << "-￥1,234.50";
        QTest::newRow("currency, small") << 7.0 << "￥,0.00" << "￥7.00";
        QTest::newRow("whole grouped") << 1234567.6 << "#,0" << "1,234,568";
        QTest::newRow("whole small") << 12.0 << "#,0" << "12";
        // With only `#` before the point, a value below one shows no integer digit at all.
        QTest::newRow("no integer digit required") << 0.5 << "#.##" << ".5";
        QTest::newRow("leading zeros required") << 7.0 << "000" << "007";
        QTest::newRow("text after the number") << 17.0 << "0'%'" << "17%";
        QTest::newRow("plain") << 1234.5 << "" << "1234.5";
        // 0.1 + 0.2 is not exactly 0.3 as a double, so the empty pattern must use the shortest
        // text that reads back as the same double.
        QTest::newRow("plain, sum of tenths") << 0.1 + 0.2 << "" << "0.3";
        QTest::newRow("plain, large") << 1e9 << "" << "1000000000";
        QTest::newRow("plain, negative") << -2.25 << "" << "-2.25";
        // Negative zero shows as "0" without a sign.
        QTest::newRow("plain, negative zero") << -0.0 << "" << "0";
        // NaN and infinity ignore the pattern and show fixed words.
        QTest::newRow("not a number") << std::nan("") << "#,0.00" << "NAN";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "#,0.00" << "-INF";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::format(value, pattern), text);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("grouped") << "1,234.50" << "#,0.00" << true << 1234.5;
        QTest::newRow("edit text") << "1234.50" << "#0.00" << true << 1234.5;
        // Grouping commas are accepted even when the pattern has no grouping, so a display text
        // can be pasted into an edit field.
        QTest::newRow("grouped into an edit format") << "1,234.5" << "#0.00" << true << 1234.5;
        QTest::newRow("negative") << "-1,234.50" << "#,0.00" << true << -1234.5;
        QTest::newRow("currency") << "￥1,234.50" << "￥,0.00" << true << 1234.5;
        QTest::newRow("negative currency") << "-￥1,234.50" << "￥,0.00" << true << -1234.5;
        // A leading currency sign is accepted even with the empty pattern.
        QTest::newRow("currency without its pattern") << "￥12" << "" << true << 12.0;
        QTest::newRow("half-width yen") << "¥12.5" << "0.00" << true << 12.5;
        QTest::newRow("pattern text after") << "17%" << "0'%'" << true << 17.0;
        QTest::newRow("blanks around") << "  42 " << "" << true << 42.0;
        QTest::newRow("explicit plus") << "+3" << "" << true << 3.0;
        QTest::newRow("point first") << ".5" << "" << true << 0.5;
        QTest::newRow("point last") << "5." << "" << true << 5.0;
        // Parsing does not round to the pattern's decimals; 1.234 stays 1.234 under "0.00".
        QTest::newRow("more decimals than shown are kept") << "1.234" << "0.00" << true << 1.234;
        // From here on every row must fail; its value column is never compared.
        QTest::newRow("empty") << "" << "#,0.00" << false << 0.0;
        QTest::newRow("only a sign") << "-" << "" << false << 0.0;
        QTest::newRow("only a point") << "." << "" << false << 0.0;
        QTest::newRow("letters") << "12a" << "" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << "" << false << 0.0;
        // A comma after the point is no group separator, so the text is refused rather than read
        // as a decimal comma.
        QTest::newRow("comma after the point") << "1.234,5" << "" << false << 0.0;
        QTest::newRow("exponent") << "1e5" << "" << false << 0.0;
        QTest::newRow("not a number word") << "nan" << "" << false << 0.0;
        QTest::newRow("two minus signs") << "--5" << "" << false << 0.0;
        // Only ASCII digits count; full-width digits make the text fail.
        QTest::newRow("full-width digits") << "１２" << "" << false << 0.0;
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> parsed = NumberFormat::parse(text, pattern);
        QCOMPARE(parsed.has_value(), ok);
        // The value is only compared when parsing succeeded, since an empty optional has no value
        // to read.
        if (ok)
            QCOMPARE(*parsed, value);
    }

    void formattedTextParsesBack_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        // Every pattern is crossed with every value, 7 × 6 = 42 rows, each named by its pattern
        // and value, for example "#,0.00 1234.5".
        for (const char *pattern : {"#,0.00", "#0.00", "#,0.##", "0.00", "￥,0.00", "#,0", ""}) {
            for (double value : {0.0, 1234.5, -1234.5, 0.25, 1e9, -987654.32}) {
                const QByteArray name = QByteArray(pattern) + " " + QByteArray::number(value);
                // The pattern is read with fromUtf8 because the currency pattern holds a non-ASCII
                // sign and the row name was built from bytes.
                QTest::newRow(name.constData()) << value << QString::fromUtf8(pattern);
            }
        }
    }
    void formattedTextParsesBack()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        const QString text = NumberFormat::format(value, pattern);
        const std::optional<double> back = NumberFormat::parse(text, pattern);
        QVERIFY2(back, qPrintable(text));
        // what comes back is the value as shown, rounded to the pattern's decimals
        QCOMPARE(NumberFormat::format(*back, pattern), text);
        // The parsed value must also equal what the edit format of the pattern yields, so grouping
        // loses nothing; for example -987654.32 under "#,0" shows "-987,654", parses to -987654,
        // and "#0" also gives -987654.
        QCOMPARE(*back, NumberFormat::parse(NumberFormat::format(value, NumberFormat::editFormat(pattern))).value());
    }

    // The edit format only drops the grouping comma and leaves digits, decimals and currency as
    // they are.
    void editFormat_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::newRow("grouped money") << "#,0.00" << "#0.00";
        QTest::newRow("optional decimals") << "#,0.##" << "#0.##";
        QTest::newRow("currency") << "￥,0.00" << "￥0.00";
        QTest::newRow("whole") << "#,0" << "#0";
        QTest::newRow("ungrouped stays") << "0.00" << "0.00";
        QTest::newRow("empty") << "" << "";
    }
    void editFormat()
    {
        QFETCH(QString, display);
        QFETCH(QString, edit);
        QCOMPARE(NumberFormat::editFormat(display), edit);
    }

    // isZeroText and textToFloat share these rows: a text counts as zero exactly when textToFloat
    // yields 0.
    void zeroText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zero");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("blank") << "  " << true << 0.0;
        // A lone comma, like empty or blank text, counts as zero, because grouping commas are
        // ignored.
        QTest::newRow("only commas") << "," << true << 0.0;
        QTest::newRow("zero with decimals") << "0.00" << true << 0.0;
        QTest::newRow("negative zero") << "-0" << true << 0.0;
        QTest::newRow("grouped zero") << "0,000.00" << true << 0.0;
        QTest::newRow("a cent") << "0.01" << false << 0.01;
        QTest::newRow("grouped") << "1,234.5" << false << 1234.5;
        QTest::newRow("negative") << "-3" << false << -3.0;
    }
    void zeroText()
    {
        QFETCH(QString, text);
        QFETCH(bool, zero);
        QFETCH(double, value);
        QCOMPARE(NumberFormat::isZeroText(text), zero);
        QCOMPARE(NumberFormat::textToFloat(text), value);
    }

    // Unlike the zero texts, a text with a letter is not zero, and textToFloat throws
    // std::invalid_argument whose message quotes the text.
    void textThatIsNoNumber()
    {
        QVERIFY(!NumberFormat::isZeroText(QStringLiteral("abc")));
        try {
            NumberFormat::textToFloat(QStringLiteral("12元"));
            // Reached only if textToFloat returned instead of throwing.
            QFAIL("no error for a text that is no number");
        } catch (const std::invalid_argument &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("12元")), e.what());
        }
    }

    // The filter keeps digits, the point and the minus sign and swallows everything else,
    // including commas and blanks that parse would accept.
    void numericKeys_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("digits and point") << "12.5" << "12.5";
        QTest::newRow("minus") << "-7" << "-7";
        QTest::newRow("letters swallowed") << "1a2b" << "12";
        QTest::newRow("comma and blank swallowed") << "1, 2" << "12";
        QTest::newRow("Chinese swallowed") << "3元" << "3";
    }
    void numericKeys()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit edit;
        // The filter is installed before any key arrives, so each key below passes through it.
        NumericKeyFilter::install(&edit);
        for (const QChar c : typed) // keyClicks takes Latin-1 only
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(edit.text(), shown);
    }

    // Keys without printable text, and shortcuts with a modifier, must reach the line edit
    // untouched.
    void numericKeysLeaveEditingKeys()
    {
        QLineEdit edit;
        NumericKeyFilter::install(&edit);
        QTest::keyClicks(&edit, QStringLiteral("123"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("12"));
        // The cursor now stands between "1" and "2", so the 9 typed after the swallowed A lands
        // there and gives "192".
        QTest::keyClick(&edit, Qt::Key_Left);
        QTest::keyClick(&edit, Qt::Key_A); // swallowed, so the cursor stays put
        QTest::keyClick(&edit, Qt::Key_9);
        QCOMPARE(edit.text(), QStringLiteral("192"));
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier); // select all still works
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QString());
    }
};
LUMO_TEST(TestNumberFormat)
#include "tst_numberformat.moc"
