#include "hrmodules.h"

#include "commandtable.h"
#include "tdepartfrm.h"
#include "tfrmmain.h"
#include "tpub_projectfrm.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void HrModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TDepartFrm"_s, [](const QString &) { return new TDepartFrm; });
    TShowMDIWindowObj::registerClass(u"TPub_ProjectFrm"_s,
                                     [](const QString &mode) { return new TPub_ProjectFrm(mode); });
    CommandTable &commands = CommandTable::defaults();
    commands.set(u"mnuBm"_s, [](TfrmMain &main) { main.windows().showModule(u"TDepartFrm"_s, main); });
    commands.set(u"mnuProject"_s,
                 [](TfrmMain &main) { main.windows().showModal(u"TPub_ProjectFrm"_s, u"lumohr"_s); });
}
