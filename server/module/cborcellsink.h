#pragma once
// Writes a cursor's cells as wire values straight onto the end of encoded rows. The common items are encoded here
// byte by byte, as Qt's CBOR writer would encode them, without a device write per item; values of engines that
// hand over QVariants go through Qt's writer.
#include "cellsink.h"

#include <QByteArray>

class CborCellSink : public CellSink {
public:
    // out is grown ahead in large steps while the sink writes, and cut to what was written when it goes.
    explicit CborCellSink(QByteArray &out);
    ~CborCellSink() override;
    CborCellSink(const CborCellSink &) = delete;
    CborCellSink &operator=(const CborCellSink &) = delete;

    // Bytes in the output so far.
    qsizetype size() const { return m_size; }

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
    // Bytes more at the end of the output: QByteArray's own append costs more than the bytes.
    char *room(qsizetype bytes);
    void put(char byte);
    void put(const char *bytes, qsizetype size);
    // The head of an item: major type and its argument, in the shortest form.
    void head(quint8 major, quint64 argument);

    QByteArray &m_out;
    qsizetype m_size;
    char *m_data;
};
