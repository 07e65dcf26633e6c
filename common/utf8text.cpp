/*
 * Decodes and checks UTF-8 without losing a leading U+FEFF. decode uses Qt's quick conversion
 * unless a leading BOM or a validity report calls for a QStringDecoder. isValid scans the bytes
 * itself, skipping eight ASCII bytes at a time. spells encodes the text code point by code point
 * and compares the result with the bytes, without building a QString.
 */
#include "utf8text.h"

#include <QStringDecoder>

#include <cstring>

QString Utf8Text::decode(QByteArrayView utf8, bool *valid)
{
    // only a leading EF BB BF needs the decoder's care; the plain conversion replaces malformed bytes alike
    if (!valid && !utf8.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(utf8);
    // ConvertInitialBom keeps a leading EF BB BF as U+FEFF; Stateless means nothing carries over
    // between calls.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(utf8);
    if (valid)
        *valid = !decoder.hasError();
    return text;
}

bool Utf8Text::isValid(QByteArrayView text)
{
    const auto *p = reinterpret_cast<const uchar *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        // eight ASCII bytes at a time, the common case
        quint64 word;
        // memcpy reads the eight bytes without an unaligned access; a zero result under the mask
        // means no byte has its high bit set.
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080ull) == 0)) {
            p += 8;
            continue;
        }
        const uchar lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((lead & 0xe0) == 0xc0) {
            // least is the smallest code point this length may carry; below it the form is
            // overlong, so C0 80 decoding to 0, below 0x80, is rejected.
            extra = 1, code = lead & 0x1f, least = 0x80;
        } else if ((lead & 0xf0) == 0xe0) {
            extra = 2, code = lead & 0x0f, least = 0x800;
        } else if ((lead & 0xf8) == 0xf0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            // A continuation byte in lead position, or a lead of F8 or more, is rejected.
            return false;
        }
        // The lead needs extra bytes after it: E2 82 at the end leaves 2 bytes, 2 <= 2, so the
        // text is rejected.
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (p[i] & 0x3f);
        }
        // Surrogates D800..DFFF and values past 10FFFF are not characters in UTF-8.
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += extra + 1;
    }
    return true;
}

bool Utf8Text::spells(QByteArrayView utf8, QStringView text)
{
    const auto *p = reinterpret_cast<const uchar *>(utf8.data());
    const auto *end = p + utf8.size();
    const char16_t *c = text.utf16();
    const char16_t *last = c + text.size();
    for (; c != last; ++c) {
        char32_t code = *c;
        if (code < 0x80) {
            if (p == end || *p++ != code)
                return false;
            continue;
        }
        // A high surrogate followed by a low one is one four-byte code point; any other surrogate
        // has no UTF-8 and fails.
        if (QChar::isHighSurrogate(code) && c + 1 != last && QChar::isLowSurrogate(c[1]))
            code = QChar::surrogateToUcs4(char16_t(code), *++c);
        else if (QChar::isSurrogate(code))
            return false;
        uchar bytes[4];
        int size;
        if (code < 0x800) {
            bytes[0] = uchar(0xc0 | (code >> 6));
            size = 2;
        } else if (code < 0x10000) {
            bytes[0] = uchar(0xe0 | (code >> 12));
            bytes[1] = uchar(0x80 | ((code >> 6) & 0x3f));
            size = 3;
        } else {
            bytes[0] = uchar(0xf0 | (code >> 18));
            bytes[1] = uchar(0x80 | ((code >> 12) & 0x3f));
            bytes[2] = uchar(0x80 | ((code >> 6) & 0x3f));
            size = 4;
        }
        // The last byte always carries the low six bits, whatever the length: U+E9 gives C3 A9.
        bytes[size - 1] = uchar(0x80 | (code & 0x3f));
        if (end - p < size || std::memcmp(p, bytes, size_t(size)) != 0)
            return false;
        p += size;
    }
    // Bytes left after the text mean utf8 is longer, so it is not an exact spelling.
    return p == end;
}
