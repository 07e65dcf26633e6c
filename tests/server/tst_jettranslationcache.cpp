/*
 * Checks JetTranslationCache against JetTranslator on many texts and on both dialects: SQL,
 * date-parameter positions, refusals and the cap on kept shapes. JetTranslator::withLiterals is
 * checked as well, for the log text. Two helpers support this: addForBothEngines turns one list of
 * texts into a data row per dialect, and errorOf turns a DbError into its message.
 */
#include "dberror.h"
#include "jetdatecontext.h"
#include "jettokenizer.h"
#include "jettranslationcache.h"
#include "jettranslator.h"
#include "testrunner.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

#include <functional>

// The translation cache keeps a translation per shape of text and spells each later text's literals into it: it
// must give what the translator gives, for every text, whatever the texts before it.
class TestJetTranslationCache : public QObject {
    Q_OBJECT

private:
    // Each list becomes two rows named "<name>, SQLite" and "<name>, PostgreSQL", with the dialect
    // stored as an int so it fits a QTest column.
    static void addForBothEngines(const char *name, const QStringList &texts)
    {
        QTest::newRow(qPrintable(QStringLiteral("%1, SQLite").arg(QLatin1String(name)))) << int(SqlDialect::SQLite) << texts;
        QTest::newRow(qPrintable(QStringLiteral("%1, PostgreSQL").arg(QLatin1String(name))))
            << int(SqlDialect::PostgreSQL) << texts;
    }

    // The function returns the DbError message if translate throws one. It returns an empty string
    // when translate succeeds, so a non-empty result means the text was refused. Exceptions of
    // other types pass on up.
    static QString errorOf(const std::function<QString()> &translate)
    {
        try {
            translate();
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    }

private Q_SLOTS:
    void givesWhatTheTranslatorGives_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QStringList>("texts"); // translated in turn, twice, by one cache

        // The two texts differ only in their literals, so the second reuses the first one's shape
        // with text, number, date and bytes literals spelled in.
        addForBothEngines("literals of every kind",
                          {"select * from YG where XM = 'a' and ID = 1 and RZRQ = #2024-05-01# and YGIMAGE = 0xAB",
                           "select * from YG where XM = 'b''c' and ID = 22 and RZRQ = #5/31/2024 8:30 PM# and YGIMAGE = 0x00ff"});
        // All four share one shape over the text column XM, but only some are date-shaped. A date
        // reading kept from one text must not carry over to another.
        addForBothEngines("date-shaped and other text in one shape",
                          {"select ID from YG where XM = '2024-5-1'", "select ID from YG where XM = 'abc'",
                           "select ID from YG where XM = '2024-05-02 08:00:00'", "select ID from YG where XM = '12-3-4567'"});
        // The same date-shaped literal appears next to both text and date columns, in update,
        // insert and IN lists. Only the date-column positions may be read as dates.
        addForBothEngines("text and date columns in one shape",
                          {"update YG set XM = '2024-5-1', RZRQ = '2024-5-1' where BZ = '2024-5-2' or ZZRQ = '2024-5-2'",
                           "update YG set XM = 'x', RZRQ = '2024-5-3' where BZ = 'y' or ZZRQ = '2024-05-04 1:00 PM'",
                           "insert into YG (XM, RZRQ, BZ) values ('2024-5-1', '2024-5-1', '2024-5-1')",
                           "insert into YG (XM, RZRQ, BZ) values ('a', '2024-6-1', 'b')",
                           "select ID from YG where RZRQ in ('2024-5-1', '2024-5-2') and XM in ('2024-5-1', 'x')",
                           "select ID from YG where RZRQ in ('2024-5-3', '2024-5-4') and XM in ('2024-5-3', 'y')"});
        addForBothEngines("bound values meeting date columns",
                          {"insert into YG (ID, XM, RZRQ) values (?, ?, ?)", "update YG set ZZRQ = ?, BZ = ? where CSRQ between ? and ?",
                           "select ID from YG where XM = ? and (RZRQ > ? or ? < LZRQ)"});
        // Texts that differ only in the TOP count must still give each its own count, including
        // TOP inside union members.
        addForBothEngines("TOP keeps its number", {"select top 5 * from YG", "select top 7 * from YG",
                                                   "select top 1 1 from CK union select top 2 1 from YG"});
        // Changing the ordinal changes which column is sorted, so it must come through as written
        // and not as a cached value.
        addForBothEngines("ordinals", {"select XM, ID from YG order by 2", "select XM, ID from YG order by 1"});
        // Double-quoted texts that themselves hold single quotes sit in IN lists next to a plain
        // double-quoted word.
        addForBothEngines("names in an IN list", {"select ID from BM where MC in (\"'销售 部'\",'x')",
                                                  "select ID from BM where MC in (\"'财务'\",'y')",
                                                  "select ID from BM where MC in (\"plain\",'z')"});
        // Functions take a column in one text and a literal in another, so the argument's kind
        // differs between otherwise alike texts.
        addForBothEngines("a function that repeats its argument",
                          {"select right(XM, 2) from YG", "select right('abc', 1) from YG", "select nz(JBGZ, 3) from YG"});
        addForBothEngines("division by a literal", {"select JBGZ / 2 from YG", "select JBGZ / -0.5 from YG"});
        addForBothEngines("unnamed literal columns", {"select 1, 'a' from YG", "select 2.5e3, '' from YG"});
        addForBothEngines("literals in LIKE patterns", {"select ID from YG where XM like 'a%'",
                                                        "select ID from YG where XM like '%''b' & '%'"});
        addForBothEngines("bound values", {"insert into BM (ID, MC) values (?, ?)", "update BM set MC = ? where ID = ? and ZT = True"});
        // These comments hold exactly the private-use characters that the row name calls the
        // cache's own marks. The third text also carries a date-shaped literal.
        addForBothEngines("the cache's own marks in a comment",
                          {QStringLiteral("select 1 /* \uE000 \uE001 */ from YG"), QStringLiteral("select 2 /* \uE0000\uE001 */ from YG"),
                           QStringLiteral("select 3 /* \uE0020\uE001 */ from YG where RZRQ = '2024-5-1'")});
        addForBothEngines("several statements", {"delete from BM where ID = 5; insert into BM (ID, MC) values (5, 'x')",
                                                 "delete from BM where ID = 6; insert into BM (ID, MC) values (6, 'y')"});
    }
    void givesWhatTheTranslatorGives()
    {
        QFETCH(int, dialect);
        QFETCH(QStringList, texts);
        // One cache serves all texts of a row, so each text is translated after every text listed
        // before it.
        JetTranslationCache cache(SqlDialect{dialect});
        // The second round meets only shapes already kept, so both the new-shape path and the
        // kept-shape path are compared.
        for (int round = 0; round < 2; ++round) {
            for (const QString &text : texts) {
                JetNodes tree = JetTokenizer::tree(text);
                JetDateContext::mark(tree);
                // The expected result is the translator's own path: tokenize, mark dates, then
                // translate the marked tree. Its SQL and date-parameter list must match exactly.
                const JetTranslator::Translation expected = JetTranslator::translateMarked(tree, SqlDialect{dialect});
                const JetTranslator::Translation translated = cache.translated(text);
                QCOMPARE(translated.sql, expected.sql);
                QCOMPARE(translated.dateParameters, expected.dateParameters);
                QCOMPARE(translated.sql, JetTranslator::translate(text, SqlDialect{dialect}));
            }
        }
    }

    // Only the bound values that meet a date column are read as dates, whether the shape is new or kept.
    void dateParametersAreThoseMeetingADateColumn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVector<int>>("expected");
        // The 1-based positions 3 and 5 are the placeholders for RZRQ and ZZRQ. ID, XM and BZ are
        // not counted.
        QTest::newRow("insert") << "insert into YG (ID, XM, RZRQ, BZ, ZZRQ) values (?, ?, ?, ?, ?)" << QVector<int>{3, 5};
        // With no column list, none of the ten placeholders is counted as a date here.
        QTest::newRow("insert of every column in order") << "insert into BM values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" << QVector<int>{};
        // Positions 2 (LZRQ =) and 4 (CSRQ =) are counted, but XM and ID are not.
        QTest::newRow("update") << "update YG set XM = ?, LZRQ = ? where ID = ? and CSRQ = ?" << QVector<int>{2, 4};
        // A placeholder on the left of a date column counts (1), but the one compared with XM does
        // not.
        QTest::newRow("value before the column") << "select ID from YG where ? < RZRQ and ? = XM" << QVector<int>{1};
        // Both bounds of BETWEEN and both members of NOT IN meet date columns (1-4), while the one
        // in XM's IN list (5) does not.
        QTest::newRow("between and in") << "select ID from YG where RZRQ between ? and ? or ZZRQ not in (?, ?) or XM in (?)"
                                        << QVector<int>{1, 2, 3, 4};
        // Placeholders wrapped in nz() are not alone against RZRQ, so none is counted.
        QTest::newRow("a value inside an expression is not alone") << "insert into YG (ID, RZRQ) values (?, nz(?, ?))"
                                                                   << QVector<int>{};
        QTest::newRow("table unknown to the schema") << "update Elsewhere set RZRQ = ?" << QVector<int>{};
    }
    void dateParametersAreThoseMeetingADateColumn()
    {
        QFETCH(QString, sql);
        QFETCH(QVector<int>, expected);
        JetTranslationCache cache(SqlDialect::SQLite);
        // The first call meets a new shape.
        QCOMPARE(cache.translated(sql).dateParameters, expected);
        QCOMPARE(cache.translated(sql).dateParameters, expected); // the kept shape, then the latest text
        QCOMPARE(cache.translated(sql).dateParameters, expected);
    }

    // A shape that is known refuses what the translator refuses, and a shape that cannot be translated is not kept.
    void refusesAsTheTranslatorDoes_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("good"); // of the same shape, translated first
        QTest::addColumn<QString>("bad");
        for (SqlDialect dialect : {SqlDialect::SQLite, SqlDialect::PostgreSQL}) {
            const QString engine = dialect == SqlDialect::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
            QTest::newRow(qPrintable("no such date, " + engine))
                << int(dialect) << "select ID from YG where RZRQ = #2024-05-01#" << "select ID from YG where RZRQ = #2024-13-45#";
            QTest::newRow(qPrintable("wrong number of arguments, " + engine))
                << int(dialect) << "select iif(LZ, 1, 2) from YG" << "select iif(LZ, 1) from YG";
            QTest::newRow(qPrintable("unterminated text, " + engine))
                << int(dialect) << "select 'a' from YG" << "select 'a from YG";
        }
    }
    void refusesAsTheTranslatorDoes()
    {
        QFETCH(int, dialect);
        QFETCH(QString, good);
        QFETCH(QString, bad);
        // A fresh cache is used for each row, so only the good text's shape is kept before the bad
        // text arrives.
        JetTranslationCache cache(SqlDialect{dialect});
        QCOMPARE(cache.translate(good), JetTranslator::translate(good, SqlDialect{dialect}));
        const QString expected = errorOf([&] { return JetTranslator::translate(bad, SqlDialect{dialect}); });
        // This guards the row itself: the translator must really refuse the bad text, or the
        // comparisons below would pass on two empty strings.
        QVERIFY(!expected.isEmpty());
        // The bad text is refused twice. The second round shows that a failed translation left
        // nothing kept that would let it through.
        for (int round = 0; round < 2; ++round)
            QCOMPARE(errorOf([&] { return cache.translate(bad); }), expected);
        // After the refusals, the good shape still translates as the translator does.
        QCOMPARE(cache.translate(good), JetTranslator::translate(good, SqlDialect{dialect}));
    }

    void keepsNoMoreShapesThanItMay()
    {
        // The cap of two is passed to the cache. The three texts have different shapes, so every
        // third one means one shape has to leave.
        JetTranslationCache cache(SqlDialect::SQLite, 2);
        const QStringList texts = {"select 1 from YG", "select ID from BM where ID = 3", "select XM from YG where ID = 'x'"};
        // Three rounds cycle through the three shapes, so every translation after the first round
        // comes after shapes have been dropped. Each one is still checked against the translator.
        for (int round = 0; round < 3; ++round) {
            for (const QString &text : texts) {
                QCOMPARE(cache.translate(text), JetTranslator::translate(text, SqlDialect::SQLite));
                QVERIFY(cache.size() <= 2);
            }
        }
    }

    // The log shows a statement with bound values as if they had been written into it.
    void logTextShowsTheValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QString>("logged");
        // Each kind has its own spelling: numbers as written, apostrophes doubled inside quotes,
        // True for a boolean, Null for no value, a date-time between # signs, and bytes as 0x
        // followed by hex.
        QTest::newRow("every kind")
            << "insert into T (a,b,c,d,e,f,g) values (?,?,?,?,?,?,?)"
            << QVariantList{1, QStringLiteral("O'Brien"), true, QVariant(), 2.5, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                            QByteArray("\x01\xff", 2)}
            << "insert into T (a,b,c,d,e,f,g) values (1,'O''Brien',True,Null,2.5,#2026-01-02 03:04:05#,0x01ff)";
        // A QDate is written between # signs with no time part, and a qlonglong keeps all its
        // digits.
        QTest::newRow("a date at midnight") << "update T set d = ? where id = ?"
                                            << QVariantList{QDate(2026, 12, 13), qlonglong(20261213000123)}
                                            << "update T set d = #2026-12-13# where id = 20261213000123";
        // Question marks inside quotes, brackets, double quotes and both comment forms stay as
        // they are. Only the bare placeholder gets the value 7.
        QTest::newRow("? in literals, names and comments")
            << "select '?', [a?], \"?\" -- ?\n from T where x = ? /* ? */" << QVariantList{7}
            << "select '?', [a?], \"?\" -- ?\n from T where x = 7 /* ? */";
    }
    void logTextShowsTheValues()
    {
        QFETCH(QString, text);
        QFETCH(QVariantList, values);
        QFETCH(QString, logged);
        QCOMPARE(JetTranslator::withLiterals(text, values), logged);
    }
};
// The test class is registered once, and each row already covers both dialects.
LUMO_TEST(TestJetTranslationCache)
#include "tst_jettranslationcache.moc"
