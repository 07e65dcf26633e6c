#pragma once
// The small text and number routines every client module uses, under the names the modules call them by.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace TextRoutines {
// "一" … "九" for "1" … "9", "十" for "10"; "0" for any other text.
QString ChineseDigit(const QString &digit);
// number's decimal text with zeros before it up to width characters; a longer number is left as it is. The
// zeros go after a minus sign.
QString ZeroPad(int width, qint64 number);
// The pieces between separators, in order; an empty piece between two separators is kept, a trailing separator
// adds none. Nothing for an empty text or separator.
QStringList SplitText(const QString &text, const QString &separator);
// Typed numbers: "," separators ignored; empty or equal to 0 is zero (text that is no number is not).
bool IsZeroText(const QString &text);
// "," separators ignored, empty gives 0; throws std::invalid_argument for text that is no number.
double TextToFloat(const QString &text);
// A number, or text that is one, rounded half away from zero; 0 for empty, non-numeric or out of range.
qint64 VariantToInt64(const QVariant &value);
// A number's (or numeric text's) shortest text; "0" for empty or non-numeric values.
QString VariantToText(const QVariant &value);
// Every carriage return removed.
QString StripCR(const QString &text);
}
