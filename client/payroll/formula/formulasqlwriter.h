#pragma once
// Jet SQL of a parsed formula, for the server to run over a whole salary table. Only the tree is written: column
// names the parser recognised, numbers through SqlText, operators and functions from a fixed list.
#include "formulanode.h"

#include <QString>

namespace FormulaSqlWriter {
QString expression(const FormulaTree &tree);
}
