#pragma once
// Builds the QVariant of a cell, for callers that want values rather than a stream: every engine's cursor reads
// its value() through the same sink that streams rows, so the two cannot disagree.
#include "cellsink.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QVariant>

#include <climits>

class VariantSink : public CellSink {
public:
    QVariant result;

    void null() override { result = QVariant(); }
    void boolean(bool value) override { result = value; }
    void integer(qint64 value) override
    {
        result = (value >= INT_MIN && value <= INT_MAX) ? QVariant(int(value)) : QVariant(qlonglong(value));
    }
    void real(double value) override { result = value; }
    void text(QByteArrayView utf8) override { result = Utf8Text::decode(utf8); }
    void bytes(QByteArrayView value) override { result = value.toByteArray(); }
    void date(QDate value) override { result = value; }
    void dateTime(QDate date, QTime time) override { result = WallClock::dateTime(date, time); }
    void value(const QVariant &value) override { result = value; }
};
