#pragma once
// Writes rows as Jet statements: values become SQL text only here, through SqlText.
#include "jetdatabase.h"

#include <QList>
#include <QPair>
#include <QVariant>

class RowWriter {
public:
    // Column name and value; a null QVariant writes Null.
    using Row = QList<QPair<QString, QVariant>>;

    explicit RowWriter(JetDatabase &db)
        : m_db(db)
    {
    }

    void insert(const QString &table, const Row &row);
    void update(const QString &table, const Row &values, const QString &keyColumn, const QVariant &key);
    // Runs a Jet statement as it stands (for statements composed with SqlText::literal()).
    int execute(const QString &jetSql) { return m_db.execute(jetSql); }
    // The first column of the first row, or a null QVariant when there is none.
    QVariant scalar(const QString &jetSql);

    JetDatabase &db() { return m_db; }

private:
    JetDatabase &m_db;
};
