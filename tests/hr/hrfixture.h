#pragma once
// What the HR window tests share: a real server over a fresh demo account set, the data module connected to it
// as after login, and a session holding the company name and the department query.
#include "reconcilebyuser.h"
#include "serverfixture.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tdata.h"
#include "tglobal.h"
#include "widgetlookup.h"
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <memory>

struct HrFixture {
    HrFixture()
    {
        server = std::make_unique<ServerFixture>();
        data = std::make_unique<TData>();
        data->setReconcileHandler(ReconcileByUser::handler());
        data->setHost(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        data->connectToServer();
        connected = data->connectAccount(0, QStringLiteral("001"));
        session = std::make_unique<TGlobal>();
        session->FRights.FCompanyName = QStringLiteral("朗沐电子有限公司");
        session->FRights.setDatasets(&data->tmp(), &data->tmpf(), &data->tmpl());
    }
    // Logged on as a clerk of the given groups: the rights loaded as start-up loads them.
    void logOnAs(const QString &code, const QString &groups, bool dataRights)
    {
        TSystemFunctionRight &rights = session->FRights;
        session->setUser(2, code, code, QString(), groups);
        rights.FDataRights = dataRights;
        rights.LoadFunctionRights(code, groups, QStringLiteral("Sys_FuncTree_erp"));
    }
    // Straight on the account database, past the dialect (a trigger, for instance).
    void executeNative(const QString &sql) const
    {
        auto db = SqliteDatabase::open(ServerFolder::accountDatabase(server->home(), QStringLiteral("001")));
        db->execute(sql);
    }
    ~HrFixture()
    {
        session.reset();
        data.reset();
        server.reset();
    }
    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;
    std::unique_ptr<TGlobal> session;
    bool connected = false;
};

inline void press(const QWidget &window, const QString &button)
{
    child<QToolButton>(window, button)->click();
}

inline QString hrScreenshot(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
