#pragma once
// Every statement sent to an account database passes here first: an UPDATE without SET is refused, and
// every statement (refused ones behind "Not Execute: ") goes to the statement log.
#include <QString>

class StatementLog;

class CommandWatch {
public:
    explicit CommandWatch(StatementLog *log) : m_log(log) {}
    // Throws DbError for a refused statement.
    void admit(const QString &statement) const;
    static bool refuses(const QString &statement);

private:
    StatementLog *m_log;
};
