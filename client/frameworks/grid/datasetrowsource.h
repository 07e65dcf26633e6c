#pragma once
// The table script's rows read through a client dataset, for exports the client writes itself.
#include "scriptrowsource.h"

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

private:
    ClientDataset &m_dataset;
    int m_row = -1;
};
