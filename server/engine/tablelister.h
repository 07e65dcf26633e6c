#pragma once
// The account database's table names as the server offers them to clients and to the script backup.
#include "database.h"

#include <QStringList>

namespace TableLister {
// Names in the engine's order, without any that contain "MSys" or "rpt_" (case-sensitive).
QStringList listTables(Database &db, bool includeSystem = false, bool includeViews = false);
// The user tables joined by "|"; empty for a database without user tables.
QString joinedTableNames(Database &db);
}
