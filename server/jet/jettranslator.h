#pragma once
// Rewrites the Jet dialect that clients speak into an engine's own SQL: JetTokenizer reads the text into a token
// tree, JetRewriter rewrites it, and the writer here spells literals and names as the engine does. String literals,
// quoted names and comments are never rewritten inside.
#include "dialectspelling.h"

#include <QString>

namespace JetTranslator {
// Throws DbError on text that cannot be read (an unterminated literal, an unknown date).
QString translate(const QString &jetSql, SqlDialect dialect);
// The first table named in the FROM clause of a select, looking into bracketed joins and derived tables:
// the table that changes applied through a dataset opened with this text are written to. Empty when none.
QString updateTable(const QString &jetSql);
}
