#pragma once
// Rewrites the Jet dialect that clients speak into an engine's own SQL: JetTokenizer reads the text into a token
// tree, JetRewriter rewrites it, and the writer here spells literals and names as the engine does. String literals,
// quoted names and comments are never rewritten inside.
#include "dialectspelling.h"
#include "jetnode.h"

#include <QString>
#include <QVariantList>
#include <QVector>

namespace JetTranslator {
// A translation, and the bound values (by their number, from 1) that meet a date column: only those are read as
// dates when bound.
struct Translation {
    QString sql;
    QVector<int> dateParameters;
    bool operator==(const Translation &) const = default;
};

// Throws DbError on text that cannot be read (an unterminated literal, an unknown date). A ? is a bound value,
// written as the engine's numbered placeholder (?1 on SQLite, $1 on PostgreSQL).
QString translate(const QString &jetSql, SqlDialect dialect);
// The same for the tokens of a text, as JetTokenizer::tokens reads them.
QString translate(const JetNodes &tokens, SqlDialect dialect);
// The same for a folded tree whose date context is marked already (JetDateContext::mark).
Translation translateMarked(JetNodes tree, SqlDialect dialect);
// A literal token (string, number, date, blob) as the translation spells it: a string that meets a date column
// and reads as a date in the stored date form, so that text order stays time order; any other as written.
QString literal(const JetNode &token, const DialectSpelling &spelling);
// Values bound in place of literals, as the translation would have spelled those: date-shaped text bound to the
// given parameters (numbered from 1) in the stored date form, all else as it is.
QVariantList bindable(const QVariantList &values, const QVector<int> &dateParameters);
// The text with each ? replaced by the Jet literal of its value (SqlText::literal), as the statement log shows a
// statement with bound values. Throws DbError for a value that has no literal.
QString withLiterals(const QString &jetSql, const QVariantList &values);
// The first table named in the FROM clause of a select, looking into bracketed joins and derived tables:
// the table that changes applied through a dataset opened with this text are written to. Empty when none.
QString updateTable(const QString &jetSql);
}
