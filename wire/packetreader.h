#pragma once
// An open or fetch answer read straight from its bytes into rows, the counterpart of PacketWriter: one reader for
// both answers, whether streamed or built as a map, whatever the key order (rows that come before the fields they
// need are read again from where they began once the fields are known).
#include "packetwriter.h"

#include <QByteArrayView>

class RowSink;

class PacketReader {
public:
    using Answer = PacketWriter::Answer;

    // fields: a fetch answer's, the cursor's (without them date values arrive as QDateTime); an open answer
    // carries its own.
    explicit PacketReader(Answer answer, const QVector<FieldDescription> &fields = {});

    // A whole answer. head receives id, ok and error; the packet means something only when head->ok.
    // The packet is an OpenResult, whose cursor and fields a fetch answer leaves as they were.
    // Both throw RemoteError (Protocol) when malformed.
    // sink: when given, the rows of an answer of the usual form go there and the packet's rows stay empty (see
    // RowSink); the rows of any other come in the packet, the sink cleared.
    OpenResult readAnswer(QByteArrayView body, ResponseHead *head, RowSink *sink = nullptr) const;
    // A body without its envelope, as fromCbor reads it (the envelope's keys, when there, are passed over).
    OpenResult readBody(QByteArrayView body) const;

private:
    OpenResult read(QByteArrayView body, ResponseHead *head, RowSink *sink = nullptr) const;

    Answer m_answer;
    QVector<FieldDescription> m_fields;
};
