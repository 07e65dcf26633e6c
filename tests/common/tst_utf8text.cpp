/*
 * Checks that Utf8Text::spells says bytes and text match only when the bytes are well-formed UTF-8
 * that decodes to exactly that text, and that Utf8Text::decode agrees whenever it does.
 */
#include "testrunner.h"
#include "utf8text.h"

#include <QTest>

class TestUtf8Text : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // spells() lets a stored text stand for the value sent when it reads back the same: it must never say so for
    // bytes that decode to anything else.
    void spellsOnlyItsOwnText_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("spells");
        const QByteArray zhang = QStringLiteral("张三").toUtf8();
        QTest::newRow("empty") << QByteArray() << QString() << true;
        QTest::newRow("ascii") << QByteArray("O'Brien") << QStringLiteral("O'Brien") << true;
        QTest::newRow("two, three and four bytes")
            << QStringLiteral("é张𠀀").toUtf8() << QStringLiteral("é张𠀀") << true;
        QTest::newRow("leading U+FEFF") << QByteArray("\xef\xbb\xbfx") << QStringLiteral("\ufeffx") << true;
        QTest::newRow("case differs") << QByteArray("abc") << QStringLiteral("abC") << false;
        // Flipping the lowest bit of a continuation byte keeps it a continuation byte, so the
        // bytes stay well-formed and differ only in the character they spell.
        QTest::newRow("last byte of a character differs")
            << zhang.left(zhang.size() - 1) + char(zhang.back() ^ 1) << QStringLiteral("张三") << false;
        QTest::newRow("bytes end early") << zhang.left(zhang.size() - 1) << QStringLiteral("张三") << false;
        QTest::newRow("bytes go on") << zhang + 'x' << QStringLiteral("张三") << false;
        QTest::newRow("text goes on") << zhang << QStringLiteral("张三x") << false;
        // Comparing decoded text would call these equal, because the bad byte decodes to U+FFFD,
        // but spells must still refuse them.
        QTest::newRow("malformed bytes against what they decode to")
            << QByteArray("A\xff") << QStringLiteral("A\ufffd") << false;
        QTest::newRow("surrogate spelled as bytes") << QByteArray("\xed\xa0\x80") << QString(QChar(0xd800)) << false;
        QTest::newRow("lone high surrogate") << QByteArray("?x") << QString(QChar(0xd800)) + QLatin1Char('x') << false;
        // Both lengths are given explicitly, so the embedded NUL is kept on each side instead of
        // ending the data.
        QTest::newRow("NUL inside") << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\0b", 3) << true;
    }
    void spellsOnlyItsOwnText()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QString, text);
        QFETCH(bool, spells);
        QCOMPARE(Utf8Text::spells(utf8, text), spells);
        // decode is checked only where spells said yes: a yes must mean that decoding gives back
        // that very text.
        if (spells)
            QCOMPARE(Utf8Text::decode(utf8), text);
    }
};
LUMO_TEST(TestUtf8Text)
#include "tst_utf8text.moc"
