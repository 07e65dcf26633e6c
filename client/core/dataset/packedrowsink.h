#pragma once
// A packet's rows packed as the reader reads them, so that the values of an arriving record never become QVariants
// on their way into the store: what DatasetRecords::pack gives a row (dates settled, widened to every field), for a
// dataset whose calculated fields nothing fills. A row of another width than the data fields' is refused, and the
// packet then comes as QVariant lists, where the store words the error.
#include "packedrow.h"
#include "rowsink.h"

#include <optional>
#include <vector>

class DatasetFields;

class PackedRowSink : public RowSink {
public:
    explicit PackedRowSink(const DatasetFields &fields);

    std::vector<QByteArray> &rows() { return m_rows; }

    bool beginRow(qsizetype cells) override;
    void null() override { m_row->addNull(); }
    void boolean(bool value) override { m_row->addBool(value); }
    void integer(qint64 value) override { m_row->addInteger(value); }
    void real(double value) override { m_row->addDouble(value); }
    void text(QByteArrayView utf8) override { m_row->addUtf8(utf8); }
    void value(const QVariant &value) override;
    void endRow() override;
    void clear() override;

private:
    const DatasetFields &m_fields;
    std::optional<PackedRow::Builder> m_row;
    std::vector<QByteArray> m_rows;
};
