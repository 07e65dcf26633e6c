/*
 * Comparisons and logical operators yield conditions; every other kind yields a number.
 */
#include "formulanode.h"

FormulaNode::Type FormulaNode::type() const
{
    switch (kind) {
    case Kind::Compare:
    case Kind::And:
    case Kind::Or:
    case Kind::Not:
        return Type::Condition;
    default:
        return Type::Number;
    }
}
