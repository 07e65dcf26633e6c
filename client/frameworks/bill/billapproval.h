#pragma once
// What the clerk is asked and told before a bill's audit level changes or the bill is deleted: the refusals
// (already audited, not audited, no right for that level, audited bills are not deleted) and the questions.
// Each answers whether to go on; the window then sends the change.
#include <optional>

class BillHeader;
class BillRights;

class BillApproval {
public:
    BillApproval(const BillHeader &bill, const BillRights &rights)
        : m_bill(bill)
        , m_rights(rights)
    {
    }

    // The level an audit takes the stored bill to; nothing when refused or declined.
    std::optional<int> auditTo() const;
    // True when the stored bill may go back to unaudited and the clerk wants it.
    bool unaudit() const;
    // True when the bill may be deleted and the clerk wants it.
    bool remove() const;

private:
    const BillHeader &m_bill;
    const BillRights &m_rights;
};
