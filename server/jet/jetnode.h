#pragma once
// The token tree the translator works on: tokens as read, with each parenthesised list folded into one Group node.
// Rewrites replace nodes by Raw text or new groups, so that literals are written once, in the engine's form.
#include <QString>
#include <QVector>

struct JetNode {
    enum class Kind {
        Word,   // identifier or keyword
        Name,   // [bracketed] or `back-quoted` name
        String, // '...' or "..." literal; value holds the text
        Number,
        Date,  // #...# literal; value holds the stored form
        Blob,  // 0x... literal; value holds the hex digits
        Param, // ? (a bound value); value holds its number, from 1 in the order of the text
        Op,    // operators and punctuation other than parentheses
        Space,
        Comment,
        Raw,  // made by a rewrite, written as it stands
        Group // a parenthesised list of nodes
    };

    Kind kind = Kind::Raw;
    QString text;  // source text (Word, Number, Op, Space, Comment, Raw)
    QString value; // String, Name, Date, Blob
    bool doubleQuoted = false;
    bool meetsDate = false;    // String, Param: compared with or written to a date column (JetDateContext)
    QVector<JetNode> children; // Group

    static JetNode raw(const QString &text);
    static JetNode group(const QVector<JetNode> &children);

    bool isWord(const char *word) const; // without regard to case
    bool isOp(const char *op) const;
    bool isBlank() const;     // space or comment
    QString nameText() const; // a Name's value, else the text as written
};

using JetNodes = QVector<JetNode>;

// Walking and cutting node lists.
namespace JetTree {
[[noreturn]] void syntaxError(const QString &what); // DbError "Syntax error in query: what"

qsizetype nextSolid(const JetNodes &nodes, qsizetype i); // the next node from i on that is not blank; size() when none
QVector<JetNodes> splitArgs(const JetNodes &nodes);      // at top-level commas
JetNodes joinArgs(const QVector<JetNodes> &parts);
JetNodes solid(const JetNodes &nodes);     // without blanks
JetNodes solidEnds(const JetNodes &nodes); // without leading and trailing blanks
// One group of the template's text, each %n replaced by the n-th argument as a group of its own, so that an
// argument stays one factor whatever surrounds it.
JetNode fromTemplate(const QString &pattern, const QVector<JetNodes> &arguments);
}
