#pragma once
// The backup file of an account set on the server (lumoadmin): written as 备份数据 writes it, streamed table by
// table, and read back as 恢复数据 reads it, in one transaction with each statement in a savepoint of its own.
#include <QString>
#include <QStringList>

class JetDatabase;

class ScriptFile {
public:
    // Every table a backup offers, "delete from" for the empty ones; the file takes its name only once complete.
    // DbError when a table cannot be read or the file cannot be written.
    static void backup(JetDatabase &db, const QString &path);

    struct Restored {
        int executed = 0;
        QStringList refused; // statements skipped, each followed by the engine's reason
    };
    // Runs the file's statements (blank lines and "//" lines skipped); a refused statement is rolled back to its
    // savepoint and listed. DbError (nothing kept) when the file cannot be read or the commit fails.
    static Restored restore(JetDatabase &db, const QString &path);
};
