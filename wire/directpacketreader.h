#pragma once
// The usual form of an open or fetch answer read straight from its bytes: the envelope, fields before rows, rows of
// plain values. Qt's stream reader spends more on each value than a wide table of mostly empty cells can afford.
// Anything else (another key order, value lists, long or chunked texts, half floats, a refusal, broken bytes) is
// declined, and PacketReader reads it the careful way, which also words the errors.
#include "protocol.h"

#include <QByteArrayView>

namespace DirectPacketReader {
// True with packet (and head, when given) filled in when the answer was read; false, with both left in an unknown
// state, when it is to be read the careful way. fields: a fetch answer's, the cursor's.
bool read(QByteArrayView body, bool open, const QVector<FieldDescription> &fields, OpenResult *packet, ResponseHead *head);
}
