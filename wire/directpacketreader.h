#pragma once
// The usual form of an open or fetch answer read straight from its bytes: the envelope, fields before rows, rows of
// plain values. Qt's stream reader spends more on each value than a wide table of mostly empty cells can afford.
// Anything else (another key order, value lists, long or chunked texts, half floats, a refusal, broken bytes) is
// declined, and PacketReader reads it the careful way, which also words the errors.
#include "protocol.h"

#include <QByteArrayView>

class RowSink;

namespace DirectPacketReader {
// True with packet (and head, when given) filled in when the answer was read; false, with both left in an unknown
// state and the sink cleared, when it is to be read the careful way. fields: a fetch answer's, the cursor's.
// sink: when given, the rows go there rather than into packet.
bool read(QByteArrayView body, bool open, const QVector<FieldDescription> &fields, OpenResult *packet, ResponseHead *head,
          RowSink *sink = nullptr);
}
