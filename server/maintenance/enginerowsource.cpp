#include "enginerowsource.h"

#include "jetdatabase.h"

EngineRowSource::EngineRowSource(Database &db)
    : m_query([&db](const QString &sql) { return db.query(sql); })
{
}

EngineRowSource::EngineRowSource(JetDatabase &db)
    : m_query([&db](const QString &sql) { return db.query(sql); })
{
}

bool EngineRowSource::open(const QString &selectSql)
{
    m_cursor.reset();
    m_cursor = m_query(selectSql);
    return m_cursor != nullptr;
}

QVector<ScriptRowSource::Field> EngineRowSource::fields() const
{
    QVector<Field> result;
    if (!m_cursor)
        return result;
    for (const ColumnInfo &column : m_cursor->columns())
        result << Field{column.name, column.type};
    return result;
}

bool EngineRowSource::next()
{
    return m_cursor && m_cursor->next();
}

QVariant EngineRowSource::value(int field) const
{
    return m_cursor ? m_cursor->value(field) : QVariant();
}
