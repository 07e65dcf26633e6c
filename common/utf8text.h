#pragma once
// UTF-8 into QString exactly as it came. QString::fromUtf8 and Qt's CBOR reader drop a leading U+FEFF (to them a
// byte order mark, to a clerk a character of the text), so that "\ufeffx" would come back "x".
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Utf8Text {
// Malformed sequences become U+FFFD; *valid (when given) tells whether there were any.
QString decode(QByteArrayView utf8, bool *valid = nullptr);
// Well-formed UTF-8: no overlong form, surrogate or code point past U+10FFFF.
bool isValid(QByteArrayView utf8);
// Whether utf8 is exactly the UTF-8 of text, so that decode(utf8) gives text; false for text with a lone surrogate.
bool spells(QByteArrayView utf8, QStringView text);
}
