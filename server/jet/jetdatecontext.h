#pragma once
// Finds the literals and bound values that meet a date column: compared with one (=, <>, <, >, <=, >=, BETWEEN,
// IN) or written to one (INSERT … VALUES, UPDATE … SET). Only those are read as dates; a clerk's text anywhere
// else is stored as typed, however much it looks like a date. A column is a date column when a table that the
// statement names has it as a date in the schema.
#include "jetnode.h"

namespace JetDateContext {
// Sets meetsDate on those String and Param nodes of a folded tree.
void mark(JetNodes &tree);
}
