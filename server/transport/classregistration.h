#pragma once
// The registration of the server classes, kept in a file of the program folder because this platform has no
// class registry: one section per program identifier with its class identifier and the flags "Sockets" (the
// transport may create it) and "Web".
#include "classregistry.h"

#include <QString>

class ClassRegistration {
public:
    static constexpr QLatin1String FileName{"LumoServer.classes.ini"};

    explicit ClassRegistration(const QString &programFolder);

    QString filePath() const { return m_path; }

    // Each returns false, with errorString(), when the file cannot be written.
    bool registerClasses(const ClassRegistry &registry);
    // Flags first, then the class entries, so that no class is ever left creatable without its entry;
    // the file goes with its last entry.
    bool unregisterClasses(const ClassRegistry &registry);
    bool removeFlags(const ClassRegistry &registry);
    bool removeClasses(const ClassRegistry &registry);

    // Registered under this class identifier (any case) with Sockets = 1.
    bool allowsSockets(const QString &classId) const;

    QString errorString() const { return m_error; }

private:
    QString m_path;
    QString m_error;
};
