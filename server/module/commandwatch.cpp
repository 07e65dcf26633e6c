/*
 * Screens statements bound for an account database and logs each one, either to the statement log
 * or to a held list. Statements with bound values are checked and logged with those values spelled
 * in as literals.
 */
#include "commandwatch.h"

#include "dberror.h"
#include "jettranslator.h"
#include "statementlog.h"

bool CommandWatch::refuses(const QString &statement)
{
    // Both tests ignore case: "update t set x = 1" passes, while "UPDATE t" is refused.
    return statement.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)
        && !statement.contains(QLatin1String("SET"), Qt::CaseInsensitive);
}

void CommandWatch::admit(const QString &statement) const
{
    if (refuses(statement)) {
        log(QStringLiteral("Not Execute: ") + statement);
        throw DbError(QStringLiteral("Not Execute: an UPDATE statement without SET is refused"));
    }
    log(statement);
}

void CommandWatch::admit(const QString &statement, const QVariantList &values) const
{
    admit(values.isEmpty() ? statement : JetTranslator::withLiterals(statement, values));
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
