// Development tool, not part of the build: prints the table of initials of the second-level GB2312
// characters (first byte 0xD8..0xF7, second byte 0xA1..0xFE) kept as literal data in
// client/core/pinyininitials.cpp. Readings come from ICU's "Han-Latin" transliterator (CLDR transform data,
// built on the Unicode Han database's Mandarin readings); the first letter of each reading is taken. Where
// that most common reading is not the one a name is read by, the name's reading wins (Corrections).
//   g++ -std=c++20 scripts/gen_pinyin_level2.cpp $(pkg-config --cflags --libs icu-i18n icu-uc) -o /tmp/gen && /tmp/gen
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <cstdio>
#include <memory>

namespace {
struct Correction {
    int code;
    char letter;
};
// 阚 is read kàn as a surname (ICU: hǎn)
constexpr Correction Corrections[] = {{0xE3DB, 'K'}};
}

int main()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> latin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    UConverter *gb = ucnv_open("GB2312", &status);
    if (U_FAILURE(status))
        return 1;
    for (int b1 = 0xD8; b1 <= 0xF7; ++b1) {
        std::printf("    \"");
        for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
            const char bytes[2] = {char(b1), char(b2)};
            UErrorCode e = U_ZERO_ERROR;
            UChar buffer[4];
            const int32_t n = ucnv_toUChars(gb, buffer, 4, bytes, 2, &e);
            char letter = 'V';
            if (U_SUCCESS(e) && n > 0 && buffer[0] != 0xFFFD && buffer[0] != 0x1A) {
                icu::UnicodeString text(buffer, n);
                latin->transliterate(text);
                if (text.length() > 0 && text[0] < 128 && std::isalpha(int(text[0])))
                    letter = char(std::toupper(int(text[0])));
            }
            for (const Correction &c : Corrections) {
                if (c.code == b1 * 256 + b2)
                    letter = c.letter;
            }
            std::putchar(letter);
        }
        std::printf("\", // %02X\n", b1);
    }
    ucnv_close(gb);
    return 0;
}
