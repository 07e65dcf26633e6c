#pragma once
// The rows the table script reads, taken from a client dataset that runs the select on the server.
#include "scriptrowsource.h"

class ClientDataset;

class DatasetRowSource : public ScriptRowSource {
public:
    explicit DatasetRowSource(ClientDataset &dataset);

    bool open(const QString &selectSql) override;
    QVector<Field> fields() const override;
    bool next() override;
    QVariant value(int field) const override;

private:
    ClientDataset &m_dataset;
    int m_row = -1;
};
