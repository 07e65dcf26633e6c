#pragma once
// The usual forms of a change set and of its answer read straight from their bytes (see CborByteReader): a set of
// 10k updated rows carries some 160k values, and Qt's stream reader spent more on them than the engine spent on the
// updates. Anything unusual (a key of no change set or one that comes twice, value lists, half floats, malformed
// UTF-8, value lists that do not fit the fields, a refusal, broken bytes) is declined and read by ChangeSetStream
// the careful way, which also words the errors.
#include "protocol.h"

#include <QByteArrayView>

namespace DirectChangeSetReader {
// True with request filled in when the body (an apply request's map) was read and passes every check of the careful
// reader; false, with request in an unknown state, when it is to be read the careful way. The envelope's "id" and
// "op" are passed over.
bool readRequest(QByteArrayView body, ApplyRequest *request);
// The same for the answer to an apply request, its envelope into head.
bool readResult(QByteArrayView body, ApplyResult *result, ResponseHead *head);
}
