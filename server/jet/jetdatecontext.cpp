/*
 * Gathers every table the statement names, at any depth, by looking up each word and name in the
 * schema. Marker then walks each list by its non-blank nodes and recurses into groups. It marks
 * String and Param nodes that are compared with, lie between, are listed IN for, or are inserted
 * into a column of date type. A name counts as a date column when any gathered table has a date
 * column of that name, whichever table it was written against.
 */
#include "jetdatecontext.h"

#include "schema.h"

#include <QVarLengthArray>

using JetTree::nextSolid;
using Kind = JetNode::Kind;

namespace {
using Tables = QVarLengthArray<const TableDef *, 8>;

bool isDate(const ColumnDef *column)
{
    return column && (column->type == FieldType::Date || column->type == FieldType::DateTime);
}

// Keywords and column names are looked up too; names without a table are ignored, and a table is
// added once.
void collectTables(const JetNodes &nodes, Tables &tables)
{
    for (const JetNode &n : nodes) {
        if (n.kind == Kind::Group) {
            collectTables(n.children, tables);
        } else if (n.kind == Kind::Word || n.kind == Kind::Name) {
            const TableDef *table = Schema::find(n.nameText());
            if (table && !tables.contains(table))
                tables.append(table);
        }
    }
}

bool isLiteral(const JetNode &n)
{
    return n.kind == Kind::String || n.kind == Kind::Param;
}

bool isComparison(const JetNode &n)
{
    static const char *const ops[] = {"=", "<>", "!=", "==", "<", ">", "<=", ">="};
    if (n.kind != Kind::Op)
        return false;
    for (const char *op : ops) {
        if (n.isOp(op))
            return true;
    }
    return false;
}

class Marker {
public:
    explicit Marker(const Tables &tables)
        : m_tables(tables)
    {
    }

    void mark(JetNodes &nodes) const
    {
        // Keeping only the places of non-blank nodes lets k-1 and k+1 skip spaces and comments.
        // at() returns null outside the list, so the checks at the edges of a list need no bounds
        // tests.
        QVarLengthArray<qsizetype, 64> solid; // the places of the nodes that are not blank
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (!nodes.at(i).isBlank())
                solid.append(i);
        }
        const auto at = [&](qsizetype k) -> JetNode * {
            return k >= 0 && k < solid.size() ? &nodes[solid.at(k)] : nullptr;
        };
        for (qsizetype k = 0; k < solid.size(); ++k) {
            JetNode &n = *at(k);
            if (n.kind == Kind::Group) {
                mark(n.children);
            } else if (isComparison(n)) {
                // Checking both sides handles d = ? as well as ? = d.
                markBeside(at(k - 1), at(k + 1));
                markBeside(at(k + 1), at(k - 1));
            } else if (n.isWord("between")) {
                // For d BETWEEN ? AND ? with d a date column, both parameters are marked. The
                // second one is marked only when AND stands two places on.
                if (isDateColumn(columnBefore(at, k))) {
                    markOne(at(k + 1));
                    if (at(k + 2) && at(k + 2)->isWord("and"))
                        markOne(at(k + 3));
                }
            } else if (n.isWord("in")) {
                JetNode *list = at(k + 1);
                // The list must be the group that directly follows IN.
                if (list && list->kind == Kind::Group && isDateColumn(columnBefore(at, k)))
                    markList(list->children);
            } else if (n.isWord("insert")) {
                markInsert(at, k);
            }
        }
    }

private:
    template<typename At>
    static const JetNode *columnBefore(const At &at, qsizetype k)
    {
        const JetNode *before = at(k - 1);
        // A NOT before BETWEEN or IN is passed over, so in d NOT IN (…) the column is found at
        // k-2.
        return before && before->isWord("not") ? at(k - 2) : before;
    }

    bool isDateColumn(const JetNode *n) const
    {
        if (!n || (n->kind != Kind::Word && n->kind != Kind::Name))
            return false;
        const QString name = n->nameText();
        for (const TableDef *table : m_tables) {
            if (isDate(table->column(name)))
                return true;
        }
        return false;
    }

    static void markOne(JetNode *n)
    {
        if (n && isLiteral(*n))
            n->meetsDate = true;
    }

    void markBeside(const JetNode *column, JetNode *value) const
    {
        if (isDateColumn(column))
            markOne(value);
    }

    // The items of an IN list that are a literal alone; a subquery's literals are its own.
    static void markList(JetNodes &items)
    {
        // The first non-blank word is checked for SELECT, which means a subquery.
        const qsizetype first = nextSolid(items, 0);
        if (first < items.size() && items.at(first).isWord("select"))
            return;
        qsizetype alone = -1;
        int count = 0;
        // The loop runs to size() so that the last item, which has no comma after it, is closed
        // too. In ('a', ?, x + 1), the first two items are marked and x + 1 is not, since it has
        // three nodes.
        for (qsizetype i = 0; i <= items.size(); ++i) {
            if (i == items.size() || items.at(i).isOp(",")) {
                if (count == 1 && alone >= 0)
                    items[alone].meetsDate = true;
                alone = -1;
                count = 0;
            } else if (!items.at(i).isBlank()) {
                ++count;
                if (isLiteral(items.at(i)))
                    alone = i;
            }
        }
    }

    // insert into T [(columns)] values (values): each value alone in its place meets its column.
    template<typename At>
    static void markInsert(const At &at, qsizetype k)
    {
        JetNode *into = at(k + 1);
        JetNode *name = at(k + 2);
        if (!into || !into->isWord("into") || !name || (name->kind != Kind::Word && name->kind != Kind::Name))
            return;
        const TableDef *table = Schema::find(name->nameText());
        if (!table)
            return;
        qsizetype next = k + 3;
        QStringList columns;
        // Each listed column must be a single node; otherwise it gets an empty name, which keeps
        // later places aligned. Without a list, the schema's columns are used in their order.
        if (at(next) && at(next)->kind == Kind::Group) {
            for (const JetNodes &column : JetTree::splitArgs(at(next)->children)) {
                const JetNodes solid = JetTree::solid(column);
                columns << (solid.size() == 1 ? solid.first().nameText() : QString());
            }
            ++next;
        } else {
            for (const ColumnDef &column : table->columns)
                columns << column.name;
        }
        JetNode *values = at(next + 1);
        if (!at(next) || !at(next)->isWord("values") || !values || values->kind != Kind::Group)
            return;
        int place = 0;
        bool alone = true;
        qsizetype literal = -1;
        JetNodes &items = values->children;
        for (qsizetype i = 0; i <= items.size(); ++i) {
            if (i == items.size() || items.at(i).isOp(",")) {
                // place < columns.size() covers a VALUES list with more items than there are
                // columns.
                if (alone && literal >= 0 && place < columns.size() && isDate(table->column(columns.at(place))))
                    items[literal].meetsDate = true;
                ++place;
                alone = true;
                literal = -1;
            } else if (!items.at(i).isBlank()) {
                // literal holds the place of the last non-blank node, literal or not. alone stays
                // true only while the place has exactly one node and that node is a literal. In
                // (?, 'x' || 'y'), the ? can be marked but 'x' cannot.
                alone = alone && literal < 0 && isLiteral(items.at(i));
                literal = i;
            }
        }
    }

    const Tables &m_tables;
};
}

void JetDateContext::mark(JetNodes &tree)
{
    Tables tables;
    collectTables(tree, tables);
    // When the statement names no known table, no column can be a date, so nothing is marked.
    if (!tables.isEmpty())
        Marker(tables).mark(tree);
}
