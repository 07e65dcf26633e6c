#include "commandwatch.h"

#include "dberror.h"
#include "statementlog.h"

bool CommandWatch::refuses(const QString &statement)
{
    const QString upper = statement.toUpper();
    return upper.startsWith(QLatin1String("UPDATE")) && !upper.contains(QLatin1String("SET"));
}

void CommandWatch::admit(const QString &statement) const
{
    if (refuses(statement)) {
        log(QStringLiteral("Not Execute: ") + statement);
        throw DbError(QStringLiteral("Not Execute: an UPDATE statement without SET is refused"));
    }
    log(statement);
}

CommandWatch CommandWatch::holding(QStringList *held) const
{
    CommandWatch watch(m_log);
    watch.m_held = held;
    return watch;
}

void CommandWatch::log(const QString &entry) const
{
    if (m_held)
        m_held->append(entry);
    else if (m_log)
        m_log->add(entry);
}
