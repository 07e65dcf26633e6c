#pragma once
// The one definition of every table; both engines' DDL and the template databases are built from it.
#include "tabledef.h"

namespace Schema {
// Tables of the system database "LumoSys.mdb".
const QVector<TableDef> &systemTables();
// Tables of every account database "LumoData.mdb", in creation order.
const QVector<TableDef> &accountTables();
// A table of either database, found without regard to case; nullptr when unknown.
const TableDef *find(const QString &table);

// Parts of the account catalogue, each defined in its own source file.
QVector<TableDef> accountSystemTables(); // users, rights, settings, layouts, log
QVector<TableDef> hrTables();            // employees, departments, HR records, code lists
QVector<TableDef> payrollTables();       // salary items, salary tables, piece-rate and hourly work
QVector<TableDef> cashTables();          // accounts, categories, expense/income bills, transfers
QVector<TableDef> tradeTables();         // the few trade tables that this edition's queries read
}
