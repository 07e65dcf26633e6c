/*
 * Adapts an engine's cursor to the table script's row source. Either constructor stores a query
 * function over the given database. open runs one select through it and keeps the resulting
 * cursor, and fields, next, value and writeValue all read that one cursor. Before a successful
 * open, every reader answers as for an empty result. writeValue hands the cursor a LiteralSink, so
 * each cell goes straight into the script literal.
 */
#include "enginerowsource.h"

#include "cellsink.h"
#include "jetdatabase.h"

namespace {
// The cursor's cells written as literals, without the QVariant value() would build for each.
class LiteralSink : public CellSink {
public:
    explicit LiteralSink(ScriptLiteral &literal)
        : m_literal(literal)
    {
    }
    void null() override { m_literal.null(); }
    void boolean(bool value) override { m_literal.boolean(value); }
    void integer(qint64 value) override { m_literal.integer(value); }
    void real(double value) override { m_literal.real(value); }
    void text(QByteArrayView utf8) override { m_literal.text(utf8); }
    void bytes(QByteArrayView value) override { m_literal.bytes(value); }
    void date(QDate value) override { m_literal.date(value); }
    void dateTime(QDate date, QTime time) override { m_literal.dateTime(date, time); }
    void value(const QVariant &value) override { m_literal.value(value); }

private:
    ScriptLiteral &m_literal;
};
}

// The lambda holds a reference to db, so the database must outlive this source; the same applies
// to the Jet constructor.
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
    // The earlier cursor is destroyed before the new select runs, so two cursors are never open at
    // once.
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

void EngineRowSource::writeValue(int field, ScriptLiteral &literal) const
{
    if (!m_cursor)
        return literal.null();
    LiteralSink sink(literal);
    m_cursor->write(field, sink);
}
