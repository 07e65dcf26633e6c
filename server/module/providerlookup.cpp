/*
 * Finds a provider by name through the catalogue and picks the SQL its dataset runs, throwing
 * DbError when either is missing.
 */
#include "providerlookup.h"

#include "dberror.h"
#include "providercatalogue.h"

const ProviderDef &ProviderLookup::require(const QString &name)
{
    const ProviderDef *p = ProviderCatalogue::find(name);
    if (!p)
        throw DbError(QStringLiteral("Provider not exported: %1").arg(name));
    return *p;
}

QString ProviderLookup::selectOf(const ProviderDef &provider, const QString &commandText)
{
    // Whitespace-only command text counts as none, so the provider's own query is used; the
    // command text itself is returned untrimmed.
    const QString sql = commandText.trimmed().isEmpty() ? provider.sql : commandText;
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("No SQL statement available for %1").arg(provider.name));
    return sql;
}
