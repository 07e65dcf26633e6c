#pragma once
// The table script's row source on the server: a select run on an engine, natively or through the Jet translator.
#include "database.h"
#include "scriptrowsource.h"

#include <functional>

class JetDatabase;

class EngineRowSource : public ScriptRowSource {
public:
    explicit EngineRowSource(Database &db);
    explicit EngineRowSource(JetDatabase &db);

    // Engine failures are thrown as DbError.
    bool open(const QString &selectSql) override;
    QVector<Field> fields() const override;
    bool next() override;
    QVariant value(int field) const override;
    void writeValue(int field, ScriptLiteral &literal) const override;

private:
    std::function<std::unique_ptr<Cursor>(const QString &)> m_query;
    std::unique_ptr<Cursor> m_cursor;
};
