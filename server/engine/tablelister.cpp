/*
 * Filters the engine's table list by substring and joins the names with "|". db.tables takes the
 * views flag first, the opposite of listTables.
 */
#include "tablelister.h"

QStringList TableLister::listTables(Database &db, bool includeSystem, bool includeViews)
{
    QStringList names;
    for (const QString &name : db.tables(includeViews, includeSystem)) {
        if (!name.contains(QLatin1String("MSys")) && !name.contains(QLatin1String("rpt_")))
            names << name;
    }
    return names;
}

QString TableLister::joinedTableNames(Database &db)
{
    return listTables(db).join(QLatin1Char('|'));
}
