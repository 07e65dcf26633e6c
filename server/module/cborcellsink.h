#pragma once
// Writes a cursor's cells as wire values straight into a packet being built.
#include "cellsink.h"

class QCborStreamWriter;

class CborCellSink : public CellSink {
public:
    explicit CborCellSink(QCborStreamWriter &writer) : m_writer(writer) {}

    void null() override;
    void boolean(bool value) override;
    void integer(qint64 value) override;
    void real(double value) override;
    void text(QByteArrayView utf8) override;
    void bytes(QByteArrayView value) override;
    void date(QDate value) override;
    void dateTime(QDate date, QTime time) override;
    void value(const QVariant &value) override;

private:
    QCborStreamWriter &m_writer;
};
