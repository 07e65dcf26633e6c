#pragma once
// What the logged-on user may do with one kind of bill, copied from the session when the window loads its rights,
// so that a second bill window loading other rights does not change what this one allows.
#include <QString>
#include <QStringList>

class BillRights {
public:
    // Loads the object's rights through the session and keeps a copy. Without a session every right is granted
    // (a window shown outside the program).
    void load(const QString &objectName);

    bool canInsert() const { return m_insert; }
    bool canDelete() const { return m_delete; }
    bool canUnaudit() const { return m_unaudit; }
    bool canPrint() const { return m_print; }
    // Whether the user may take a bill to this audit level (1 for the first audit).
    bool canAuditLevel(int level) const;
    // Audit levels of the company (FAuditLevels), at least 1.
    int levels() const { return m_levels; }
    QString userCode() const { return m_userCode; }
    QString userName() const { return m_userName; }
    bool continuousNumbers() const { return m_continuous; }

private:
    bool m_insert = true;
    bool m_delete = true;
    bool m_audit = true;
    bool m_unaudit = true;
    bool m_print = true;
    bool m_administrator = true;
    int m_levels = 1;
    bool m_continuous = false;
    QStringList m_auditLevels;
    QString m_userCode;
    QString m_userName;
};
