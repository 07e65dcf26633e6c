#include "adminmodules.h"

#include "tfrmsyspassword.h"
#include "tfrmsysuser.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void AdminModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TfrmSysUser"_s, [](const QString &) { return new TfrmSysUser; });
    TShowMDIWindowObj::registerClass(u"TfrmSysPassword"_s, [](const QString &) { return new TfrmSysPassword; });
}
