#pragma once
// CREATE statements for one engine, generated from the schema definition in the engine's spelling.
#include "dialectspelling.h"
#include "tabledef.h"

namespace DdlWriter {
QString columnType(const ColumnDef &column, SqlDialect dialect);
// CREATE TABLE, then CREATE INDEX for each of the table's further indexes (named IX_table_columns).
QStringList createTable(const TableDef &table, SqlDialect dialect);
}
