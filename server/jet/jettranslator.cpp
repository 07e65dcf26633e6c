#include "jettranslator.h"

#include "dberror.h"
#include "sqltext.h"
#include "wallclock.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QVector>

#include <cctype>

namespace {

// ---------------------------------------------------------------- tokens

enum class Kind {
    Word,   // identifier or keyword
    Name,   // [bracketed] or `back-quoted` name
    String, // '...' or "..." literal; value holds the text
    Number,
    Date,   // #...# literal; value holds the stored form
    Blob,   // 0x... literal; value holds the hex digits
    Op,     // operators and punctuation other than parentheses
    Space,
    Comment,
    Raw,    // produced by a rewrite, written as it stands
    Group   // a parenthesised list of nodes
};

struct Node {
    Kind kind = Kind::Raw;
    QString text;  // source text (Word, Number, Op, Space, Comment, Raw)
    QString value; // String, Name, Date, Blob
    bool doubleQuoted = false;
    QVector<Node> children; // Group
};

using Nodes = QVector<Node>;

Node raw(const QString &text)
{
    Node n;
    n.kind = Kind::Raw;
    n.text = text;
    return n;
}

Node group(const Nodes &children)
{
    Node n;
    n.kind = Kind::Group;
    n.children = children;
    return n;
}

[[noreturn]] void syntaxError(const QString &what)
{
    throw DbError(QStringLiteral("Syntax error in query: %1").arg(what));
}

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == QLatin1Char('$');
}

// Dates are stored as YYYY-MM-DD at midnight and YYYY-MM-DD HH:MM:SS otherwise; Jet literals also come as m/d/yyyy.
bool normaliseDate(const QString &text, QString &stored)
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

Nodes tokenize(const QString &sql)
{
    Nodes out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto add = [&out](Kind kind, const QString &text, const QString &value = QString(), bool dq = false) {
        Node node;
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
            if (!normaliseDate(sql.mid(i + 1, end - i - 1), stored))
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

// Folds the flat token list into nested parenthesised groups.
Nodes nest(const Nodes &flat)
{
    QVector<Nodes> stack(1);
    for (const Node &t : flat) {
        if (t.kind == Kind::Op && t.text == QLatin1String("(")) {
            stack.append(Nodes());
        } else if (t.kind == Kind::Op && t.text == QLatin1String(")")) {
            if (stack.size() == 1)
                syntaxError(QStringLiteral("unbalanced parenthesis"));
            Node g = group(stack.takeLast());
            stack.last() << g;
        } else {
            stack.last() << t;
        }
    }
    if (stack.size() != 1)
        syntaxError(QStringLiteral("missing closing parenthesis"));
    return stack.first();
}

// ---------------------------------------------------------------- helpers over node lists

bool isWord(const Node &n, const char *word)
{
    return n.kind == Kind::Word && n.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isOp(const Node &n, const char *op)
{
    return n.kind == Kind::Op && n.text == QLatin1String(op);
}

bool isBlank(const Node &n)
{
    return n.kind == Kind::Space || n.kind == Kind::Comment;
}

// Index of the next node that is not blank, from i on; size() when none.
qsizetype nextSolid(const Nodes &nodes, qsizetype i)
{
    while (i < nodes.size() && isBlank(nodes.at(i)))
        ++i;
    return i;
}

// Splits at top-level commas.
QVector<Nodes> splitArgs(const Nodes &nodes)
{
    QVector<Nodes> parts(1);
    for (const Node &n : nodes) {
        if (isOp(n, ","))
            parts.append(Nodes());
        else
            parts.last() << n;
    }
    return parts;
}

Nodes joinArgs(const QVector<Nodes> &parts)
{
    Nodes out;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out << raw(QStringLiteral(","));
        out += parts.at(i);
    }
    return out;
}

Nodes solid(const Nodes &nodes)
{
    Nodes out;
    for (const Node &n : nodes) {
        if (!isBlank(n))
            out << n;
    }
    return out;
}

Node wrapped(const Nodes &expression)
{
    return group(expression);
}

// ---------------------------------------------------------------- rewriting

class Rewriter {
public:
    explicit Rewriter(SqlDialect dialect) : m_dialect(dialect) {}

    Nodes rewrite(Nodes nodes)
    {
        for (Node &n : nodes) {
            if (n.kind == Kind::Group)
                n.children = rewrite(n.children);
        }
        nodes = nameExpressions(nodes);
        nodes = rewriteCalls(nodes);
        nodes = rewriteWords(nodes);
        nodes = rewriteDivision(nodes);
        nodes = rewriteAliasJoins(nodes);
        nodes = rewriteTop(nodes);
        return nodes;
    }

private:
    // Jet names an unnamed computed column Expr1000, Expr1001, ...; clients see the same names on every engine.
    static Nodes nameExpressions(const Nodes &nodes)
    {
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (!isWord(nodes.at(i), "select"))
                continue;
            qsizetype b = nextSolid(nodes, i + 1);
            while (b < nodes.size() && (isWord(nodes.at(b), "distinct") || isWord(nodes.at(b), "distinctrow") || isWord(nodes.at(b), "all")))
                b = nextSolid(nodes, b + 1);
            if (b < nodes.size() && isWord(nodes.at(b), "top")) {
                b = nextSolid(nodes, nextSolid(nodes, b + 1) + 1);
                if (b < nodes.size() && isWord(nodes.at(b), "percent"))
                    b = nextSolid(nodes, b + 1);
            }
            qsizetype e = b;
            while (e < nodes.size() && !isWord(nodes.at(e), "from") && !isWord(nodes.at(e), "into") && !isClauseEnd(nodes.at(e)))
                ++e;
            QVector<Nodes> items = splitArgs(nodes.mid(b, e - b));
            int counter = 1000;
            bool changed = false;
            for (Nodes &item : items) {
                const Nodes w = solid(item);
                if (w.isEmpty() || isNamed(w))
                    continue;
                item = solidEnds(item);
                item << raw(QStringLiteral(" AS Expr%1").arg(counter++));
                changed = true;
            }
            if (!changed)
                return nodes;
            Nodes out = nodes.mid(0, b);
            out += joinArgs(items);
            if (e < nodes.size())
                out << raw(QStringLiteral(" "));
            out += nodes.mid(e);
            return out;
        }
        return nodes;
    }

    // "*", "T.*", "col", "T.col" and anything ending in "AS name" keep their names
    static bool isNamed(const Nodes &w)
    {
        const qsizetype n = w.size();
        if (n >= 2 && isWord(w.at(n - 2), "as"))
            return true;
        for (qsizetype k = 0; k < n; ++k) {
            const bool name = w.at(k).kind == Kind::Word || w.at(k).kind == Kind::Name || isOp(w.at(k), "*");
            const bool dot = isOp(w.at(k), ".");
            if (k % 2 == 0 ? !name : !dot)
                return false;
        }
        return n % 2 == 1;
    }

    [[noreturn]] void argumentError(const QString &function) const
    {
        syntaxError(QStringLiteral("wrong number of arguments to %1").arg(function));
    }

    Node call(const QString &function, const QVector<Nodes> &args) const
    {
        Nodes out;
        out << raw(function);
        out << group(joinArgs(args));
        return group(out);
    }

    // Jet functions become the engine's expressions; every result is one group, so that it stays one factor.
    bool translateCall(const QString &name, const QVector<Nodes> &args, Node &result) const
    {
        const QString f = name.toLower();
        const int argc = (args.size() == 1 && solid(args.first()).isEmpty()) ? 0 : int(args.size());
        if (f == QLatin1String("iif")) {
            if (argc != 3)
                argumentError(name);
            result = group({raw(QStringLiteral("CASE WHEN ")), wrapped(args[0]), raw(QStringLiteral(" THEN ")), wrapped(args[1]),
                            raw(QStringLiteral(" ELSE ")), wrapped(args[2]), raw(QStringLiteral(" END"))});
            return true;
        }
        if (f == QLatin1String("switch")) {
            if (argc < 2 || argc % 2 != 0)
                argumentError(name);
            Nodes out{raw(QStringLiteral("CASE"))};
            for (int i = 0; i < argc; i += 2)
                out << raw(QStringLiteral(" WHEN ")) << wrapped(args[i]) << raw(QStringLiteral(" THEN ")) << wrapped(args[i + 1]);
            out << raw(QStringLiteral(" END"));
            result = group(out);
            return true;
        }
        if (f == QLatin1String("isnull")) {
            if (argc != 1)
                argumentError(name);
            result = group({wrapped(args[0]), raw(QStringLiteral(" IS NULL"))});
            return true;
        }
        if (f == QLatin1String("year") || f == QLatin1String("month") || f == QLatin1String("day")) {
            if (argc != 1)
                argumentError(name);
            const QString part = f == QLatin1String("year") ? QStringLiteral("%Y") : f == QLatin1String("month") ? QStringLiteral("%m") : QStringLiteral("%d");
            if (m_dialect == SqlDialect::SQLite)
                result = group({raw(QStringLiteral("CAST(strftime('%1', ").arg(part)), wrapped(args[0]), raw(QStringLiteral(") AS INTEGER)"))});
            else
                result = group({raw(QStringLiteral("CAST(extract(%1 from ").arg(f)), wrapped(args[0]), raw(QStringLiteral(") AS INTEGER)"))});
            return true;
        }
        if ((f == QLatin1String("date") || f == QLatin1String("now") || f == QLatin1String("time")) && argc == 0) {
            if (m_dialect == SqlDialect::SQLite) {
                const char *fn = f == QLatin1String("date") ? "date" : f == QLatin1String("now") ? "datetime" : "time";
                result = raw(QStringLiteral("%1('now','localtime')").arg(QLatin1String(fn)));
            } else {
                result = raw(f == QLatin1String("date") ? QStringLiteral("current_date")
                             : f == QLatin1String("now")  ? QStringLiteral("localtimestamp(0)")
                                                          : QStringLiteral("localtime(0)"));
            }
            return true;
        }
        if (f == QLatin1String("left") || f == QLatin1String("right")) {
            if (argc != 2)
                argumentError(name);
            if (f == QLatin1String("left"))
                result = group({raw(QStringLiteral("substr(")), wrapped(args[0]), raw(QStringLiteral(", 1, ")), wrapped(args[1]), raw(QStringLiteral(")"))});
            else
                result = group({raw(QStringLiteral("substr(")), wrapped(args[0]), raw(QStringLiteral(", length(")), wrapped(args[0]),
                                raw(QStringLiteral(") - ")), wrapped(args[1]), raw(QStringLiteral(" + 1)"))});
            return true;
        }
        if (f == QLatin1String("nz")) {
            if (argc < 1 || argc > 2)
                argumentError(name);
            QVector<Nodes> a = args;
            if (argc == 1)
                a << Nodes{raw(QStringLiteral("0"))};
            result = call(QStringLiteral("coalesce"), a);
            return true;
        }
        if (f == QLatin1String("cint") || f == QLatin1String("clng")) {
            if (argc != 1)
                argumentError(name);
            result = group({raw(QStringLiteral("CAST(round(")), wrapped(args[0]), raw(QStringLiteral(") AS INTEGER)"))});
            return true;
        }
        if (f == QLatin1String("cdbl") || f == QLatin1String("val") || f == QLatin1String("csng")) {
            if (argc != 1)
                argumentError(name);
            result = group({raw(QStringLiteral("CAST(")), wrapped(args[0]), raw(m_dialect == SqlDialect::SQLite ? QStringLiteral(" AS REAL)") : QStringLiteral(" AS double precision)"))});
            return true;
        }
        if (f == QLatin1String("cstr")) {
            if (argc != 1)
                argumentError(name);
            result = group({raw(QStringLiteral("CAST(")), wrapped(args[0]), raw(QStringLiteral(" AS TEXT)"))});
            return true;
        }
        if (f == QLatin1String("int")) {
            if (argc != 1)
                argumentError(name);
            // Jet's Int rounds down, also below zero
            result = group({raw(QStringLiteral("CAST(floor(")), wrapped(args[0]), raw(QStringLiteral(") AS INTEGER)"))});
            return true;
        }
        static const QHash<QString, QString> renamed = {
            {QStringLiteral("len"), QStringLiteral("length")}, {QStringLiteral("mid"), QStringLiteral("substr")},
            {QStringLiteral("ucase"), QStringLiteral("upper")}, {QStringLiteral("lcase"), QStringLiteral("lower")},
            {QStringLiteral("chr"), QStringLiteral("char")},    {QStringLiteral("chrw"), QStringLiteral("char")},
            {QStringLiteral("asc"), QStringLiteral("unicode")}, {QStringLiteral("ascw"), QStringLiteral("unicode")},
        };
        const auto it = renamed.constFind(f);
        if (it != renamed.constEnd()) {
            QString target = it.value();
            if (m_dialect == SqlDialect::PostgreSQL && target == QLatin1String("char"))
                target = QStringLiteral("chr");
            if (m_dialect == SqlDialect::PostgreSQL && target == QLatin1String("unicode"))
                target = QStringLiteral("ascii");
            result = call(target, args);
            return true;
        }
        return false;
    }

    Nodes rewriteCalls(const Nodes &nodes) const
    {
        Nodes out;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const Node &n = nodes.at(i);
            const qsizetype g = n.kind == Kind::Word ? nextSolid(nodes, i + 1) : i;
            if (g > i && g < nodes.size() && nodes.at(g).kind == Kind::Group) {
                // a qualified name (T.Month) is a column, not a call
                const bool qualified = !out.isEmpty() && isOp(out.last(), ".");
                Node result;
                if (!qualified && translateCall(n.text, splitArgs(nodes.at(g).children), result)) {
                    out << result;
                    i = g;
                    continue;
                }
            }
            out << n;
        }
        return out;
    }

    // Keywords and operators that differ; IN lists; DELETE *.
    Nodes rewriteWords(const Nodes &nodes) const
    {
        Nodes out;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            Node n = nodes.at(i);
            if (isWord(n, "true") || isWord(n, "false")) {
                const bool isTrue = isWord(n, "true");
                if (m_dialect == SqlDialect::SQLite)
                    n = raw(isTrue ? QStringLiteral("1") : QStringLiteral("0"));
                else
                    n = raw(isTrue ? QStringLiteral("true") : QStringLiteral("false"));
            } else if (isOp(n, "&")) {
                n = raw(QStringLiteral("||"));
            } else if (isWord(n, "mod")) {
                n = raw(QStringLiteral("%"));
            } else if (isWord(n, "in")) {
                const qsizetype g = nextSolid(nodes, i + 1);
                if (g < nodes.size() && nodes.at(g).kind == Kind::Group) {
                    out << n;
                    for (qsizetype k = i + 1; k < g; ++k)
                        out << nodes.at(k);
                    out << inList(nodes.at(g));
                    i = g;
                    continue;
                }
            } else if (isWord(n, "like") && m_dialect == SqlDialect::PostgreSQL) {
                // Jet matches without regard to case and knows no escape character
                qsizetype end = nextSolid(nodes, i + 1);
                const qsizetype first = end;
                while (end < nodes.size() && !isPatternEnd(nodes.at(end)))
                    ++end;
                if (end < nodes.size() && isWord(nodes.at(end), "escape")) {
                    out << raw(QStringLiteral("ILIKE"));
                    continue;
                }
                const Nodes pattern = rewriteWords(solidEnds(nodes.mid(first, end - first)));
                if (pattern.isEmpty())
                    syntaxError(QStringLiteral("LIKE needs a pattern"));
                out << raw(QStringLiteral("ILIKE ")) << group(pattern) << raw(QStringLiteral(" ESCAPE ''"));
                if (end < nodes.size())
                    out << raw(QStringLiteral(" "));
                i = end - 1;
                continue;
            } else if (isWord(n, "delete")) {
                // Jet accepts "delete * from T"
                const qsizetype star = nextSolid(nodes, i + 1);
                if (star < nodes.size() && isOp(nodes.at(star), "*")) {
                    out << n;
                    i = star;
                    continue;
                }
            }
            out << n;
        }
        return out;
    }

    static bool isPatternEnd(const Node &n)
    {
        static const char *const words[] = {"and", "or", "then", "else", "end", "when", "escape", "from", "as", "into", nullptr};
        for (int k = 0; words[k]; ++k) {
            if (isWord(n, words[k]))
                return true;
        }
        return isClauseEnd(n) || isOp(n, ",");
    }

    // A name written as "'销售 部'" (a quoted literal inside double quotes) in an IN list means the name itself.
    static Node inList(Node list)
    {
        for (Node &item : list.children) {
            if (item.kind == Kind::String && item.doubleQuoted && item.value.size() >= 2 && item.value.startsWith(QLatin1Char('\''))
                && item.value.endsWith(QLatin1Char('\''))) {
                const Nodes inner = tokenize(item.value);
                if (inner.size() == 1 && inner.first().kind == Kind::String && !inner.first().doubleQuoted)
                    item.value = inner.first().value;
            }
        }
        return list;
    }

    // Jet's "/" is real division and fails on a zero divisor.
    Nodes rewriteDivision(const Nodes &nodes) const
    {
        Nodes out;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const Node &n = nodes.at(i);
            if (!isOp(n, "/")) {
                out << n;
                continue;
            }
            // the divisor is the next factor: unary signs, then one operand (a name may be qualified)
            qsizetype j = nextSolid(nodes, i + 1);
            Nodes factor;
            while (j < nodes.size() && (isOp(nodes.at(j), "-") || isOp(nodes.at(j), "+"))) {
                factor << nodes.at(j);
                j = nextSolid(nodes, j + 1);
            }
            if (j >= nodes.size())
                syntaxError(QStringLiteral("missing divisor"));
            factor << nodes.at(j);
            if (nodes.at(j).kind == Kind::Word || nodes.at(j).kind == Kind::Name) {
                while (j + 2 < nodes.size() && isOp(nodes.at(j + 1), ".")
                       && (nodes.at(j + 2).kind == Kind::Word || nodes.at(j + 2).kind == Kind::Name)) {
                    factor << nodes.at(j + 1) << nodes.at(j + 2);
                    j += 2;
                }
                const qsizetype args = nextSolid(nodes, j + 1);
                if (args < nodes.size() && nodes.at(args).kind == Kind::Group) { // a call the engine knows, e.g. count(*)
                    factor += nodes.mid(j + 1, args - j);
                    j = args;
                }
            }
            // PostgreSQL fails on a zero divisor by itself; SQLite needs the check
            if (m_dialect == SqlDialect::SQLite)
                out << raw(QStringLiteral(" * 1.0 / jet_nonzero")) << group(factor);
            else
                out << raw(QStringLiteral(" * 1.0 / ")) << group(factor);
            i = j;
        }
        return out;
    }

    // ------------------------------------------------------------ "from A a, B b, a left join b on ..." lists

    struct FromItem {
        Nodes nodes;      // as written
        Nodes words;      // without blanks
        bool join = false;
        QString left, right, joinType; // for a join item
        Nodes condition;
    };

    static bool isClauseEnd(const Node &n)
    {
        static const char *const words[] = {"where", "group", "order", "having", "union", "limit", nullptr};
        for (int i = 0; words[i]; ++i) {
            if (isWord(n, words[i]))
                return true;
        }
        return isOp(n, ";");
    }

    static QString nameOf(const Node &n)
    {
        return n.kind == Kind::Name ? n.value : n.text;
    }

    // "A left join B on cond", with A and B bare names
    static bool parseJoinItem(FromItem &item)
    {
        const Nodes &w = item.words;
        if (w.size() < 5 || (w[0].kind != Kind::Word && w[0].kind != Kind::Name))
            return false;
        qsizetype k = 1;
        QStringList type;
        while (k < w.size() && (isWord(w[k], "left") || isWord(w[k], "right") || isWord(w[k], "inner") || isWord(w[k], "outer")))
            type << w[k++].text.toUpper();
        if (k >= w.size() || !isWord(w[k], "join"))
            return false;
        ++k;
        if (k + 1 >= w.size() || (w[k].kind != Kind::Word && w[k].kind != Kind::Name) || !isWord(w[k + 1], "on"))
            return false;
        item.left = nameOf(w[0]);
        item.right = nameOf(w[k]);
        item.joinType = (type.isEmpty() ? QStringList{QStringLiteral("INNER")} : type).join(QLatin1Char(' ')) + QStringLiteral(" JOIN");
        // the condition is everything after ON, blanks kept
        qsizetype seen = 0;
        for (qsizetype i = 0; i < item.nodes.size(); ++i) {
            if (isBlank(item.nodes.at(i)))
                continue;
            if (seen++ == k + 1) {
                item.condition = item.nodes.mid(i + 1);
                break;
            }
        }
        item.join = true;
        return true;
    }

    static QString aliasOf(const FromItem &item)
    {
        // "Table Alias" or "Table AS Alias"; a bare table is its own alias
        const Nodes &w = item.words;
        if (w.isEmpty())
            return QString();
        return nameOf(w.last());
    }

    Nodes rewriteAliasJoins(const Nodes &nodes) const
    {
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (!isWord(nodes.at(i), "from"))
                continue;
            qsizetype end = i + 1;
            while (end < nodes.size() && !isClauseEnd(nodes.at(end)))
                ++end;
            QVector<Nodes> parts = splitArgs(nodes.mid(i + 1, end - i - 1));
            if (parts.size() < 3)
                continue;
            QVector<FromItem> items;
            bool anyJoin = false;
            for (const Nodes &p : parts) {
                FromItem item;
                item.nodes = p;
                item.words = solid(p);
                if (parseJoinItem(item))
                    anyJoin = true;
                items << item;
            }
            if (!anyJoin)
                continue;
            // declared aliases: the items that are "Table Alias"
            QHash<QString, int> declared;
            for (int k = 0; k < items.size(); ++k) {
                const FromItem &item = items.at(k);
                if (item.join || item.words.isEmpty() || item.words.size() > 3)
                    continue;
                declared.insert(aliasOf(item).toLower(), k);
            }
            bool valid = true;
            for (const FromItem &item : items) {
                if (item.join && (!declared.contains(item.left.toLower()) || !declared.contains(item.right.toLower())))
                    valid = false;
            }
            if (!valid)
                continue; // an ordinary join list: leave it to the engine
            // the chain starts with the left side of the first join and takes each joined alias in turn
            QSet<QString> inChain;
            QVector<int> used;
            Nodes chain;
            for (const FromItem &item : items) {
                if (!item.join)
                    continue;
                const QString left = item.left.toLower();
                const QString right = item.right.toLower();
                if (inChain.isEmpty()) {
                    chain += items.at(declared.value(left)).nodes;
                    inChain.insert(left);
                    used << declared.value(left);
                }
                if (!inChain.contains(left) || inChain.contains(right)) {
                    valid = false;
                    break;
                }
                chain << raw(QLatin1Char(' ') + item.joinType + QLatin1Char(' '));
                chain += solidEnds(items.at(declared.value(right)).nodes);
                chain << raw(QStringLiteral(" ON "));
                chain += item.condition;
                inChain.insert(right);
                used << declared.value(right);
            }
            if (!valid)
                continue;
            Nodes rebuilt;
            rebuilt += chain;
            for (int k = 0; k < items.size(); ++k) {
                if (!items.at(k).join && !used.contains(k)) {
                    rebuilt << raw(QStringLiteral(","));
                    rebuilt += items.at(k).nodes;
                }
            }
            Nodes out = nodes.mid(0, i + 1);
            out << raw(QStringLiteral(" "));
            out += rebuilt;
            if (end < nodes.size() && !(rebuilt.isEmpty() || isBlank(rebuilt.last())))
                out << raw(QStringLiteral(" "));
            out += nodes.mid(end);
            return out;
        }
        return nodes;
    }

    static Nodes solidEnds(const Nodes &nodes)
    {
        qsizetype b = 0, e = nodes.size();
        while (b < e && isBlank(nodes.at(b)))
            ++b;
        while (e > b && isBlank(nodes.at(e - 1)))
            --e;
        return nodes.mid(b, e - b);
    }

    // ------------------------------------------------------------ TOP n

    Nodes rewriteTop(const Nodes &nodes) const
    {
        bool anyTop = false;
        for (qsizetype i = 0; i < nodes.size() && !anyTop; ++i) {
            if (isWord(nodes.at(i), "top"))
                anyTop = true;
        }
        if (!anyTop)
            return nodes;
        // split into compound members at UNION [ALL] / INTERSECT / EXCEPT
        QVector<Nodes> members(1);
        QVector<Nodes> separators;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const Node &n = nodes.at(i);
            if (isWord(n, "union") || isWord(n, "intersect") || isWord(n, "except")) {
                Nodes sep{n};
                const qsizetype all = nextSolid(nodes, i + 1);
                if (all < nodes.size() && isWord(nodes.at(all), "all")) {
                    sep += nodes.mid(i + 1, all - i);
                    i = all;
                }
                separators << sep;
                members.append(Nodes());
                continue;
            }
            members.last() << n;
        }
        const bool compound = members.size() > 1;
        Nodes out;
        for (int m = 0; m < members.size(); ++m) {
            Nodes member = members.at(m);
            QString limit;
            // SELECT [DISTINCT] TOP n [PERCENT]
            for (qsizetype i = 0; i < member.size(); ++i) {
                if (!isWord(member.at(i), "select"))
                    continue;
                qsizetype t = nextSolid(member, i + 1);
                if (t < member.size() && (isWord(member.at(t), "distinct") || isWord(member.at(t), "distinctrow")))
                    t = nextSolid(member, t + 1);
                if (t < member.size() && isWord(member.at(t), "top")) {
                    const qsizetype num = nextSolid(member, t + 1);
                    if (num >= member.size() || member.at(num).kind != Kind::Number)
                        syntaxError(QStringLiteral("TOP needs a number"));
                    limit = member.at(num).text;
                    qsizetype after = num + 1;
                    const qsizetype pct = nextSolid(member, after);
                    if (pct < member.size() && isWord(member.at(pct), "percent"))
                        syntaxError(QStringLiteral("TOP ... PERCENT is not supported"));
                    member.remove(t, after - t);
                }
                break;
            }
            if (!limit.isEmpty()) {
                if (compound) {
                    Nodes body = solidEnds(member);
                    body << raw(QStringLiteral(" LIMIT ") + limit);
                    // PostgreSQL wants every derived table named
                    const QString alias = m_dialect == SqlDialect::SQLite ? QStringLiteral(" ") : QStringLiteral(" AS jet_top%1 ").arg(m);
                    Nodes wrappedMember{raw(QStringLiteral(" SELECT * FROM ")), group(body), raw(alias)};
                    member = wrappedMember;
                } else {
                    member = solidEnds(member);
                    member << raw(QStringLiteral(" LIMIT ") + limit);
                }
            }
            if (m > 0)
                out += separators.at(m - 1);
            out += member;
        }
        return out;
    }

    SqlDialect m_dialect;
};

// ---------------------------------------------------------------- output

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || !isWordStart(name.at(0)))
        return false;
    for (QChar c : name) {
        if (!isWordChar(c) || c == QLatin1Char('$'))
            return false;
    }
    return true;
}

void write(const Nodes &nodes, SqlDialect dialect, QString &out)
{
    for (const Node &n : nodes) {
        switch (n.kind) {
        case Kind::String: {
            QString stored;
            // date-shaped texts are bound in the stored form, so that text order stays time order
            if (n.value.size() >= 8 && n.value.size() <= 22 && n.value.at(0).isDigit() && normaliseDate(n.value, stored)
                && n.value.count(QLatin1Char('-')) == 2)
                out += SqlText::quoted(stored);
            else
                out += SqlText::quoted(n.value);
            break;
        }
        case Kind::Date:
            out += SqlText::quoted(n.value);
            break;
        case Kind::Name:
            // PostgreSQL folds bare names as the schema's names were folded; only other names need quotes there
            if (dialect == SqlDialect::PostgreSQL && isPlainName(n.value))
                out += n.value;
            else
                out += QLatin1Char('"') + QString(n.value).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            break;
        case Kind::Blob:
            if (dialect == SqlDialect::SQLite)
                out += QStringLiteral("X'") + n.value + QLatin1Char('\'');
            else
                out += QStringLiteral("'\\x") + n.value + QStringLiteral("'::bytea");
            break;
        case Kind::Group:
            out += QLatin1Char('(');
            write(n.children, dialect, out);
            out += QLatin1Char(')');
            break;
        default:
            out += n.text;
            break;
        }
    }
}

}

QString JetTranslator::translate(const QString &jetSql, SqlDialect dialect)
{
    Rewriter rewriter(dialect);
    const Nodes nodes = rewriter.rewrite(nest(tokenize(jetSql)));
    QString out;
    out.reserve(jetSql.size() + 32);
    write(nodes, dialect, out);
    return out;
}

namespace {
QString firstTable(const Nodes &nodes, bool afterFrom);

// The first table of a FROM clause that starts at nodes[i].
QString tableAt(const Nodes &nodes, qsizetype i)
{
    i = nextSolid(nodes, i);
    if (i >= nodes.size())
        return QString();
    const Node &n = nodes.at(i);
    if (n.kind == Kind::Word)
        return n.text;
    if (n.kind == Kind::Name)
        return n.value;
    if (n.kind == Kind::Group) {
        const qsizetype first = nextSolid(n.children, 0);
        const bool subquery = first < n.children.size() && isWord(n.children.at(first), "select");
        return firstTable(n.children, !subquery);
    }
    return QString();
}

QString firstTable(const Nodes &nodes, bool atFromClause)
{
    if (atFromClause)
        return tableAt(nodes, 0);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (isWord(nodes.at(i), "from"))
            return tableAt(nodes, i + 1);
    }
    return QString();
}
}

QString JetTranslator::updateTable(const QString &jetSql)
{
    return firstTable(nest(tokenize(jetSql)), false);
}
