/*
 * For each of the two cash bill kinds, registers a window factory under the class name and a
 * command under the kind's function object that shows that module. It then routes the rows of
 * detail reports to BillDrillDown::open. Each window made by the factory starts in Add mode.
 */
#include "billsmodules.h"

#include "billdrilldown.h"
#include "cashbillkind.h"
#include "commandtable.h"
#include "tfrmcashbill.h"
#include "tfrmmain.h"
#include "tfrmrptmodal.h"
#include "tshowmdiwindowobj.h"

using namespace Qt::StringLiterals;

void BillsModules::registerAll()
{
    CommandTable &commands = CommandTable::defaults();
    for (const auto &[className, kind] :
         {std::pair{u"TfrmFykz"_s, &CashBillKind::expense()}, {u"TfrmQtsr"_s, &CashBillKind::income()}}) {
        TShowMDIWindowObj::registerClass(className, [kind](const QString &) {
            auto *bill = new TfrmCashBill(*kind);
            bill->setOpenMode(TfrmComDj::OpenMode::Add);
            return bill;
        });
        commands.set(kind->functionObject, [className](TfrmMain &main) { main.windows().showModule(className, main); });
    }
    TFrmRptModal::setRowOpener(&BillDrillDown::open);
}
