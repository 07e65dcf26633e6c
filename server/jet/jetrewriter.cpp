/*
 * Rewrites a folded Jet token list into one engine's SQL as a fixed series of passes, each taking
 * a list and returning a new one. rewrite() first recurses into every Group, so inner lists are
 * finished before the passes run on the list around them. The passes then name unnamed select
 * expressions, translate calls, swap keywords and operators, guard division, turn comma lists with
 * alias joins into JOIN chains, and turn TOP n into LIMIT. All of them read the DialectSpelling
 * held by reference, which must outlive the rewriter. New syntax enters the list as raw text
 * nodes.
 */
#include "jetrewriter.h"

#include "jetfunctions.h"
#include "jettokenizer.h"

#include <QHash>
#include <QSet>

using JetTree::joinArgs;
using JetTree::nextSolid;
using JetTree::solid;
using JetTree::solidEnds;
using JetTree::splitArgs;
using JetTree::syntaxError;
using Kind = JetNode::Kind;

namespace {
// True at a word that ends a select list or a FROM list at this level: WHERE, GROUP, ORDER,
// HAVING, UNION, LIMIT or a semicolon. FROM and INTO are tested by the callers where they also end
// a list.
bool isClauseEnd(const JetNode &n)
{
    static const char *const words[] = {"where", "group", "order", "having", "union", "limit", nullptr};
    for (int i = 0; words[i]; ++i) {
        if (n.isWord(words[i]))
            return true;
    }
    return n.isOp(";");
}

// "*", "T.*", "col", "T.col" and anything ending in "AS name" keep their names
bool isNamed(const JetNodes &w)
{
    const qsizetype n = w.size();
    if (n >= 2 && w.at(n - 2).isWord("as"))
        return true;
    // Without AS, the tokens must alternate name and dot, starting with a name. "T . col" passes,
    // with names at 0 and 2, while "f (x)" fails at index 1, where a Group stands instead of a
    // dot.
    for (qsizetype k = 0; k < n; ++k) {
        const bool name = w.at(k).kind == Kind::Word || w.at(k).kind == Kind::Name || w.at(k).isOp("*");
        const bool dot = w.at(k).isOp(".");
        if (k % 2 == 0 ? !name : !dot)
            return false;
    }
    // An even count ends on a dot, as in "T .", which is no complete name.
    return n % 2 == 1;
}

// Jet names an unnamed computed column Expr1000, Expr1001, ...; clients see the same names on every engine.
JetNodes nameExpressions(const JetNodes &nodes)
{
    // Only the first SELECT of this list is handled, since the function returns from inside the
    // loop either way. A SELECT in a subquery is reached through rewrite()'s recursion into
    // groups.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes.at(i).isWord("select"))
            continue;
        qsizetype b = nextSolid(nodes, i + 1);
        while (b < nodes.size()
               && (nodes.at(b).isWord("distinct") || nodes.at(b).isWord("distinctrow") || nodes.at(b).isWord("all")))
            b = nextSolid(nodes, b + 1);
        if (b < nodes.size() && nodes.at(b).isWord("top")) {
            // Steps over TOP and its count: the inner nextSolid finds the count, and the outer one
            // finds the token after it.
            b = nextSolid(nodes, nextSolid(nodes, b + 1) + 1);
            if (b < nodes.size() && nodes.at(b).isWord("percent"))
                b = nextSolid(nodes, b + 1);
        }
        // The select list runs from b up to FROM, INTO or a clause word. In "select a, b+1,
        // count(*) from t" it covers "a, b+1, count(*)".
        qsizetype e = b;
        while (e < nodes.size() && !nodes.at(e).isWord("from") && !nodes.at(e).isWord("into")
               && !isClauseEnd(nodes.at(e)))
            ++e;
        QVector<JetNodes> items = splitArgs(nodes.mid(b, e - b));
        // Numbering starts at 1000 for each SELECT and counts only the items that get a name. In
        // the example, "a" keeps its name, "b+1" becomes "b+1 AS Expr1000", and "count(*)" becomes
        // "count(*) AS Expr1001", because the Group after count stands where isNamed wants a dot.
        int counter = 1000;
        bool changed = false;
        for (JetNodes &item : items) {
            const JetNodes w = solid(item);
            if (w.isEmpty() || isNamed(w))
                continue;
            item = solidEnds(item);
            item << JetNode::raw(QStringLiteral(" AS Expr%1").arg(counter++));
            changed = true;
        }
        // When every item is already named, the list is returned unchanged without being rebuilt.
        if (!changed)
            return nodes;
        JetNodes out = nodes.mid(0, b);
        out += joinArgs(items);
        // The last item may now end in the raw alias with no blank after it, so one is put back.
        // Otherwise FROM or the clause word would touch the alias, as in "Expr1000from".
        if (e < nodes.size())
            out << JetNode::raw(QStringLiteral(" "));
        out += nodes.mid(e);
        return out;
    }
    return nodes;
}

bool isPatternEnd(const JetNode &n)
{
    // a second LIKE ends the pattern too, so that "a like b like c …" is not rewritten one level deeper per LIKE
    static const char *const words[] = {"and",    "or",   "then", "else", "end",  "when",
                                        "escape", "from", "as",   "into", "like", nullptr};
    for (int k = 0; words[k]; ++k) {
        if (n.isWord(words[k]))
            return true;
    }
    return isClauseEnd(n) || n.isOp(",");
}

// A name written as "'销售 部'" (a quoted literal inside double quotes) in an IN list means the name itself.
JetNode inList(JetNode list)
{
    // Only the direct children of the IN group are looked at, and only a matching item's value
    // changes, never its text. Commas and other tokens pass through untouched.
    for (JetNode &item : list.children) {
        if (item.kind == Kind::String && item.doubleQuoted && item.value.size() >= 2
            && item.value.startsWith(QLatin1Char('\'')) && item.value.endsWith(QLatin1Char('\''))) {
            // The double-quoted text is tokenized again. If it is exactly one single-quoted
            // literal, the item's value becomes that literal's value without its quotes. Anything
            // else, such as "'a' & 'b'", keeps its value.
            const JetNodes inner = JetTokenizer::tokens(item.value);
            if (inner.size() == 1 && inner.first().kind == Kind::String && !inner.first().doubleQuoted)
                item.value = inner.first().value;
        }
    }
    return list;
}

// ------------------------------------------------------------ "from A a, B b, a left join b on ..." lists

struct FromItem {
    JetNodes nodes; // as written
    JetNodes words; // without blanks
    // Set by parseJoinItem for an item of the form "A [types] JOIN B ON condition"; left, right,
    // joinType and condition are filled only then.
    bool join = false;
    QString left, right, joinType; // for a join item
    // The nodes after ON as written, blanks included, so the condition keeps its own spacing.
    JetNodes condition;
};

// "A left join B on cond", with A and B bare names
bool parseJoinItem(FromItem &item)
{
    const JetNodes &w = item.words;
    // Needs at least five solid tokens, since the shortest join item is "a join b on x".
    if (w.size() < 5 || (w[0].kind != Kind::Word && w[0].kind != Kind::Name))
        return false;
    qsizetype k = 1;
    QStringList type;
    // Any run of LEFT, RIGHT, INNER and OUTER, upper-cased, becomes the join type. "left outer"
    // gives "LEFT OUTER JOIN", and no type word gives "INNER JOIN".
    while (k < w.size()
           && (w[k].isWord("left") || w[k].isWord("right") || w[k].isWord("inner") || w[k].isWord("outer")))
        type << w[k++].text.toUpper();
    if (k >= w.size() || !w[k].isWord("join"))
        return false;
    ++k;
    if (k + 1 >= w.size() || (w[k].kind != Kind::Word && w[k].kind != Kind::Name) || !w[k + 1].isWord("on"))
        return false;
    item.left = w[0].nameText();
    item.right = w[k].nameText();
    item.joinType =
        (type.isEmpty() ? QStringList{QStringLiteral("INNER")} : type).join(QLatin1Char(' ')) + QStringLiteral(" JOIN");
    // the condition is everything after ON, blanks kept
    qsizetype seen = 0;
    // k + 1 is ON's index among the solid tokens, so counting the non-blank nodes of the written
    // item finds ON there. In "a left join b on a.x=b.x", ON is solid token 4, and the condition
    // is every node after it.
    for (qsizetype i = 0; i < item.nodes.size(); ++i) {
        if (item.nodes.at(i).isBlank())
            continue;
        if (seen++ == k + 1) {
            item.condition = item.nodes.mid(i + 1);
            break;
        }
    }
    item.join = true;
    return true;
}

QString aliasOf(const FromItem &item)
{
    // "Table Alias" or "Table AS Alias"; a bare table is its own alias
    const JetNodes &w = item.words;
    if (w.isEmpty())
        return QString();
    return w.last().nameText();
}

// Turns a FROM list, whose tables are declared with aliases and joined by a separate comma item,
// into one JOIN chain. For example, "from A a, B b, a left join b on a.id = b.id" becomes "from A
// a LEFT JOIN B b ON a.id = b.id". A list it cannot chain is left as written, and only the first
// list that can be chained is rewritten, since the function returns right after it.
JetNodes aliasJoins(const JetNodes &nodes)
{
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (!nodes.at(i).isWord("from"))
            continue;
        // a list ends at the next FROM as well (a FROM of a subquery is inside a group), so that every node is
        // looked at once whatever the number of FROMs
        qsizetype end = i + 1;
        while (end < nodes.size() && !isClauseEnd(nodes.at(end)) && !nodes.at(end).isWord("from"))
            ++end;
        const qsizetype listStart = i;
        // Resuming at end makes the outer loop skip the list just read, so the next FROM starts a
        // new list.
        i = end - 1;
        QVector<JetNodes> parts = splitArgs(nodes.mid(listStart + 1, end - listStart - 1));
        // Fewer than three parts cannot hold two declared tables plus a join item.
        if (parts.size() < 3)
            continue;
        QVector<FromItem> items;
        bool anyJoin = false;
        for (const JetNodes &p : parts) {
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
            // Declarations are the non-join items of one to three solid tokens ("T", "T a", "T AS
            // a"), keyed by lower-cased alias. When two items share an alias, the later index
            // wins, since QHash::insert replaces.
            if (item.join || item.words.isEmpty() || item.words.size() > 3)
                continue;
            declared.insert(aliasOf(item).toLower(), k);
        }
        bool valid = true;
        // Every join must name two declared aliases; otherwise the items are not alias joins, and
        // the list stays as written.
        for (const FromItem &item : items) {
            if (item.join && (!declared.contains(item.left.toLower()) || !declared.contains(item.right.toLower())))
                valid = false;
        }
        if (!valid)
            continue; // an ordinary join list: leave it to the engine
        // the chain starts with the left side of the first join and takes each joined alias in turn
        QSet<QString> inChain;
        QSet<int> used;
        JetNodes chain;
        for (const FromItem &item : items) {
            if (!item.join)
                continue;
            const QString left = item.left.toLower();
            const QString right = item.right.toLower();
            // The first join seeds the chain with its left table as written.
            if (inChain.isEmpty()) {
                chain += items.at(declared.value(left)).nodes;
                inChain.insert(left);
                used.insert(declared.value(left));
            }
            // Each join must start from a table already in the chain and bring in a new one. A
            // join back to a chained table, a self-join, or a join from a table not yet reached
            // leaves this list unchanged.
            if (!inChain.contains(left) || inChain.contains(right)) {
                valid = false;
                break;
            }
            chain << JetNode::raw(QLatin1Char(' ') + item.joinType + QLatin1Char(' '));
            chain += solidEnds(items.at(declared.value(right)).nodes);
            chain << JetNode::raw(QStringLiteral(" ON "));
            chain += item.condition;
            inChain.insert(right);
            used.insert(declared.value(right));
        }
        if (!valid)
            continue;
        JetNodes rebuilt;
        rebuilt += chain;
        // Declared tables that no join used stay after the chain as comma items, in their written
        // order.
        for (int k = 0; k < items.size(); ++k) {
            if (!items.at(k).join && !used.contains(k)) {
                rebuilt << JetNode::raw(QStringLiteral(","));
                rebuilt += items.at(k).nodes;
            }
        }
        JetNodes out = nodes.mid(0, listStart + 1);
        out << JetNode::raw(QStringLiteral(" "));
        out += rebuilt;
        // A blank goes before the clause word after the list, unless the rebuilt list already ends
        // in one.
        if (end < nodes.size() && !(rebuilt.isEmpty() || rebuilt.last().isBlank()))
            out << JetNode::raw(QStringLiteral(" "));
        out += nodes.mid(end);
        return out;
    }
    return nodes;
}
}

JetNodes JetRewriter::rewrite(JetNodes nodes) const
{
    for (JetNode &n : nodes) {
        if (n.kind == Kind::Group)
            n.children = rewrite(n.children);
    }
    // nameExpressions runs before calls and words are rewritten, so isNamed sees the select items
    // as written. aliasJoins and rewriteTop run last, on lists whose expressions are already
    // rewritten.
    nodes = nameExpressions(nodes);
    nodes = rewriteCalls(nodes);
    nodes = rewriteWords(nodes);
    nodes = rewriteDivision(nodes);
    nodes = aliasJoins(nodes);
    nodes = rewriteTop(nodes);
    return nodes;
}

JetNodes JetRewriter::rewriteCalls(const JetNodes &nodes) const
{
    JetNodes out;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const JetNode &n = nodes.at(i);
        // Only a Word followed, past blanks, by a Group can be a call. For any other token g
        // equals i, and the test below fails.
        const qsizetype g = n.kind == Kind::Word ? nextSolid(nodes, i + 1) : i;
        if (g > i && g < nodes.size() && nodes.at(g).kind == Kind::Group) {
            // a qualified name (T.Month) is a column, not a call
            const bool qualified = !out.isEmpty() && out.last().isOp(".");
            JetNode result;
            if (!qualified && JetFunctions::translate(n.text, splitArgs(nodes.at(g).children), m_spelling, result)) {
                out << result;
                // On success, the blanks between the name and the Group, and the Group itself, are
                // consumed. On failure, the word and later the Group pass through unchanged.
                i = g;
                continue;
            }
        }
        out << n;
    }
    return out;
}

// Keywords and operators that differ; IN lists; DELETE *.
JetNodes JetRewriter::rewriteWords(const JetNodes &nodes) const
{
    JetNodes out;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        JetNode n = nodes.at(i);
        // TRUE and FALSE become the dialect's literals, & becomes the concatenation operator ||,
        // and MOD becomes %.
        if (n.isWord("true") || n.isWord("false")) {
            n = JetNode::raw(n.isWord("true") ? m_spelling.trueLiteral : m_spelling.falseLiteral);
        } else if (n.isOp("&")) {
            n = JetNode::raw(QStringLiteral("||"));
        } else if (n.isWord("mod")) {
            n = JetNode::raw(QStringLiteral("%"));
        } else if (n.isWord("in")) {
            // For "x in (…)", the blanks up to the Group are copied and the Group goes through
            // inList. An IN not followed by a Group passes as a plain word.
            const qsizetype g = nextSolid(nodes, i + 1);
            if (g < nodes.size() && nodes.at(g).kind == Kind::Group) {
                out << n;
                for (qsizetype k = i + 1; k < g; ++k)
                    out << nodes.at(k);
                out << inList(nodes.at(g));
                i = g;
                continue;
            }
        } else if (n.isWord("like") && !m_spelling.caseBlindLike.isEmpty()) {
            // Jet matches without regard to case and knows no escape character; this engine's LIKE does not
            qsizetype end = nextSolid(nodes, i + 1);
            const qsizetype first = end;
            while (end < nodes.size() && !isPatternEnd(nodes.at(end)))
                ++end;
            // When the pattern ends at ESCAPE, only the LIKE word is replaced. i is not advanced,
            // so the following iterations emit the pattern and the ESCAPE clause unchanged.
            if (end < nodes.size() && nodes.at(end).isWord("escape")) {
                out << JetNode::raw(m_spelling.caseBlindLike);
                continue;
            }
            // The pattern is rewritten recursively, so an & or MOD inside it is converted too.
            // "name like 'a' & x and y" gives caseBlindLike, then "('a' || x)", then noEscape, a
            // blank and "and y".
            const JetNodes pattern = rewriteWords(solidEnds(nodes.mid(first, end - first)));
            // An empty pattern, as in "like and …" or a LIKE at the end of the list, is refused
            // through syntaxError.
            if (pattern.isEmpty())
                syntaxError(QStringLiteral("LIKE needs a pattern"));
            out << JetNode::raw(m_spelling.caseBlindLike + QLatin1Char(' ')) << JetNode::group(pattern)
                << JetNode::raw(m_spelling.noEscape);
            // The blank before the ending word was trimmed off with the pattern, so one is put
            // back.
            if (end < nodes.size())
                out << JetNode::raw(QStringLiteral(" "));
            // Resumes at the word that ended the pattern, so AND, OR or a second LIKE is handled
            // by this same loop.
            i = end - 1;
            continue;
        } else if (n.isWord("delete")) {
            // Jet accepts "delete * from T"
            const qsizetype star = nextSolid(nodes, i + 1);
            // Drops the star and the blanks before it, so "delete * from T" becomes "delete from
            // T". A DELETE without a star passes unchanged.
            if (star < nodes.size() && nodes.at(star).isOp("*")) {
                out << n;
                i = star;
                continue;
            }
        }
        out << n;
    }
    return out;
}

// Jet's "/" is real division and fails on a zero divisor.
JetNodes JetRewriter::rewriteDivision(const JetNodes &nodes) const
{
    JetNodes out;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const JetNode &n = nodes.at(i);
        if (!n.isOp("/")) {
            out << n;
            continue;
        }
        // the divisor is the next factor: unary signs, then one operand (a name may be qualified)
        qsizetype j = nextSolid(nodes, i + 1);
        JetNodes factor;
        while (j < nodes.size() && (nodes.at(j).isOp("-") || nodes.at(j).isOp("+"))) {
            factor << nodes.at(j);
            j = nextSolid(nodes, j + 1);
        }
        if (j >= nodes.size())
            syntaxError(QStringLiteral("missing divisor"));
        factor << nodes.at(j);
        if (nodes.at(j).kind == Kind::Word || nodes.at(j).kind == Kind::Name) {
            // Dots must touch the names directly; a blank around a dot ends the operand.
            while (j + 2 < nodes.size() && nodes.at(j + 1).isOp(".")
                   && (nodes.at(j + 2).kind == Kind::Word || nodes.at(j + 2).kind == Kind::Name)) {
                factor << nodes.at(j + 1) << nodes.at(j + 2);
                j += 2;
            }
            const qsizetype args = nextSolid(nodes, j + 1);
            if (args < nodes.size() && nodes.at(args).kind == Kind::Group) { // a call the engine knows, e.g. count(*)
                // The blanks between name and Group come along with the call, so "a / count (*)"
                // gives the divisor "count (*)".
                factor += nodes.mid(j + 1, args - j);
                j = args;
            }
        }
        // an engine that does not fail on a zero divisor by itself has a guard to do so
        out << JetNode::raw(QStringLiteral(" * 1.0 / ") + m_spelling.divisorGuard) << JetNode::group(factor);
        i = j;
    }
    return out;
}

// ------------------------------------------------------------ TOP n

JetNodes JetRewriter::rewriteTop(const JetNodes &nodes) const
{
    // A list without TOP is returned as it is, without being split.
    bool anyTop = false;
    for (qsizetype i = 0; i < nodes.size() && !anyTop; ++i) {
        if (nodes.at(i).isWord("top"))
            anyTop = true;
    }
    if (!anyTop)
        return nodes;
    // split into compound members at UNION [ALL] / INTERSECT / EXCEPT
    QVector<JetNodes> members(1);
    QVector<JetNodes> separators;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const JetNode &n = nodes.at(i);
        // The separator keeps a following ALL and the blanks before it. Each member is then a bare
        // query, and the separators are put back between members in their order.
        if (n.isWord("union") || n.isWord("intersect") || n.isWord("except")) {
            JetNodes sep{n};
            const qsizetype all = nextSolid(nodes, i + 1);
            if (all < nodes.size() && nodes.at(all).isWord("all")) {
                sep += nodes.mid(i + 1, all - i);
                i = all;
            }
            separators << sep;
            members.append(JetNodes());
            continue;
        }
        members.last() << n;
    }
    const bool compound = members.size() > 1;
    JetNodes out;
    for (int m = 0; m < members.size(); ++m) {
        JetNodes member = members.at(m);
        QString limit;
        // SELECT [DISTINCT] TOP n [PERCENT]
        for (qsizetype i = 0; i < member.size(); ++i) {
            if (!member.at(i).isWord("select"))
                continue;
            qsizetype t = nextSolid(member, i + 1);
            // Only DISTINCT or DISTINCTROW may come before TOP here. The loop stops after the
            // member's first SELECT, whether or not it has TOP.
            if (t < member.size() && (member.at(t).isWord("distinct") || member.at(t).isWord("distinctrow")))
                t = nextSolid(member, t + 1);
            if (t < member.size() && member.at(t).isWord("top")) {
                const qsizetype num = nextSolid(member, t + 1);
                if (num >= member.size() || member.at(num).kind != Kind::Number)
                    syntaxError(QStringLiteral("TOP needs a number"));
                limit = member.at(num).text;
                qsizetype after = num + 1;
                const qsizetype pct = nextSolid(member, after);
                if (pct < member.size() && member.at(pct).isWord("percent"))
                    syntaxError(QStringLiteral("TOP ... PERCENT is not supported"));
                // Removes TOP, the blanks after it and the count; the blanks after the count
                // remain.
                member.remove(t, after - t);
            }
            break;
        }
        if (!limit.isEmpty()) {
            // Inside a compound, each limited member becomes a derived table, "SELECT * FROM
            // (select a from t LIMIT 1) AS name". This keeps its LIMIT inside parentheses,
            // applying to that member alone. The name is derivedTableName filled with the member
            // index, and an empty name leaves the table unnamed.
            if (compound) {
                JetNodes body = solidEnds(member);
                body << JetNode::raw(QStringLiteral(" LIMIT ") + limit);
                const QString name = DialectSpelling::fill(m_spelling.derivedTableName, {QString::number(m)});
                const QString alias = name.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" AS %1 ").arg(name);
                member = {JetNode::raw(QStringLiteral(" SELECT * FROM ")), JetNode::group(body), JetNode::raw(alias)};
            } else {
                // A single query takes LIMIT at its very end, after ORDER BY. "select top 5 a from
                // t order by a" ends in "order by a LIMIT 5".
                member = solidEnds(member);
                member << JetNode::raw(QStringLiteral(" LIMIT ") + limit);
            }
        }
        if (m > 0)
            out += separators.at(m - 1);
        out += member;
    }
    return out;
}
