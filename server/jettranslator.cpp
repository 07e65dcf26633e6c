/*
 * Gives back the Jet text unchanged, whatever the dialect.
 */
#include "jettranslator.h"

QString JetTranslator::translate(const QString &jetSql, SqlDialect)
{
    return jetSql; // being written
}
