#include "jetdatabase.h"

#include "jettranslator.h"

QString JetDatabase::translate(const QString &jetSql) const
{
    return JetTranslator::translate(jetSql, m_engine->dialect());
}

int JetDatabase::execute(const QString &jetSql)
{
    return m_engine->execute(translate(jetSql));
}

std::unique_ptr<Cursor> JetDatabase::query(const QString &jetSql)
{
    return m_engine->query(translate(jetSql));
}

QVector<ColumnInfo> JetDatabase::describe(const QString &jetSql)
{
    return m_engine->describe(translate(jetSql));
}
