#pragma once
// What the list-window tests share: a fresh demo server with three employee categories (one named O'Brien工), a
// session and data module bound to it, and the windows a test opened, deleted again at the end.
#include "clientdataset.h"
#include "filterconditionstore.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "tdata.h"
#include "tglobal.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

class ListWindowFixture {
protected:
    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TGlobal> session;
    std::unique_ptr<TData> data;
    QList<QPointer<QWidget>> windows;
    QTemporaryDir files;

    template<typename W>
    W *open()
    {
        auto *window = new W;
        windows << window;
        window->show();
        // keys reach the window's actions only while it is the active window
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window not active");
        return window;
    }
    static QString screenshotPath(const QString &name)
    {
        const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
        folder.mkpath(u"."_s);
        return folder.filePath(name);
    }
    QString yglbNames() const { return server->scalar(u"select count(*) from YGLB"_s).toString(); }
    static QStringList column(ClientDataset &ds, const QString &field)
    {
        QStringList values;
        for (int row = 0; row < ds.recordCount(); ++row)
            values << ds.displayTextAt(row, ds.fieldIndex(field));
        return values;
    }

    // False when the server or the categories could not be set up.
    bool setUp()
    {
        server = std::make_unique<ServerFixture>();
        if (!server->isListening())
            return false;
        server->execute(u"delete from YGLB"_s);
        int id = 1;
        for (const QString &name : {u"正式工"_s, u"临时工"_s, u"O'Brien工"_s}) {
            if (server->execute(u"insert into YGLB(ID, MC) values(%1, %2)"_s.arg(id++).arg(SqlText::quoted(name))) != 1)
                return false;
        }
        session = std::make_unique<TGlobal>();
        data = server->connectedData();
        session->FRights.setDatasets(&data->tmp(), &data->tmpf(), &data->tmpl());
        session->FRights.FUserCode = u"SYS"_s;
        FilterConditionStore::clear();
        return true;
    }
    void tearDown()
    {
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        windows.clear();
        data.reset();
        session.reset();
        server.reset();
    }
};
