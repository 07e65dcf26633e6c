#pragma once
// What the bill tests share: a real server over a fresh demo account set, the data module and a session as after
// an administrator's login, three expense categories of our own, and a test bill on FYKZZB/FYKZ configured as a
// cash bill would configure the bill window.
#include "clientdataset.h"
#include "datasetgrid.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "reconcilebyuser.h"
#include "serverfixture.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tdata.h"
#include "tfrmcomdj.h"
#include "tglobal.h"
#include "widgetlookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHash>
#include <QTest>
#include <QToolButton>

#include <memory>

struct BillFixture {
    // demoBills: the demo's cash bills and their counters stay (the cash bills' cases open and continue them).
    explicit BillFixture(bool demoBills = false)
    {
        server = std::make_unique<ServerFixture>();
        data = std::make_unique<TData>();
        data->setReconcileHandler(ReconcileByUser::handler());
        data->setHost(QStringLiteral("127.0.0.1:%1").arg(server->port()));
        data->connectToServer();
        connected = data->connectAccount(0, QStringLiteral("001"));
        session = std::make_unique<TGlobal>();
        session->FRights.setDatasets(&data->tmp(), &data->tmpf(), &data->tmpl());
        session->setUser(1, QStringLiteral("SYS"), QStringLiteral("管理员"), QString(), QString());
        session->FRights.FAuditLevels = 1;
        // the framework's cases count bills and numbers from empty books, not from the demo's cash bills
        if (!demoBills) {
            for (const char *table : {"FYKZ", "FYKZZB", "QTSR", "QTSRZB"})
                server->execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
            server->execute(QStringLiteral("delete from MaxBillNo where TableName like 'KZ%' or TableName like 'SR%'"));
        }
        for (const auto &[id, code, name] :
             {std::tuple{1, "101", "办公费"}, {2, "102", "差旅费"}, {3, "103", "招待费"}})
            server->execute(QStringLiteral("insert into SRZCLB(ID, BH, MC, SRL) values(%1, '%2', '%3', False)")
                                .arg(id)
                                .arg(QLatin1String(code), QString::fromUtf8(name)));
    }
    ~BillFixture()
    {
        session.reset();
        data.reset();
        server.reset();
    }
    // A clerk of group 7 whose rights on the test bill are the given items ("Insert,Delete,Auditing1,…").
    void logOnAsClerk(const QString &items)
    {
        server->execute(QStringLiteral("insert into Sys_GroupFuncRight(UserGroupNo, ObjectName, FuncItems) "
                                       "values(7, 'frmTestBill', '%1')")
                            .arg(items));
        session->setUser(2, QStringLiteral("ZHANG"), QStringLiteral("张三"), QString(), QStringLiteral("(7)"));
    }
    // Straight on the account database, past the dialect (a trigger, for instance).
    void executeNative(const QString &sql) const
    {
        auto db = SqliteDatabase::open(ServerFolder::accountDatabase(server->home(), QStringLiteral("001")));
        db->execute(sql);
    }
    QVariant scalar(const QString &sql) const { return server->scalar(sql); }
    int count(const QString &sql) const { return server->scalar(sql).toInt(); }

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;
    std::unique_ptr<TGlobal> session;
    bool connected = false;
};

// An expense bill of the tests' own: header editors for the number, date, handler and note, lines with a category
// code, an amount and a summary. Choosing a code fills the category's ID, as a cash bill's picker would.
class TestBill : public TfrmComDj {
public:
    explicit TestBill(TData &data, QWidget *parent = nullptr)
        : TfrmComDj(parent), header(&data.cn(), QStringLiteral("pFykzzb")), lines(&data.cn(), QStringLiteral("pFykz"))
    {
        setObjectName(QStringLiteral("frmTestBill"));
        setWindowTitle(QStringLiteral("测试费用单"));
        header.addField(QStringLiteral("JSR")).setDisplayLabel(QStringLiteral("经办人"));
        header.addField(QStringLiteral("RQ")).setDisplayLabel(QStringLiteral("日期"));
        lines.addField(QStringLiteral("HH")).setDisplayLabel(QStringLiteral("行号"));
        Field &code = lines.addField(QStringLiteral("aBH"));
        code.setDisplayLabel(QStringLiteral("编号"));
        code.setReadOnly(false);
        lines.addField(QStringLiteral("JE")).setDisplayLabel(QStringLiteral("金额"));
        lines.addField(QStringLiteral("ZY")).setDisplayLabel(QStringLiteral("摘要"));
        setHeaderTable(QStringLiteral("FYKZZB"));
        setDetailTable(QStringLiteral("FYKZ"));
        setFunctionObject(QStringLiteral("frmTestBill"));
        setHeaderDataset(&header);
        setDetailDataset(&lines);
        setDetailQuery(QStringLiteral("select M.*, L.BH as aBH, L.MC as aMC from FYKZ M left join SRZCLB L"
                                      " on M.SRZCLBID = L.ID where M.ZBID = %1 order by M.HH"));
        setDetailColumns({QStringLiteral("HH"), QStringLiteral("aBH"), QStringLiteral("JE"), QStringLiteral("ZY")});
        setLinks(QStringLiteral("ID,ZBID; DJBH,DJBH; RQ,RQ"));
        setHeaderRequired(QStringLiteral("RQ;JSR"));
        setDetailRequired(QStringLiteral("aBH"));
        setLineNumberField(QStringLiteral("HH"));

        auto *form = new QFormLayout(headerPanel());
        auto *number = new DbLineEdit(&header, QStringLiteral("DJBH"), headerPanel());
        number->setObjectName(QStringLiteral("RzDBEdit_DJBH"));
        number->setReadOnly(true);
        auto *date = new DbDateEdit(&header, QStringLiteral("RQ"), headerPanel());
        date->setObjectName(QStringLiteral("RzDBDateEdit_RQ"));
        handler = new DbLineEdit(&header, QStringLiteral("JSR"), headerPanel());
        handler->setObjectName(QStringLiteral("RzDBEdit_JSR"));
        auto *note = new DbLineEdit(&header, QStringLiteral("BZ"), headerPanel());
        note->setObjectName(QStringLiteral("RzDBEdit_BZ"));
        form->addRow(QStringLiteral("单号："), number);
        form->addRow(QStringLiteral("日期："), date);
        form->addRow(QStringLiteral("经办人："), handler);
        form->addRow(QStringLiteral("备注："), note);
    }

    // Types a line's cells as the clerk would through the grid.
    void typeLine(int row, const QString &code, double amount, const QString &summary = QString())
    {
        lines.moveTo(row);
        lines.edit();
        lines.setValue(QStringLiteral("aBH"), code);
        lines.setValue(QStringLiteral("JE"), amount);
        lines.setValue(QStringLiteral("ZY"), summary);
        lines.post();
    }
    void setHandlerName(const QString &name)
    {
        if (header.state() == ClientDataset::State::Browse)
            header.edit();
        header.setValue(QStringLiteral("JSR"), name);
    }

    ClientDataset header;
    ClientDataset lines;
    DbLineEdit *handler = nullptr;

protected:
    void sMxDataChange_Extend(Field *field) override
    {
        static const QHash<QString, int> categories = {
            {QStringLiteral("101"), 1}, {QStringLiteral("102"), 2}, {QStringLiteral("103"), 3}};
        if (field->name() == QStringLiteral("aBH"))
            lines.setValue(QStringLiteral("SRZCLBID"), categories.value(field->asString()));
    }
};

inline QString billScreenshot(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
