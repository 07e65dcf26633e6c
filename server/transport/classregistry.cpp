/*
 * Holds the creatable classes as entries of class identifier, program identifier and a factory
 * that builds a module instance from the ServerContext. find matches either identifier, ignoring
 * case, and returns the first match in insertion order or null. standard() registers the two data
 * classes.
 */
#include "classregistry.h"

#include "datasmodule.h"
#include "protocol.h"

#include <utility>

void ClassRegistry::add(const QString &classId, const QString &programId, Factory factory)
{
    // Entries keep insertion order, which is the order find searches.
    m_entries.push_back(Entry{classId, programId, std::move(factory)});
}

const ClassRegistry::Entry *ClassRegistry::find(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.classId.compare(name, Qt::CaseInsensitive) == 0
            || entry.programId.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

ClassRegistry ClassRegistry::standard()
{
    ClassRegistry registry;
    registry.add(Protocol::DatasClassId, QStringLiteral("Tarvo.Datas"),
                 [](const ServerContext &context) { return std::make_unique<TDatas>(context); });
    registry.add(Protocol::DatasBbClassId, QStringLiteral("Tarvo.DatasBb"),
                 [](const ServerContext &context) { return std::make_unique<TDatasBb>(context); });
    return registry;
}
