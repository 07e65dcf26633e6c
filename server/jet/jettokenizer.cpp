/*
 * Reads Jet SQL text in one left-to-right pass. scan() finds each token's kind and span and hands
 * them to a visitor. tokens() turns the spans into JetNodes with their values read: unquoted
 * strings and names, dates in the stored form, hex digits and numbered parameters. fold() nests
 * the flat list into Group nodes at each parenthesis pair, and tree() is tokens() followed by
 * fold(). Text that cannot be read is reported through syntaxError.
 */
#include "jettokenizer.h"

#include "sqltext.h"
#include "wallclock.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cctype>

using JetTree::syntaxError;
using Kind = JetNode::Kind;

bool JetTokenizer::isWordStart(QChar c)
{
    // Any code unit from 0x80 up starts a word. Non-Latin names, including the surrogate halves of
    // characters outside the BMP, therefore read as words without quoting.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool JetTokenizer::isWordChar(QChar c)
{
    // Digits and $ may follow the first character but cannot start a word; a leading digit starts
    // a number instead.
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

namespace {
// YYYY-MM-DD or YYYY-MM-DD HH:MM:SS, the stored forms themselves, read without the expressions below.
bool storedDateAsIs(const QString &text, QString &stored)
{
    static const char shape[] = "0000-00-00 00:00:00";
    if (text.size() != 10 && text.size() != 19)
        return false;
    char latin[19];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Each '0' in the shape stands for a digit, and every other character must match exactly.
        // A 10-character text is checked against the shape's first ten characters only.
        if (shape[i] == '0' ? (c < u'0' || c > u'9') : c != char16_t(shape[i]))
            return false;
        latin[i] = char(c);
    }
    QDate date;
    QTime time;
    // WallClock::parse gets the checked ASCII copy. A text of the right shape that parse refuses
    // falls through to the regular expressions in storedDate.
    if (!WallClock::parse(QByteArrayView(latin, text.size()), ' ', &date, &time))
        return false;
    // A midnight time is dropped, so "YYYY-MM-DD 00:00:00" is stored as its first ten characters.
    stored = time == QTime(0, 0) ? text.left(10) : text;
    return true;
}
}

bool JetTokenizer::storedDate(const QString &text, QString &stored)
{
    if (storedDateAsIs(text, stored))
        return true;
    // Year-first text takes '-' or '/' between its parts and blanks or 'T' before the time, with
    // optional seconds and AM/PM.
    static const QRegularExpression iso(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    // Month-first text: "1/2/yyyy" reads as month 1, day 2.
    static const QRegularExpression us(QStringLiteral(
        R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    int y, mo, d;
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    } else {
        m = us.match(text);
        if (!m.hasMatch())
            return false;
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
        y = m.captured(3).toInt();
    }
    // QDate rejects days a month does not have, so day 31 of a 30-day month returns false.
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    // Absent time groups capture empty text, which toInt reads as 0, so a date alone means
    // midnight.
    int h = m.captured(4).toInt();
    const int mi = m.captured(5).toInt();
    const int s = m.captured(6).toInt();
    const QString ampm = m.captured(7).toUpper();
    // Converts 12-hour times: 3 PM gives 15, 12 AM gives 0, and 12 PM stays 12. An hour of 13 or
    // more is left as it is, even with PM.
    if (ampm == QLatin1String("PM") && h < 12)
        h += 12;
    else if (ampm == QLatin1String("AM") && h == 12)
        h = 0;
    // QTime rejects an hour of 24 or more and minutes or seconds of 60 or more.
    const QTime time(h, mi, s);
    if (!time.isValid())
        return false;
    stored = SqlText::storedDateText(WallClock::dateTime(date, time));
    return true;
}

void JetTokenizer::scan(const QString &sql, const TokenVisitor &token)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        // Each branch consumes at least one character and reports the span [start, i), so every
        // character of the text falls into exactly one token.
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            token(Kind::Space, start, i, false);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                // A doubled quote of the same kind belongs to the text, so 'it''s' is one literal;
                // the other quote character needs no doubling inside.
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            if (!closed)
                syntaxError(QStringLiteral("unterminated text literal"));
            token(Kind::String, start, i, c == QLatin1Char('"'));
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            // A name ends at the first closing bracket or backtick; nothing inside a name is
            // escaped.
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated name"));
            i = end + 1;
            token(Kind::Name, start, i, false);
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated date literal"));
            i = end + 1;
            token(Kind::Date, start, i, false);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            // A -- comment stops before the newline, which then becomes part of a Space token.
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            token(Kind::Comment, start, i, false);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated comment"));
            i = end + 2;
            token(Kind::Comment, start, i, false);
        } else if (c == QLatin1Char('0') && i + 1 < n
                   && (sql.at(i + 1) == QLatin1Char('x') || sql.at(i + 1) == QLatin1Char('X'))) {
            i += 2;
            while (i < n && isxdigit(sql.at(i).toLatin1()))
                ++i;
            // The digits after 0x must come in pairs and may not run into a word, so "0xABC" and
            // "0x12g" are both refused.
            if ((i - start - 2) % 2 != 0 || (i < n && isWordChar(sql.at(i))))
                syntaxError(QStringLiteral("invalid binary literal"));
            token(Kind::Blob, start, i, false);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Digits and dots run together into one Number, so "1.2.3" is a single token.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
                    ++j;
                // An exponent counts only with a digit after it. "1e5" is one Number, while "1e"
                // is the Number "1" followed by the Word "e".
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            token(Kind::Number, start, i, false);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            token(Kind::Word, start, i, false);
        } else if (c == QLatin1Char('?')) {
            ++i;
            token(Kind::Param, start, i, false);
        } else {
            // Two-character operators are matched first. Any other character, including each
            // parenthesis, becomes a one-character Op, which fold() matches with isOp.
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "||", "==", nullptr};
            i += 1;
            if (c != QLatin1Char('(') && c != QLatin1Char(')')) {
                const QStringView two = QStringView(sql).mid(start, 2);
                for (int p = 0; pairs[p]; ++p) {
                    if (two == QLatin1String(pairs[p])) {
                        i = start + 2;
                        break;
                    }
                }
            }
            token(Kind::Op, start, i, false);
        }
    }
}

QString JetTokenizer::stringValue(QStringView literal)
{
    // The literal must be a whole span from scan(): at least two characters, with an opening and
    // closing quote of the same kind.
    const QChar quote = literal.front();
    const QStringView inner = literal.mid(1, literal.size() - 2);
    if (!inner.contains(quote))
        return inner.toString();
    QString value;
    value.reserve(inner.size());
    // After a quote is copied, the loop skips its partner, so 'it''s' gives it's.
    for (qsizetype i = 0; i < inner.size(); ++i) {
        value += inner.at(i);
        if (inner.at(i) == quote)
            ++i; // the second of a doubled quote
    }
    return value;
}

JetNodes JetTokenizer::tokens(const QString &sql)
{
    JetNodes out;
    int params = 0;
    // Parameters are numbered 1, 2, … in text order, so "a = ? or b = ?" gives the values "1" and
    // "2".
    scan(sql, [&](Kind kind, qsizetype start, qsizetype end, bool doubleQuoted) {
        JetNode &node = out.emplace_back();
        node.kind = kind;
        node.text = sql.mid(start, end - start);
        node.doubleQuoted = doubleQuoted;
        switch (kind) {
        case Kind::String:
            node.value = stringValue(node.text);
            break;
        case Kind::Name:
            // Drops the enclosing brackets or backticks and keeps the name inside as written.
            node.value = node.text.mid(1, node.text.size() - 2);
            break;
        case Kind::Date:
            if (!storedDate(node.text.mid(1, node.text.size() - 2), node.value))
                syntaxError(QStringLiteral("invalid date %1").arg(node.text));
            break;
        case Kind::Blob:
            // A blob's value is its hex digits without 0x, in lower case.
            node.value = node.text.mid(2).toLower();
            break;
        case Kind::Param:
            node.value = QString::number(++params);
            break;
        default:
            break;
        }
    });
    return out;
}

JetNodes JetTokenizer::tree(const QString &sql)
{
    return fold(tokens(sql));
}

JetNodes JetTokenizer::fold(const JetNodes &tokens)
{
    // Holds one list per open parenthesis; the bottom list is the top level.
    QVector<JetNodes> stack(1);
    for (const JetNode &t : tokens) {
        if (t.isOp("(")) {
            // The check comes before the push, so with MaxNesting groups open the next "(" is
            // refused; MaxNesting is the deepest nesting accepted.
            if (stack.size() > MaxNesting)
                syntaxError(QStringLiteral("parentheses nested deeper than %1 levels").arg(MaxNesting));
            stack.append(JetNodes());
        } else if (t.isOp(")")) {
            if (stack.size() == 1)
                syntaxError(QStringLiteral("unbalanced parenthesis"));
            // The parentheses themselves become no tokens. The Group node in the enclosing list
            // stands for them, with the blanks inside kept.
            JetNode g = JetNode::group(stack.takeLast());
            stack.last() << g;
        } else {
            stack.last() << t;
        }
    }
    // Any list still open at the end means a "(" without its ")".
    if (stack.size() != 1)
        syntaxError(QStringLiteral("missing closing parenthesis"));
    return stack.first();
}
