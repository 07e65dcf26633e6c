#pragma once
// Runs Jet-dialect statements on an engine: every text is translated before the engine sees it, once per shape of
// text (see JetTranslationCache). A ? in the text is a bound value.
#include "database.h"

class JetTranslationCache;

class JetDatabase {
public:
    explicit JetDatabase(std::unique_ptr<Database> engine);
    ~JetDatabase();

    // values: bound to the text's ? in order, as the translation would have spelled them as literals (text as it
    // is, unless it meets a date column).
    int execute(const QString &jetSql, const BoundValues &values = {});
    std::unique_ptr<Cursor> query(const QString &jetSql, const BoundValues &values = {});
    QVector<ColumnInfo> describe(const QString &jetSql);
    QString translate(const QString &jetSql);

    Database &engine() { return *m_engine; }

private:
    std::unique_ptr<Database> m_engine;
    std::unique_ptr<JetTranslationCache> m_translations;
};
