#pragma once
// The server-grade engine: one PostgreSQL database per account set, through libpq. Text columns are citext, so
// that text compares without regard to case as in Jet; result names are given back in the schema's spelling
// (PostgreSQL folds unquoted names to lower case). A connection and its cursors are used by one thread at a time.
#include "database.h"

#include <QHash>
#include <QPair>

class StatementStop;
struct pg_cancel;
struct pg_conn;
struct pg_result;
using PGresult = pg_result;

// Where a database lives and who logs in; empty parts are left to libpq (its environment variables).
struct PostgresParams {
    QString host;
    int port = 0;
    QString database;
    QString user;
    QString password;
    int connectTimeout = 10; // seconds

    // The same server and login with another database.
    PostgresParams withDatabase(const QString &name) const;
};

class PostgresDatabase : public Database {
public:
    // Throws DbError with libpq's message when no connection can be made.
    static std::unique_ptr<PostgresDatabase> open(const PostgresParams &params);
    // The databases a login may connect to (templates left out), in name order.
    static QStringList databases(const PostgresParams &server);
    ~PostgresDatabase() override;

    SqlDialect dialect() const override { return SqlDialect::PostgreSQL; }
    int execute(const QString &sql, const BoundValues &values = {}) override;
    std::unique_ptr<Cursor> query(const QString &sql, const BoundValues &values = {}) override;
    QVector<ColumnInfo> describe(const QString &sql) override;
    QStringList tables(bool includeViews = false, bool includeSystem = false) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;

    // What the Jet dialect needs in a database before the schema is created: the case-blind text type and the
    // comparisons of booleans with Jet's numbers (True is -1).
    void prepareForJet();

    const PostgresParams &params() const { return m_params; }

    // Column names and types of a result (also of a statement described without running it).
    struct Origin {
        QString table;
        QHash<int, QString> columns; // attribute number -> name, both in the schema's spelling when it knows them
    };
    const Origin &origin(unsigned tableOid);

private:
    PostgresDatabase() = default;
    [[noreturn]] void fail(const QString &context) const;
    std::unique_ptr<Cursor> run(const QString &sql, bool origins, const BoundValues &values = {});
    // The statement run on its own with values bound (PQexecParams); throws DbError when it fails.
    PGresult *runBound(const QString &sql, const BoundValues &values);
    void setSessionZone();
    void ensureConnected();
    // Lets the stop of the thread that opened the connection cancel its statements (again after a reset).
    void answerToStop();

    pg_conn *m_conn = nullptr;
    pg_cancel *m_cancel = nullptr;
    StatementStop *m_stop = nullptr;
    PostgresParams m_params;
    QHash<unsigned, Origin> m_origins;
};
