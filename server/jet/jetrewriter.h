#pragma once
// Rewrites a token tree from Jet's dialect into one engine's: calls (through JetFunctions), keywords, operators,
// LIKE, division, TOP n, the comma-list alias joins and the names of unnamed computed columns. Every group is
// rewritten before the list around it; literals are left to the writer.
#include "dialectspelling.h"
#include "jetnode.h"

class JetRewriter {
public:
    explicit JetRewriter(const DialectSpelling &spelling)
        : m_spelling(spelling)
    {
    }

    // Throws DbError on what cannot be rewritten (a wrong number of arguments, TOP without a number, …).
    JetNodes rewrite(JetNodes nodes) const;

private:
    JetNodes rewriteCalls(const JetNodes &nodes) const;
    JetNodes rewriteWords(const JetNodes &nodes) const;
    JetNodes rewriteDivision(const JetNodes &nodes) const;
    JetNodes rewriteTop(const JetNodes &nodes) const;

    const DialectSpelling &m_spelling;
};
