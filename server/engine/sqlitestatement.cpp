/*
 * Owns one prepared SQLite statement for the statement cache and the cursors, finalizing it at
 * destruction. bind sets positional values by their QVariant type, reset readies the statement for
 * reuse, and preparedCount reports how often SQLite has prepared it again, which lets a column
 * description be kept until the schema changes.
 */
#include "sqlitestatement.h"

#include "dberror.h"
#include "sqltext.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

void SqliteStatement::bind(const BoundValues &values)
{
    const int placeholders = sqlite3_bind_parameter_count(m_stmt);
    // Fewer values than placeholders are accepted; unset placeholders bind as NULL, so 2 values
    // for 3 placeholders leave ?3 NULL.
    if (values.size() > placeholders)
        throw DbError(
            QStringLiteral("%1 values bound to a statement with %2 placeholders").arg(values.size()).arg(placeholders));
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant &value = values.at(i);
        // SQLite numbers parameters from 1.
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, at);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                // Stored as 0 or 1, which the cursor reads back as false for 0 and true otherwise.
                rc = sqlite3_bind_int(m_stmt, at, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, at, value.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_stmt, at, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, since the local array ends with
                // this block.
                rc = sqlite3_bind_blob64(m_stmt, at, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QDateTime:
            case QMetaType::QString: {
                // a date as text, never through a local midnight that the zone may skip
                const QString text = value.typeId() == QMetaType::QString ? value.toString()
                    : value.typeId() == QMetaType::QDate                  ? SqlText::storedDateText(value.toDate())
                                                                          : SqlText::storedDateText(value.toDateTime());
                const QByteArray utf8 = text.toUtf8();
                rc = sqlite3_bind_text64(m_stmt, at, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
                break;
            }
            default:
                throw DbError(QStringLiteral("No value of type %1 can be bound").arg(QLatin1String(value.typeName())));
            }
        }
        // A bind fails, for example, when a value exceeds SQLite's length limit.
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing matters because bind accepts fewer values than placeholders: without it a reused
    // statement would keep earlier values in the placeholders the next bind leaves out.
    sqlite3_clear_bindings(m_stmt);
}

int SqliteStatement::preparedCount() const
{
    // A reset flag of 0 reads the counter without setting it back to zero.
    return sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
}
