#include "hrmodules.h"

#include "commandtable.h"
#include "tdepartfrm.h"
#include "tfrmeemployee.h"
#include "tfrmmain.h"
#include "tprocallbuttonobj.h"
#include "tpub_projectfrm.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void HrModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TDepartFrm"_s, [](const QString &) { return new TDepartFrm; });
    TShowMDIWindowObj::registerClass(u"TPub_ProjectFrm"_s,
                                     [](const QString &mode) { return new TPub_ProjectFrm(mode); });
    TShowMDIWindowObj::registerClass(u"TfrmEemployee"_s, [](const QString &) { return new TfrmEemployee; });
    CommandTable &commands = CommandTable::defaults();
    commands.set(u"mnuBm"_s, [](TfrmMain &main) { main.windows().showModule(u"TDepartFrm"_s, main); });
    commands.set(u"mnuProject"_s,
                 [](TfrmMain &main) { main.windows().showModal(u"TPub_ProjectFrm"_s, u"lumohr"_s); });
    commands.set(u"mnuYgdy"_s, [](TfrmMain &main) { main.windows().showModule(u"TfrmEemployee"_s, main); });
    // every employee button of the client picks through the employee list
    TProcAllButtonObj::setEmployeePicker([](QWidget *parent, QVariant &id, QString &name) {
        TfrmEemployee::Choice chosen;
        if (!TfrmEemployee::PickEmployee(chosen, parent))
            return false;
        id = chosen.id;
        name = chosen.name;
        return true;
    });
}
