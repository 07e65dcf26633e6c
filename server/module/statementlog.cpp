/*
 * Keeps the shared statement log as a deque of cut entries plus their running length, all behind
 * one mutex. The text is joined only when asked for. Each added entry is announced through the
 * added signal.
 */
#include "statementlog.h"

#include "logtext.h"

#include <QMutexLocker>

namespace {
const QString Separator = QStringLiteral("\r\n\r\n");
}

void StatementLog::push(const QString &entry)
{
    m_entries.push_front(entry);
    m_length += entry.size() + Separator.size();
    // the oldest entry goes once the newer ones fill the text without it
    while (m_entries.size() > 1 && m_length - (m_entries.back().size() + Separator.size()) >= MaxLength) {
        m_length -= m_entries.back().size() + Separator.size();
        m_entries.pop_back();
    }
}

void StatementLog::add(const QString &whole)
{
    // Cutting happens before the lock so the lock is held only for the deque update.
    const QString entry = LogText::cut(whole, MaxLength);
    {
        QMutexLocker lock(&m_mutex);
        push(entry);
    }
    // Emitted after the lock is released: a directly connected slot that calls text() would
    // otherwise block on this non-recursive mutex.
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
        for (const QString &entry : entries)
            push(entry);
    }
    for (const QString &entry : entries)
        Q_EMIT added(entry);
}

QString StatementLog::text() const
{
    QMutexLocker lock(&m_mutex);
    QString text;
    text.reserve(qMin(m_length, qsizetype(MaxLength)));
    for (const QString &entry : m_entries) {
        if (text.size() >= MaxLength)
            break;
        text += entry;
        text += Separator;
    }
    // The last entry taken can run past MaxLength, so the result is cut back to exactly that size.
    text.truncate(MaxLength);
    return text;
}

void StatementLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    m_length = 0;
}
