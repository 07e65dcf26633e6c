#pragma once
// Messages written and read as CBOR streams rather than QCborValue trees, for those that carry thousands of values
// (change sets, batches and their answers): a tree of a 10k-row change set costs more than applying it, not least
// since Qt parses and reprints every date-time it holds. The envelope ("id", "op"; "id", "ok", "error") shares the
// message's map; keys are read in any order.
#include "protocol.h"

#include <QByteArrayView>
#include <functional>

class MapReader;
class QCborStreamWriter;

namespace MessageFrame {
// Writes the entries (key, value pairs) of a message's map.
using Entries = std::function<void(QCborStreamWriter &out)>;
// Reads the value of one entry when the key is the message's; false leaves it to be passed over.
using EntryReader = std::function<bool(MapReader &map)>;

// A whole frame: {"id", "op", …entries}.
QByteArray request(qint64 id, QLatin1String op, const Entries &entries);
// A whole frame: {"id", "ok": true, …entries}.
QByteArray answer(qint64 id, const Entries &entries);
// The entries as a map, for the messages' toCbor.
QCborMap map(const Entries &entries);
// The entries as CBOR bytes of one map, for the messages' fromCbor (so that a map is read by the stream code).
QByteArray bytes(const QCborMap &map);

// Reads one message's map (a frame's body) entry by entry. head: when not null it receives id, ok and error, and
// false comes back for a refusal (the entries then mean nothing); without it the envelope's keys are passed over.
// Throws RemoteError (Protocol) when malformed, also for bytes after the map.
bool read(QByteArrayView body, const char *what, ResponseHead *head, const EntryReader &entry);

// The requests read as streams (apply, batch, transaction), whose readers check every byte of the body.
bool isStreamed(QStringView op);
// The id and op of a request, with the body checked to be one well-formed CBOR map and nothing after it, without
// building it: false with the reason otherwise. The body of a streamed request is checked only as far as its id
// and op; its reader checks the rest. An absent id or op is left as it was.
bool readRequestHead(QByteArrayView body, qint64 *id, QString *op, QString *error);
}
