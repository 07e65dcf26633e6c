/*
 * Builds Raw and Group nodes and tests tokens. It also provides the list helpers the translator
 * relies on: skipping blanks, splitting and rejoining argument lists at commas, and filling %n
 * templates with argument groups.
 */
#include "jetnode.h"

#include "dberror.h"

JetNode JetNode::raw(const QString &text)
{
    JetNode n;
    n.kind = Kind::Raw;
    n.text = text;
    return n;
}

JetNode JetNode::group(const QVector<JetNode> &children)
{
    JetNode n;
    n.kind = Kind::Group;
    n.children = children;
    return n;
}

bool JetNode::isWord(const char *word) const
{
    // Words are compared without regard to case, while operators must match exactly.
    return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool JetNode::isOp(const char *op) const
{
    return kind == Kind::Op && text == QLatin1String(op);
}

bool JetNode::isBlank() const
{
    return kind == Kind::Space || kind == Kind::Comment;
}

QString JetNode::nameText() const
{
    // A Name gives its value, with the brackets or quotes already gone.
    return kind == Kind::Name ? value : text;
}

void JetTree::syntaxError(const QString &what)
{
    throw DbError(QStringLiteral("Syntax error in query: %1").arg(what));
}

qsizetype JetTree::nextSolid(const JetNodes &nodes, qsizetype i)
{
    while (i < nodes.size() && nodes.at(i).isBlank())
        ++i;
    return i;
}

QVector<JetNodes> JetTree::splitArgs(const JetNodes &nodes)
{
    // Starting with one empty part means an empty list yields one part and "a," yields two. A
    // comma inside a nested group is part of that Group node and does not split.
    QVector<JetNodes> parts(1);
    for (const JetNode &n : nodes) {
        if (n.isOp(","))
            parts.append(JetNodes());
        else
            parts.last() << n;
    }
    return parts;
}

JetNodes JetTree::joinArgs(const QVector<JetNodes> &parts)
{
    JetNodes out;
    for (int i = 0; i < parts.size(); ++i) {
        // The separator is a Raw comma, so splitArgs would not split the joined list again.
        if (i > 0)
            out << JetNode::raw(QStringLiteral(","));
        out += parts.at(i);
    }
    return out;
}

JetNodes JetTree::solid(const JetNodes &nodes)
{
    JetNodes out;
    for (const JetNode &n : nodes) {
        if (!n.isBlank())
            out << n;
    }
    return out;
}

JetNodes JetTree::solidEnds(const JetNodes &nodes)
{
    qsizetype b = 0, e = nodes.size();
    while (b < e && nodes.at(b).isBlank())
        ++b;
    while (e > b && nodes.at(e - 1).isBlank())
        --e;
    return nodes.mid(b, e - b);
}

JetNode JetTree::fromTemplate(const QString &pattern, const QVector<JetNodes> &arguments)
{
    JetNodes out;
    QString text;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Only %1 to %9 are read, since only one digit is looked at. A %0, a %n beyond the
        // argument count, or a % with no digit after it stays as literal text.
        const int n = c == QLatin1Char('%') && i + 1 < pattern.size() ? pattern.at(i + 1).digitValue() : -1;
        if (n >= 1 && n <= arguments.size()) {
            out << JetNode::raw(text) << JetNode::group(arguments.at(n - 1));
            text.clear();
            ++i;
        } else {
            text += c;
        }
    }
    // The text after the last %n is always appended, even when it is empty.
    out << JetNode::raw(text);
    return JetNode::group(out);
}
