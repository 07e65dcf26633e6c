#pragma once
// The prepared statements of one SQLite connection, kept by their text, so that a statement run again is bound
// and stepped instead of parsed anew. A text is kept from its second use on, so that a stream of statements that
// each run once (an import) does not push out the ones that recur; the least recently used one goes when the
// cache is full. A statement is lent to one user at a time: a second user of the same text meanwhile (two cursors
// on one select) gets one of its own.
#include "sqlitestatement.h"

#include <QHash>
#include <QString>

#include <array>
#include <memory>

struct sqlite3;

class SqliteStatementCache {
public:
    static constexpr int DefaultCapacity = 64;

    explicit SqliteStatementCache(sqlite3 *db, int capacity = DefaultCapacity)
        : m_db(db)
        , m_capacity(capacity)
    {
    }

    // The first statement of sql, prepared or taken from the cache; rest (when not null) is the text after it.
    // Null for text without a statement (blanks, comments). Throws DbError when SQLite refuses the text.
    // Only a text that is one statement whole is kept.
    std::shared_ptr<SqliteStatement> take(const QString &sql, QString *rest);
    // Reset and kept for the next use; finalized when the cache let it go meanwhile or is closed.
    void giveBack(const std::shared_ptr<SqliteStatement> &statement);
    // Finalizes every statement not lent (the lent ones when they come back) and keeps no more: before the
    // connection closes, since SQLite keeps a connection with live statements open.
    void close();

    int size() const { return int(m_kept.size()); }

private:
    void makeRoom();
    // Whether sql was used lately without being kept; remembers it otherwise.
    bool seenBefore(const QString &sql);
    std::shared_ptr<SqliteStatement> lend(const std::shared_ptr<SqliteStatement> &statement);
    void remember(const QString &sql, const std::shared_ptr<SqliteStatement> &statement);

    // The last statements taken, compared before a text is hashed: a change set runs the same few in turn.
    struct Recent {
        QString sql;
        std::shared_ptr<SqliteStatement> statement;
    };

    sqlite3 *m_db;
    int m_capacity;
    quint64 m_clock = 0;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_kept;
    std::array<Recent, 8> m_recent;
    size_t m_nextRecent = 0;
    // hashes of texts used once lately, the first of which goes when a new one comes
    std::array<size_t, 128> m_seenOnce{};
    size_t m_nextSeen = 0;
};
