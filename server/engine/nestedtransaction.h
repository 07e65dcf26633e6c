#pragma once
// A transaction that nests: BEGIN when the connection has none open, else a savepoint inside the one that is, so
// that a change set or a batch is all or nothing on its own and still part of a long transaction around it.
// Rolls back (to its savepoint) unless committed; for code paths that may throw.
#include <QString>

class Database;

class NestedTransaction {
public:
    // name: the savepoint's, when it becomes one; a plain identifier.
    NestedTransaction(Database &db, const QString &name);
    ~NestedTransaction();
    NestedTransaction(const NestedTransaction &) = delete;
    NestedTransaction &operator=(const NestedTransaction &) = delete;

    // COMMIT, or RELEASE of the savepoint.
    void commit();
    // ROLLBACK, or ROLLBACK TO the savepoint and its RELEASE; throws DbError when the engine refuses.
    void rollback();
    bool isSavepoint() const { return m_savepoint; }

private:
    Database &m_db;
    QString m_name;
    bool m_savepoint = false;
    bool m_done = false;
};
