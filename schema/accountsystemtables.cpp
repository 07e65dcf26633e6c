#include "schema.h"

QVector<TableDef> Schema::accountSystemTables()
{
    return {};
}
