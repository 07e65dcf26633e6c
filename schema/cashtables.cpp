#include "schema.h"

QVector<TableDef> Schema::cashTables()
{
    return {};
}
