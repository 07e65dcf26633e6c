/*
 * Registers the payroll windows' factories with TShowMDIWindowObj and binds menu command names to
 * handlers in CommandTable::defaults. HrModules is registered first. The summary commands open one
 * shared window through showModule and then set its mode; the code-list commands go through
 * PayrollCodeLists::OpenCodeList, which turns to the HR record window for captions it does not
 * list.
 */
#include "payrollmodules.h"

#include "commandtable.h"
#include "hrmodules.h"
#include "payrollcodelists.h"
#include "tfrmgz_itemedit.h"
#include "tfrmgz_monthwork.h"
#include "tfrmgzworkedit.h"
#include "tfrmrpt_bmhztz.h"
#include "tfrmrpt_ygmx.h"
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
    // the summaries share one window, switched to the command's grouping
    TShowMDIWindowObj::registerClass(u"TFrmRpt_bmhztz"_s, [](const QString &) { return new TFrmRpt_bmhztz; });
    TShowMDIWindowObj::registerClass(u"TFrmRpt_Ygmx"_s, [](const QString &) { return new TFrmRpt_Ygmx; });
    // qobject_cast yields null when showModule returns no window or one of another type, and then
    // no mode is set.
    const auto summary = [](TfrmMain &main, TFrmRpt_bmhztz::Mode mode) {
        if (auto *w = qobject_cast<TFrmRpt_bmhztz *>(main.windows().showModule(u"TFrmRpt_bmhztz"_s, main)))
            w->setMode(mode);
    };
    commands.set(u"mnuGz_Rpt_bmhztz"_s, [summary](TfrmMain &main) { summary(main, TFrmRpt_bmhztz::Mode::Department); });
    commands.set(u"mnuGz_Rpt_yghztz"_s, [summary](TfrmMain &main) { summary(main, TFrmRpt_bmhztz::Mode::Employee); });
    commands.set(u"mnuGz_Rpt_ygtz"_s, [](TfrmMain &main) { main.windows().showModule(u"TFrmRpt_Ygmx"_s, main); });
    // mnuGz_Month opens it modally through the main window's own table
    TShowMDIWindowObj::registerClass(u"TfrmGz_MonthWork"_s, [](const QString &) { return new TfrmGz_MonthWork; });
    // No mode is set on this path.
    commands.set(u"mnuGz_MonthHz"_s, [](TfrmMain &main) { main.windows().showModal(u"TFrmRpt_bmhztz"_s); });
    // mnuGzxm opens TfrmGz_ItemEdit with its mode through the main window's own table
    commands.set(u"mnuCpgz"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工种"_s, main); });
    commands.set(u"mnuCpgx"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工序"_s, main); });
    commands.set(u"mnuGongZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计时工种"_s, main); });
    TfrmGzWorkEdit::registerDialogs();
    // 计件工资 and 计时工资 are not among make's captions, so these reach the HR branch of OpenCodeList,
    // and open nothing when HrFunctionTable::find does not know them.
    commands.set(u"mnuJJGZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计件工资"_s, main); });
    commands.set(u"mnuJSGZ"_s, [](TfrmMain &main) { PayrollCodeLists::OpenCodeList(u"计时工资"_s, main); });
}
