#pragma once
// Every statement sent to an account database passes here first: an UPDATE without SET is refused, and
// every statement (refused ones behind "Not Execute: ") goes to the statement log.
#include <QString>
#include <QStringList>
#include <QVariantList>

class StatementLog;

class CommandWatch {
public:
    explicit CommandWatch(StatementLog *log)
        : m_log(log)
    {
    }
    // Throws DbError for a refused statement.
    void admit(const QString &statement) const;
    // A statement with bound values (? in the text): logged with the values spelled in as literals.
    void admit(const QString &statement, const QVariantList &values) const;
    static bool refuses(const QString &statement);
    // A watch that refuses as this one does but keeps its log entries in held, in order, for a caller that logs
    // them only once its transaction has committed.
    CommandWatch holding(QStringList *held) const;

private:
    void log(const QString &entry) const;

    StatementLog *m_log;
    QStringList *m_held = nullptr;
};
