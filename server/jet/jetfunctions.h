#pragma once
// Jet's functions as the engine's expressions: one table of {Jet name, arity, builder}. Every result is one node
// (a group, or a bare constant), so that it stays one factor wherever the call stood.
#include "dialectspelling.h"
#include "jetnode.h"

class JetFunctions {
public:
    // The call name(args) in the engine's form, arguments already rewritten. False when name is no Jet function
    // this table knows (the engine gets the call as written); throws DbError on a wrong number of arguments.
    static bool translate(const QString &name, const QVector<JetNodes> &args, const DialectSpelling &spelling,
                          JetNode &result);
};
