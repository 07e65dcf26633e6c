#include "jettranslator.h"

#include "jetrewriter.h"
#include "jettokenizer.h"
#include "sqltext.h"

using JetTree::nextSolid;
using Kind = JetNode::Kind;

namespace {
void write(const JetNodes &nodes, const DialectSpelling &spelling, QString &out)
{
    for (const JetNode &n : nodes) {
        switch (n.kind) {
        case Kind::String: {
            QString stored;
            // date-shaped texts are bound in the stored form, so that text order stays time order
            if (n.value.size() >= 8 && n.value.size() <= 22 && n.value.at(0).isDigit() && JetTokenizer::storedDate(n.value, stored)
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
            out += spelling.name(n.value);
            break;
        case Kind::Blob:
            out += spelling.blob(n.value);
            break;
        case Kind::Group:
            out += QLatin1Char('(');
            write(n.children, spelling, out);
            out += QLatin1Char(')');
            break;
        default:
            out += n.text;
            break;
        }
    }
}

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
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).isWord("from"))
            return tableAt(nodes, i + 1);
    }
    return QString();
}
}

QString JetTranslator::translate(const QString &jetSql, SqlDialect dialect)
{
    const DialectSpelling &spelling = DialectSpelling::of(dialect);
    const JetNodes nodes = JetRewriter(spelling).rewrite(JetTokenizer::tree(jetSql));
    QString out;
    out.reserve(jetSql.size() + 32);
    write(nodes, spelling, out);
    return out;
}

QString JetTranslator::updateTable(const QString &jetSql)
{
    return firstTable(JetTokenizer::tree(jetSql), false);
}
