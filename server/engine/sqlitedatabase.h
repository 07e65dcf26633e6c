#pragma once
// The embedded engine: one SQLite file per database, WAL mode, a busy timeout, booleans 0/1 and dates as ISO text.
// A connection and its cursors are used by one thread at a time.
#include "database.h"

#include <memory>

class SqliteStatementCache;
class StatementStop;
struct sqlite3;

class SqliteDatabase : public Database {
public:
    enum class Mode { OpenExisting, Create };
    // Opens (or creates) the file; throws DbError when it cannot. Every open connection holds a shared lock
    // on the companion file path + "-lock", so that compaction can tell whether anyone else has the database.
    static std::unique_ptr<SqliteDatabase> open(const QString &path, Mode mode = Mode::OpenExisting);
    static std::unique_ptr<SqliteDatabase> openMemory();
    ~SqliteDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::SQLite; }
    int execute(const QString &sql, const BoundValues &values = {}) override;
    std::unique_ptr<Cursor> query(const QString &sql, const BoundValues &values = {}) override;
    QVector<ColumnInfo> describe(const QString &sql) override;
    QStringList tables(bool includeViews = false, bool includeSystem = false) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    const QString &path() const { return m_path; }
    // Takes the database for this connection alone; false (nothing changed) while another connection has it open.
    bool tryLockExclusive();
    // Writes a compacted copy of the database to target (which must not exist).
    void vacuumInto(const QString &target);
    // Closes the engine connection (checkpointing the WAL) but keeps the lock until destruction.
    void closeConnection();

    static QString lockFilePath(const QString &databasePath);

private:
    SqliteDatabase() = default;
    void configure();
    [[noreturn]] void fail(const QString &context) const;

    sqlite3 *m_db = nullptr;
    // shared with the cursors, which give their statements back when they end
    std::shared_ptr<SqliteStatementCache> m_statements;
    QString m_path;
    int m_lockFd = -1;
    StatementStop *m_stop = nullptr;
};
