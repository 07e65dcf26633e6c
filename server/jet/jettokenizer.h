#pragma once
// Reads Jet-dialect text into tokens and folds them into the token tree. Literals are read whole (doubled quotes
// inside), #dates# are read into the stored date form; nothing inside a literal, name or comment is a token.
#include "jetnode.h"

#include <functional>

class JetTokenizer {
public:
    // The lexer under tokens(): each token's kind and source span [start, end) in order, and for a string whether
    // it is double-quoted; the values are the caller's to read (stringValue, storedDate). Throws DbError on text
    // that cannot be read, as tokens() does, except for the dates inside #…#, which the caller reads.
    using TokenVisitor = std::function<void(JetNode::Kind kind, qsizetype start, qsizetype end, bool doubleQuoted)>;
    static void scan(const QString &sql, const TokenVisitor &token);
    // The value of a string literal's span: the text between its quotes with doubled quotes made single.
    static QString stringValue(QStringView literal);

    // Deeper parentheses are refused: every later step walks the tree recursively, on a connection thread's stack.
    // Both engines refuse far less (SQLite's parser stops at about 100 levels).
    static constexpr int MaxNesting = 256;

    // Both throw DbError on text that cannot be read (an unterminated literal, an unknown date, a parenthesis
    // without its partner); tree() also on nesting deeper than MaxNesting.
    static JetNodes tokens(const QString &sql);
    static JetNodes tree(const QString &sql);
    // The tokens folded into the tree: each parenthesised list one Group node.
    static JetNodes fold(const JetNodes &tokens);

    // Dates are stored as YYYY-MM-DD at midnight and YYYY-MM-DD HH:MM:SS otherwise; Jet's literals also come as
    // m/d/yyyy, with or without a time. False for text that is no date.
    static bool storedDate(const QString &text, QString &stored);
    static bool isWordStart(QChar c);
    static bool isWordChar(QChar c);
};
