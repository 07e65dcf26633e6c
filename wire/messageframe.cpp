/*
 * Writes request and answer frames as CBOR streams, with the envelope keys first and the caller's
 * entries after them, and reads a message's map back entry by entry through MapReader. When a head
 * is asked for, read takes the envelope keys itself; it hands every other key to the caller's
 * EntryReader and skips what that declines. readRequestHead pulls out only the id and op and stops
 * early for streamed operations. It turns thrown protocol errors into a returned reason.
 */
#include "messageframe.h"

#include "framewriter.h"
#include "mapreader.h"
#include "remoteerror.h"
#include "rowstream.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QCborValue>

namespace Key = Protocol::Key;
using Protocol::malformed;

QByteArray MessageFrame::request(qint64 id, QLatin1String op, const Entries &entries)
{
    FrameWriter frame;
    QCborStreamWriter &out = frame.cbor();
    out.startMap();
    out.append(Key::Id);
    out.append(id);
    out.append(Key::Op);
    out.append(op);
    // The entries follow the envelope, so readRequestHead meets id and op in the first two entries
    // and can stop there for a streamed request.
    entries(out);
    out.endMap();
    return frame.finish();
}

QByteArray MessageFrame::answer(qint64 id, const Entries &entries)
{
    FrameWriter frame;
    QCborStreamWriter &out = frame.cbor();
    out.startMap();
    out.append(Key::Id);
    out.append(id);
    out.append(Key::Ok);
    out.append(true);
    entries(out);
    out.endMap();
    return frame.finish();
}

QCborMap MessageFrame::map(const Entries &entries)
{
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    out.startMap();
    entries(out);
    out.endMap();
    // The map is written to bytes and parsed back, so the same Entries callback that writes a
    // frame also yields a QCborMap.
    return QCborValue::fromCbor(bytes).toMap();
}

QByteArray MessageFrame::bytes(const QCborMap &map)
{
    return map.toCborValue().toCbor();
}

bool MessageFrame::read(QByteArrayView body, const char *what, ResponseHead *head, const EntryReader &entry)
{
    QCborStreamReader reader(body.data(), body.size());
    MapReader map(reader, what);
    bool haveId = false, haveOk = false, haveError = false;
    while (map.next()) {
        if (head && map.is(Key::Id)) {
            head->id = map.readInteger();
            haveId = true;
        } else if (head && map.is(Key::Ok)) {
            head->ok = map.readBool();
            haveOk = true;
        } else if (head && map.is(Key::Error)) {
            head->error = map.readText();
            haveError = true;
        } else if (!entry(map)) {
            map.skip();
        }
    }
    if (reader.currentOffset() != body.size())
        malformed(QStringLiteral("%1 bytes after %2").arg(body.size() - reader.currentOffset()).arg(QLatin1String(what)));
    if (!head)
        return true;
    if (!haveId)
        malformed(QStringLiteral("\"id\" must be an integer"));
    if (!haveOk)
        malformed(QStringLiteral("\"ok\" must be a boolean"));
    // Only a refusal must carry error text; an accepted answer may leave it out.
    if (!head->ok && !haveError)
        malformed(QStringLiteral("\"error\" must be text"));
    // A refusal returns false instead of throwing, so callers can tell a refused request from a
    // malformed frame.
    return head->ok;
}

bool MessageFrame::isStreamed(QStringView op)
{
    return op == Protocol::Op::Apply || op == Protocol::Op::Batch || op == Protocol::Op::Transaction;
}

bool MessageFrame::readRequestHead(QByteArrayView body, qint64 *id, QString *op, QString *error)
{
    QCborStreamReader reader(body.data(), body.size());
    bool haveId = false, haveOp = false;
    try {
        MapReader map(reader, "the frame body");
        while (map.next()) {
            // a malformed id or op is the module's to answer; here only the bytes must hold together
            if (map.is(Key::Id) && (map.reader().isUnsignedInteger() || map.reader().isNegativeInteger())) {
                *id = map.readInteger();
                haveId = true;
            } else if (map.is(Key::Op) && map.reader().isString()) {
                *op = map.readText();
                haveOp = true;
            } else {
                map.skip();
            }
            // The rest of an apply, batch or transaction body is left to its own stream reader, so
            // reading stops once both are known, and the check for trailing bytes below is skipped
            // as well.
            if (haveId && haveOp && isStreamed(*op))
                return true;
        }
    } catch (const RemoteError &e) {
        *error = e.message();
        return false;
    }
    if (reader.currentOffset() != body.size()) {
        *error = QStringLiteral("Frame holds %1 bytes after its map").arg(body.size() - reader.currentOffset());
        return false;
    }
    return true;
}
