#pragma once
// CREATE statements for one engine, generated from the schema definition.
#include "tabledef.h"

enum class SqlDialect { SQLite, PostgreSQL };

namespace DdlWriter {
QString columnType(const ColumnDef &column, SqlDialect dialect);
QStringList createTable(const TableDef &table, SqlDialect dialect);
}
