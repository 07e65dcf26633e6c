/*
 * Turns QVariant values into SQL literals and builds insert and update statements from rows of
 * column and value pairs. These statements and single-value queries go through m_db. An
 * unsupported value type raises DbError before any statement runs.
 */
#include "rowwriter.h"

#include "dberror.h"
#include "sqltext.h"

#include <QLocale>
#include <QStringList>

QString RowWriter::literal(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("Null");
    // A null check comes first, so a null value of any type, even one with no case here, gives
    // Null.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // Shortest round-trip form, so 0.1 is written as 0.1, not as 0.1000000000000000055.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString:
        return SqlText::quoted(value.toString());
    case QMetaType::QDate:
        return SqlText::dateLiteral(value.toDate());
    case QMetaType::QDateTime:
        return SqlText::dateTimeLiteral(value.toDateTime());
    default:
        // Any other type, such as a byte array, has no literal; the message names the type from
        // typeName().
        throw DbError(QStringLiteral("No SQL literal for a value of type %1").arg(QString::fromLatin1(value.typeName())));
    }
}

void RowWriter::insert(const QString &table, const Row &row)
{
    QStringList columns;
    QStringList values;
    // Columns and values are collected in the same pass, so both lists keep the row's order and
    // line up position by position.
    for (const auto &[column, value] : row) {
        columns << column;
        values << literal(value);
    }
    m_db.execute(QStringLiteral("insert into %1(%2) values (%3)").arg(table, columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
}

void RowWriter::update(const QString &table, const Row &values, const QString &keyColumn, const QVariant &key)
{
    QStringList assignments;
    for (const auto &[column, value] : values)
        assignments << column + QStringLiteral(" = ") + literal(value);
    // The key goes through literal() too, so it is quoted or dated by the same rules as the
    // assigned values.
    m_db.execute(QStringLiteral("update %1 set %2 where %3 = %4").arg(table, assignments.join(QStringLiteral(", ")), keyColumn, literal(key)));
}

QVariant RowWriter::scalar(const QString &jetSql)
{
    auto cursor = m_db.query(jetSql);
    // Only the first column of the first row is read; with no rows the result is an invalid
    // QVariant.
    return cursor->next() ? cursor->value(0) : QVariant();
}
