#pragma once
// One prepared SQLite statement, finalized with its owner: bound, stepped and reset again for the next use, with
// the columns its cursors describe kept beside it until a schema change prepares it anew.
#include "database.h"

struct sqlite3_stmt;

class SqliteStatement {
public:
    explicit SqliteStatement(sqlite3_stmt *stmt)
        : m_stmt(stmt)
    {
    }
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *handle() const { return m_stmt; }
    // Binds values to ?1, ?2 …; DbError for a value of a type that has no binding, or for more values than the
    // statement has placeholders. Dates are bound in the stored form, booleans as 0/1.
    void bind(const BoundValues &values);
    // Ready for the next use: no row pending, no value bound.
    void reset();

    // The columns as last described and SQLite's count of re-preparations then (-1: never described).
    struct Description {
        QVector<ColumnInfo> columns;
        QVector<int> typedByRow; // computed columns without a declared type: typed by the first row's value
        int preparedCount = -1;
    };
    Description &description() { return m_description; }
    // How often SQLite has prepared the statement anew since it was made (a schema change does so).
    int preparedCount() const;

    bool kept = false; // belongs to the cache that lent it
    bool lent = false;
    quint64 lastUse = 0;

private:
    sqlite3_stmt *m_stmt;
    Description m_description;
};
