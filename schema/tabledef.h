#pragma once
// One table of the stored format: names, column order, abstract types and widths.
#include "fieldtype.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;      // characters for text columns
    int precision = 0; // decimal digits in all (Decimal)
    int scale = 0;     // decimal places (Decimal)

    static ColumnDef text(const QString &name, int size = 20) { return {name, FieldType::Text, size}; }
    static ColumnDef fixedText(const QString &name, int size = 20) { return {name, FieldType::FixedText, size}; }
    static ColumnDef memo(const QString &name) { return {name, FieldType::Memo}; }
    static ColumnDef smallInt(const QString &name) { return {name, FieldType::SmallInt}; }
    static ColumnDef integer(const QString &name) { return {name, FieldType::Integer}; }
    static ColumnDef autoNumber(const QString &name) { return {name, FieldType::AutoNumber}; }
    static ColumnDef floating(const QString &name) { return {name, FieldType::Float}; }
    static ColumnDef decimal(const QString &name, int precision = 19, int scale = 4)
    {
        return {name, FieldType::Decimal, 0, precision, scale};
    }
    static ColumnDef boolean(const QString &name) { return {name, FieldType::Boolean}; }
    static ColumnDef date(const QString &name) { return {name, FieldType::Date}; }
    static ColumnDef dateTime(const QString &name) { return {name, FieldType::DateTime}; }
    static ColumnDef blob(const QString &name) { return {name, FieldType::Blob}; }
};

struct TableDef {
    QString name;
    QVector<ColumnDef> columns;
    QStringList key; // columns of the primary key; empty when the table declares none
    // Further indexes, each on these columns: for the orders and searches the lists run on large tables.
    QVector<QStringList> indexes = {};

    // Without regard to case; -1 when missing. from: where to look first, such as just after the column found
    // before, for names that come in the table's order (a select of every column).
    int columnIndex(const QString &column, int from = 0) const;
    const ColumnDef *column(const QString &column, int from = 0) const;
};
