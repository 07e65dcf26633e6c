/*
 * Walks the dataset's loaded records by index, then switches to packets from fetchPassing() until
 * one comes back empty. value() and writeValue() read from whichever side is current.
 */
#include "datasetrowsource.h"

#include "clientdataset.h"

bool DatasetRowSource::open(const QString &selectSql)
{
    // Reopening resets both cursors and drops any packet, so a second open starts again from the
    // first record.
    m_dataset.close();
    m_dataset.setCommandText(selectSql);
    m_dataset.open();
    m_row = -1;
    m_packet.clear();
    m_packetRow = -1;
    return m_dataset.isActive();
}

QVector<ScriptRowSource::Field> DatasetRowSource::fields() const
{
    QVector<Field> fields;
    for (const ::Field *f : m_dataset.fields()) {
        // Calculated fields are not offered to the script.
        if (!f->isCalculated())
            fields.append({f->name(), f->type()});
    }
    return fields;
}

bool DatasetRowSource::next()
{
    // m_packetRow stays at -1 until the loaded records are used up; once a packet has been read,
    // the loaded records are not visited again.
    if (m_packetRow < 0 && m_row + 1 < m_dataset.recordCount()) {
        ++m_row;
        return true;
    }
    if (m_packetRow + 1 < m_packet.size()) {
        ++m_packetRow;
        return true;
    }
    m_packet = m_dataset.fetchPassing();
    // An empty packet ends the walk, and further calls ask the dataset again.
    m_packetRow = m_packet.isEmpty() ? -1 : 0;
    return !m_packet.isEmpty();
}

QVariant DatasetRowSource::value(int field) const
{
    if (m_packetRow >= 0)
        return m_packet.at(m_packetRow).value(field);
    return m_dataset.valueAt(m_row, field);
}

void DatasetRowSource::writeValue(int field, ScriptLiteral &literal) const
{
    if (m_packetRow >= 0)
        return literal.value(m_packet.at(m_packetRow).at(field)); // no copy of the packet's value
    literal.value(m_dataset.valueAt(m_row, field));
}
