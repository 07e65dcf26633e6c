#pragma once
// How one engine spells what the engines spell differently: column types for the DDL, and the functions, literals
// and names of translated Jet statements. DdlWriter and the server's translator both read it, so that an engine's
// spellings live in one place. Templates take their operands as %1, %2 (see fill()).
#include "fieldtype.h"

#include <QString>
#include <QStringList>

enum class SqlDialect { SQLite, PostgreSQL };

struct DialectSpelling {
    static const DialectSpelling &of(SqlDialect dialect);

    // The template with %1, %2, … replaced by the arguments; other % signs stay as written.
    static QString fill(const QString &pattern, const QStringList &arguments);

    // A table or column name as the engine must see it: bare only where the engine folds bare names as it folded
    // the schema's and the name is plain, else quoted.
    QString name(const QString &name) const;
    QString blob(const QString &hexDigits) const;
    // The template of a stored column type (see the members below).
    const QString &columnType(FieldType type) const;

    SqlDialect dialect;
    bool foldsBareNames;

    // column types
    QString textType;      // %1: width
    QString fixedTextType; // %1: width
    QString memoType;
    QString smallIntType;
    QString integerType;
    QString autoNumberType;
    QString floatType;
    QString decimalType; // %1: precision, %2: scale
    QString booleanType;
    QString dateType;
    QString dateTimeType;
    QString blobType;

    // literals
    QString trueLiteral;
    QString falseLiteral;
    QString blobLiteral; // %1: hex digits
    QString parameter;   // %1: the number of a bound value, from 1

    // functions and operators
    QString yearOf; // %1: a date; an integer
    QString monthOf;
    QString dayOf;
    QString today; // the server program's wall clock
    QString now;
    QString timeOfDay;
    QString realType;      // the cast target of Jet's CDbl and Val
    QString charFunction;  // a character from its code
    QString codeFunction;  // the code of a text's first character
    QString divisorGuard;  // a function every divisor goes through so that zero fails; empty: the engine fails
    QString caseBlindLike; // the operator for Jet's LIKE; empty: the engine's own LIKE matches as Jet's does
    QString noEscape;      // after that operator's pattern: no escape character, as in Jet
    QString derivedTableName; // %1: a number; empty: derived tables need no name
};
