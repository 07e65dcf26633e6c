/*
 * Turns a TableDef into CREATE statements in one engine's spelling. Each column's type comes from
 * the dialect's template with its width, or its precision and scale, filled in. Text columns gain
 * a length check, the key becomes a PRIMARY KEY clause, and each listed index becomes its own
 * CREATE INDEX after the table.
 */
#include "ddlwriter.h"

namespace {
bool hasAutoNumber(const TableDef &table)
{
    for (const ColumnDef &c : table.columns) {
        if (c.type == FieldType::AutoNumber)
            return true;
    }
    return false;
}

QString width(const ColumnDef &column)
{
    // A size of 0 or less becomes 20, and the same width feeds both the type and the CHECK, so the
    // two always agree.
    return QString::number(column.size > 0 ? column.size : 20);
}
}

QString DdlWriter::columnType(const ColumnDef &column, SqlDialect dialect)
{
    const QString &type = DialectSpelling::of(dialect).columnType(column.type);
    // A precision of 0 or less falls back to 19, while the scale is used as given. For example,
    // decimal(fTaxRate, 19, 2) fills %1 with 19 and %2 with 2.
    if (column.type == FieldType::Decimal)
        return DialectSpelling::fill(type, {QString::number(column.precision > 0 ? column.precision : 19),
                                            QString::number(column.scale)});
    return DialectSpelling::fill(type, {width(column)});
}

QStringList DdlWriter::createTable(const TableDef &table, SqlDialect dialect)
{
    const DialectSpelling &spelling = DialectSpelling::of(dialect);
    QStringList parts;
    for (const ColumnDef &c : table.columns) {
        QString part = spelling.name(c.name) + QLatin1Char(' ') + columnType(c, dialect);
        // Text widths are part of the format: a value that does not fit is refused, as Jet refuses it.
        if (c.type == FieldType::Text || c.type == FieldType::FixedText)
            part += QStringLiteral(" CHECK (length(%1) <= %2)").arg(spelling.name(c.name), width(c));
        parts << part;
    }
    // A table with an AutoNumber column gets no PRIMARY KEY clause even when it lists a key.
    if (!table.key.isEmpty() && !hasAutoNumber(table)) {
        QStringList keyNames;
        for (const QString &k : table.key)
            keyNames << spelling.name(k);
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(keyNames.join(QStringLiteral(", ")));
    }
    const QString columns = parts.join(QStringLiteral(",\n  "));
    QStringList statements = {QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(spelling.name(table.name), columns)};
    for (const QStringList &index : table.indexes) {
        QStringList names;
        for (const QString &column : index)
            names << spelling.name(column);
        // The index name joins the raw table name and column names with underscores, then goes
        // through name() like any other identifier. For example, table YG with index {BH} gives
        // IX_YG_BH.
        const QString indexName = QStringLiteral("IX_%1_%2").arg(table.name, index.join(QLatin1Char('_')));
        statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                          .arg(spelling.name(indexName), spelling.name(table.name), names.join(QStringLiteral(", ")));
    }
    return statements;
}
