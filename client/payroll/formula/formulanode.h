#pragma once
// One node of a parsed salary formula. The tree is the only thing the evaluator and the SQL writer read, so no text
// typed by a clerk reaches a statement except as numbers and column names the parser recognised.
#include <QString>
#include <QVector>

#include <memory>

struct FormulaNode {
    enum class Kind { Number, Column, Negate, Binary, Compare, And, Or, Not, Call };
    enum class Type { Number, Condition };

    Kind kind = Kind::Number;
    double number = 0;
    // Column: the upper-case column name; Binary/Compare: the operator as written in Jet ("+", "<=", "<>" …);
    // Call: the lower-case function name.
    QString name;
    QVector<std::shared_ptr<const FormulaNode>> children;
    // 1-based character position in the formula, for messages.
    int position = 1;

    Type type() const;
};

using FormulaTree = std::shared_ptr<const FormulaNode>;
