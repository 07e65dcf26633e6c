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
        if (m_log)
            m_log->add(QStringLiteral("Not Execute: ") + statement);
        throw DbError(QStringLiteral("Not Execute: an UPDATE statement without SET is refused"));
    }
    if (m_log)
        m_log->add(statement);
}
