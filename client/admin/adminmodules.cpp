#include "adminmodules.h"

#include "tfrmpopedom.h"
#include "tfrmsyspassword.h"
#include "tfrmsysuser.h"
#include "tfrmztmanager.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void AdminModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TfrmSysUser"_s, [](const QString &) { return new TfrmSysUser; });
    TShowMDIWindowObj::registerClass(u"TfrmPopedom"_s, [](const QString &) { return new TfrmPopedom; });
    TShowMDIWindowObj::registerClass(u"TfrmSysPassword"_s, [](const QString &) { return new TfrmSysPassword; });
    TShowMDIWindowObj::registerClass(u"TfrmZTManager"_s, [](const QString &) { return new TfrmZTManager; });
}
