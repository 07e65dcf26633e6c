#pragma once
// Reads a salary formula: the value columns F01…F40, HH, YGID and ZBID in any case, numbers with "." as decimal
// point, + - * / with unary minus, parentheses, and iif(condition, a, b) with = <> < > <= >= And Or Not, abs,
// int and round(x[, digits]). Anything else is refused with the message the clerk sees.
#include "formulanode.h"

#include <QString>

class FormulaParser {
public:
    struct Result {
        FormulaTree tree; // null when refused
        QString error;
    };
    // A blank text is refused like any missing operand; callers treat blank formulas as none.
    static Result parse(const QString &text);

    // The columns a formula may read; text columns (F41…F45) are not among them.
    static bool isNumericColumn(const QString &upperName);
    static bool isTextColumn(const QString &upperName);
    // F01 … F45: the salary table's item columns.
    static bool isItemColumn(const QString &upperName);
    static QString syntaxError(int position, const QString &what);
    static QString unknownItemError(const QString &name);
};
