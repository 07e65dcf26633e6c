/*
 * Streams table scripts into a device through one reused buffer. writeTable feeds each statement
 * of TableScript::writeTableBytes to add, which lays it out as a file line and flushes once the
 * buffer reaches its limit. A refused write sets a flag that stops all later adding and flushing.
 * The caller must call flush at the end to write the bytes still waiting.
 */
#include "tablescriptwriter.h"

#include <QIODevice>

TableScriptWriter::TableScriptWriter(QIODevice &out, qsizetype bufferBytes) : m_out(out), m_limit(bufferBytes)
{
    m_buffer.reserve(m_limit);
}

bool TableScriptWriter::writeTable(ScriptRowSource &source, const QString &table, TableScript::EmptyTable empty,
                                   const std::function<void()> &written)
{
    if (m_failed)
        return false;
    TableScript::writeTableBytes(
        source, table,
        [this, &written](QByteArrayView statement) {
            add(statement);
            if (written)
                written();
        },
        empty);
    return !m_failed;
}

void TableScriptWriter::add(QByteArrayView statement)
{
    if (m_failed)
        return;
    m_buffer.append(statement);
    // as TableScript::text: a statement ends its line, and an empty line follows it
    if (!statement.endsWith('\n'))
        m_buffer += "\r\n";
    m_buffer += "\r\n";
    m_peak = qMax(m_peak, m_buffer.size());
    if (m_buffer.size() >= m_limit)
        flush();
}

bool TableScriptWriter::flush()
{
    if (!m_failed && !m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.resize(0); // keeps its capacity
    return !m_failed;
}
