/*
 * Copies the user's identity, audit settings and the object's rights out of the session's shared
 * TSystemFunctionRight, and answers audit questions from that copy.
 */
#include "billrights.h"

#include "tdata.h"
#include "tglobal.h"

void BillRights::load(const QString &objectName)
{
    TGlobal *session = TGlobal::instance();
    // Without a session every member keeps its initial value: all rights granted, administrator,
    // one level, empty user.
    if (!session)
        return;
    TSystemFunctionRight &rights = session->FRights;
    m_userCode = rights.FUserCode;
    m_userName = rights.FUserName;
    m_levels = std::max(1, rights.FAuditLevels);
    m_continuous = rights.FContinuousBillNo;
    m_administrator = TSystemFunctionRight::isAdministrator(m_userCode);
    // Without TData the flags below are read as the session last held them, not loaded for this
    // object.
    if (TData *data = TData::instance())
        rights.LoadObjectRights(rights.FGroupList, m_userCode, data->tmp(), objectName);
    m_insert = rights.FCanInsert;
    m_delete = rights.FCanDelete;
    m_audit = rights.FCanAudit;
    m_unaudit = rights.FCanUnAudit;
    m_print = rights.FCanPrint;
    m_auditLevels = m_audit ? rights.FAuditLevelList : QStringList();
}

bool BillRights::canAuditLevel(int level) const
{
    // Levels are matched as text: level 2 needs "2" in FAuditLevelList. An administrator may audit
    // at any level.
    return m_administrator || (m_audit && m_auditLevels.contains(QString::number(level)));
}
