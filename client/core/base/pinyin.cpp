#include "pinyin.h"

#include <unicode/ucnv.h>

#include <QList>

#include <memory>

namespace {
struct LetterRange {
    int first;
    int count;
    char letter;
};

// First-level characters are ordered by reading: each letter holds one run of codes.
constexpr LetterRange FirstLevel[] = {
    {45217, 36, 'A'},  {45253, 508, 'B'}, {45761, 557, 'C'}, {46318, 508, 'D'}, {46826, 184, 'E'}, {47010, 287, 'F'},
    {47297, 317, 'G'}, {47614, 505, 'H'}, {48119, 943, 'J'}, {49062, 262, 'K'}, {49324, 572, 'L'}, {49896, 475, 'M'},
    {50371, 243, 'N'}, {50614, 8, 'O'},   {50622, 284, 'P'}, {50906, 481, 'Q'}, {51387, 59, 'R'},  {51446, 772, 'S'},
    {52218, 480, 'T'}, {52698, 282, 'W'}, {52980, 709, 'X'}, {53689, 792, 'Y'}, {54481, 809, 'Z'},
};

constexpr int SecondLevelFirst = 55457; // 0xD8A1
constexpr int SecondLevelCount = 8030;

// Initials of the second-level characters, one row per first byte 0xD8 … 0xF7, one letter per second byte
// 0xA1 … 0xFE. Made with scripts/gen_pinyin_level2.cpp from ICU 72's "Han-Latin" transliterator (the CLDR
// transform built on the Mandarin readings of the Unicode Han database): the first letter of each
// character's reading, except where a name is read otherwise (阚 K, the surname Kàn).
constexpr const char *SecondLevel[32] = {
    "CJWGNSPGCGNEGYPBTYYZDXYKYGTZJNMJQMBSGZSCYJSYYFPGKBZGYDYWJKGKLJSWKPJQHYJWRDZLSGMRYPYWWCCKZNKYYG", // D8
    "TTNJJEYKKZYTCJNMCYLQLYPYQFQRPZSLWBTGKJFYXJWZLTBNCXJJJJTXDTTSQZYCDXXHGCKBPHFFSSTYBGMXLPBYLLBHLX", // D9
    "SMZMYJHSOJNGHDZQYKLGJHSGQZHXQGKEZZWYSCSCJXYEYXADZPMDSSMZJZQJYZCJJFWQJBDZBXGZNZCPWHKXHQKMWFBPBY", // DA
    "DTJZZKQHYLYGXFPTYJYYZPSZLFCHMQSHGMXXSXJYQDCSBBQBEFSJYHWWGZKPYLQBGLDLCCTNMAYDDKSSNGYCSGXLYZAYPN", // DB
    "PTSDKDYLHGYMYLCXPYCJNDQJWQQXFYYFJLEJPZRXCCQWQQSBZKYMGPLBMJRQCFLNYMYQMSQTRBCJTHZTQFRXQHXMJJCJLX", // DC
    "XGJMSHZKBSWYEMYLTXFSYDSGLYCJQXSJNQBSCTYHBFTDCYJDJWYGHQFRXWCKQKXEBPTLPXJZSRMEBWHJLBJSLYYSMDXLCL", // DD
    "QKXLHXJRZJMFQHXHWYWSBHTRXXGLHQHFNMGYKLDYXZPYLGGSMTCFPAJJZYLJTYANJGBJPLQGDZYQYAXBKYSECJSZNSLYZH", // DE
    "ZXLZCGHPXZHZNYTDSBCJKDLZYYFFYDLEBBGQYZKGGLDNDNYSKJSHDLYXBCGHXYPKDJMMZNGMMCLGWZSZXZJFZNMLZZTHCS", // DF
    "YDBDLLSCDDNLKJYKJSYCJLKOHQASDKNHCSGANHDAASHTCPLCPQYBSDMPJLPCJOQLCDHJJYSPRCHNWJNLHLYYQYHWZPTCZG", // E0
    "WWMZFFJQQQQYXACLBHKDJXDGMMYDJXZLLSYGXGKJRYWZWYCLZMSSJZLDBYDCFCXYHLXCHYZJQSQQAGMNYXPFRKSSBJLYXY", // E1
    "SYGLNSCMHCWWMNZJJLXXHCHSYZSTTXRYCYXBYHCSMXJSZNPWGPXXTAYBGAJCXLYXDCCWZOCWKCCSBNHCPDYZNFCYYTYCKX", // E2
    "KYBSQKKYTQQXFCWCHCYKELZQBSQYJQCCLMTHSYWHMKTLKJLYCXWHEQQHTQKQPQSQSCFYMMDMGBWHWLGSLLYSTLMLXPTHMJ", // E3
    "HWLJZYHZJXHTXJLHXRSWLWZJCBXMHZQXSDZPMGFCSGLSXYMJSHXPJXWMYQKSMYPLRTHBXFTPMHYXLCHLHLZYLXGSSSSTCL", // E4
    "SLDCLRPBHZHXYYFHBMGDMYCNQQWLQHJJCYWJZYEJJDHPBLQXTQKWHLCHQXAGTLXLJXMSLJHTZKZJECXJCJNMFBYCSFYWYB", // E5
    "JZGNYSDZSQYRSLJPCLPWXSDWEJBJCBCNAYTWGMPAPCLYQPCLZXSBNMSGGFNZJJBZSFZYNDXHPLQKZCZWALSBCCJXSYZGWK", // E6
    "YPSGXFZFCDKHJGXTLQFSGDSLQWZKXTMHSBGZMJZRGLYJBPMLMSXLZJQQHZYJCZYDJWBWJKLDDPMJEGXYHYLXHLQYQHKYCW", // E7
    "CJMYYXNATJHYCCXZPCQLBZWWYTWBQCMLPMYRJCCCXFPZNZZLJPLXXYZTZLGDLDCKLYRZZGQTGJHHGJLJAXFGFJZSLCFDQZ", // E8
    "LCLGJDJZSNZLLJPJQDCCLCJXMYZFTSXGCGSBRZXJQQCTZHGYQTJQQLZXJYLYLBCYAMCSTYLPDJBYREGKLZYZHLYSZQLZNW", // E9
    "CZCLLWJQJJJKDGJZOLBBZPPGLGHTGZXYJHZMYCNQCYCYHBHGXKAMTXYXNBSKYZZGJZLQJDFCJXDYGJQJJPMGWGJJJPKQSB", // EA
    "GBMMCJSSCLPQPDXCDYYKYPCJDDYYGYWRHJRTGZNYQLDKLJSZZGZQZJGDYKSHPZMTLCPWNJYFYZDJCNMWESCYGLBTZCGMSS", // EB
    "LLYXYSXSBSJSBBSGGHFJLYPMZJNLYYWDQSHZXTYYWHMCYHYWDBXBTLMSYYYFSXJCBDXXLHJHFSSXZQHFZMZCZTQCXZXRTT", // EC
    "DJHNNYZQQMTQDMMGYYDXMJGDHCDYZBFFALLZTDLTFXMXQZDNGWQDBDCDJDXBZGSQQDDJCMBKZFFXMKDMDSYYSZCMLJDSYN", // ED
    "SPRSKMKMPCKLGTBQTFZSWTFGGLYPLLJZHGJJGYPZLTCSMCNBTJBQFKTHBYZGKPBBYMTDSSXTBNPDKLEYCJNYDDYKZDDHQH", // EE
    "SDZSCTARLLTKZLGECLLKJLQJAQNBDKKGHPJTZQKSECSHALQFMMGJNLYJBBTMLYZXDCJPLDLPCQDHZYCBZSCZBZMSLJFLKR", // EF
    "ZJSNFRGJHXPDHYJYBZGDLQCSEZGXLBLGYXTWMABCHECMWYJYZLLJJYHLGNDJLSLYGKDZPZXJYYZLWCXSZFGWYYDLYHCLJS", // F0
    "CMBJHBLYZLYCBLYDPDQYSXQZBYTDKYXJYYCNRJMPDQGKLCLJBCTBJDDBBLBLCZQRPPXJCJLZCSHLTOLJNMDDDLNGKATHQH", // F1
    "JHYKHEZNMSHRPHQQJCHGMFPRXHJGDYCHGHLYRZQLCYQJNZSQTKQJYMSZSWLCFQQQXYFGGYPTQWLMCRNFKKFSYYLQBMQAMM", // F2
    "MYXCTPSHCPTXXZZSMPHPSHMCLMLDQFYQXSZYJDJJZZHQPDSZGLSTJBCKBXYQZYSGPSXQZQZRQTBDKYXZKHHGFLBCSMDLDG", // F3
    "DZDBLZYYCXNNCSYBZBFGLZZXSWMSCCMQNJQSBDQSJTXXMBLTXZCLZSHZCXRQJGJYLXZFJPHYMZQQYDFQJJLZZNZJSDGZYG", // F4
    "CTXMZYSCTLKPHTXHTLBJXJLXSCDQXCBBTJFQZFSLTJBTKQBXXJJLJCHCZDBZJDCZJDCPRNMQCJPFCZLCLZXZDMXMPHJSGZ", // F5
    "GSZZQJYLWTJPFSYAXMCJBTZKYCWMYTZSJJLQCQLWZMALBXYFBPNLSFHTGJWEJJXXGLLJSTGSHJQLZFKCGNNDSZFDEQFHBS", // F6
    "AQTGYLBXMMYGSZLDYDQMJJRGBJTKGDHGKBLQKBDMBYLXWCXYTTYBKMRTJZXQJBHLMHMJJZMQASLDCYXYQDLQCAFYWYXQHZ", // F7
};

struct ConverterClose {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

UConverter *gb2312()
{
    // a converter keeps state between calls: one per thread
    thread_local std::unique_ptr<UConverter, ConverterClose> converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, ConverterClose> opened(ucnv_open("GB2312", &status));
        if (U_FAILURE(status))
            return std::unique_ptr<UConverter, ConverterClose>();
        // a character without a code fails instead of becoming a substitute
        ucnv_setFromUCallBack(opened.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        return opened;
    }();
    return converter.get();
}
}

int Pinyin::gb2312Code(char32_t character)
{
    UConverter *converter = gb2312();
    if (!converter)
        return 0;
    UChar units[2];
    int32_t length = 0;
    if (character > 0xFFFF) {
        units[0] = UChar(0xD800 + ((character - 0x10000) >> 10));
        units[1] = UChar(0xDC00 + ((character - 0x10000) & 0x3FF));
        length = 2;
    } else {
        units[0] = UChar(character);
        length = 1;
    }
    char bytes[8];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    const int32_t written = ucnv_fromUChars(converter, bytes, sizeof bytes, units, length, &status);
    if (U_FAILURE(status) || written != 2)
        return 0;
    return (uchar(bytes[0]) << 8) | uchar(bytes[1]);
}

char Pinyin::initialOfCode(int code)
{
    for (const LetterRange &range : FirstLevel) {
        if (code - range.first >= 0 && code - range.first < range.count)
            return range.letter;
    }
    if (code - SecondLevelFirst >= 0 && code - SecondLevelFirst < SecondLevelCount) {
        const int row = (code >> 8) - 0xD8;
        const int column = (code & 0xFF) - 0xA1;
        // codes between two rows (second byte below 0xA1 or 0xFF) name no character
        if (row >= 0 && row < 32 && column >= 0 && column < 94)
            return SecondLevel[row][column];
    }
    return 'V';
}

QString Pinyin::PinyinInitials(const QString &text)
{
    constexpr qsizetype MaxLength = 5;
    QString initials;
    for (const char32_t character : text.toUcs4()) {
        if (initials.size() == MaxLength)
            break;
        if (character < 128)
            initials += QChar(char16_t(character));
        else
            initials += QLatin1Char(initialOfCode(gb2312Code(character)));
    }
    return initials;
}
