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
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool JetTokenizer::isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

bool JetTokenizer::storedDate(const QString &text, QString &stored)
{
    static const QRegularExpression iso(
        QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
    static const QRegularExpression us(
        QStringLiteral(R"(^\s*(\d{1,2})/(\d{1,2})/(\d{4})(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?\s*([AaPp][Mm])?)?\s*$)"));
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
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    int h = m.captured(4).toInt();
    const int mi = m.captured(5).toInt();
    const int s = m.captured(6).toInt();
    const QString ampm = m.captured(7).toUpper();
    if (ampm == QLatin1String("PM") && h < 12)
        h += 12;
    else if (ampm == QLatin1String("AM") && h == 12)
        h = 0;
    const QTime time(h, mi, s);
    if (!time.isValid())
        return false;
    stored = SqlText::storedDateText(WallClock::dateTime(date, time));
    return true;
}

JetNodes JetTokenizer::tokens(const QString &sql)
{
    JetNodes out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto add = [&out](Kind kind, const QString &text, const QString &value = QString(), bool dq = false) {
        JetNode node;
        node.kind = kind;
        node.text = text;
        node.value = value;
        node.doubleQuoted = dq;
        out << node;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            add(Kind::Space, sql.mid(start, i - start));
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        value += c;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += sql.at(i++);
            }
            if (!closed)
                syntaxError(QStringLiteral("unterminated text literal"));
            add(Kind::String, sql.mid(start, i - start), value, c == QLatin1Char('"'));
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated name"));
            add(Kind::Name, sql.mid(start, end + 1 - start), sql.mid(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype end = sql.indexOf(QLatin1Char('#'), i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated date literal"));
            QString stored;
            if (!storedDate(sql.mid(i + 1, end - i - 1), stored))
                syntaxError(QStringLiteral("invalid date %1").arg(sql.mid(start, end + 1 - start)));
            add(Kind::Date, sql.mid(start, end + 1 - start), stored);
            i = end + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            add(Kind::Comment, sql.mid(start, i - start));
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                syntaxError(QStringLiteral("unterminated comment"));
            i = end + 2;
            add(Kind::Comment, sql.mid(start, i - start));
        } else if (c == QLatin1Char('0') && i + 1 < n && (sql.at(i + 1) == QLatin1Char('x') || sql.at(i + 1) == QLatin1Char('X'))) {
            i += 2;
            while (i < n && isxdigit(sql.at(i).toLatin1()))
                ++i;
            const QString hex = sql.mid(start + 2, i - start - 2);
            if (hex.size() % 2 != 0 || (i < n && isWordChar(sql.at(i))))
                syntaxError(QStringLiteral("invalid binary literal"));
            add(Kind::Blob, sql.mid(start, i - start), hex.toLower());
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
                    ++j;
                if (j < n && sql.at(j).isDigit()) {
                    i = j;
                    while (i < n && sql.at(i).isDigit())
                        ++i;
                }
            }
            add(Kind::Number, sql.mid(start, i - start));
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            add(Kind::Word, sql.mid(start, i - start));
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            add(Kind::Op, QString(c));
            ++i;
        } else {
            static const char *const pairs[] = {"<>", "<=", ">=", "!=", "||", "==", nullptr};
            QString op(c);
            for (int p = 0; pairs[p]; ++p) {
                if (sql.mid(i, 2) == QLatin1String(pairs[p])) {
                    op = sql.mid(i, 2);
                    break;
                }
            }
            i += op.size();
            add(Kind::Op, op);
        }
    }
    return out;
}

JetNodes JetTokenizer::tree(const QString &sql)
{
    QVector<JetNodes> stack(1);
    for (const JetNode &t : tokens(sql)) {
        if (t.isOp("(")) {
            if (stack.size() > MaxNesting)
                syntaxError(QStringLiteral("parentheses nested deeper than %1 levels").arg(MaxNesting));
            stack.append(JetNodes());
        } else if (t.isOp(")")) {
            if (stack.size() == 1)
                syntaxError(QStringLiteral("unbalanced parenthesis"));
            JetNode g = JetNode::group(stack.takeLast());
            stack.last() << g;
        } else {
            stack.last() << t;
        }
    }
    if (stack.size() != 1)
        syntaxError(QStringLiteral("missing closing parenthesis"));
    return stack.first();
}
