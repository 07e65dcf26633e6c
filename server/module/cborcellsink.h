#pragma once
// Writes a cursor's cells as wire values straight onto the end of encoded rows, through the byte writer, without a
// device write per item; values of engines that hand over QVariants go the byte writer's way for those.
#include "cborbytewriter.h"
#include "cellsink.h"

class CborCellSink : public CellSink {
public:
    // out is grown ahead in large steps while the sink writes, and cut to what was written when it goes.
    explicit CborCellSink(QByteArray &out)
        : m_writer(out)
    {
    }

    // Bytes in the output so far.
    qsizetype size() const { return m_writer.size(); }

    // The array holding one row of columns values.
    void startRow(int columns) { m_writer.startArray(quint64(columns)); }

    void null() override { m_writer.null(); }
    void boolean(bool value) override { m_writer.boolean(value); }
    void integer(qint64 value) override { m_writer.integer(value); }
    void real(double value) override { m_writer.real(value); }
    void text(QByteArrayView utf8) override { m_writer.utf8(utf8); }
    void bytes(QByteArrayView value) override { m_writer.bytes(value); }
    void date(QDate value) override { m_writer.dateTime(value, QTime(0, 0)); }
    void dateTime(QDate date, QTime time) override { m_writer.dateTime(date, time); }
    void value(const QVariant &value) override { m_writer.value(value); }

private:
    CborByteWriter m_writer;
};
