#include "schema.h"

QVector<TableDef> Schema::payrollTables()
{
    return {};
}
