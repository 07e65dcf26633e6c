#pragma once
// Writes a cursor's cells as wire values straight onto the end of encoded rows. The common items are encoded here
// byte by byte, as Qt's CBOR writer would encode them, without a device write per item; values of engines that
// hand over QVariants go through Qt's writer.
#include "cellsink.h"

#include <QByteArray>

class CborCellSink : public CellSink {
public:
    explicit CborCellSink(QByteArray &out) : m_out(out) {}

    // The array holding one row of columns values.
    void startRow(int columns);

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
    // The head of an item: major type and its argument, in the shortest form.
    void head(quint8 major, quint64 argument);

    QByteArray &m_out;
};
