#pragma once
// The server classes this program can host: class identifier, program identifier and how to make an instance.
#include "moduleinstance.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<ModuleInstance>(const ServerContext &)>;

    struct Entry {
        QString classId;
        QString programId;
        Factory factory;
    };

    void add(const QString &classId, const QString &programId, Factory factory);

    // By class identifier or by program identifier, both without regard to case (clients name "Tarvo.datas");
    // nullptr when neither matches.
    const Entry *find(const QString &name) const;
    const std::vector<Entry> &entries() const { return m_entries; }

    // TDatas and TDatasBb.
    static ClassRegistry standard();

private:
    std::vector<Entry> m_entries;
};
