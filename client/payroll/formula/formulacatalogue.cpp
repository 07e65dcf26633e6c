/*
 * Checks the formulas of a salary-item catalogue once, when it is built: computed items are parsed
 * and the columns they read are collected, and cycles among computed items become errors. Only
 * when no item has an error are the computed items grouped into levels by the depth of what they
 * read. Those levels then drive both the per-level UPDATE statements and the in-memory evaluation
 * of a row.
 */
#include "formulacatalogue.h"

#include "formulaparser.h"
#include "formulasqlwriter.h"
#include "sqltext.h"

#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Depth-first, checking each node before its children and adding a column name only the first time
// it is met, so "F02+F01*F02" yields F02, F01.
void collectColumns(const FormulaNode &node, QStringList &columns)
{
    if (node.kind == FormulaNode::Kind::Column && !columns.contains(node.name))
        columns.append(node.name);
    for (const FormulaTree &child : node.children)
        collectColumns(*child, columns);
}

} // namespace

// error() and warning() index these two lists, so each item gets an empty entry first. The passes
// must run in this order: findCycles follows the trees that parseAll leaves, and order() gives up
// once any error exists.
FormulaCatalogue::FormulaCatalogue(QVector<Item> items) : m_items(std::move(items))
{
    m_trees.resize(m_items.size());
    m_references.resize(m_items.size());
    for (int i = 0; i < count(); ++i) {
        m_errors.append(QString());
        m_warnings.append(QString());
    }
    parseAll();
    findCycles();
    order();
}

bool FormulaCatalogue::inUse(int index) const
{
    return !m_items.at(index).name.trimmed().isEmpty();
}

bool FormulaCatalogue::computed(int index) const
{
    return inUse(index) && !m_items.at(index).formula.trimmed().isEmpty();
}

bool FormulaCatalogue::hasFormula() const
{
    for (int i = 0; i < count(); ++i)
        if (computed(i))
            return true;
    return false;
}

int FormulaCatalogue::firstError() const
{
    for (int i = 0; i < count(); ++i)
        if (!m_errors.at(i).isEmpty())
            return i;
    return -1;
}

// Codes match in any case. With duplicate codes the first one wins, and -1 means no item has the
// code.
int FormulaCatalogue::indexOf(const QString &code) const
{
    for (int i = 0; i < count(); ++i)
        if (m_items.at(i).code.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void FormulaCatalogue::parseAll()
{
    for (int i = 0; i < count(); ++i) {
        if (!computed(i))
            continue;
        const Item &it = m_items.at(i);
        // A text item is refused without being parsed. A formula that fails to parse leaves a null
        // tree, which findCycles does not follow.
        if (FormulaParser::isTextColumn(it.code.toUpper())) {
            m_errors[i] = u"文本项目“%1”不能由公式计算"_s.arg(it.code);
            continue;
        }
        const FormulaParser::Result parsed = FormulaParser::parse(it.formula);
        if (!parsed.tree) {
            m_errors[i] = parsed.error;
            continue;
        }
        m_trees[i] = parsed.tree;
        collectColumns(*parsed.tree, m_references[i]);
        // Only references to items that exist but have a blank name are warned of; with F10 and
        // F12 unused the warning reads "项目F10未启用；项目F12未启用".
        QStringList idle;
        for (const QString &column : m_references.at(i)) {
            const int at = indexOf(column);
            if (at >= 0 && !inUse(at))
                idle.append(u"项目%1未启用"_s.arg(column));
        }
        m_warnings[i] = idle.join(u'；');
    }
}

// Returns only those references that are computed items, the only ones that a statement or
// evaluate() assigns.
QStringList FormulaCatalogue::referencedComputed(int index) const
{
    QStringList codes;
    for (const QString &column : m_references.at(index)) {
        const int at = indexOf(column);
        if (at >= 0 && computed(at))
            codes.append(m_items.at(at).code.toUpper());
    }
    return codes;
}

// Three-state depth-first search: reaching an item still Open means the path has come back to it,
// and the path from that item on is the cycle. With F01 reading F02 and F02 reading F01, the path
// [F01, F02] meets F01 again, and both get "公式循环引用：F01 → F02 → F01". A self-reference gives F03 →
// F03.
void FormulaCatalogue::findCycles()
{
    enum class Mark { None, Open, Done };
    QVector<Mark> marks(count(), Mark::None);
    QVector<int> path;
    std::function<void(int)> visit = [&](int i) {
        marks[i] = Mark::Open;
        path.append(i);
        for (const QString &code : referencedComputed(i)) {
            const int next = indexOf(code);
            if (!m_trees.at(next))
                continue;
            if (marks.at(next) == Mark::Open) {
                const int from = int(path.indexOf(next));
                QStringList names;
                for (int k = from; k < path.size(); ++k)
                    names.append(m_items.at(path.at(k)).code.toUpper());
                names.append(m_items.at(next).code.toUpper());
                const QString message = u"公式循环引用：%1"_s.arg(names.join(u" → "_s));
                for (int k = from; k < path.size(); ++k)
                    if (m_errors.at(path.at(k)).isEmpty())
                        m_errors[path.at(k)] = message;
            } else if (marks.at(next) == Mark::None) {
                visit(next);
            }
        }
        path.removeLast();
        marks[i] = Mark::Done;
    };
    for (int i = 0; i < count(); ++i)
        if (m_trees.at(i) && marks.at(i) == Mark::None)
            visit(i);
}

// A computed item's level is 0 when it reads no computed item, else one more than the highest
// level it reads. With F01 and F02 reading only hand-entered items and F03 = F01+F02, the result
// is [[F01, F02], [F03]], each level in index order.
void FormulaCatalogue::order()
{
    if (firstError() >= 0)
        return;
    QVector<int> level(count(), -1);
    std::function<int(int)> levelOf = [&](int i) {
        if (level.at(i) >= 0)
            return level.at(i);
        int own = 0;
        for (const QString &code : referencedComputed(i))
            own = qMax(own, levelOf(indexOf(code)) + 1);
        level[i] = own;
        return own;
    };
    for (int i = 0; i < count(); ++i) {
        if (!computed(i))
            continue;
        const int l = levelOf(i);
        if (m_levels.size() <= l)
            m_levels.resize(l + 1);
        m_levels[l].append(i);
    }
}

// An identifier naming an item in use becomes that item's trimmed name, unless the next non-blank
// character is '(', so function names such as round stay. Numbers, operators and spaces are copied
// as written.
QString FormulaCatalogue::described(int index) const
{
    static const QRegularExpression word(u"[A-Za-z_][A-Za-z0-9_]*"_s);
    const QString &formula = m_items.at(index).formula;
    QString out;
    qsizetype last = 0;
    for (auto it = word.globalMatch(formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += formula.mid(last, m.capturedStart() - last);
        const int at = indexOf(m.captured());
        const bool call = formula.mid(m.capturedEnd()).trimmed().startsWith(u'(');
        out += at >= 0 && inUse(at) && !call ? m_items.at(at).name.trimmed() : m.captured();
        last = m.capturedEnd();
    }
    out += formula.mid(last);
    return u"= "_s + out.trimmed();
}

QString FormulaCatalogue::itemStatement(int index, const QString &tableId) const
{
    return u" update Gz_Month set %1 = %2 where zbid=%3"_s.arg(
        m_items.at(index).code.toUpper(), FormulaSqlWriter::expression(m_trees.at(index)), SqlText::quoted(tableId));
}

// Puts all assignments of a level into one SET, which reads the values as they were before the
// statement. With no levels the list is empty.
QStringList FormulaCatalogue::statements(const QString &tableId) const
{
    QStringList sql;
    for (const QVector<int> &items : m_levels) {
        QStringList assignments;
        for (int i : items)
            assignments.append(
                u"%1 = %2"_s.arg(m_items.at(i).code.toUpper(), FormulaSqlWriter::expression(m_trees.at(i))));
        sql.append(u" update Gz_Month set %1 where zbid=%2"_s.arg(assignments.join(u", "_s), SqlText::quoted(tableId)));
    }
    return sql;
}

// A failure returns the row as it stood before the failing level, so values that earlier items of
// that level computed are dropped.
FormulaCatalogue::RowResult FormulaCatalogue::evaluate(FormulaEvaluator::Row row) const
{
    RowResult result;
    for (const QVector<int> &items : m_levels) {
        // one level reads the row as it was before the level, as its UPDATE does
        const FormulaEvaluator::Row before = row;
        for (int i : items) {
            const FormulaEvaluator::Result r = FormulaEvaluator::evaluate(m_trees.at(i), before);
            if (!r.error.isEmpty()) {
                result.failedItem = i;
                result.error = r.error;
                result.row = before;
                return result;
            }
            row[m_items.at(i).code.toUpper()] = r.value;
        }
    }
    result.row = row;
    return result;
}
