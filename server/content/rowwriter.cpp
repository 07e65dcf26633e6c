/*
 * Turns column/value lists into Jet insert and update statements and runs them on the shared
 * JetDatabase. Every value goes through SqlText::literal, while table and column names go in as
 * given, in the order the Row lists them.
 */
#include "rowwriter.h"

#include "dberror.h"
#include "sqltext.h"

#include <QStringList>

void RowWriter::insert(const QString &table, const Row &row)
{
    QStringList columns;
    QStringList values;
    for (const auto &[column, value] : row) {
        columns << column;
        values << SqlText::literal(value);
    }
    m_db.execute(QStringLiteral("insert into %1(%2) values (%3)")
                     .arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

void RowWriter::update(const QString &table, const Row &values, const QString &keyColumn, const QVariant &key)
{
    QStringList assignments;
    for (const auto &[column, value] : values)
        assignments << column + QStringLiteral(" = ") + SqlText::literal(value);
    m_db.execute(QStringLiteral("update %1 set %2 where %3 = %4")
                     .arg(table, assignments.join(QStringLiteral(", ")), keyColumn, SqlText::literal(key)));
}

QVariant RowWriter::scalar(const QString &jetSql)
{
    auto cursor = m_db.query(jetSql);
    // A query that returns no row gives a null QVariant, not an error.
    return cursor->next() ? cursor->value(0) : QVariant();
}
