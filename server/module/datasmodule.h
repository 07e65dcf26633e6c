#pragma once
// The server data modules: TDatas (every published dataset and the custom methods) and TDatasBb (report
// datasets of modules this edition does not offer; only SetFilter). One instance per client connection.
#include "moduleinstance.h"

#include <memory>

class TDatasPrivate;

class TDatas : public ModuleInstance {
public:
    explicit TDatas(const ServerContext &context);
    ~TDatas() override;
    QByteArray handle(const QCborMap &request) override;
    // Change sets, batches and long-transaction requests are read and answered as streams.
    QByteArray handleBody(QByteArrayView body, qint64 id, const QString &op) override;
    // Reads ahead the next packet of the cursor being fetched from.
    void idle() override;

private:
    std::unique_ptr<TDatasPrivate> d;
};

class TDatasBb : public ModuleInstance {
public:
    explicit TDatasBb(const ServerContext &context);
    QByteArray handle(const QCborMap &request) override;

private:
    ServerContext m_context;
};
