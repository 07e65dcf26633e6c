/*
 * Assembles the account catalogue once from its parts and answers case-insensitive lookups of a
 * table by name across both databases.
 */
#include "schema.h"

#include <QHash>

const QVector<TableDef> &Schema::accountTables()
{
    static const QVector<TableDef> tables = [] {
        QVector<TableDef> all;
        all += accountSystemTables();
        all += hrTables();
        all += payrollTables();
        all += cashTables();
        all += tradeTables();
        return all;
    }();
    return tables;
}

const TableDef *Schema::find(const QString &table)
{
    // The pointers aim into two function-static vectors that live until exit. If an account table
    // shared a system table's name, it would replace it here, because it is inserted second.
    static const QHash<QString, const TableDef *> index = [] {
        QHash<QString, const TableDef *> byName;
        for (const TableDef &t : systemTables())
            byName.insert(t.name.toLower(), &t);
        for (const TableDef &t : accountTables())
            byName.insert(t.name.toLower(), &t);
        return byName;
    }();
    return index.value(table.toLower(), nullptr);
}
