/*
 * Tests the pinyin initials of Chinese text, which come from each character's GB2312 code, against
 * ICU as an independent reference: ICU's Han-Latin transliteration gives a character's first
 * letter, and ICU's GB2312 converter lists the characters of each code. As the rows show,
 * characters without a GB2312 character code give 'V', Latin letters, digits and blanks are kept,
 * and the result is cut at five characters.
 */
#include "pinyin.h"
#include "testrunner.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>

#include <QSet>
#include <QTest>
#include <memory>

namespace {
// ICU's own reading of a character ("Han-Latin"), independent of the GB2312 order the code relies on.
QChar icuInitial(char32_t character)
{
    // Made once on first call and kept for the process; if ICU cannot make it, every call returns
    // an empty QChar, and the rows that compare with ICU then fail.
    static std::unique_ptr<icu::Transliterator> latin = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(t) : nullptr;
    }();
    if (!latin)
        return QChar();
    icu::UnicodeString text{UChar32(character)};
    latin->transliterate(text);
    // text[0] is the first UTF-16 unit of the transliterated reading.
    return text.length() > 0 ? QChar(char16_t(text[0])).toUpper() : QChar();
}

// The character of a GB2312 code, read by ICU; empty for a code without one.
QString characterOfCode(int code)
{
    // The code's high byte is the first byte of the GB2312 pair and its low byte the second.
    const char bytes[2] = {char(code >> 8), char(code & 0xFF)};
    UErrorCode status = U_ZERO_ERROR;
    UConverter *gb2312 = ucnv_open("GB2312", &status);
    // The stop callback turns a byte pair without a character into a failed status, so the
    // function returns an empty string instead of a substitute character.
    ucnv_setToUCallBack(gb2312, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    UChar buffer[4];
    const int32_t length = ucnv_toUChars(gb2312, buffer, 4, bytes, 2, &status);
    ucnv_close(gb2312);
    return U_SUCCESS(status) ? QString(reinterpret_cast<const QChar *>(buffer), length) : QString();
}
}

class TestPinyin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<bool>("icuAgrees"); // every character's initial is also ICU's first letter
        QTest::newRow("张三") << "张三" << "ZS" << true;
        QTest::newRow("李小龙") << "李小龙" << "LXL" << true;
        QTest::newRow("王芳") << "王芳" << "WF" << true;
        QTest::newRow("欧阳修, the O run") << "欧阳修" << "OYX" << true;
        QTest::newRow("诸葛亮") << "诸葛亮" << "ZGL" << true;
        QTest::newRow("司马相如") << "司马相如" << "SMXR" << true;
        QTest::newRow("刘德华") << "刘德华" << "LDH" << true;
        QTest::newRow("周杰伦") << "周杰伦" << "ZJL" << true;
        QTest::newRow("啊 is the first code") << "啊" << "A" << true;
        QTest::newRow("座 is the last first-level code") << "座" << "Z" << true;
        QTest::newRow("蔼 and 爱 in A") << "蔼爱" << "AA" << true;
        QTest::newRow("贺 in H") << "贺龙" << "HL" << true;
        QTest::newRow("饶 in R") << "饶毅" << "RY" << true;
        QTest::newRow("five-character cut") << "爱新觉罗溥仪" << "AXJLP" << true;
        // Rows marked false are checked only against the expected initials, because ICU reads the
        // character differently or the text is not all GB2312 characters.
        QTest::newRow("曾 as the surname Zeng") << "曾国藩" << "ZGF" << false;
        QTest::newRow("second level: 亓") << "亓官" << "QG" << true;
        QTest::newRow("second level: 芈") << "芈月" << "MY" << true;
        QTest::newRow("second level: 佘") << "佘太君" << "STJ" << true;
        QTest::newRow("second level: 阚, the surname Kan") << "阚泽" << "KZ" << false;
        QTest::newRow("second level: 鄢, 邝, 逯") << "鄢邝逯" << "YKL" << true;
        QTest::newRow("second level: 亍, the first code") << "亍" << "C" << true;
        QTest::newRow("second level: 齄, the last code") << "齄" << "Z" << true;
        QTest::newRow("Latin kept") << "Tom张" << "TomZ" << false;
        QTest::newRow("digits kept") << "A1王五" << "A1WW" << false;
        QTest::newRow("mixed, cut at five") << "abc李四def" << "abcLS" << false;
        QTest::newRow("blank kept") << "王 小" << "W X" << false;
        QTest::newRow("digits cut at five") << "1234567" << "12345" << false;
        // A character outside GB2312 gets 'V', even though another Chinese code page holds it.
        QTest::newRow("GBK but not GB2312: 镕") << "朱镕基" << "ZVJ" << false;
        QTest::newRow("traditional 張 is not GB2312") << "張三" << "VS" << false;
        QTest::newRow("outside the BMP") << "𠀀王" << "VW" << false;
        // A full-width digit has a GB2312 code, but as a symbol, not as a character, so it also
        // gets 'V'.
        QTest::newRow("GB2312 symbol") << "１号" << "VH" << false;
        QTest::newRow("accented Latin") << "é" << "V" << false;
        QTest::newRow("empty") << "" << "" << true;
    }
    void initials()
    {
        QFETCH(QString, text);
        QFETCH(QString, initials);
        QFETCH(bool, icuAgrees);
        QCOMPARE(Pinyin::PinyinInitials(text), initials);
        if (!icuAgrees)
            return;
        QString fromIcu;
        // toUcs4 makes a character outside the BMP one code point instead of two surrogates.
        for (const char32_t c : text.toUcs4())
            fromIcu += icuInitial(c);
        // ICU's letters are cut at five to match the cut the initials apply.
        QCOMPARE(Pinyin::PinyinInitials(text), fromIcu.left(5));
    }

    // The names used for the second level really lie there, so the table is what answers for them.
    void secondLevelCodes_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<int>("code");
        QTest::newRow("亍") << "亍" << 0xD8A1;
        QTest::newRow("亓") << "亓" << 0xD8C1;
        QTest::newRow("佘") << "佘" << 0xD9DC;
        QTest::newRow("齄") << "齄" << 0xF7FE;
        QTest::newRow("座, first level") << "座" << 0xD7F9;
        // 0 is the code for a character that GB2312 does not hold.
        QTest::newRow("镕, none") << "镕" << 0;
    }
    void secondLevelCodes()
    {
        QFETCH(QString, character);
        QFETCH(int, code);
        QCOMPARE(Pinyin::gb2312Code(character.toUcs4().first()), code);
    }

    // The code ranges checked against ICU over the whole first level: only characters with several readings
    // disagree, where GB2312 files them under another reading than ICU's most common one.
    void firstLevelAgreesWithIcu()
    {
        const QSet<QString> polyphonic{
            QStringLiteral("辟"), QStringLiteral("泊"), QStringLiteral("长"), QStringLiteral("匙"), QStringLiteral("脯"),
            QStringLiteral("蛤"), QStringLiteral("槛"), QStringLiteral("咯"), QStringLiteral("咳"), QStringLiteral("傀"),
            QStringLiteral("埔"), QStringLiteral("茄"), QStringLiteral("炔"), QStringLiteral("伺"), QStringLiteral("厦"),
            QStringLiteral("畜"), QStringLiteral("吁"), QStringLiteral("曾"), QStringLiteral("轧"), QStringLiteral("辗"),
            QStringLiteral("椎")};
        QSet<QString> disagreeing;
        int characters = 0;
        // Walks every cell of rows 0xB0 to 0xD7, each cell 0xA1 to 0xFE, and keeps only the codes
        // ICU maps to one real character.
        for (int b1 = 0xB0; b1 <= 0xD7; ++b1) {
            for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
                // For example, row 0xB0 and cell 0xA1 give 0xB0A1.
                const int code = b1 * 256 + b2;
                const QString c = characterOfCode(code);
                // 0xD7FA … 0xD7FE hold no character (ICU maps them to the private use area)
                if (c.size() != 1 || c.at(0) == QChar::ReplacementCharacter || c.at(0).category() == QChar::Other_PrivateUse)
                    continue;
                ++characters;
                // gb2312Code must be the exact inverse of ICU's converter for every first-level
                // character.
                QCOMPARE(Pinyin::gb2312Code(c.at(0).unicode()), code);
                const QString initial = Pinyin::PinyinInitials(c);
                if (initial != QString(icuInitial(c.at(0).unicode())))
                    disagreeing << c;
            }
        }
        // The expected number of characters found confirms the walk covered the whole first level.
        QCOMPARE(characters, 3755);
        // The sets are compared exactly, so a new disagreement and a listed character that now
        // agrees both fail.
        QCOMPARE(disagreeing, polyphonic);
    }

    void codesBetweenRowsHaveNoInitial()
    {
        // A code between the characters of a row, such as 0xD7FA, and codes before or between
        // levels, all give 'V'.
        QCOMPARE(Pinyin::PinyinInitials(characterOfCode(0xD7FA)), QStringLiteral("V"));
        QCOMPARE(Pinyin::initialOfCode(0xD900), 'V'); // inside the second-level span, no character
        QCOMPARE(Pinyin::initialOfCode(0xD8FF), 'V');
        QCOMPARE(Pinyin::initialOfCode(0xB0A0), 'V'); // just before 啊
        QCOMPARE(Pinyin::initialOfCode(0xB0A1), 'A');
        QCOMPARE(Pinyin::initialOfCode(0), 'V');
    }
};

LUMO_TEST(TestPinyin)
#include "tst_pinyin.moc"
