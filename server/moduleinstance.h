#pragma once
// A server module instance: one per client connection, living on that connection's thread.
#include <QCborMap>
#include <QString>

class StatementLog;

// What every instance of a server shares.
struct ServerContext {
    QString programFolder;
    StatementLog *log = nullptr;
};

class ModuleInstance {
public:
    virtual ~ModuleInstance() = default;
    // Answers one decoded request (Protocol::request) with its response (Protocol::okResponse or
    // Protocol::errorResponse); never throws, and stays usable after a failed request.
    virtual QCborMap handle(const QCborMap &request) = 0;
};
