/*
 * Walks a formula tree recursively. number() handles numeric nodes and condition() handles logical
 * ones, and each calls the other where iif holds a condition or a comparison holds numbers. A zero
 * divisor anywhere unwinds the whole walk by exception, and evaluate() turns that into a 0 result
 * with a message.
 */
#include "formulaevaluator.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct DivisionByZero {};

double number(const FormulaNode &node, const FormulaEvaluator::Row &row);

// And and Or short-circuit, so the second operand is not evaluated once the first decides. Every
// other node is read as a comparison, and an operator not matched above is taken as >=.
bool condition(const FormulaNode &node, const FormulaEvaluator::Row &row)
{
    const auto &c = node.children;
    switch (node.kind) {
    case FormulaNode::Kind::And:
        return condition(*c.at(0), row) && condition(*c.at(1), row);
    case FormulaNode::Kind::Or:
        return condition(*c.at(0), row) || condition(*c.at(1), row);
    case FormulaNode::Kind::Not:
        return !condition(*c.at(0), row);
    default: {
        const double a = number(*c.at(0), row);
        const double b = number(*c.at(1), row);
        const QString &op = node.name;
        if (op == u"="_s)
            return a == b;
        if (op == u"<>"_s)
            return a != b;
        if (op == u"<"_s)
            return a < b;
        if (op == u">"_s)
            return a > b;
        if (op == u"<="_s)
            return a <= b;
        return a >= b;
    }
    }
}

double number(const FormulaNode &node, const FormulaEvaluator::Row &row)
{
    const auto &c = node.children;
    switch (node.kind) {
    case FormulaNode::Kind::Number:
        return node.number;
    case FormulaNode::Kind::Column:
        return row.value(node.name, 0.0);
    case FormulaNode::Kind::Negate:
        return -number(*c.at(0), row);
    case FormulaNode::Kind::Binary: {
        const double a = number(*c.at(0), row);
        const double b = number(*c.at(1), row);
        if (node.name == u"+"_s)
            return a + b;
        if (node.name == u"-"_s)
            return a - b;
        if (node.name == u"*"_s)
            return a * b;
        // Only "/" is left here, and a zero divisor throws instead of yielding an infinity.
        if (b == 0)
            throw DivisionByZero{};
        return a / b;
    }
    // iif evaluates only the chosen branch, and int takes the floor, so int(-2.5) is -3. Any other
    // call is round, whose digit count is its second argument's literal value, or 0 when that
    // argument is absent.
    case FormulaNode::Kind::Call:
        if (node.name == u"iif"_s)
            return condition(*c.at(0), row) ? number(*c.at(1), row) : number(*c.at(2), row);
        if (node.name == u"abs"_s)
            return std::fabs(number(*c.at(0), row));
        if (node.name == u"int"_s)
            return std::floor(number(*c.at(0), row));
        return FormulaEvaluator::round(number(*c.at(0), row), c.size() > 1 ? int(c.at(1)->number) : 0);
    default:
        return condition(node, row) ? 1 : 0;
    }
}

} // namespace

FormulaEvaluator::Result FormulaEvaluator::evaluate(const FormulaTree &tree, const Row &row)
{
    try {
        return {number(*tree, row), {}};
    } catch (const DivisionByZero &) {
        return {0, u"除数为零"_s};
    }
}

double FormulaEvaluator::powerOfTen(int digits)
{
    double p = 1;
    for (int i = 0; i < digits; ++i)
        p *= 10;
    return p;
}

// Rounds half away from zero, mirrored for negatives: round(1.5, 0) is floor(1.500000000001 + 0.5)
// = 2, and round(-1.5, 0) is -floor(0.5 + 1.500000000001) = -2.
double FormulaEvaluator::round(double value, int digits)
{
    const double factor = powerOfTen(digits);
    const double scaled = (value * factor) * roundingNudge;
    const double whole = value < 0 ? -std::floor(0.5 - scaled) : std::floor(scaled + 0.5);
    return whole / factor;
}
