#pragma once
// Menu command name → what running it does. The process-wide defaults() are where modules register their
// commands; every main window starts from a copy and may replace single entries.
#include <QHash>
#include <QString>

#include <functional>

class TfrmMain;

class CommandTable {
public:
    using Handler = std::function<void(TfrmMain &)>;

    static CommandTable &defaults();

    // An empty handler removes the command.
    void set(const QString &name, const Handler &handler);
    Handler find(const QString &name) const { return m_handlers.value(name); }
    bool contains(const QString &name) const { return m_handlers.contains(name); }
    // Entries of other replace this table's.
    void merge(const CommandTable &other);

private:
    QHash<QString, Handler> m_handlers;
};
