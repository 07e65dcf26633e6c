#pragma once
// Runs Jet-dialect statements on an engine: every text is translated before the engine sees it.
#include "database.h"

class JetDatabase {
public:
    explicit JetDatabase(std::unique_ptr<Database> engine) : m_engine(std::move(engine)) {}

    int execute(const QString &jetSql);
    std::unique_ptr<Cursor> query(const QString &jetSql);
    QVector<ColumnInfo> describe(const QString &jetSql);
    QString translate(const QString &jetSql) const;

    Database &engine() { return *m_engine; }

private:
    std::unique_ptr<Database> m_engine;
};
