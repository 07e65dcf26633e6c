/*
 * take copies the header's current values and every line's values by upper-case field name.
 * applyTo later writes them onto another header and replaces the lines with copies, matching
 * fields by that name so that differing case or field order still lines up.
 */
#include "billsnapshot.h"

#include "clientdataset.h"

#include <QStringList>

using namespace Qt::StringLiterals;

void BillSnapshot::take(ClientDataset &header, ClientDataset &lines)
{
    m_header.clear();
    // Only the header's current record is read.
    for (Field *field : header.fields())
        m_header.insert(field->name().toUpper(), field->value());
    m_lines.clear();
    for (int row = 0; row < lines.recordCount(); ++row) {
        Values line;
        for (Field *field : lines.fields())
            line.insert(field->name().toUpper(), lines.valueAt(row, field->index()));
        m_lines << line;
    }
}

void BillSnapshot::applyTo(ClientDataset &header, ClientDataset &lines) const
{
    static const QStringList ownHeader = {u"RQ"_s, u"DJBH"_s, u"ID"_s, u"UFLAG"_s, u"AUDITNAME"_s, u"CZY"_s};
    for (Field *field : header.fields()) {
        const QString name = field->name().toUpper();
        // Fields the snapshot lacks keep their value, as do calculated fields and the bill's own
        // keys.
        if (!field->isCalculated() && !ownHeader.contains(name) && m_header.contains(name))
            field->setValue(m_header.value(name));
    }
    // Every line is deleted first, so the new bill holds only the copied lines.
    while (!lines.isEmpty())
        lines.deleteRecord();
    static const QStringList ownLine = {u"ZBID"_s, u"DJBH"_s, u"SRCNO"_s, u"SRCSEQ"_s};
    for (const Values &line : m_lines) {
        lines.append();
        for (Field *field : lines.fields()) {
            const QString name = field->name().toUpper();
            if (!field->isCalculated() && !ownLine.contains(name))
                field->setValue(line.value(name));
        }
        lines.post();
    }
    // Leaves the cursor on the first line.
    lines.first();
}
