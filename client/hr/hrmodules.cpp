/*
 * Registers window factories by class name with TShowMDIWindowObj and binds menu command names to
 * lambdas in the default CommandTable. The eight HR record commands all open the one TRs_SingleFrm
 * and switch it to a caption. That caption must already be in HrFunctionTable, with its dialog
 * factory, so both registries are filled before those commands are bound. Finally, it installs the
 * employee list as the client's employee picker.
 */
#include "hrmodules.h"

#include "commandtable.h"
#include "hrfunctiontable.h"
#include "hrrecorddialogs.h"
#include "tcalendarexfrm.h"
#include "tdepartfrm.h"
#include "tfrmeemployee.h"
#include "tfrmmain.h"
#include "tfrmtranexcel.h"
#include "tfrmrptmodal_tu_rs.h"
#include "tfrmrptrstx.h"
#include "tprocallbuttonobj.h"
#include "tpub_projectfrm.h"
#include "trs_singlefrm.h"
#include "tshowmdiwindowobj.h"
#include "uiservice.h"

using namespace Qt::StringLiterals;

void HrModules::openHrFunction(TfrmMain &main, const QString &caption)
{
    // When the returned window is not a TRs_SingleFrm, or none is shown, the cast gives null and
    // nothing is switched.
    if (auto *window = qobject_cast<TRs_SingleFrm *>(main.windows().showModule(u"TRs_SingleFrm"_s, main)))
        window->SwitchFunction(caption);
}

void HrModules::registerAll()
{
    TShowMDIWindowObj::registerClass(u"TDepartFrm"_s, [](const QString &) { return new TDepartFrm; });
    // TPub_ProjectFrm receives the mode string passed to showModal; mnuProject passes "lumohr".
    TShowMDIWindowObj::registerClass(u"TPub_ProjectFrm"_s,
                                     [](const QString &mode) { return new TPub_ProjectFrm(mode); });
    TShowMDIWindowObj::registerClass(u"TfrmEemployee"_s, [](const QString &) { return new TfrmEemployee; });
    CommandTable &commands = CommandTable::defaults();
    commands.set(u"mnuBm"_s, [](TfrmMain &main) { main.windows().showModule(u"TDepartFrm"_s, main); });
    commands.set(u"mnuProject"_s, [](TfrmMain &main) { main.windows().showModal(u"TPub_ProjectFrm"_s, u"lumohr"_s); });
    commands.set(u"mnuYgdy"_s, [](TfrmMain &main) { main.windows().showModule(u"TfrmEemployee"_s, main); });
    TShowMDIWindowObj::registerClass(u"TFrmTranExcel"_s,
                                     [](const QString &) { return new TFrmTranExcel(u"yg"_s, u"yg"_s, true); });
    commands.set(u"mnuDataIn_YG"_s, [](TfrmMain &main) {
        // Importing first asks for confirmation, because the prompt says earlier employee data
        // will be cleared; answering no opens nothing.
        if (UiService::current().yesNo(u"本次操作将清除以前的【员工资料】，继续吗？"_s))
            main.windows().showModal(u"TFrmTranExcel"_s);
    });
    TShowMDIWindowObj::registerClass(u"TFrmRptRsTx"_s, [](const QString &) { return new TFrmRptRsTx; });
    TShowMDIWindowObj::registerClass(u"TCalendarExFrm"_s, [](const QString &) { return new TCalendarExFrm; });
    commands.set(u"mnuYgsrtx"_s, [](TfrmMain &main) { main.windows().showModule(u"TFrmRptRsTx"_s, main); });
    // The chart is titled and configured before Statistics() runs, so the statistics are computed
    // with those settings.
    TShowMDIWindowObj::registerClass(u"TFrmRptModal_Tu_Rs"_s, [](const QString &) {
        auto *w = new TFrmRptModal_Tu_Rs;
        w->setWindowTitle(u"员工信息分析图表"_s);
        w->setSeriesKind(u"barseries"_s);
        w->setDimension(u"部门"_s);
        w->setCountColumn(u"员工信息分析图表"_s);
        w->Statistics();
        return w;
    });
    commands.set(u"mnuYgxxfx"_s, [](TfrmMain &main) { main.windows().showModule(u"TFrmRptModal_Tu_Rs"_s, main); });

    // the HR records share one window, switched to the command's function
    HrFunctionTable::addHrFunctions();
    HrRecordDialogs::registerAll();
    TShowMDIWindowObj::registerClass(u"TRs_SingleFrm"_s, [](const QString &) { return new TRs_SingleFrm; });
    const QList<std::pair<QString, QString>> records = {
        {u"mnuYgll"_s, u"员工履历管理"_s}, {u"mnuYght"_s, u"员工合同管理"_s}, {u"mnuYgpx"_s, u"员工培训管理"_s},
        {u"mnuYgkp"_s, u"员工考评管理"_s}, {u"mnuYgdd"_s, u"员工调动管理"_s}, {u"mnuYgjc"_s, u"员工奖惩管理"_s},
        {u"mnuYgtx"_s, u"员工调薪管理"_s}, {u"mnuYgzj"_s, u"员工证件管理"_s}};
    // Each command captures its caption by value, so every lambda opens its own function.
    for (const auto &[command, caption] : records)
        commands.set(command, [caption](TfrmMain &main) { openHrFunction(main, caption); });
    // every employee button of the client picks through the employee list
    TProcAllButtonObj::setEmployeePicker([](QWidget *parent, QVariant &id, QString &name) {
        // On a cancelled pick, false is returned and id and name are left as they were.
        TfrmEemployee::Choice chosen;
        if (!TfrmEemployee::PickEmployee(chosen, parent))
            return false;
        id = chosen.id;
        name = chosen.name;
        return true;
    });
}
