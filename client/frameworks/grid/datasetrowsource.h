#pragma once
// The table script's rows read through a client dataset, for exports the client writes itself. The rows beyond the
// first packet stream through one packet at a time and are not kept by the dataset.
#include "scriptrowsource.h"

#include <QVariantList>
#include <QVector>

class ClientDataset;

class DatasetRowSource : public ScriptRowSource {
public:
    explicit DatasetRowSource(ClientDataset &dataset)
        : m_dataset(dataset)
    {
    }
    bool open(const QString &selectSql) override;
    QVector<Field> fields() const override;
    bool next() override;
    QVariant value(int field) const override;
    void writeValue(int field, ScriptLiteral &literal) const override;

private:
    ClientDataset &m_dataset;
    int m_row = -1;
    QVector<QVariantList> m_packet; // the packet passing through, once the dataset's records are read
    int m_packetRow = -1;
};
