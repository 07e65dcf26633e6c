#pragma once
// Where a packet's rows go when the reader should not build a QVariant per value: each row's cells are handed over
// in order as they are read. Only the usual form of an answer comes this way; when the reader declines an answer
// (or the sink refuses a row) the sink is cleared and the rows come as QVariant lists, read the careful way.
#include <QByteArrayView>
#include <QtGlobal>

class QVariant;

class RowSink {
public:
    virtual ~RowSink() = default;

    // A row of cells values follows; false refuses it.
    virtual bool beginRow(qsizetype cells) = 0;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    // UTF-8 of at most 1 KiB, malformed sequences included: taken as Utf8Text::decode gives it.
    virtual void text(QByteArrayView utf8) = 0;
    // Any other cell (bytes, dates), as the QVariant the reader would have made of it.
    virtual void value(const QVariant &value) = 0;
    virtual void endRow() = 0;
    // Forgets every row taken.
    virtual void clear() = 0;
};
