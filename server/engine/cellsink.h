#pragma once
// Takes the values of a cursor's row one at a time, without a QVariant each: rows streamed out of an engine
// (into a packet on the wire) then cost no allocation per value.
#include <QByteArrayView>
#include <QDate>
#include <QTime>
#include <QVariant>

class CellSink {
public:
    virtual ~CellSink() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(qint64 value) = 0;
    virtual void real(double value) = 0;
    virtual void text(QByteArrayView utf8) = 0;
    virtual void bytes(QByteArrayView value) = 0;
    virtual void date(QDate value) = 0;
    virtual void dateTime(QDate date, QTime time) = 0;
    // A value as Cursor::value gives it, from engines that have no streaming of their own.
    virtual void value(const QVariant &value) = 0;
};
