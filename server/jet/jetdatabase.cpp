/*
 * Pairs an engine with a translation cache built for that engine's dialect. execute() and query()
 * take the translated text together with its dateParameters to convert the bound values, while
 * describe() needs only the translated text.
 */
#include "jetdatabase.h"

#include "jettranslationcache.h"
#include "jettranslator.h"

JetDatabase::JetDatabase(std::unique_ptr<Database> engine)
    : m_engine(std::move(engine))
    , m_translations(std::make_unique<JetTranslationCache>(m_engine->dialect()))
{
}

JetDatabase::~JetDatabase() = default;

QString JetDatabase::translate(const QString &jetSql)
{
    return m_translations->translate(jetSql);
}

int JetDatabase::execute(const QString &jetSql, const BoundValues &values)
{
    const JetTranslator::Translation t = m_translations->translated(jetSql);
    // dateParameters tells bindable() which of the ? values meet a date column.
    return m_engine->execute(t.sql, JetTranslator::bindable(values, t.dateParameters));
}

std::unique_ptr<Cursor> JetDatabase::query(const QString &jetSql, const BoundValues &values)
{
    const JetTranslator::Translation t = m_translations->translated(jetSql);
    return m_engine->query(t.sql, JetTranslator::bindable(values, t.dateParameters));
}

QVector<ColumnInfo> JetDatabase::describe(const QString &jetSql)
{
    return m_engine->describe(translate(jetSql));
}
