#include "compaction.h"

#include "dberror.h"
#include "sqlitedatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString InUse = QStringLiteral("数据库正被其他用户使用，不能压缩！");

void removeIfPresent(const QString &path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw DbError(QStringLiteral("Cannot delete %1").arg(QDir::toNativeSeparators(path)));
}

// Takes SQLite's own exclusive lock on the file for this connection until it closes, so that no other program
// reads or writes it meanwhile. Leaving WAL mode needs every other connection gone (even an idle one holds the
// shared-memory lock); in rollback-journal terms an exclusive transaction then locks everyone out, and the
// exclusive locking mode keeps that lock after it. The journal stays in memory: a journal file would keep the
// old file's name through the renames. False (the file as it was) while anyone else has it open.
bool lockOutOtherPrograms(SqliteDatabase &db)
{
    db.execute(QStringLiteral("PRAGMA busy_timeout = 0"));
    db.execute(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    try {
        QString mode;
        {
            auto c = db.query(QStringLiteral("PRAGMA journal_mode = MEMORY"));
            mode = c->next() ? c->value(0).toString() : QString();
        }
        if (mode.compare(QLatin1String("memory"), Qt::CaseInsensitive) != 0)
            return false;
        db.execute(QStringLiteral("BEGIN EXCLUSIVE"));
        db.execute(QStringLiteral("COMMIT"));
    } catch (const DbError &) {
        return false;
    }
    return true;
}

// Best effort: the journal mode the server's connections use (they set it again on opening anyway).
void backToWal(SqliteDatabase &db)
{
    try {
        db.execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (const DbError &) {
    }
}
}

void Compaction::compactAccountFile(const QString &accountFile)
{
    const QFileInfo info(accountFile);
    const QDir folder = info.absoluteDir();
    const QString mainFile = info.absoluteFilePath();
    const QString copyFile = folder.filePath(QStringLiteral("db1.mdb"));
    const QString previousFile = folder.filePath(QStringLiteral("LumoData.$$$"));

    std::unique_ptr<SqliteDatabase> db;
    bool exclusive = false;
    bool replaced = false;
    QString error;
    try {
        db = SqliteDatabase::open(mainFile);
        // our own connections first (they wait on the lock file), then any other program
        exclusive = db->tryLockExclusive();
        if (!exclusive)
            throw DbError(InUse);
        if (!lockOutOtherPrograms(*db))
            throw DbError(InUse);
        removeIfPresent(previousFile);
        removeIfPresent(copyFile);
        db->vacuumInto(copyFile);
        // renamed while the lock is held: a program waiting for it gets the old file, never a half-made one
        if (!QFile::rename(mainFile, previousFile))
            throw DbError(QStringLiteral("Cannot rename %1").arg(QDir::toNativeSeparators(mainFile)));
        if (!QFile::rename(copyFile, mainFile)) {
            QFile::rename(previousFile, mainFile);
            throw DbError(QStringLiteral("Cannot rename %1").arg(QDir::toNativeSeparators(copyFile)));
        }
        replaced = true;
    } catch (const DbError &e) {
        error = e.message();
    }
    if (db && !replaced)
        backToWal(*db);
    if (db)
        db->closeConnection();
    // Work files are only touched while the lock is held: without it they may belong to another compaction.
    if (exclusive && QFileInfo::exists(mainFile)) {
        QFile::remove(previousFile);
        QFile::remove(copyFile);
    }
    db.reset();
    if (!error.isEmpty())
        throw DbError(error);
}
