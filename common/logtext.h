#pragma once
// What a log line may carry of text that came from outside: a client may send megabytes where a name belongs.
#include <QString>

namespace LogText {
inline constexpr qsizetype DefaultLength = 300;

// The text, or its first maxLength characters followed by how many were cut.
QString cut(const QString &text, qsizetype maxLength = DefaultLength);
}
