/*
 * Opens a BEGIN or a named savepoint, depending on whether a transaction is already open, and
 * later finishes or undoes only the one it opened.
 */
#include "nestedtransaction.h"

#include "database.h"

NestedTransaction::NestedTransaction(Database &db, const QString &name)
    : m_db(db)
    , m_name(name)
{
    // Decided once here; commit and rollback follow this choice.
    m_savepoint = m_db.inTransaction();
    if (m_savepoint)
        m_db.execute(QStringLiteral("SAVEPOINT ") + m_name);
    else
        m_db.begin();
}

NestedTransaction::~NestedTransaction()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (...) {
    }
}

void NestedTransaction::commit()
{
    if (m_savepoint)
        m_db.execute(QStringLiteral("RELEASE ") + m_name);
    else
        m_db.commit();
    m_done = true;
}

void NestedTransaction::rollback()
{
    // Set first, so a rollback that throws is not tried again by the destructor.
    m_done = true;
    if (!m_savepoint) {
        m_db.rollback();
        return;
    }
    // the transaction around may have ended meanwhile (an engine rolls back on some failures by itself)
    if (!m_db.inTransaction())
        return;
    // ROLLBACK TO leaves the savepoint defined, so it is released afterwards.
    m_db.execute(QStringLiteral("ROLLBACK TO ") + m_name);
    m_db.execute(QStringLiteral("RELEASE ") + m_name);
}
