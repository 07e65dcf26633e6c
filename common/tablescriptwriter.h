#pragma once
// The table script written while it is read: statements are turned into UTF-8 and handed to the device whenever
// the bytes waiting reach the buffer's size, so that a script of any length needs one buffer and one row of
// memory, however large the table. The text is TableScript::text of the lines TableScript::appendTable lists.
#include "scriptrowsource.h"
#include "tablescript.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class QIODevice;

class TableScriptWriter {
public:
    static constexpr qsizetype DefaultBufferBytes = 256 * 1024;

    // out must be open for writing; it is written to only from writeTable and flush.
    explicit TableScriptWriter(QIODevice &out, qsizetype bufferBytes = DefaultBufferBytes);

    // Appends the script of table (for a table without rows nothing, or its "delete from" as empty says; nothing
    // for one never scripted). written, when given, is called after each statement (a way to stop a long table).
    // Failures the source or written throw pass through. False once the device has refused bytes; nothing more is
    // written then.
    bool writeTable(ScriptRowSource &source, const QString &table,
                    TableScript::EmptyTable empty = TableScript::EmptyTable::Nothing,
                    const std::function<void()> &written = {});
    // Hands what waits to the device; false when the device refused bytes, now or before.
    bool flush();

    // The most bytes that waited at once: below the buffer's size plus one statement.
    qsizetype peakBufferedBytes() const { return m_peak; }

private:
    void add(QByteArrayView statement);

    QIODevice &m_out;
    qsizetype m_limit;
    QByteArray m_buffer;
    qsizetype m_peak = 0;
    bool m_failed = false;
};
