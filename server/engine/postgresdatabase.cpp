/*
 * The PostgreSQL engine over libpq: it opens a connection with fixed session settings, runs native
 * SQL as plain text or with bound parameters, and returns cursors over a whole result held in a
 * PGresult. Column metadata starts from each result column's type OID and is then refined through
 * the table and column the value comes from; these are looked up in the catalogue once per table
 * and connection, then matched against Schema so that names keep their declared spelling. Values
 * leave a cursor through a CellSink, and value() uses the same path through a VariantSink. Each
 * connection registers a cancel handle with the current StatementStop, and a broken connection
 * gets one reset before the next statement.
 */
#include "postgresdatabase.h"

#include "cellsink.h"
#include "dberror.h"
#include "schema.h"
#include "sqltext.h"
#include "statementstop.h"
#include "variantsink.h"
#include "wallclock.h"

#include <libpq-fe.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <climits>
#include <vector>

namespace {
// Type identifiers of PostgreSQL's built-in types (pg_type.oid); they are fixed across versions.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    TextOid = 25,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    BpcharOid = 1042,
    VarcharOid = 1043,
    DateOid = 1082,
    TimeOid = 1083,
    TimestampOid = 1114,
    TimestamptzOid = 1184,
    NumericOid = 1700
};

// The listed OIDs map to a non-text type with size 0; any other OID, such as time or citext,
// becomes Text with size 255.
FieldType typeOfOid(Oid oid, int *size)
{
    *size = 0;
    switch (oid) {
    case BoolOid:
        return FieldType::Boolean;
    case ByteaOid:
        return FieldType::Blob;
    case Int2Oid:
        return FieldType::SmallInt;
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return FieldType::Integer;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return FieldType::Float;
    case DateOid:
        return FieldType::Date;
    case TimestampOid:
    case TimestamptzOid:
        return FieldType::DateTime;
    default:
        *size = 255; // text, citext, time and everything else arrive as text
        return FieldType::Text;
    }
}

QString primaryMessage(const PGresult *result, pg_conn *conn)
{
    // Prefers the result's primary message field over the connection's full message; a null result
    // falls back to the connection, and empty text falls back to a fixed message.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const QString text = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return text.isEmpty() ? QStringLiteral("PostgreSQL error") : text;
}

// Lets a unique_ptr free a PGresult with PQclear, so every exit path, throws included, releases
// it.
struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The spelling of every unquoted name in the text, by its lower-case form: PostgreSQL answers "aBMMC" as "abmmc".
QHash<QString, QString> spellings(const QString &sql)
{
    // One pass over the text: quoted runs are skipped whole, and each word that starts with a
    // letter, an underscore or a non-ASCII character is read to its end. Only words with
    // upper-case letters are kept, and the first spelling seen wins. For example, in SELECT aBMMC,
    // abmmc FROM t the entry is abmmc -> aBMMC, and the lower-case word adds nothing.
    QHash<QString, QString> names;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = sql.indexOf(c, i + 1);
            // A quote with no closing partner ends the scan.
            i = end < 0 ? n : end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80) {
            const qsizetype start = i;
            while (i < n
                   && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_') || sql.at(i).unicode() >= 0x80))
                ++i;
            const QString word = sql.mid(start, i - start);
            const QString lower = word.toLower();
            if (lower != word && !names.contains(lower))
                names.insert(lower, word);
        } else {
            ++i;
        }
    }
    return names;
}

// Catalogue reads pass no db: their columns need no origin (and looking one up would read the catalogue again).
QVector<ColumnInfo> columnsOf(PostgresDatabase *db, const PGresult *result, const QString &sql)
{
    QVector<ColumnInfo> columns;
    const int n = PQnfields(result);
    columns.reserve(n);
    // The spellings are computed at most once per result, and only when some column cannot take
    // its name from its origin.
    QHash<QString, QString> written;
    bool scanned = false;
    for (int i = 0; i < n; ++i) {
        ColumnInfo c;
        const QString name = QString::fromUtf8(PQfname(result, i));
        c.type = typeOfOid(PQftype(result, i), &c.size);
        const Oid table = PQftable(result, i);
        // Only with a db, and only for a column read straight from a table; a computed column
        // (InvalidOid) keeps its OID-derived type.
        if (table != InvalidOid && db) {
            const PostgresDatabase::Origin &origin = db->origin(table);
            c.table = origin.table;
            c.origin = origin.columns.value(PQftablecol(result, i));
            const TableDef *def = Schema::find(c.table);
            const ColumnDef *column = def ? def->column(c.origin) : nullptr;
            // The Schema's declared type and size replace the OID-derived ones; for example, a
            // text column reported as Text with size 255 gets its declared size.
            if (column) {
                c.type = column->type;
                c.size = column->size;
            }
        }
        // A result name equal to the origin apart from case takes the origin's spelling. Otherwise
        // the name is looked up among the statement's spellings and falls back to PostgreSQL's own
        // name. For example, SELECT Betrag AS Summe returns summe, which differs from the origin,
        // so the spelling table yields Summe.
        if (!c.origin.isEmpty() && name.compare(c.origin, Qt::CaseInsensitive) == 0) {
            c.name = c.origin;
        } else {
            if (!scanned) {
                written = spellings(sql);
                scanned = true;
            }
            c.name = written.value(name, name);
        }
        columns << c;
    }
    return columns;
}

class PostgresCursor : public Cursor {
public:
    // Keeps each column's OID so that write() need not ask libpq for each value; m_row starts
    // before the first row.
    PostgresCursor(Result result, QVector<ColumnInfo> columns)
        : m_result(std::move(result))
        , m_rows(PQntuples(m_result.get()))
    {
        m_columns = std::move(columns);
        m_oids.reserve(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            m_oids << PQftype(m_result.get(), i);
    }

    bool next() override
    {
        // Stops one past the last row, so calls after the end keep returning false.
        if (m_row < m_rows)
            ++m_row;
        return m_row < m_rows;
    }

    QVariant value(int column) const override
    {
        // Built on write(), so value() and streaming convert each cell the same way.
        VariantSink sink;
        write(column, sink);
        return sink.result;
    }

    void write(int column, CellSink &sink) const override
    {
        // Before the first next(), after the end, or for a column out of range, the sink gets a
        // null instead of an error.
        if (m_row < 0 || m_row >= m_rows || column < 0 || column >= m_columns.size()
            || PQgetisnull(m_result.get(), m_row, column))
            return sink.null();
        const char *raw = PQgetvalue(m_result.get(), m_row, column);
        const QByteArrayView text(raw, PQgetlength(m_result.get(), m_row, column));
        const Oid oid = m_oids.at(column);
        const FieldType type = m_columns.at(column).type;
        switch (oid) {
        case BoolOid:
            // libpq's text form of a boolean is t or f.
            return sink.boolean(text == "t");
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid: {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            // A number whose declared type is text goes out as its digits, unchanged.
            if (ok)
                return FieldTypes::isText(type) ? sink.text(text) : sink.integer(v);
            break;
        }
        case Float4Oid:
        case Float8Oid:
        case NumericOid: {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (ok)
                return FieldTypes::isText(type) ? sink.text(text) : sink.real(v);
            break;
        }
        case DateOid:
        case TimestampOid: {
            QDate date;
            QTime time;
            // The sink gets a date when the declared type is Date, or when the server type is date
            // and the declared type is not DateTime; otherwise it gets a date and a time.
            if (WallClock::parse(text, ' ', &date, &time))
                return type == FieldType::Date || (oid == DateOid && type != FieldType::DateTime)
                    ? sink.date(date)
                    : sink.dateTime(date, time);
            break;
        }
        case ByteaOid:
            // Bytes in the hex output form begin with \x followed by hex digits; any other form
            // reaches the text fallback.
            if (text.startsWith("\\x"))
                return sink.bytes(QByteArray::fromHex(text.sliced(2).toByteArray()));
            break;
        default:
            break;
        }
        // Fallback for OIDs without a case, and for values whose case could not parse them.
        return sink.text(text);
    }

private:
    Result m_result;
    int m_rows = 0;
    int m_row = -1;
    QVector<Oid> m_oids;
};

// Installed as the notice processor, so server notices are discarded and not printed by libpq.
void ignoreNotice(void *, const char *)
{
}

// Bound values as libpq takes them: text in the stored forms, whose type the server infers from where the
// placeholder stands, and bytes in binary as bytea.
struct Parameters {
    std::vector<QByteArray> data;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;

    // All five vectors are sized to the bound list up front. A null value keeps a null pointer,
    // length 0 and a type for the server to infer, and libpq sends that as SQL NULL.
    explicit Parameters(const BoundValues &bound)
        : data(bound.size())
        , values(bound.size(), nullptr)
        , lengths(bound.size(), 0)
        , formats(bound.size(), 0)
        , types(bound.size(), InvalidOid)
    {
        for (size_t i = 0; i < size_t(bound.size()); ++i) {
            const QVariant &value = bound.at(qsizetype(i));
            if (value.isNull())
                continue;
            QByteArray &text = data[i];
            switch (value.typeId()) {
            case QMetaType::Bool:
                text = value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                text = QByteArray::number(value.toLongLong());
                break;
            case QMetaType::Double:
                // Shortest form that reads back as the same double, so no digits beyond those
                // needed are sent.
                text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
                break;
            case QMetaType::QString:
                // a text parameter ends at its first zero byte: refused rather than cut
                if (value.toString().contains(QChar(0)))
                    throw DbError(QStringLiteral("A text value contains the character U+0000 (NUL)"));
                text = value.toString().toUtf8();
                break;
            case QMetaType::QDate:
                text = SqlText::storedDateText(value.toDate()).toLatin1();
                break;
            case QMetaType::QDateTime:
                text = SqlText::storedDateText(value.toDateTime()).toLatin1();
                break;
            case QMetaType::QByteArray:
                text = value.toByteArray();
                // Bytes go in binary format with the bytea type fixed, so they need no escaping
                // and zero bytes survive.
                formats[i] = 1;
                types[i] = ByteaOid;
                break;
            default:
                throw DbError(QStringLiteral("No value of type %1 can be bound").arg(QLatin1String(value.typeName())));
            }
            // These pointers stay valid because data is sized once and never grows afterwards.
            values[i] = text.constData();
            lengths[i] = int(text.size());
        }
    }
};

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// libpq takes the statement as a C string, which would end at a U+0000
QByteArray statementText(const QString &sql)
{
    Database::checkStatementText(sql);
    return sql.toUtf8();
}
}

PostgresParams PostgresParams::withDatabase(const QString &name) const
{
    // A copy with only the database changed; the rest of the login carries over.
    PostgresParams p = *this;
    p.database = name;
    return p;
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const PostgresParams &params)
{
    std::vector<QByteArray> keys, values;
    // Empty values, and a port or timeout of zero or less, are left out so that libpq applies its
    // own defaults.
    auto add = [&](const char *key, const QString &value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(utf8(value));
        }
    };
    add("host", params.host);
    add("port", params.port > 0 ? QString::number(params.port) : QString());
    add("dbname", params.database);
    add("user", params.user);
    add("password", params.password);
    add("connect_timeout", params.connectTimeout > 0 ? QString::number(params.connectTimeout) : QString());
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", QStringLiteral("LumoServer"));
    // dates as YYYY-MM-DD HH:MM:SS, and no value to read as a backslash escape
    add("options", QStringLiteral("-c DateStyle=ISO,YMD -c standard_conforming_strings=on -c IntervalStyle=iso_8601"));
    // libpq wants parallel key and value arrays ending in null; keys and values keep the text
    // alive until the connect call returns.
    std::vector<const char *> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    // When a check below throws, db is destroyed and its destructor calls PQfinish on the
    // connection.
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase);
    db->m_params = params;
    db->m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!db->m_conn)
        throw DbError(QStringLiteral("out of memory"));
    if (PQstatus(db->m_conn) != CONNECTION_OK)
        throw DbError(QString::fromUtf8(PQerrorMessage(db->m_conn)).trimmed());
    PQsetNoticeProcessor(db->m_conn, ignoreNotice, nullptr);
    // The StatementStop current at opening stays the one this connection registers with, also
    // after a reset.
    db->m_stop = StatementStop::current();
    db->answerToStop();
    db->setSessionZone();
    return db;
}

void PostgresDatabase::setSessionZone()
{
    // now() and date() are the server program's wall clock, as with the embedded engine
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // With no system zone id, the server keeps its own setting.
    if (zone.isEmpty())
        return;
    const QByteArray set = "SET TimeZone = " + SqlText::quoted(QString::fromUtf8(zone)).toUtf8();
    // The result is freed at once and its status ignored.
    Result r(PQexec(m_conn, set.constData()));
    // a zone name the server does not know: it keeps its own
}

void PostgresDatabase::ensureConnected()
{
    // a server restarted since: one new attempt, so that the module instance does not stay broken
    if (PQstatus(m_conn) == CONNECTION_OK)
        return;
    // PQreset reconnects with the same parameters. The new session has its own cancel key and none
    // of the old session's settings, so the cancel handle is replaced and the zone is set again.
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        fail(QString());
    answerToStop();
    setSessionZone();
}

void PostgresDatabase::answerToStop()
{
    // Without a StatementStop there is nothing to register with.
    if (!m_stop)
        return;
    // The earlier registration is removed before its handle is freed, so the stop never calls a
    // freed handle.
    m_stop->remove(this);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    m_cancel = PQgetCancel(m_conn);
    if (PGcancel *cancel = m_cancel) {
        // The lambda captures the handle and not this; PQcancel writes any error into the local
        // buffer, which is ignored.
        m_stop->add(this, [cancel] {
            char error[256];
            PQcancel(cancel, error, sizeof error);
        });
    }
}

QStringList PostgresDatabase::databases(const PostgresParams &server)
{
    // any database the login may reach will do for listing; "postgres" exists on every cluster
    const PostgresParams p =
        server.withDatabase(server.database.isEmpty() ? QStringLiteral("postgres") : server.database);
    // Throws DbError when the login cannot connect to that database.
    auto db = open(p);
    QStringList names;
    // A catalogue read, so no origins are looked up.
    auto c = db->run(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate AND datallowconn "
                                    "AND has_database_privilege(datname, 'CONNECT') ORDER BY datname"),
                     false);
    while (c->next())
        names << c->value(0).toString();
    return names;
}

PostgresDatabase::~PostgresDatabase()
{
    // Removed from the stop before the cancel handle is freed, so a cancel cannot reach a freed
    // handle.
    if (m_stop)
        m_stop->remove(this);
    if (m_cancel)
        PQfreeCancel(m_cancel);
    if (m_conn)
        PQfinish(m_conn);
}

void PostgresDatabase::fail(const QString &context) const
{
    // An empty context gives libpq's message alone; a context is put in front of it with a colon.
    const QString message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    throw DbError(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
}

PGresult *PostgresDatabase::runBound(const QString &sql, const BoundValues &values)
{
    // p must outlive the call, because libpq reads the parameter bytes through its pointers; the
    // result format 0 asks for text, which PostgresCursor parses.
    const Parameters p(values);
    Result r(PQexecParams(m_conn, statementText(sql).constData(), int(values.size()), p.types.data(), p.values.data(),
                          p.lengths.data(), p.formats.data(), 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw DbError(primaryMessage(r.get(), m_conn));
    // Ownership passes to the caller, who wraps the result in a Result.
    return r.release();
}

int PostgresDatabase::execute(const QString &sql, const BoundValues &values)
{
    ensureConnected();
    // With values there is one statement; a command reports its changed rows, and a select reports
    // 0.
    if (!values.isEmpty()) {
        const Result r(runBound(sql, values));
        return PQresultStatus(r.get()) == PGRES_COMMAND_OK ? QByteArray(PQcmdTuples(r.get())).toInt() : 0;
    }
    // several statements separated by ";" run one after the other; the rows they changed add up
    if (!PQsendQuery(m_conn, statementText(sql).constData()))
        fail(QString());
    // PQsendQuery and PQgetResult give one result per statement, where PQexec would keep only the
    // last. PQcmdTuples is empty for commands that change no rows, which adds 0.
    int changed = 0;
    QString error;
    // Every result is read until null, even after an error, because the connection takes no new
    // command before that; only the first error message is kept.
    while (PGresult *raw = PQgetResult(m_conn)) {
        Result r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_FATAL_ERROR) {
            if (error.isEmpty())
                error = primaryMessage(raw, m_conn);
        } else if (status == PGRES_COMMAND_OK) {
            changed += QByteArray(PQcmdTuples(raw)).toInt();
        }
    }
    if (!error.isEmpty())
        throw DbError(error);
    return changed;
}

std::unique_ptr<Cursor> PostgresDatabase::query(const QString &sql, const BoundValues &values)
{
    return run(sql, true, values);
}

// origins is false for catalogue reads, so columnsOf neither looks up origins nor reads the
// catalogue again.
std::unique_ptr<Cursor> PostgresDatabase::run(const QString &sql, bool origins, const BoundValues &values)
{
    ensureConnected();
    Result r;
    if (!values.isEmpty()) {
        r.reset(runBound(sql, values));
    } else {
        // Without values the text may hold several statements, and the cursor shows the last one's
        // result.
        r.reset(PQexec(m_conn, statementText(sql).constData()));
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw DbError(primaryMessage(r.get(), m_conn));
    }
    QVector<ColumnInfo> columns = columnsOf(origins ? this : nullptr, r.get(), sql);
    return std::make_unique<PostgresCursor>(std::move(r), std::move(columns));
}

QVector<ColumnInfo> PostgresDatabase::describe(const QString &sql)
{
    ensureConnected();
    // Prepares the text as the unnamed statement and reads only its description, so the select
    // never runs.
    Result prepared(PQprepare(m_conn, "", statementText(sql).constData(), 0, nullptr));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throw DbError(primaryMessage(prepared.get(), m_conn));
    Result described(PQdescribePrepared(m_conn, ""));
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        throw DbError(primaryMessage(described.get(), m_conn));
    return columnsOf(this, described.get(), sql);
}

const PostgresDatabase::Origin &PostgresDatabase::origin(unsigned tableOid)
{
    // Cached per connection by table OID; each miss costs two catalogue reads.
    auto it = m_origins.constFind(tableOid);
    if (it != m_origins.constEnd())
        return it.value();
    Origin o;
    const QString oid = QString::number(tableOid);
    auto t = run(QStringLiteral("SELECT relname FROM pg_class WHERE oid = ") + oid, false);
    if (t->next())
        o.table = t->value(0).toString();
    // A table known to Schema takes its declared spelling over the lower-case catalogue name; an
    // unknown table keeps the catalogue name.
    const TableDef *def = Schema::find(o.table);
    if (def)
        o.table = def->name;
    // attnum > 0 leaves out the system columns.
    auto c = run(QStringLiteral("SELECT attnum, attname FROM pg_attribute WHERE attrelid = ") + oid
                     + QStringLiteral(" AND attnum > 0"),
                 false);
    while (c->next()) {
        QString name = c->value(1).toString();
        const ColumnDef *column = def ? def->column(name) : nullptr;
        if (column)
            name = column->name;
        // Keyed by attnum, which is the number PQftablecol gives for a result column.
        o.columns.insert(c->value(0).toInt(), name);
    }
    return m_origins.insert(tableOid, o).value();
}

QStringList PostgresDatabase::tables(bool includeViews, bool includeSystem)
{
    // creation order, as the embedded engine lists them; the engine's own catalogues only when asked
    QString sql = QStringLiteral(
        "SELECT c.relname, c.relkind, n.nspname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r','p','v','m') AND (n.nspname = current_schema()");
    if (includeSystem)
        sql += QStringLiteral(" OR n.nspname IN ('pg_catalog','information_schema')");
    // Names in the current schema sort first (false before true), then by OID, which stands in for
    // creation order.
    sql += QStringLiteral(") ORDER BY n.nspname <> current_schema(), c.oid");
    QStringList names;
    auto cursor = run(sql, false);
    while (cursor->next()) {
        const QString kind = cursor->value(1).toString();
        // relkind v is a view and m a materialized view; r and p are plain and partitioned tables.
        if (!includeViews && (kind == QLatin1String("v") || kind == QLatin1String("m")))
            continue;
        const QString name = cursor->value(0).toString();
        const TableDef *def = Schema::find(name);
        names << (def ? def->name : name);
    }
    return names;
}

void PostgresDatabase::begin()
{
    execute(QStringLiteral("BEGIN"));
}

void PostgresDatabase::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void PostgresDatabase::rollback()
{
    // Skipped when no transaction is open, so Transaction and NestedTransaction may call it from
    // their destructors whatever the state.
    if (inTransaction())
        execute(QStringLiteral("ROLLBACK"));
}

bool PostgresDatabase::inTransaction() const
{
    // INERROR counts as open, so a transaction broken by a failed statement still gets its
    // ROLLBACK.
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PostgresDatabase::prepareForJet()
{
    // Sent as one multi-statement execute. Each part is written to run again without error: the
    // extension only if missing, functions replaced, operators guarded by a check.
    QString sql = QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext;\n");
    // Jet compares booleans with numbers: True is -1, anything but 0 counts as true. Integer columns are bigint,
    // literals integer.
    for (const QLatin1String type : {QLatin1String("integer"), QLatin1String("bigint")}) {
        // The loop emits this block twice, with %1 as integer and then bigint, making overloads
        // such as jet_bool_eq_int(boolean, integer) and jet_bool_eq_int(boolean, bigint). The
        // check looks only for boolean = %1 and creates all four operators when it is missing.
        sql += QStringLiteral("CREATE OR REPLACE FUNCTION jet_bool_eq_int(boolean, %1) RETURNS boolean LANGUAGE sql "
                              "IMMUTABLE AS 'SELECT $1 = ($2 <> 0)';\n"
                              "CREATE OR REPLACE FUNCTION jet_int_eq_bool(%1, boolean) RETURNS boolean LANGUAGE sql "
                              "IMMUTABLE AS 'SELECT ($1 <> 0) = $2';\n"
                              "CREATE OR REPLACE FUNCTION jet_bool_ne_int(boolean, %1) RETURNS boolean LANGUAGE sql "
                              "IMMUTABLE AS 'SELECT $1 <> ($2 <> 0)';\n"
                              "CREATE OR REPLACE FUNCTION jet_int_ne_bool(%1, boolean) RETURNS boolean LANGUAGE sql "
                              "IMMUTABLE AS 'SELECT ($1 <> 0) <> $2';\n"
                              "DO $$ BEGIN\n"
                              "  IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname = '=' AND oprleft = "
                              "'boolean'::regtype AND oprright = '%1'::regtype) THEN\n"
                              "    CREATE OPERATOR = (LEFTARG = boolean, RIGHTARG = %1, FUNCTION = jet_bool_eq_int, "
                              "COMMUTATOR = =, NEGATOR = <>);\n"
                              "    CREATE OPERATOR = (LEFTARG = %1, RIGHTARG = boolean, FUNCTION = jet_int_eq_bool, "
                              "COMMUTATOR = =, NEGATOR = <>);\n"
                              "    CREATE OPERATOR <> (LEFTARG = boolean, RIGHTARG = %1, FUNCTION = jet_bool_ne_int, "
                              "COMMUTATOR = <>, NEGATOR = =);\n"
                              "    CREATE OPERATOR <> (LEFTARG = %1, RIGHTARG = boolean, FUNCTION = jet_int_ne_bool, "
                              "COMMUTATOR = <>, NEGATOR = =);\n"
                              "  END IF;\n"
                              "END $$;\n")
                   .arg(type);
    }
    execute(sql);
}
