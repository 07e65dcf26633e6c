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
    QString error;
    try {
        db = SqliteDatabase::open(mainFile);
        exclusive = db->tryLockExclusive();
        if (!exclusive)
            throw DbError(InUse);
        removeIfPresent(previousFile);
        removeIfPresent(copyFile);
        db->vacuumInto(copyFile);
        db->closeConnection();
        // A journal left behind belongs to a connection outside the lock file; renaming would cut it off.
        if (QFileInfo::exists(mainFile + QStringLiteral("-wal")) || QFileInfo::exists(mainFile + QStringLiteral("-shm")))
            throw DbError(InUse);
        if (!QFile::rename(mainFile, previousFile))
            throw DbError(QStringLiteral("Cannot rename %1").arg(QDir::toNativeSeparators(mainFile)));
        if (!QFile::rename(copyFile, mainFile)) {
            QFile::rename(previousFile, mainFile);
            throw DbError(QStringLiteral("Cannot rename %1").arg(QDir::toNativeSeparators(copyFile)));
        }
    } catch (const DbError &e) {
        error = e.message();
    }
    // Work files are only touched while the lock is held: without it they may belong to another compaction.
    if (exclusive && QFileInfo::exists(mainFile)) {
        QFile::remove(previousFile);
        QFile::remove(copyFile);
    }
    db.reset();
    if (!error.isEmpty())
        throw DbError(error);
}
