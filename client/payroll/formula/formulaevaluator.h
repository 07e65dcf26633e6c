#pragma once
// Evaluates a parsed formula over one salary row in memory, with the arithmetic the database does for the SQL that
// FormulaSqlWriter makes from the same tree: empty cells count as 0, int rounds down, round goes half away from
// zero on the decimal value. It is the reference the server's results are checked against.
#include "formulanode.h"

#include <QHash>
#include <QString>

class FormulaEvaluator {
public:
    // Values by upper-case column name; a missing or null one counts as 0.
    using Row = QHash<QString, double>;
    struct Result {
        double value = 0;
        QString error; // "除数为零" when a divisor is 0 in this row
    };
    static Result evaluate(const FormulaTree &tree, const Row &row);

    // round(x, n): x·10ⁿ nudged by this factor before rounding, so that 2.675 (stored as 2.67499…) rounds as the
    // decimal it was typed as; the SQL writer spells the same steps.
    static constexpr double roundingNudge = 1.000000000001;
    static double powerOfTen(int digits);
    static double round(double value, int digits);
};
