/*
 * Each check reads the bill's stored audit level and the clerk's rights, tells the first refusal
 * that applies and stops. Only then does it ask for confirmation, and a declined question counts
 * the same as a refusal.
 */
#include "billapproval.h"

#include "billcommands.h"
#include "billheader.h"
#include "billrights.h"
#include "uiservice.h"

using namespace Qt::StringLiterals;

std::optional<int> BillApproval::auditTo() const
{
    UiService &ui = UiService::current();
    const int level = m_bill.storedLevel();
    // A stored level at or above the number of levels means fully audited: with two levels, level
    // 2 is refused and level 1 goes to 2.
    if (level >= m_rights.levels()) {
        ui.information(u"本单据已经审核"_s);
        return std::nullopt;
    }
    // the button may be stale, or the command run by other means
    if (!m_rights.canAuditLevel(level + 1)) {
        ui.warning(u"没有%1的权限！"_s.arg(BillCommands::auditCaption(level, m_rights.levels())));
        return std::nullopt;
    }
    if (!ui.confirmDestructive(u"确定要审核此单据吗?"_s, u"审核单据"_s))
        return std::nullopt;
    return level + 1;
}

bool BillApproval::unaudit() const
{
    UiService &ui = UiService::current();
    if (m_bill.storedLevel() == 0) {
        ui.information(u"本单据已经反审！"_s);
        return false;
    }
    if (!m_rights.canUnaudit()) {
        ui.warning(u"没有反审的权限！"_s);
        return false;
    }
    return ui.confirmDestructive(u"确定要反审此单据吗?"_s, u"反审单据"_s);
}

bool BillApproval::remove() const
{
    UiService &ui = UiService::current();
    if (m_bill.storedLevel() > 0) {
        ui.warning(u"本单据已经审核,不能删除。请反审后再删除单据"_s);
        return false;
    }
    return ui.confirmDestructive(u"确定要删除此张单吗?"_s, u"资料删除"_s);
}
