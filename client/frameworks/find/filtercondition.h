#pragma once
// One condition of the filter dialog, kept as the line "link;field;operator;value": link 0 并且 (and), 1 或者 (or),
// ignored on the first line; operators 0…11 from 等于 to 不包含.
#include "fieldtype.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct FilterCondition {
    enum Link { And = 0, Or = 1 };
    enum Operator {
        Equal,
        NotEqual,
        Greater,
        GreaterOrEqual,
        Less,
        LessOrEqual,
        BeginsWith,
        NotBeginsWith,
        EndsWith,
        NotEndsWith,
        Contains,
        NotContains,
        OperatorCount
    };

    int link = And;
    QString field;
    int op = Equal;
    QString value;

    QString toLine() const;
    // Nothing for a line that is not four parts with a known link and operator. The value keeps any ';' it holds.
    static std::optional<FilterCondition> fromLine(const QString &line);

    static QString linkCaption(int link);
    static QString operatorCaption(int op);
    // Comparisons for numbers, dates and times; 等于 and 不等于 for booleans; all twelve for text; none otherwise.
    static QList<int> operatorsFor(FieldType type);

    bool operator==(const FilterCondition &other) const = default;
};
