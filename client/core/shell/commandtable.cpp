/*
 * Maps command names to handlers, with one process-wide default table that other tables copy and
 * then override entry by entry.
 */
#include "commandtable.h"

CommandTable &CommandTable::defaults()
{
    // The default table is created on first use and lives until the program ends.
    static CommandTable table;
    return table;
}

void CommandTable::set(const QString &name, const Handler &handler)
{
    if (handler)
        m_handlers.insert(name, handler);
    else
        m_handlers.remove(name);
}

void CommandTable::merge(const CommandTable &other)
{
    // Names found in both tables take other's handler. Names found only in this table stay.
    for (auto it = other.m_handlers.cbegin(); it != other.m_handlers.cend(); ++it)
        m_handlers.insert(it.key(), it.value());
}
