/*
 * Turns a parsed formula tree into one Jet SQL expression by recursion: each node writes its
 * children first and wraps the result in parentheses, so the tree's grouping holds whatever
 * precedence the server applies. Numbers go through SqlText, and rounding takes the steps of
 * FormulaEvaluator with its factor and nudge.
 */
#include "formulasqlwriter.h"

#include "formulaevaluator.h"
#include "sqltext.h"

using namespace Qt::StringLiterals;

namespace {

QString numberText(double value)
{
    return SqlText::literal(QVariant(value));
}

QString write(const FormulaNode &node)
{
    const auto &c = node.children;
    // Call nodes leave the switch and are told apart by name below; a call that is neither iif,
    // abs nor int is written as round.
    switch (node.kind) {
    case FormulaNode::Kind::Number:
        return numberText(node.number);
    case FormulaNode::Kind::Column:
        // an empty cell counts as 0, as it does for the clerk
        return u"nz(%1,0)"_s.arg(node.name);
    case FormulaNode::Kind::Negate:
        return u"(-%1)"_s.arg(write(*c.at(0)));
    case FormulaNode::Kind::Binary:
    case FormulaNode::Kind::Compare:
        return u"(%1 %2 %3)"_s.arg(write(*c.at(0)), node.name, write(*c.at(1)));
    case FormulaNode::Kind::And:
        return u"(%1 and %2)"_s.arg(write(*c.at(0)), write(*c.at(1)));
    case FormulaNode::Kind::Or:
        return u"(%1 or %2)"_s.arg(write(*c.at(0)), write(*c.at(1)));
    case FormulaNode::Kind::Not:
        return u"(not %1)"_s.arg(write(*c.at(0)));
    case FormulaNode::Kind::Call:
        break;
    }
    if (node.name == u"iif"_s)
        return u"iif(%1, %2, %3)"_s.arg(write(*c.at(0)), write(*c.at(1)), write(*c.at(2)));
    if (node.name == u"abs"_s || node.name == u"int"_s)
        return u"%1(%2)"_s.arg(node.name, write(*c.at(0)));
    // round: the steps of FormulaEvaluator::round
    const int digits = c.size() > 1 ? int(c.at(1)->number) : 0;
    const QString factor = numberText(FormulaEvaluator::powerOfTen(digits));
    const QString value = write(*c.at(0));
    const QString scaled = u"((%1 * %2) * %3)"_s.arg(value, factor, numberText(FormulaEvaluator::roundingNudge));
    // Rounds half away from zero by cutting the scaled value plus 0.5 with int, mirrored for
    // negatives. Were the factor 100 and the nudge 1, -2.345 gives 0.5 - (-234.5) = 235, then -235
    // / 100 = -2.35.
    return u"(iif(%1 < 0, -int(0.5 - %2), int(%2 + 0.5)) / %3)"_s.arg(value, scaled, factor);
}

} // namespace

QString FormulaSqlWriter::expression(const FormulaTree &tree)
{
    return write(*tree);
}
