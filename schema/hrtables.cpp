#include "schema.h"

QVector<TableDef> Schema::hrTables()
{
    return {};
}
