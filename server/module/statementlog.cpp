#include "statementlog.h"

#include "logtext.h"

#include <QMutexLocker>

void StatementLog::add(const QString &whole)
{
    const QString entry = LogText::cut(whole, MaxLength);
    {
        QMutexLocker lock(&m_mutex);
        m_text = entry + QStringLiteral("\r\n\r\n") + m_text;
        if (m_text.size() > MaxLength)
            m_text.truncate(MaxLength);
    }
    Q_EMIT added(entry);
}

void StatementLog::addAll(const QStringList &wholeEntries)
{
    QStringList entries;
    entries.reserve(wholeEntries.size());
    for (const QString &entry : wholeEntries)
        entries << LogText::cut(entry, MaxLength);
    {
        QMutexLocker lock(&m_mutex);
        // newest first; entries beyond the length kept are never joined
        QString newest;
        for (auto it = entries.crbegin(); it != entries.crend() && newest.size() < MaxLength; ++it)
            newest += *it + QStringLiteral("\r\n\r\n");
        m_text = newest + m_text;
        if (m_text.size() > MaxLength)
            m_text.truncate(MaxLength);
    }
    for (const QString &entry : entries)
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
