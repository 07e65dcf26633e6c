/*
 * Converts apply requests, their changes and their answers between CBOR streams and the protocol's
 * structs. Whole bodies are first offered to DirectChangeSetReader; when it declines, MessageFrame
 * walks the map and hands each entry to ApplyReader::read or a lambda by key, and the required
 * keys are checked once the map has ended. Change and result arrays are encoded by a
 * CborByteWriter into a buffer whose bytes are put straight onto the stream writer's device. Value
 * counts are checked against the fields only in finish, since "fields" may come after "changes".
 */
#include "changesetstream.h"

#include "cborbytewriter.h"
#include "directchangesetreader.h"
#include "mapreader.h"
#include "messageframe.h"
#include "rowstream.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QIODevice>

namespace Key = Protocol::Key;
using Protocol::malformed;

namespace {
// The texts written for each kind are the same ones readChange compares against, so both
// directions share them; an enum value outside the three gives an empty QLatin1String.
QLatin1String kindName(Change::Kind kind)
{
    switch (kind) {
    case Change::Kind::Insert: return QLatin1String("insert");
    case Change::Kind::Update: return QLatin1String("update");
    case Change::Kind::Delete: return QLatin1String("delete");
    }
    return QLatin1String();
}

// Writes items encoded by the byte writer as one value of the map being written, which is of unknown length (as
// every message's map and change-set step is): the stream writer counts the items of no such container.
template<typename Write>
void appendEncoded(QCborStreamWriter &out, Write write)
{
    // The items are built in a separate buffer, and the scope ends the byte writer's life before
    // those bytes are written to the stream writer's device, right after whatever that writer has
    // already put there.
    QByteArray items;
    {
        CborByteWriter writer(items);
        write(writer);
    }
    out.device()->write(items);
}

void writeValues(CborByteWriter &out, const QVariantList &values)
{
    // Each value list is a definite-length array, one item per value.
    out.startArray(quint64(values.size()));
    for (const QVariant &value : values)
        out.value(value);
}

// Used where a value must be an array; for any other value the reader goes through
// RowStream::check before the shape error names the key.
void requireArray(QCborStreamReader &reader, QLatin1String key)
{
    if (!reader.isArray()) {
        RowStream::check(reader, "a message");
        malformed(QStringLiteral("\"%1\" must be an array").arg(key));
    }
}
}

// ---- changes ----

void ChangeSetStream::write(CborByteWriter &out, const Change &change)
{
    // The map's length is counted ahead: kind always, old unless an insert, new unless a delete,
    // and flags only for an update that has them. An update with flags gives 1+1+1+1 = 4 entries;
    // an insert gives 1+0+1+0 = 2.
    const bool flags = change.kind == Change::Kind::Update && !change.changed.isEmpty();
    out.startMap(1 + (change.kind != Change::Kind::Insert) + (change.kind != Change::Kind::Delete) + flags);
    out.text(Key::Kind);
    out.text(kindName(change.kind));
    if (change.kind != Change::Kind::Insert) {
        out.text(Key::Old);
        writeValues(out, change.oldValues);
    }
    if (change.kind != Change::Kind::Delete) {
        out.text(Key::New);
        writeValues(out, change.newValues);
    }
    if (flags) {
        out.text(Key::Changed);
        out.startArray(quint64(change.changed.size()));
        for (bool flag : change.changed)
            out.boolean(flag);
    }
}

Change ChangeSetStream::readChange(QCborStreamReader &reader)
{
    // Entries may come in any order and unknown keys are skipped; a repeated key overwrites the
    // earlier value.
    MapReader map(reader, "a change");
    Change change;
    QString kind;
    bool haveOld = false, haveNew = false, haveFlags = false;
    while (map.next()) {
        if (map.is(Key::Kind)) {
            kind = map.readText();
        } else if (map.is(Key::Old)) {
            change.oldValues = map.readValues();
            haveOld = true;
        } else if (map.is(Key::New)) {
            change.newValues = map.readValues();
            haveNew = true;
        } else if (map.is(Key::Changed)) {
            change.changed = map.readFlags();
            haveFlags = true;
        } else {
            map.skip();
        }
    }
    // kind stays a null QString when no "kind" entry came, which gets its own message; any other
    // text that is not a kind name is reported with the text.
    if (kind == kindName(Change::Kind::Insert))
        change.kind = Change::Kind::Insert;
    else if (kind == kindName(Change::Kind::Update))
        change.kind = Change::Kind::Update;
    else if (kind == kindName(Change::Kind::Delete))
        change.kind = Change::Kind::Delete;
    else if (kind.isNull())
        malformed(QStringLiteral("\"kind\" must be text"));
    else
        malformed(QStringLiteral("unknown change kind \"%1\"").arg(kind));
    // Only the lists that the kind uses are required; an absent one is reported with the same
    // wording as a wrong type.
    if (change.kind != Change::Kind::Insert && !haveOld)
        malformed(QStringLiteral("\"old\" must be an array"));
    if (change.kind != Change::Kind::Delete && !haveNew)
        malformed(QStringLiteral("\"new\" must be an array"));
    // what a kind does not use is not kept; without flags the server compares old and new values itself
    if (change.kind == Change::Kind::Insert)
        change.oldValues.clear();
    if (change.kind == Change::Kind::Delete)
        change.newValues.clear();
    // Flags survive only on an update that sent them, so an empty changed list means none were
    // sent.
    if (change.kind != Change::Kind::Update || !haveFlags)
        change.changed.clear();
    return change;
}

// Throws through malformed on the first mismatch. With 3 fields and an update whose "new" holds 2
// values, the message is "\"new\" has 2 values for 3 fields".
void ChangeSetStream::checkCounts(const Change &change, qsizetype fieldCount)
{
    // Generic, so the same check serves both value lists and the flag vector.
    auto check = [&](const auto &list, QLatin1String key, const char *what) {
        if (list.size() != fieldCount) {
            malformed(QStringLiteral("\"%1\" has %2 %3 for %4 fields")
                          .arg(key)
                          .arg(list.size())
                          .arg(QLatin1String(what))
                          .arg(fieldCount));
        }
    };
    if (change.kind != Change::Kind::Insert)
        check(change.oldValues, Key::Old, "values");
    if (change.kind != Change::Kind::Delete)
        check(change.newValues, Key::New, "values");
    // Flags are counted only when present; an empty list is the "not sent" case.
    if (change.kind == Change::Kind::Update && !change.changed.isEmpty())
        check(change.changed, Key::Changed, "flags");
}

// ---- results of changes ----

void ChangeSetStream::write(CborByteWriter &out, const ChangeResult &result)
{
    // The length counts ok always, error only on failure, and values only when there are any: a
    // failed result without values has 2 entries.
    out.startMap(1 + !result.ok + !result.values.isEmpty());
    out.text(Key::Ok);
    out.boolean(result.ok);
    if (!result.ok) {
        out.text(Key::Error);
        out.text(result.error);
    }
    if (!result.values.isEmpty()) {
        out.text(Key::Values);
        writeValues(out, result.values);
    }
}

ChangeResult ChangeSetStream::readChangeResult(QCborStreamReader &reader)
{
    MapReader map(reader, "a change result");
    ChangeResult result;
    bool haveOk = false;
    while (map.next()) {
        if (map.is(Key::Ok)) {
            result.ok = map.readBool();
            haveOk = true;
        } else if (map.is(Key::Error)) {
            result.error = map.readText();
        } else if (map.is(Key::Values)) {
            result.values = map.readValues();
        } else {
            map.skip();
        }
    }
    if (!haveOk)
        malformed(QStringLiteral("\"ok\" must be a boolean"));
    // A failed result must carry a non-empty error text, matching what the writer always sends on
    // failure.
    if (!result.ok && result.error.isEmpty())
        malformed(QStringLiteral("a failed change carries no error"));
    return result;
}

void ChangeSetStream::write(QCborStreamWriter &out, const QVector<ChangeResult> &results)
{
    // Encoded through appendEncoded because the enclosing map is of unknown length.
    appendEncoded(out, [&](CborByteWriter &items) {
        items.startArray(quint64(results.size()));
        for (const ChangeResult &result : results)
            write(items, result);
    });
}

QVector<ChangeResult> ChangeSetStream::readChangeResults(MapReader &map)
{
    // The map is positioned on the value of the current key; that value must be an array of result
    // maps.
    QCborStreamReader &reader = map.reader();
    requireArray(reader, map.key());
    QVector<ChangeResult> results;
    reader.enterContainer();
    while (reader.hasNext())
        results.append(readChangeResult(reader));
    // The reader's state is checked after the last item and before the container is left.
    RowStream::check(reader, "the results");
    reader.leaveContainer();
    return results;
}

// ---- apply requests ----

void ChangeSetStream::writeEntries(QCborStreamWriter &out, const ApplyRequest &request)
{
    // No map is opened here: the caller writes the surrounding map, which may also be a batch
    // step. sql is omitted when empty; maxErrors always goes out.
    out.append(Key::Provider);
    out.append(request.provider);
    if (!request.sql.isEmpty()) {
        out.append(Key::Sql);
        out.append(request.sql);
    }
    out.append(Key::MaxErrors);
    out.append(request.maxErrors);
    out.append(Key::Fields);
    out.startArray(quint64(request.fields.size()));
    for (const QString &name : request.fields)
        out.append(name);
    out.endArray();
    out.append(Key::Changes);
    appendEncoded(out, [&](CborByteWriter &items) {
        items.startArray(quint64(request.changes.size()));
        for (const Change &change : request.changes)
            write(items, change);
    });
}

// Returns false for a key that is not the request's, so the caller can handle it otherwise; each
// taken key sets its presence flag.
bool ChangeSetStream::ApplyReader::read(MapReader &map)
{
    if (map.is(Key::Provider)) {
        m_request.provider = map.readText();
        m_provider = true;
    } else if (map.is(Key::Sql)) {
        m_request.sql = map.readText();
        m_sql = true;
    } else if (map.is(Key::MaxErrors)) {
        m_request.maxErrors = map.readInt();
        m_maxErrors = true;
    } else if (map.is(Key::Fields)) {
        m_request.fields = map.readNames();
        m_fields = true;
    } else if (map.is(Key::Changes)) {
        QCborStreamReader &reader = map.reader();
        requireArray(reader, Key::Changes);
        // An announced length only reserves, capped at 100000, so a huge announced count does not
        // allocate before its items arrive; a repeated "changes" key appends to the list already
        // read.
        if (reader.isLengthKnown())
            m_request.changes.reserve(qsizetype(qMin<quint64>(reader.length(), 100000)));
        reader.enterContainer();
        while (reader.hasNext())
            m_request.changes.append(readChange(reader));
        RowStream::check(reader, "the changes");
        reader.leaveContainer();
        m_changes = true;
    } else {
        return false;
    }
    return true;
}

ApplyRequest ChangeSetStream::ApplyReader::finish()
{
    // sql is the only optional entry; each missing required one is reported on its own.
    if (!m_provider)
        malformed(QStringLiteral("\"provider\" must be text"));
    if (!m_maxErrors)
        malformed(QStringLiteral("\"maxErrors\" must be an integer"));
    if (!m_fields)
        malformed(QStringLiteral("\"fields\" must be an array"));
    if (!m_changes)
        malformed(QStringLiteral("\"changes\" must be an array"));
    // Counts are checked here, with the final field list.
    for (const Change &change : std::as_const(m_request.changes))
        checkCounts(change, m_request.fields.size());
    return m_request;
}

// ---- apply results ----

void ChangeSetStream::writeEntries(QCborStreamWriter &out, const ApplyResult &result)
{
    out.append(Key::Results);
    write(out, result.results);
    out.append(Key::ErrorCount);
    out.append(result.errorCount);
    out.append(Key::Applied);
    out.append(result.applied);
}

QByteArray ChangeSetStream::requestFrame(qint64 id, const ApplyRequest &request)
{
    return MessageFrame::request(id, Protocol::Op::Apply, [&](QCborStreamWriter &out) { writeEntries(out, request); });
}

ApplyRequest ChangeSetStream::readRequest(QByteArrayView body)
{
    ApplyRequest direct;
    // The fast reader leaves its output in an unknown state when it declines, so the careful path
    // starts over from the body with a fresh ApplyReader.
    if (DirectChangeSetReader::readRequest(body, &direct))
        return direct;
    ApplyReader reader;
    // No head is passed: a request has no answer envelope.
    MessageFrame::read(body, "the change set", nullptr, [&](MapReader &map) { return reader.read(map); });
    return reader.finish();
}

QByteArray ChangeSetStream::answerFrame(qint64 id, const ApplyResult &result)
{
    return MessageFrame::answer(id, [&](QCborStreamWriter &out) { writeEntries(out, result); });
}

ApplyResult ChangeSetStream::readResult(QByteArrayView body, ResponseHead *head)
{
    // The fast reader writes into head directly, so it is tried only when a head is given; after a
    // decline head is reset, since it may have filled id or ok.
    if (head) {
        ApplyResult direct;
        if (DirectChangeSetReader::readResult(body, &direct, head))
            return direct;
        *head = ResponseHead();
    }
    ApplyResult result;
    bool haveResults = false, haveErrorCount = false, haveApplied = false;
    const bool ok = MessageFrame::read(body, "the answer", head, [&](MapReader &map) {
        if (map.is(Key::Results)) {
            result.results = readChangeResults(map);
            haveResults = true;
        } else if (map.is(Key::ErrorCount)) {
            result.errorCount = map.readInt();
            haveErrorCount = true;
        } else if (map.is(Key::Applied)) {
            result.applied = map.readBool();
            haveApplied = true;
        } else {
            return false;
        }
        return true;
    });
    // When MessageFrame::read gives false, the entries are not checked and an empty ApplyResult is
    // returned.
    if (!ok)
        return ApplyResult();
    if (!haveResults)
        malformed(QStringLiteral("\"results\" must be an array"));
    if (!haveErrorCount)
        malformed(QStringLiteral("\"errorCount\" must be an integer"));
    if (!haveApplied)
        malformed(QStringLiteral("\"applied\" must be a boolean"));
    return result;
}
