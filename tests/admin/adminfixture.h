#pragma once
// What the administration window tests share: a real server over a fresh demo account set, the data module
// connected to it as after login, and a session logged on as the user of the given code.
#include "reconcilebyuser.h"
#include "serverfixture.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tdata.h"
#include "tglobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <memory>

struct AdminFixture {
    AdminFixture()
    {
        server = std::make_unique<ServerFixture>();
        data = std::make_unique<TData>();
        data->setReconcileHandler(ReconcileByUser::handler());
        data->setHost(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        data->connectToServer();
        connected = data->connectAccount(0, QStringLiteral("001"));
        session = std::make_unique<TGlobal>();
        session->FRights.setDatasets(&data->tmp(), &data->tmpf(), &data->tmpl());
    }
    ~AdminFixture()
    {
        session.reset();
        data.reset();
        server.reset();
    }
    // The user's row as the login stores it in the session.
    void logOnAs(const QString &code) const
    {
        const QString where = QStringLiteral(" from AppUser where uCode = '%1'").arg(code);
        session->setUser(server->scalar(QStringLiteral("select ID") + where).toInt(), code,
                         server->scalar(QStringLiteral("select uName") + where).toString(),
                         server->scalar(QStringLiteral("select uPassword") + where).toString(),
                         server->scalar(QStringLiteral("select gID") + where).toString());
    }
    // Straight on the account database, past the dialect (a trigger, for instance).
    void executeNative(const QString &sql) const
    {
        auto db = SqliteDatabase::open(ServerFolder::accountDatabase(server->home(), QStringLiteral("001")));
        db->execute(sql);
    }

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;
    std::unique_ptr<TGlobal> session;
    bool connected = false;
};

inline QString adminScreenshot(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
