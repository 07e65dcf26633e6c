#include "statementlog.h"

#include <QMutexLocker>

void StatementLog::add(const QString &entry)
{
    {
        QMutexLocker lock(&m_mutex);
        m_text = entry + QStringLiteral("\r\n\r\n") + m_text;
        if (m_text.size() > MaxLength)
            m_text.truncate(MaxLength);
    }
    Q_EMIT added(entry);
}

QString StatementLog::text() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

void StatementLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_text.clear();
}
