/*
 * Adds the administration windows to TShowMDIWindowObj as factories keyed by class name, and binds
 * the mnuCompact command to compaction. Compaction shows an hourglass while the server works. It
 * reports a RemoteError as an error message and confirms only a compaction that actually took
 * place.
 */
#include "adminmodules.h"

#include "commandtable.h"
#include "remoteerror.h"
#include "tdata.h"
#include "tfrmexportsql.h"
#include "tfrmpopedom.h"
#include "tfrmsyspassword.h"
#include "tfrmsysuser.h"
#include "tfrmztmanager.h"
#include "tsystemsetfrm.h"
#include "tshowmdiwindowobj.h"
#include "uiservice.h"

using namespace Qt::StringLiterals;

namespace {
// 压缩数据库: the server compacts the account database only while no one else has it open, and says so otherwise.
void compactDatabase()
{
    bool compacted = false;
    try {
        // The hourglass scope ends with the try block, so it is gone before any error or success
        // message is shown.
        UiScope wait = UiService::current().hourglass();
        compacted = Data().compactDatabase();
    } catch (const RemoteError &e) {
        UiService::current().error(e.message());
        return;
    }
    // A false result without an exception means the database stayed as it was, so nothing is
    // announced.
    if (compacted)
        UiService::current().information(u"压缩数据库成功！"_s);
}
}

void AdminModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TfrmSysUser"_s, [](const QString &) { return new TfrmSysUser; });
    TShowMDIWindowObj::registerClass(u"TfrmPopedom"_s, [](const QString &) { return new TfrmPopedom; });
    TShowMDIWindowObj::registerClass(u"TfrmSysPassword"_s, [](const QString &) { return new TfrmSysPassword; });
    TShowMDIWindowObj::registerClass(u"TFrmExportSQL"_s, [](const QString &) { return new TFrmExportSQL; });
    TShowMDIWindowObj::registerClass(u"TfrmZTManager"_s, [](const QString &) { return new TfrmZTManager; });
    TShowMDIWindowObj::registerClass(u"TSystemSetFrm"_s, [](const QString &) {
        // The CompanyInfo dataset is looked up each time the window is created, not when the
        // factory is registered.
        return new TSystemSetFrm(&Data().datasetByName(u"CompanyInfo"_s));
    });
    CommandTable::defaults().set(u"mnuCompact"_s, [](TfrmMain &) { compactDatabase(); });
}
