#include "schema.h"

QVector<TableDef> Schema::tradeTables()
{
    return {};
}
