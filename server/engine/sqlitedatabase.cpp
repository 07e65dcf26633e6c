/*
 * Implements the embedded SQLite engine behind the Database interface. open takes a shared flock
 * on a companion lock file before it opens the connection, and configure then sets up the
 * statement cache, busy timeout, stop hooks, divisor guard and WAL journal. execute and query
 * borrow prepared statements from the shared SqliteStatementCache: execute steps each one to the
 * end and gives it back through Lent, while query hands it to a SqliteCursor that gives it back
 * when destroyed. A column's type comes from the schema's table definition when its origin is
 * known, else from its declared type, else from the value in the first row. tryLockExclusive and
 * vacuumInto serve compaction.
 */
#include "sqlitedatabase.h"

#include "cellsink.h"
#include "dberror.h"
#include "dialectspelling.h"
#include "schema.h"
#include "sqlitestatementcache.h"
#include "sqltext.h"
#include "statementstop.h"
#include "variantsink.h"
#include "wallclock.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

namespace {
// Before the library's first use. SQLite counts its allocations under one mutex for the whole process, which every
// connection thread would take on every allocation; nothing here reads those counts.
void initializeLibrary()
{
    // The static local runs the lambda once per process, and sqlite3_config is only accepted
    // before sqlite3_initialize, so the two calls must stay in this order.
    static const bool initialized = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return sqlite3_initialize() == SQLITE_OK;
    }();
    Q_UNUSED(initialized);
}

// Serves as SQLite's busy timeout in configure and as the upper bound of the lock-file wait in
// open.
constexpr int BusyTimeoutMs = 5000;

// Jet raises an error on division by zero where SQLite would give NULL; the translator routes every divisor
// through this function.
void jetNonZero(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    // The numeric type also converts text that looks like a number, so a text '0' counts as zero;
    // NULL and any other value pass through unchanged, which leaves x / NULL as NULL.
    const int type = sqlite3_value_numeric_type(v);
    if ((type == SQLITE_INTEGER && sqlite3_value_int64(v) == 0)
        || (type == SQLITE_FLOAT && sqlite3_value_double(v) == 0.0)) {
        sqlite3_result_error(ctx, "Division by zero", -1);
        return;
    }
    sqlite3_result_value(ctx, v);
}

// A null pointer from SQLite gives a null QString instead of being dereferenced.
QString utf16(const void *text)
{
    return text ? QString::fromUtf16(static_cast<const char16_t *>(text)) : QString();
}

QString utf8(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Type of a column whose origin is not in the schema, from its declared type.
bool typeFromDecl(const QString &decl, FieldType &type, int &size)
{
    const QString d = decl.toUpper();
    // Expressions and columns declared without a type have an empty declared type; false sends the
    // caller on to typing by row.
    if (d.isEmpty())
        return false;
    // Worked example: "DECIMAL(10,2)" has '(' at 7 and ')' at 12, so mid(8, 4) is "10,2" and its
    // first section gives size 10; with no parenthesis the size stays 0.
    size = 0;
    const int open = d.indexOf(QLatin1Char('('));
    if (open > 0)
        size = d.mid(open + 1, d.indexOf(QLatin1Char(')'), open) - open - 1).section(QLatin1Char(','), 0, 0).toInt();
    // Order matters: SMALLINT must be tried before the test for INT anywhere in the name, and
    // DATETIME before DATE, because each later test would also match the earlier spelling.
    if (d.startsWith(QLatin1String("VARCHAR")))
        type = FieldType::Text;
    else if (d.startsWith(QLatin1String("CHAR")))
        type = FieldType::FixedText;
    else if (d.startsWith(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")))
        type = FieldType::Memo;
    else if (d.startsWith(QLatin1String("SMALLINT")))
        type = FieldType::SmallInt;
    else if (d.contains(QLatin1String("INT")))
        type = FieldType::Integer;
    else if (d.startsWith(QLatin1String("FLOAT")) || d.startsWith(QLatin1String("DOUBLE"))
             || d.startsWith(QLatin1String("REAL")))
        type = FieldType::Float;
    else if (d.startsWith(QLatin1String("DECIMAL")) || d.startsWith(QLatin1String("NUMERIC")))
        type = FieldType::Decimal;
    else if (d.startsWith(QLatin1String("BOOL")))
        type = FieldType::Boolean;
    else if (d.startsWith(QLatin1String("DATETIME")) || d.startsWith(QLatin1String("TIMESTAMP")))
        type = FieldType::DateTime;
    else if (d.startsWith(QLatin1String("DATE")))
        type = FieldType::Date;
    else if (d.startsWith(QLatin1String("BLOB")))
        type = FieldType::Blob;
    else
        return false;
    return true;
}

QByteArrayView textOf(sqlite3_stmt *stmt, int column)
{
    // The pointer is fetched before the byte count, so the count is that of the UTF-8 text just
    // produced; the view is valid only until the statement steps again or is reset.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt, column));
}

QByteArrayView blobOf(sqlite3_stmt *stmt, int column)
{
    // A zero-length blob gives a null pointer with 0 bytes, which makes an empty view.
    const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, column));
    return QByteArrayView(blob, sqlite3_column_bytes(stmt, column));
}

// Typed by the value of the current row (NULL when there is none): a computed column without a declared type.
void typeByRow(ColumnInfo &c, int storage)
{
    // NULL and TEXT both land in the default branch, so a column with no row yet, or NULL in its
    // first row, reports Text of size 255.
    switch (storage) {
    case SQLITE_INTEGER:
        c.type = FieldType::Integer;
        c.size = 0;
        break;
    case SQLITE_FLOAT:
        c.type = FieldType::Float;
        c.size = 0;
        break;
    case SQLITE_BLOB:
        c.type = FieldType::Blob;
        c.size = 0;
        break;
    default:
        c.type = FieldType::Text;
        c.size = 255;
        break;
    }
}

// Column names, origins and abstract types of a prepared statement, as far as they do not depend on a row.
SqliteStatement::Description describeStatement(sqlite3_stmt *stmt)
{
    SqliteStatement::Description d;
    const int n = sqlite3_column_count(stmt);
    d.columns.reserve(n);
    // the columns of a select mostly come from one table, in its order
    QString lastTable;
    const TableDef *table = nullptr;
    // next is the index just after the last matched column and goes to columnIndex with each
    // lookup; it drops back to 0 whenever the table changes.
    int next = 0;
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = utf16(sqlite3_column_name16(stmt, i));
        c.table = utf8(sqlite3_column_table_name(stmt, i));
        c.origin = utf8(sqlite3_column_origin_name(stmt, i));
        if (c.table != lastTable) {
            lastTable = c.table;
            // Computed columns have no table name, so no schema lookup is made for them.
            table = c.table.isEmpty() ? nullptr : Schema::find(c.table);
            next = 0;
        }
        const int index = table ? table->columnIndex(c.origin, next) : -1;
        const ColumnDef *def = index < 0 ? nullptr : &table->columns.at(index);
        if (def) {
            next = index + 1;
            c.type = def->type;
            c.size = def->size;
        } else if (!typeFromDecl(utf8(sqlite3_column_decltype(stmt, i)), c.type, c.size)) {
            typeByRow(c, SQLITE_NULL);
            d.typedByRow << i;
        }
        d.columns << c;
    }
    return d;
}

// The columns of a statement whose first row (if any) has been stepped to; described again only after SQLite has
// prepared the statement anew (a schema change does so).
QVector<ColumnInfo> columnsOf(SqliteStatement &statement, bool onRow)
{
    SqliteStatement::Description &d = statement.description();
    const int prepared = statement.preparedCount();
    // The description kept on the statement is built again only when SQLite's reprepare count has
    // moved, so a cached statement run many times is described once per preparation.
    if (d.preparedCount != prepared) {
        d = describeStatement(statement.handle());
        d.preparedCount = prepared;
    }
    // A copy, so the row-dependent types never overwrite the cached description; without a row,
    // those columns stay Text 255.
    QVector<ColumnInfo> columns = d.columns;
    for (int i : std::as_const(d.typedByRow))
        typeByRow(columns[i], onRow ? sqlite3_column_type(statement.handle(), i) : SQLITE_NULL);
    return columns;
}

// A statement lent by the cache, given back however the scope ends.
class Lent {
public:
    Lent(SqliteStatementCache &cache, std::shared_ptr<SqliteStatement> statement)
        : m_cache(cache)
        , m_statement(std::move(statement))
    {
    }
    // Runs however execute leaves the scope, including a throw from bind or step, so the cache
    // always gets the statement back.
    ~Lent() { m_cache.giveBack(m_statement); }
    Lent(const Lent &) = delete;
    Lent &operator=(const Lent &) = delete;

private:
    SqliteStatementCache &m_cache;
    std::shared_ptr<SqliteStatement> m_statement;
};

class SqliteCursor : public Cursor {
public:
    SqliteCursor(sqlite3 *db, std::shared_ptr<SqliteStatementCache> cache, std::shared_ptr<SqliteStatement> statement)
        : m_db(db)
        , m_cache(std::move(cache))
        , m_statement(std::move(statement))
        , m_stmt(m_statement->handle())
    {
        // The first row is stepped here so that its values can type the columns typed by row, and
        // an error in the first step reaches the caller of query rather than the first next.
        try {
            m_pending = step();
        } catch (...) {
            // the destructor does not run for a half-built cursor; a statement left stepped would hold its locks
            m_cache->giveBack(m_statement);
            throw;
        }
        m_columns = columnsOf(*m_statement, m_pending);
    }
    ~SqliteCursor() override { m_cache->giveBack(m_statement); }

    bool next() override
    {
        // The first call returns the row already stepped in the constructor; after that a false
        // result stays false without stepping again.
        if (m_first) {
            m_first = false;
            m_onRow = m_pending;
            return m_onRow;
        }
        m_onRow = m_onRow && step();
        return m_onRow;
    }

    QVariant value(int column) const override
    {
        VariantSink sink;
        write(column, sink);
        return sink.result;
    }

    void write(int column, CellSink &sink) const override
    {
        // No current row or a column out of range gives NULL rather than an error.
        if (!m_onRow || column < 0 || column >= m_columns.size())
            return sink.null();
        const int storage = sqlite3_column_type(m_stmt, column);
        if (storage == SQLITE_NULL)
            return sink.null();
        const FieldType type = m_columns.at(column).type;
        switch (type) {
        case FieldType::Boolean:
            // sqlite3_column_int64 converts whatever is stored, so 0.5 truncates to 0 and gives
            // false, while any other non-zero integer gives true.
            return sink.boolean(sqlite3_column_int64(m_stmt, column) != 0);
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoNumber:
            if (storage == SQLITE_INTEGER)
                return sink.integer(sqlite3_column_int64(m_stmt, column));
            break;
        case FieldType::Float:
        case FieldType::Decimal:
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                return sink.real(sqlite3_column_double(m_stmt, column));
            break;
        case FieldType::Date:
        case FieldType::DateTime:
            // Only text storage is parsed; a date stored as a number falls through to the storage
            // switch below.
            if (storage == SQLITE_TEXT) {
                const QByteArrayView text = textOf(m_stmt, column);
                QDate date;
                QTime time;
                // anything but a stored date is handed back as the text it is rather than lost
                if (!WallClock::parse(text, ' ', &date, &time))
                    return sink.text(text);
                return type == FieldType::Date ? sink.date(date) : sink.dateTime(date, time);
            }
            break;
        case FieldType::Blob:
            // A Blob column hands over any non-NULL storage as raw bytes, text included.
            return sink.bytes(blobOf(m_stmt, column));
        default:
            break;
        }
        // by what is stored
        switch (storage) {
        // When the stored class does not fit the column type, the value goes out by its storage;
        // numbers in text-typed columns become decimal text.
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(m_stmt, column);
            return FieldTypes::isText(type) ? sink.text(QByteArray::number(v)) : sink.integer(v);
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(m_stmt, column);
            // 15 significant digits give 0.1 as "0.1" rather than its full binary expansion.
            return FieldTypes::isText(type) ? sink.text(QByteArray::number(v, 'g', 15)) : sink.real(v);
        }
        case SQLITE_BLOB:
            return sink.bytes(blobOf(m_stmt, column));
        default:
            return sink.text(textOf(m_stmt, column));
        }
    }

private:
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Any code other than ROW or DONE throws, including a busy timeout and an interrupt raised
        // by the stop.
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

    sqlite3 *m_db;
    std::shared_ptr<SqliteStatementCache> m_cache;
    std::shared_ptr<SqliteStatement> m_statement;
    sqlite3_stmt *m_stmt;
    bool m_pending = false;
    bool m_first = true;
    bool m_onRow = false;
};

// A statement of its own, kept by no cache.
sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    // SQLite would stop reading at it and take the rest for more statements, none of which it can read
    Database::checkStatementText(sql);
    // With a null tail pointer only the first statement is compiled; whitespace-only text gives OK
    // with a null stmt, which the caller checks.
    sqlite3_stmt *stmt = nullptr;
    // SQLite takes the length in bytes, so the UTF-16 length is doubled.
    const int rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        // Finalizing a null handle does nothing, so this is harmless when preparation produced
        // none.
        sqlite3_finalize(stmt);
        throw DbError(message);
    }
    return stmt;
}
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const QString &path, Mode mode)
{
    // Checked before the lock file is made, so a missing database fails without a lock file being
    // created next to it.
    if (mode == Mode::OpenExisting && !QFileInfo::exists(path))
        throw DbError(QStringLiteral("Database file not found: %1").arg(path));
    initializeLibrary();
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase);
    db->m_path = path;

    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    db->m_lockFd = ::open(lockFilePath(path).toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (db->m_lockFd < 0)
        throw DbError(QStringLiteral("Cannot open the lock file of %1").arg(path));
    // A compaction holds the lock exclusively for a moment; wait for it as for a busy database.
    bool locked = false;
    // Tries at 0, 50, ... 5000 ms, that is 101 attempts sleeping 50 ms after each failure, about
    // five seconds in all.
    for (int waited = 0; waited <= BusyTimeoutMs; waited += 50) {
        // Shared locks coexist, so any number of connections open together; only an exclusive
        // holder makes this fail.
        if (::flock(db->m_lockFd, LOCK_SH | LOCK_NB) == 0) {
            locked = true;
            break;
        }
        QThread::msleep(50);
    }
    // db is destroyed by the throw, and its destructor closes the descriptor.
    if (!locked)
        throw DbError(QStringLiteral("Database is locked for maintenance: %1").arg(path));

    // a connection serves one module instance on one thread: no mutex around every call that reads a value
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::Create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(path.toUtf8().constData(), &db->m_db, flags, nullptr) != SQLITE_OK) {
        const QString message =
            db->m_db ? QString::fromUtf8(sqlite3_errmsg(db->m_db)) : QStringLiteral("out of memory");
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(path, message));
    }
    db->configure();
    return db;
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::openMemory()
{
    initializeLibrary();
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase);
    // No lock file and an empty path, so configure skips WAL and tryLockExclusive returns false
    // for this connection.
    if (sqlite3_open_v2(":memory:", &db->m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("Cannot open an in-memory database"));
    db->configure();
    return db;
}

void SqliteDatabase::configure()
{
    m_statements = std::make_shared<SqliteStatementCache>(m_db);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    sqlite3_extended_result_codes(m_db, 1);
    m_stop = StatementStop::current();
    if (m_stop) {
        sqlite3 *db = m_db;
        // sqlite3_interrupt may be called from another thread; the lambda keeps the handle, not
        // this, and closeConnection removes it before the handle closes.
        m_stop->add(this, [db] { sqlite3_interrupt(db); });
        // statements started after the stop end as soon as they take time
        const auto stopped = [](void *stop) { return static_cast<StatementStop *>(stop)->isStopped() ? 1 : 0; };
        // sqlite3_interrupt only affects statements already running, so the handler, called every
        // 1000 virtual machine instructions, aborts later ones by returning 1 once stopped.
        sqlite3_progress_handler(m_db, 1000, stopped, m_stop);
    }
    // Static, so the function name is converted once per process; the function itself is
    // registered on each connection.
    static const QByteArray guard = DialectSpelling::of(SqlDialect::SQLite).divisorGuard.toUtf8();
    sqlite3_create_function_v2(m_db, guard.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetNonZero,
                               nullptr, nullptr, nullptr);
    // WAL needs a file; in-memory databases keep their default journal.
    if (!m_path.isEmpty())
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
}

SqliteDatabase::~SqliteDatabase()
{
    // The connection closes before the descriptor, so the shared lock is held until the engine has
    // let go of the file.
    closeConnection();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void SqliteDatabase::closeConnection()
{
    if (m_stop) {
        // Unregistered first, so the stop can no longer interrupt a handle that is being closed.
        m_stop->remove(this);
        m_stop = nullptr;
    }
    if (m_db) {
        // Kept statements are finalized first; sqlite3_close_v2 would otherwise only defer the
        // close until every statement is finalized.
        m_statements->close();
        sqlite3_close_v2(m_db);
        // Later calls then fail with "connection closed" and inTransaction reports false.
        m_db = nullptr;
    }
}

QString SqliteDatabase::lockFilePath(const QString &databasePath)
{
    // Worked example: "/data/a.db" gives "/data/a.db-lock".
    return databasePath + QStringLiteral("-lock");
}

void SqliteDatabase::fail(const QString &context) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("connection closed");
    // With a context the message reads "context: engine message"; without one it is the engine
    // message alone.
    throw DbError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

int SqliteDatabase::execute(const QString &sql, const BoundValues &values)
{
    if (!m_db)
        fail(QString());
    int changed = 0;
    QString rest = sql;
    // Several statements separated by ";" run one after the other.
    while (!rest.isEmpty()) {
        QString next;
        // take compiles the first statement of rest and puts the remaining text in next; a null
        // statement (only whitespace) is skipped.
        const std::shared_ptr<SqliteStatement> statement = m_statements->take(rest, &next);
        if (statement) {
            const Lent lent(*m_statements, statement);
            if (!values.isEmpty()) {
                // Placeholders are numbered per statement, so values are accepted only when rest
                // holds a single statement.
                if (!next.isEmpty())
                    throw DbError(QStringLiteral("Values are bound to one statement, not to several"));
                statement->bind(values);
            }
            sqlite3_stmt *stmt = statement->handle();
            int rc;
            // Rows a statement returns are stepped through and discarded.
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {}
            if (rc != SQLITE_DONE) {
                QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
                // another client's transaction held the write lock for the whole busy timeout
                if ((rc & 0xff) == SQLITE_BUSY)
                    message = QStringLiteral("数据库正忙，请稍后再试 (%1)").arg(message);
                throw DbError(message);
            }
            // sqlite3_changes still holds the count of the last writing statement; without this
            // test a following SELECT would add it again.
            if (!sqlite3_stmt_readonly(stmt))
                changed += sqlite3_changes(m_db);
        }
        rest = next;
    }
    return changed;
}

std::unique_ptr<Cursor> SqliteDatabase::query(const QString &sql, const BoundValues &values)
{
    if (!m_db)
        fail(QString());
    const std::shared_ptr<SqliteStatement> statement = m_statements->take(sql, nullptr);
    if (!statement)
        throw DbError(QStringLiteral("Empty statement"));
    try {
        // No cursor owns the statement yet, so a failed bind must give it back here.
        statement->bind(values);
    } catch (...) {
        m_statements->giveBack(statement);
        throw;
    }
    // The cursor shares ownership of the cache, so its destructor can give the statement back even
    // after the database is gone.
    return std::make_unique<SqliteCursor>(m_db, m_statements, statement);
}

QVector<ColumnInfo> SqliteDatabase::describe(const QString &sql)
{
    if (!m_db)
        fail(QString());
    sqlite3_stmt *stmt = prepare(m_db, sql);
    if (!stmt)
        throw DbError(QStringLiteral("Empty statement"));
    // prepared afresh: a kept statement describes the schema as it was when it last ran
    const SqliteStatement statement(stmt);
    // Nothing is stepped, so columns typed by row come back as Text 255.
    return describeStatement(stmt).columns;
}

QStringList SqliteDatabase::tables(bool includeViews, bool includeSystem)
{
    QStringList names;
    auto cursor =
        query(QStringLiteral("SELECT name, type FROM sqlite_schema WHERE type IN ('table','view') ORDER BY rowid"));
    while (cursor->next()) {
        const QString name = cursor->value(0).toString();
        const bool view = cursor->value(1).toString() == QLatin1String("view");
        // Names like sqlite_sequence or sqlite_stat1 count as system tables.
        const bool system = name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        if ((view && !includeViews) || (system && !includeSystem))
            continue;
        names << name;
    }
    return names;
}

void SqliteDatabase::begin()
{
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout, so a write later in
    // the transaction cannot fail as busy after its reads.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteDatabase::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void SqliteDatabase::rollback()
{
    // Outside a transaction this does nothing, so it can run in cleanup after SQLite has already
    // rolled back, or after a failed COMMIT, without throwing.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool SqliteDatabase::inTransaction() const
{
    // sqlite3_get_autocommit is non-zero outside an explicit transaction; a closed connection
    // counts as outside.
    return m_db && !sqlite3_get_autocommit(m_db);
}

bool SqliteDatabase::tryLockExclusive()
{
    // Succeeds only when no other open file description holds a lock on the lock file; this
    // connection's own shared lock is on the same descriptor and is converted.
    return m_lockFd >= 0 && ::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0;
}

void SqliteDatabase::vacuumInto(const QString &target)
{
    // The target path goes into the statement as text produced by SqlText::quoted, since VACUUM
    // INTO takes an expression.
    execute(QStringLiteral("VACUUM INTO ") + SqlText::quoted(target));
}
