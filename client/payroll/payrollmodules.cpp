#include "payrollmodules.h"

#include "commandtable.h"
#include "hrmodules.h"
#include "payrollcodelists.h"
#include "tfrmgz_itemedit.h"
#include "tfrmgzworkedit.h"
#include "tfrmmain.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void PayrollModules::registerAll()
{
    // the wage entries are functions of the HR record window
    HrModules::registerAll();
    TShowMDIWindowObj::registerClass(u"TfrmGz_ItemEdit"_s,
                                     [](const QString &mode) { return new TfrmGz_ItemEdit(mode); });
    CommandTable &commands = CommandTable::defaults();
    // mnuGzxm opens TfrmGz_ItemEdit with its mode through the main window's own table
    commands.set(u"mnuCpgz"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工种"_s, main); });
    commands.set(u"mnuCpgx"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工序"_s, main); });
    commands.set(u"mnuGongZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计时工种"_s, main); });
    TfrmGzWorkEdit::registerDialogs();
    commands.set(u"mnuJJGZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工资"_s, main); });
    commands.set(u"mnuJSGZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计时工资"_s, main); });
}
