/*
 * Maps each Jet function, by its lower-cased name, to an allowed argument count and a builder.
 * translate() counts the arguments and then declines the call, refuses it with a syntax error, or
 * builds a replacement. The builders fill a fixed template, fill a template the dialect spells,
 * return a dialect constant, rename to another function, or are written out by hand (Switch, Nz).
 */
#include "jetfunctions.h"

#include <QHash>

#include <functional>

using JetTree::fromTemplate;

namespace {
using Args = QVector<JetNodes>;
using Builder = std::function<JetNode(const Args &args, const DialectSpelling &spelling)>;

constexpr int Any = -1;

// What a call with another number of arguments is.
enum class OtherCount {
    Refused,  // a mistake
    LeftAlone // not this function: the engine gets the call as written
};

struct Function {
    const char *name;
    int minArgs;
    int maxArgs; // Any: no limit
    OtherCount otherCount;
    Builder build;
    bool inPairs = false; // an even number of arguments
};

// Each %n in the template becomes argument n as a group of its own, as fromTemplate does.
Builder pattern(const char *text)
{
    return [text](const Args &args, const DialectSpelling &) { return fromTemplate(QLatin1String(text), args); };
}

// The member pointer picks which of the dialect's spellings serves as the template.
Builder spelled(QString DialectSpelling::*member)
{
    return [member](const Args &args, const DialectSpelling &spelling) { return fromTemplate(spelling.*member, args); };
}

Builder constant(QString DialectSpelling::*member)
{
    return [member](const Args &, const DialectSpelling &spelling) { return JetNode::raw(spelling.*member); };
}

// A call is a raw function name followed by a group of the comma-joined arguments. The whole is
// wrapped in one more group so it stays a single node.
JetNode call(const QString &function, const Args &args)
{
    return JetNode::group({JetNode::raw(function), JetNode::group(JetTree::joinArgs(args))});
}

Builder renamed(const char *function)
{
    return [function](const Args &args, const DialectSpelling &) { return call(QLatin1String(function), args); };
}

Builder renamedBy(QString DialectSpelling::*member)
{
    return [member](const Args &args, const DialectSpelling &spelling) { return call(spelling.*member, args); };
}

JetNode switchCase(const Args &args, const DialectSpelling &)
{
    JetNodes out{JetNode::raw(QStringLiteral("CASE"))};
    // Switch(a, 1, b, 2) gives CASE WHEN a THEN 1 WHEN b THEN 2 END, each argument its own group.
    // An odd count never reaches this builder, since inPairs refuses it first.
    for (int i = 0; i + 1 < args.size(); i += 2) {
        out << JetNode::raw(QStringLiteral(" WHEN ")) << JetNode::group(args[i])
            << JetNode::raw(QStringLiteral(" THEN ")) << JetNode::group(args[i + 1]);
    }
    out << JetNode::raw(QStringLiteral(" END"));
    return JetNode::group(out);
}

JetNode nz(const Args &args, const DialectSpelling &)
{
    Args withDefault = args;
    // Nz(x) becomes coalesce(x, 0), and Nz(x, y) becomes coalesce(x, y).
    if (withDefault.size() == 1)
        withDefault << JetNodes{JetNode::raw(QStringLiteral("0"))};
    return call(QStringLiteral("coalesce"), withDefault);
}

JetNode toReal(const Args &args, const DialectSpelling &spelling)
{
    return fromTemplate(QStringLiteral("CAST(%1 AS ") + spelling.realType + QLatin1Char(')'), args);
}

const QHash<QString, Function> &table()
{
    // The table is built once, on the first call.
    static const QHash<QString, Function> functions = [] {
        const Function list[] = {
            {"iif", 3, 3, OtherCount::Refused, pattern("CASE WHEN %1 THEN %2 ELSE %3 END")},
            {"switch", 2, Any, OtherCount::Refused, switchCase, true}, // condition, value, condition, value, …
            {"isnull", 1, 1, OtherCount::Refused, pattern("%1 IS NULL")},
            {"year", 1, 1, OtherCount::Refused, spelled(&DialectSpelling::yearOf)},
            {"month", 1, 1, OtherCount::Refused, spelled(&DialectSpelling::monthOf)},
            {"day", 1, 1, OtherCount::Refused, spelled(&DialectSpelling::dayOf)},
            // with arguments these are the engine's own date() and time()
            {"date", 0, 0, OtherCount::LeftAlone, constant(&DialectSpelling::today)},
            {"now", 0, 0, OtherCount::LeftAlone, constant(&DialectSpelling::now)},
            {"time", 0, 0, OtherCount::LeftAlone, constant(&DialectSpelling::timeOfDay)},
            {"left", 2, 2, OtherCount::Refused, pattern("substr(%1, 1, %2)")},
            {"right", 2, 2, OtherCount::Refused, pattern("substr(%1, length(%1) - %2 + 1)")},
            {"nz", 1, 2, OtherCount::Refused, nz},
            {"cint", 1, 1, OtherCount::Refused, pattern("CAST(round(%1) AS INTEGER)")},
            {"clng", 1, 1, OtherCount::Refused, pattern("CAST(round(%1) AS INTEGER)")},
            {"cdbl", 1, 1, OtherCount::Refused, toReal},
            {"val", 1, 1, OtherCount::Refused, toReal},
            {"csng", 1, 1, OtherCount::Refused, toReal},
            {"cstr", 1, 1, OtherCount::Refused, pattern("CAST(%1 AS TEXT)")},
            // Jet's Int rounds down, also below zero
            {"int", 1, 1, OtherCount::Refused, pattern("CAST(floor(%1) AS INTEGER)")},
            {"len", 0, Any, OtherCount::LeftAlone, renamed("length")},
            {"mid", 0, Any, OtherCount::LeftAlone, renamed("substr")},
            {"ucase", 0, Any, OtherCount::LeftAlone, renamed("upper")},
            {"lcase", 0, Any, OtherCount::LeftAlone, renamed("lower")},
            {"chr", 0, Any, OtherCount::LeftAlone, renamedBy(&DialectSpelling::charFunction)},
            {"chrw", 0, Any, OtherCount::LeftAlone, renamedBy(&DialectSpelling::charFunction)},
            {"asc", 0, Any, OtherCount::LeftAlone, renamedBy(&DialectSpelling::codeFunction)},
            {"ascw", 0, Any, OtherCount::LeftAlone, renamedBy(&DialectSpelling::codeFunction)},
        };
        QHash<QString, Function> byName;
        for (const Function &f : list)
            byName.insert(QLatin1String(f.name), f);
        return byName;
    }();
    return functions;
}
}

bool JetFunctions::translate(const QString &name, const Args &args, const DialectSpelling &spelling, JetNode &result)
{
    const auto it = table().constFind(name.toLower());
    if (it == table().constEnd())
        return false;
    const Function &f = it.value();
    // splitArgs always yields at least one part, so name() arrives as one empty part and is
    // counted as zero arguments. now() therefore fits.
    const int argc = (args.size() == 1 && JetTree::solid(args.first()).isEmpty()) ? 0 : int(args.size());
    // Switch with three arguments fails the even-count rule and is refused. date(x) has one
    // argument where none fit, so it is left to the engine's own date().
    const bool fits = argc >= f.minArgs && (f.maxArgs == Any || argc <= f.maxArgs) && (!f.inPairs || argc % 2 == 0);
    if (!fits) {
        if (f.otherCount == OtherCount::LeftAlone)
            return false;
        // The message carries the name as written, not lower-cased.
        JetTree::syntaxError(QStringLiteral("wrong number of arguments to %1").arg(name));
    }
    result = f.build(args, spelling);
    return true;
}
