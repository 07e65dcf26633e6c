#pragma once
// Mnemonic codes from Chinese names: the upper-case initial of each character's reading, by the character's
// place in GB2312 (the first level is ordered by reading; the second level by radical, so it needs a table).
#include <QString>

class Pinyin {
public:
    // At most five characters: ASCII characters stay as they are, a GB2312 Chinese character becomes its
    // initial, anything else (GB2312 symbols, characters outside GB2312) becomes "V".
    static QString PinyinInitials(const QString &text);
    // The initial of one GB2312 code (first byte × 256 + second byte); 'V' when it has none.
    static char initialOfCode(int code);
    // The GB2312 code of a character; 0 when it has none.
    static int gb2312Code(char32_t character);
};
