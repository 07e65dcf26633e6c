/*
 * The two kinds are function-local statics, built on first call and returned by reference. Callers
 * can therefore keep the reference or compare addresses. ofType maps a drill-down type to one of
 * them, and the SQL builders fill in the kind's tables and fields.
 */
#include "cashbillkind.h"

#include "sqltext.h"

using namespace Qt::StringLiterals;

const CashBillKind &CashBillKind::expense()
{
    static const CashBillKind kind{.caption = u"费用开支"_s,
                                   .windowName = u"frmFykz"_s,
                                   .functionObject = u"mnuFykz"_s,
                                   .headerTable = u"FYKZZB"_s,
                                   .detailTable = u"FYKZ"_s,
                                   .headerDataset = u"Fykzzb"_s,
                                   .detailDataset = u"Fykz"_s,
                                   .methodLabel = u"付款方式"_s,
                                   .accountLabel = u"付款账户"_s,
                                   .categoryLabel = u"费用类别"_s,
                                   .partyLabel = u"供应商"_s,
                                   .partyIdField = u"GYSID"_s,
                                   .partyNameField = u"aGYSMC"_s,
                                   .partyTable = u"GYS"_s,
                                   .partyDataset = u"Gys"_s,
                                   .partyComponent = u"GYS"_s,
                                   .incomeCategories = false};
    return kind;
}

const CashBillKind &CashBillKind::income()
{
    static const CashBillKind kind{.caption = u"其它收入"_s,
                                   .windowName = u"frmQtsr"_s,
                                   .functionObject = u"mnuQtsr"_s,
                                   .headerTable = u"QTSRZB"_s,
                                   .detailTable = u"QTSR"_s,
                                   .headerDataset = u"Qtsrzb"_s,
                                   .detailDataset = u"Qtsr"_s,
                                   .methodLabel = u"收款方式"_s,
                                   .accountLabel = u"收款账户"_s,
                                   .categoryLabel = u"收入类别"_s,
                                   .partyLabel = u"客户"_s,
                                   .partyIdField = u"KHID"_s,
                                   .partyNameField = u"aKHMC"_s,
                                   .partyTable = u"KH"_s,
                                   .partyDataset = u"Kh"_s,
                                   .partyComponent = u"KH"_s,
                                   .incomeCategories = true};
    return kind;
}

const CashBillKind *CashBillKind::ofType(const QString &type)
{
    // The caption must match exactly, spaces and all; BillDrillDown trims LX before asking.
    for (const CashBillKind *kind : {&expense(), &income()}) {
        if (kind->caption == type)
            return kind;
    }
    return nullptr;
}

QString CashBillKind::pickerCaption() const
{
    // TfrmSrzclb::kindFilter matches these captions: the expense one gives SRL = False. The income
    // one matches neither caption it knows and falls through to SRL = True.
    return incomeCategories ? u"选择收支类别 - 收入类"_s : u"选择收支类别 - 支出类"_s;
}

QString CashBillKind::headerSql(qint64 id) const
{
    // The left joins keep the header row even when its method, account or party row is gone. The
    // party's name comes out under partyNameField, so for the expense kind the join is "left join
    // GYS G on Z.GYSID=G.ID" and the name arrives as aGYSMC, the field the party editor shows.
    return u" select Z.*, S.MC as aSFKFSMC, H.MC as aZHMC, G.MC AS %1 from ((%2 Z left join SFKFS S on Z.SFKFSID ="
           " S.ID) left join ZH H on Z.ZHID = H.ID) left join %3 G on Z.%4=G.ID where Z.ID = %5 order by Z.DJBH"_s.arg(
               partyNameField, headerTable, partyTable, partyIdField, SqlText::literal(id));
}

QString CashBillKind::detailSql() const
{
    // arg fills %1 with the table and writes "%1" back in place of %2. The returned text therefore
    // still holds a %1 for the bill's ID, and setDetailQuery receives it in that form.
    return u"select M.*, L.BH as aBH, L.MC as aMC from %1 M left join SRZCLB L on M.SRZCLBID = L.ID"
           " where M.ZBID = %2 order by M.HH"_s.arg(detailTable, u"%1"_s);
}
