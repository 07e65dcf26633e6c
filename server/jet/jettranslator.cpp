/*
 * Turns Jet text into an engine's SQL in four steps: JetTokenizer reads tokens and folds them into
 * a tree, JetDateContext marks the literals and placeholders that meet a date column, JetRewriter
 * rewrites the tree for the dialect, and write spells the result. The date marks travel as
 * meetsDate on the nodes, so a string literal is spelled in the stored date form and a marked
 * placeholder's number is returned for bindable to convert its bound value. updateTable finds a
 * table through the same tree, and withLiterals works on the raw text without a tree.
 */
#include "jettranslator.h"

#include "dberror.h"
#include "jetdatecontext.h"
#include "jetrewriter.h"
#include "jettokenizer.h"
#include "sqltext.h"

#include <stdexcept>

using JetTree::nextSolid;
using Kind = JetNode::Kind;

namespace {
// Date-shaped texts are written in the stored form, so that text order stays time order.
bool storedDateOf(const QString &text, QString &stored)
{
    // A quick check on length, first digit and exactly two hyphens comes before the tokenizer's
    // parse, so a short text, a word or a number is refused without being parsed.
    return text.size() >= 8 && text.size() <= 22 && text.at(0).isDigit() && text.count(QLatin1Char('-')) == 2
        && JetTokenizer::storedDate(text, stored);
}

// Walks the tree depth first, appending to out and collecting the numbers of marked placeholders
// in the order they are written.
void write(const JetNodes &nodes, const DialectSpelling &spelling, QString &out, QVector<int> &dateParameters)
{
    for (const JetNode &n : nodes) {
        switch (n.kind) {
        case Kind::String:
        case Kind::Date:
        case Kind::Blob:
            out += JetTranslator::literal(n, spelling);
            break;
        case Kind::Name:
            out += spelling.name(n.value);
            break;
        case Kind::Param:
            // The placeholder's number comes from the node's value and is spelled in the dialect's
            // numbered form.
            out += DialectSpelling::fill(spelling.parameter, {n.value});
            if (n.meetsDate)
                dateParameters << n.value.toInt();
            break;
        // A group node holds what was inside its parentheses, so they are written back around its
        // children here.
        case Kind::Group:
            out += QLatin1Char('(');
            write(n.children, spelling, out, dateParameters);
            out += QLatin1Char(')');
            break;
        // Words, numbers, operators and spacing go out as their own text.
        default:
            out += n.text;
            break;
        }
    }
}

// Declared ahead because tableAt and firstTable call each other.
QString firstTable(const JetNodes &nodes, bool atFromClause);

// The first table of a FROM clause that starts at nodes[i].
QString tableAt(const JetNodes &nodes, qsizetype i)
{
    i = nextSolid(nodes, i);
    if (i >= nodes.size())
        return QString();
    const JetNode &n = nodes.at(i);
    if (n.kind == Kind::Word || n.kind == Kind::Name)
        return n.nameText();
    // A bracketed join is searched from its first node, while a derived table is searched for its
    // own FROM: "(a INNER JOIN b ON …)" gives a, and "(SELECT x FROM t) AS d" gives t.
    if (n.kind == Kind::Group) {
        const qsizetype first = nextSolid(n.children, 0);
        const bool subquery = first < n.children.size() && n.children.at(first).isWord("select");
        return firstTable(n.children, !subquery);
    }
    return QString();
}

QString firstTable(const JetNodes &nodes, bool atFromClause)
{
    if (atFromClause)
        return tableAt(nodes, 0);
    // Only this level is scanned, and a group is one node, so a FROM inside a parenthesised
    // subquery of the select list is not taken.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).isWord("from"))
            return tableAt(nodes, i + 1);
    }
    return QString();
}
}

QString JetTranslator::translate(const QString &jetSql, SqlDialect dialect)
{
    return translate(JetTokenizer::tokens(jetSql), dialect);
}

QString JetTranslator::translate(const JetNodes &tokens, SqlDialect dialect)
{
    // The date context must be marked before rewriting, or no literal or placeholder would meet a
    // date.
    JetNodes tree = JetTokenizer::fold(tokens);
    JetDateContext::mark(tree);
    // The date parameters are dropped; callers that bind values use translateMarked.
    return translateMarked(std::move(tree), dialect).sql;
}

JetTranslator::Translation JetTranslator::translateMarked(JetNodes tree, SqlDialect dialect)
{
    const DialectSpelling &spelling = DialectSpelling::of(dialect);
    const JetNodes nodes = JetRewriter(spelling).rewrite(std::move(tree));
    Translation translation;
    // Only a starting capacity: about eight characters for each node, plus 32.
    translation.sql.reserve(nodes.size() * 8 + 32);
    write(nodes, spelling, translation.sql, translation.dateParameters);
    return translation;
}

QString JetTranslator::literal(const JetNode &token, const DialectSpelling &spelling)
{
    switch (token.kind) {
    case Kind::String: {
        QString stored;
        return SqlText::quoted(token.meetsDate && storedDateOf(token.value, stored) ? stored : token.value);
    }
    case Kind::Date:
        return SqlText::quoted(token.value);
    case Kind::Blob:
        return spelling.blob(token.value);
    default:
        return token.text;
    }
}

// values.value gives an invalid variant for a number beyond the list, which is not a string, so
// such a number leaves the list as it is; values that are not strings are never changed.
QVariantList JetTranslator::bindable(const QVariantList &values, const QVector<int> &dateParameters)
{
    QVariantList out = values;
    for (const int number : dateParameters) {
        const QVariant &value = values.value(number - 1);
        QString stored;
        if (value.typeId() == QMetaType::QString && storedDateOf(value.toString(), stored))
            out[number - 1] = stored;
    }
    return out;
}

QString JetTranslator::updateTable(const QString &jetSql)
{
    return firstTable(JetTokenizer::tree(jetSql), false);
}

namespace {
// The characters withLiterals looks at: quotes, brackets, comment starts and placeholders.
bool isLiteralMark(QChar c)
{
    switch (c.unicode()) {
    case u'\'':
    case u'"':
    case u'#':
    case u'`':
    case u'[':
    case u'-':
    case u'/':
    case u'?':
        return true;
    default:
        return false;
    }
}
}

QString JetTranslator::withLiterals(const QString &jetSql, const QVariantList &values)
{
    qsizetype size = jetSql.size();
    for (const QVariant &value : values)
        size += value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData())->size() + 2 : 24;
    QString out;
    out.reserve(size);
    qsizetype next = 0;
    const qsizetype n = jetSql.size();
    const QChar *text = jetSql.constData();
    for (qsizetype i = 0; i < n; ++i) {
        // plain text in one piece: a change set logs thousands of these statements
        qsizetype plain = i;
        // The run up to the next mark is copied with one append; i is set one short because the
        // loop steps past it.
        while (plain < n && !isLiteralMark(text[plain]))
            ++plain;
        if (plain > i) {
            out += QStringView(text + i, plain - i);
            i = plain - 1;
            continue;
        }
        const QChar c = text[i];
        // a ? inside a literal, a name or a comment is no placeholder
        QChar close;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#') || c == QLatin1Char('`'))
            close = c;
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        if (!close.isNull()) {
            // An unterminated quote copies the rest of the text. A doubled quote splits into two
            // pieces: 'a''b' copies 'a' and then 'b', so a ? inside either piece stays as written.
            const qsizetype end = jetSql.indexOf(close, i + 1);
            const qsizetype last = end < 0 ? n - 1 : end;
            out += QStringView(jetSql).mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('-') && i + 1 < n && jetSql.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = jetSql.indexOf(QLatin1Char('\n'), i);
            const qsizetype last = end < 0 ? n - 1 : end;
            out += QStringView(jetSql).mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('/') && i + 1 < n && jetSql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = jetSql.indexOf(QStringLiteral("*/"), i + 2);
            // last is end + 1 so that the closing slash is copied too.
            const qsizetype last = end < 0 ? n - 1 : end + 1;
            out += QStringView(jetSql).mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('?') && next < values.size()) {
            try {
                out += SqlText::literal(values.at(next++));
            } catch (const std::invalid_argument &e) {
                // The library's argument error is passed to callers as a DbError.
                throw DbError(QString::fromUtf8(e.what()));
            }
        } else {
            // A single - or / that begins no comment is copied as one character.
            out += c;
        }
    }
    return out;
}
