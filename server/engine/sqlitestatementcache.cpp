/*
 * Lends prepared statements by their text. take() looks first in a ring of the last eight takes,
 * then in the hash of kept statements, and only then asks SQLite to prepare the text. A new
 * statement that is one whole statement is kept from its second sighting on, and makeRoom() evicts
 * the one with the oldest lastUse stamp. lend() marks a statement as lent, and giveBack() clears
 * that mark so a later take() can hand it out again. close() drops every reference the cache holds
 * and makes any further take() throw.
 */
#include "sqlitestatementcache.h"

#include "database.h"
#include "dberror.h"

#include <sqlite3.h>

#include <algorithm>

std::shared_ptr<SqliteStatement> SqliteStatementCache::take(const QString &sql, QString *rest)
{
    if (!m_db)
        throw DbError(QStringLiteral("connection closed"));
    // The size is compared first, then whether both strings share data, so a caller that reuses
    // one QString skips the full comparison. A lent or evicted statement is skipped, so a second
    // user of the same text meanwhile falls through to a statement of its own.
    for (const Recent &recent : m_recent) {
        const SqliteStatement *kept = recent.statement.get();
        if (kept && kept->kept && !kept->lent && recent.sql.size() == sql.size()
            && (recent.sql.constData() == sql.constData() || recent.sql == sql)) {
            if (rest)
                rest->clear();
            return lend(recent.statement);
        }
    }
    // found is used again further down: when a kept statement is lent now, the fresh copy must not
    // replace it in m_kept.
    const auto found = m_kept.constFind(sql);
    if (found != m_kept.constEnd() && !found.value()->lent) {
        if (rest)
            rest->clear();
        remember(sql, found.value());
        return lend(found.value());
    }
    // SQLite would stop reading at it and take the rest for more statements, none of which it can read
    Database::checkStatementText(sql);
    sqlite3_stmt *stmt = nullptr;
    const void *tail = nullptr;
    // SQLite wants the length in bytes, so a 10-character text is passed as 20. tail ends up just
    // past the first statement.
    const int rc = sqlite3_prepare16_v2(m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        // stmt may be null here, which sqlite3_finalize accepts.
        sqlite3_finalize(stmt);
        throw DbError(message);
    }
    const auto *begin = reinterpret_cast<const char16_t *>(sql.utf16());
    // tail minus begin counts UTF-16 units. For "select 1; select 2", tail stops after the
    // semicolon, used is 9, and rest becomes "select 2".
    const qsizetype used = tail ? static_cast<const char16_t *>(tail) - begin : sql.size();
    const QString after = sql.mid(used).trimmed();
    if (rest)
        *rest = after;
    // A null stmt means the text held only blanks or comments; rest has already been set for the
    // caller.
    if (!stmt)
        return nullptr;
    auto statement = std::make_shared<SqliteStatement>(stmt);
    statement->lent = true;
    statement->lastUse = ++m_clock;
    // A statement is kept only when the text was one statement whole, no kept entry exists for it
    // (even a lent one), and its hash was seen before. A text's first use returns a statement that
    // the cache does not keep.
    if (after.isEmpty() && found == m_kept.constEnd() && seenBefore(sql)) {
        makeRoom();
        statement->kept = true;
        m_kept.insert(sql, statement);
        remember(sql, statement);
    }
    return statement;
}

std::shared_ptr<SqliteStatement> SqliteStatementCache::lend(const std::shared_ptr<SqliteStatement> &statement)
{
    statement->lent = true;
    statement->lastUse = ++m_clock;
    return statement;
}

bool SqliteStatementCache::seenBefore(const QString &sql)
{
    // Setting the low bit makes every stored hash odd, so a zero-initialised slot never matches.
    // Two texts with equal hashes count as seen.
    const size_t hash = qHash(sql) | 1; // never 0, which marks an empty place
    if (std::find(m_seenOnce.begin(), m_seenOnce.end(), hash) != m_seenOnce.end())
        return true;
    // Once all 128 slots are full, the oldest one is overwritten.
    m_seenOnce[m_nextSeen++ % m_seenOnce.size()] = hash;
    return false;
}

void SqliteStatementCache::remember(const QString &sql, const std::shared_ptr<SqliteStatement> &statement)
{
    // This overwrites the oldest of the eight slots in turn, so the same text can sit in more than
    // one slot.
    m_recent[m_nextRecent++ % m_recent.size()] = Recent{sql, statement};
}

void SqliteStatementCache::giveBack(const std::shared_ptr<SqliteStatement> &statement)
{
    if (!statement)
        return;
    // A statement that is not kept, because it was never kept or was evicted, is not reset here:
    // it goes when its holders drop it.
    statement->lent = false;
    if (statement->kept)
        statement->reset();
}

void SqliteStatementCache::close()
{
    // With kept cleared, a statement that is still lent and comes back through giveBack() is no
    // longer reset. Emptying m_recent drops the ring's references as well.
    for (const std::shared_ptr<SqliteStatement> &statement : std::as_const(m_kept))
        statement->kept = false;
    m_kept.clear();
    m_recent = {};
    m_db = nullptr;
}

void SqliteStatementCache::makeRoom()
{
    if (m_kept.size() < m_capacity)
        return;
    // This is a linear scan for the smallest lastUse, which is the least recently lent statement.
    auto oldest = m_kept.begin();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it.value()->lastUse < oldest.value()->lastUse)
            oldest = it;
    }
    // a lent statement is finalized by its last holder
    oldest.value()->kept = false;
    // A ring entry may still point at the evicted statement; with kept now false, the lookup in
    // take() passes over it.
    m_kept.erase(oldest);
}
