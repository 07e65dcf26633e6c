#pragma once
// The engine interface: every backend (SQLite, PostgreSQL) offers these operations on native SQL.
// Jet-dialect text reaches an engine only through JetDatabase, which translates it first.
#include "ddlwriter.h"
#include "fieldtype.h"

class CellSink;

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    QString table;  // table the value comes from; empty for computed columns
    QString origin; // column name in that table
};

class Cursor {
public:
    virtual ~Cursor() = default;
    const QVector<ColumnInfo> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // without regard to case; -1 when missing
    // Moves to the next row; false after the last one.
    virtual bool next() = 0;
    // Value of the current row: int, double, bool, QString, QDate, QDateTime or QByteArray; null QVariant for NULL.
    virtual QVariant value(int column) const = 0;
    // The same value handed to sink; engines that can skip the QVariant do so.
    virtual void write(int column, CellSink &sink) const;

protected:
    QVector<ColumnInfo> m_columns;
};

// Values bound to a statement's placeholders (?1, ?2 … on SQLite, $1, $2 … on PostgreSQL), in order: null, bool,
// integers, double, QString, QByteArray, QDate, QDateTime (bound in the stored form of dates). Another type is
// refused with DbError.
using BoundValues = QVariantList;

class Database {
public:
    virtual ~Database() = default;
    virtual SqlDialect dialect() const = 0;
    // Runs a statement that returns no rows; the result is the number of rows changed. Without values the text
    // may hold several statements separated by ";"; with values it is one statement.
    virtual int execute(const QString &sql, const BoundValues &values = {}) = 0;
    virtual std::unique_ptr<Cursor> query(const QString &sql, const BoundValues &values = {}) = 0;
    // The columns a select would return, without running it (computed columns are typed as text).
    virtual QVector<ColumnInfo> describe(const QString &sql) = 0;
    // Table names in creation order; views and the engine's own tables only when asked.
    virtual QStringList tables(bool includeViews = false, bool includeSystem = false) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;

    // DbError for statement text with U+0000: both engines take it as the end of the text.
    static void checkStatementText(const QString &sql);
};

// Rolls back unless committed; for code paths that may throw.
class Transaction {
public:
    explicit Transaction(Database &db)
        : m_db(db)
    {
        m_db.begin();
    }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Database &m_db;
    bool m_done = false;
};
