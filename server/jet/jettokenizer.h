#pragma once
// Reads Jet-dialect text into tokens and folds them into the token tree. Literals are read whole (doubled quotes
// inside), #dates# are read into the stored date form; nothing inside a literal, name or comment is a token.
#include "jetnode.h"

class JetTokenizer {
public:
    // Deeper parentheses are refused: every later step walks the tree recursively, on a connection thread's stack.
    // Both engines refuse far less (SQLite's parser stops at about 100 levels).
    static constexpr int MaxNesting = 256;

    // Both throw DbError on text that cannot be read (an unterminated literal, an unknown date, a parenthesis
    // without its partner); tree() also on nesting deeper than MaxNesting.
    static JetNodes tokens(const QString &sql);
    static JetNodes tree(const QString &sql);

    // Dates are stored as YYYY-MM-DD at midnight and YYYY-MM-DD HH:MM:SS otherwise; Jet's literals also come as
    // m/d/yyyy, with or without a time. False for text that is no date.
    static bool storedDate(const QString &text, QString &stored);
    static bool isWordStart(QChar c);
    static bool isWordChar(QChar c);
};
