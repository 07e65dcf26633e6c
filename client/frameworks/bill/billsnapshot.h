#pragma once
// A bill's header and lines copied aside, to become a new bill (复制单据): the new bill keeps its own date,
// number, ID and maker, starts unaudited without an auditor, and its lines lose their header link and source.
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class ClientDataset;

class BillSnapshot {
public:
    void take(ClientDataset &header, ClientDataset &lines);
    // Onto the header being inserted; the lines are replaced.
    void applyTo(ClientDataset &header, ClientDataset &lines) const;

private:
    using Values = QHash<QString, QVariant>; // upper-case field name
    Values m_header;
    QList<Values> m_lines;
};
