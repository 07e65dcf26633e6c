#pragma once
// One CBOR data item into a QCborValue, as QCborValue::fromCbor reads it but with every text string exactly as
// sent: Qt's decoder drops a leading U+FEFF, which to a clerk is part of the text. Nesting is bounded, so that a
// hostile frame cannot exhaust a connection thread's stack.
#include <QCborValue>
#include <QString>

class QCborStreamReader;

class CborValueReader {
public:
    static constexpr int MaxDepth = 256;

    // The item under the reader, which moves past it; size is that of the reader's bytes. False with the reason for
    // broken or too deeply nested CBOR and text that is not UTF-8.
    static bool read(QCborStreamReader &reader, qint64 size, QCborValue *value, QString *error);
};
