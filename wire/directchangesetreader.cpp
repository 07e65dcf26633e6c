#include "directchangesetreader.h"

#include "cborbytereader.h"

#include <QVarLengthArray>

namespace Key = Protocol::Key;
using Declined = CborByteReader::Declined;

namespace {
// The protocol's keys and kinds are short; a longer text is none of them.
constexpr quint64 MaxKey = 16;
// A change of more values, or a set of more fields, is read the careful way, which allocates as the values come.
constexpr qint64 MaxValues = 4096;

bool is(QByteArrayView key, QLatin1String name)
{
    return key == QByteArrayView(name.data(), name.size());
}

// Each key once: the careful reader takes the last of two, or appends both change lists.
void once(bool &seen)
{
    if (seen)
        throw Declined();
    seen = true;
}

// Calls read for each item of an array or entry of a map.
template<typename Read>
void forEach(CborByteReader &in, uchar major, qint64 limit, Read read)
{
    const qint64 count = in.container(major);
    if (count > limit)
        throw Declined();
    for (qint64 n = 0; count < 0 ? !in.atBreak() : n < count; ++n) {
        if (n >= limit)
            throw Declined();
        read(n, count);
    }
}

// Where each value of a change's first list lies in the body.
using Spans = QVarLengthArray<QByteArrayView, 64>;

// An array of values. An update repeats most old values among its new ones: a value whose bytes are those of the
// same value of twin (the list read first, its bytes in twinSpans) is that value, shared rather than read again.
void readValues(CborByteReader &in, QVariantList *values, Spans *spans, const QVariantList *twin = nullptr,
                const Spans *twinSpans = nullptr)
{
    forEach(in, 4, MaxValues, [&](qint64 n, qint64 count) {
        if (n == 0 && count > 0)
            values->resize(count); // values assigned in place start empty, as NULLs
        if (count < 0)
            values->append(QVariant());
        QVariant *cell = values->data() + n;
        const qsizetype start = in.offset();
        if (in.peek() == 0xf6) { // most cells of a wide table are empty
            in.take();
        } else if (twin && n < twinSpans->size() && in.skipIfNext(twinSpans->at(n))) {
            *cell = twin->at(n); // CBOR items are prefix-free: the same bytes are the same item
        } else {
            in.cell(FieldType::DateTime, cell, CborByteReader::BadText::Decline);
        }
        if (spans)
            spans->append(in.since(start));
    });
}

QStringList readNames(CborByteReader &in)
{
    QStringList names;
    forEach(in, 4, MaxValues, [&](qint64, qint64) { names.append(in.text(quint64(in.left()))); });
    return names;
}

QVector<bool> readFlags(CborByteReader &in)
{
    QVector<bool> flags;
    forEach(in, 4, MaxValues, [&](qint64, qint64) { flags.append(in.boolean()); });
    return flags;
}

Change::Kind kindOf(QByteArrayView name)
{
    if (is(name, QLatin1String("insert")))
        return Change::Kind::Insert;
    if (is(name, QLatin1String("update")))
        return Change::Kind::Update;
    if (is(name, QLatin1String("delete")))
        return Change::Kind::Delete;
    throw Declined();
}

Change readChange(CborByteReader &in)
{
    Change change;
    bool haveKind = false, haveOld = false, haveNew = false, haveFlags = false;
    Spans oldSpans;
    forEach(in, 5, 4, [&](qint64, qint64) {
        const QByteArrayView key = in.string(3, MaxKey);
        if (is(key, Key::Kind)) {
            once(haveKind);
            change.kind = kindOf(in.string(3, MaxKey));
        } else if (is(key, Key::Old)) {
            once(haveOld);
            readValues(in, &change.oldValues, &oldSpans);
        } else if (is(key, Key::New)) {
            once(haveNew);
            if (haveOld)
                readValues(in, &change.newValues, nullptr, &change.oldValues, &oldSpans);
            else
                readValues(in, &change.newValues, nullptr);
        } else if (is(key, Key::Changed)) {
            once(haveFlags);
            change.changed = readFlags(in);
        } else {
            throw Declined();
        }
    });
    // what a kind does not use comes only from other writers: the careful reader drops it
    if (!haveKind || haveOld != (change.kind != Change::Kind::Insert)
        || haveNew != (change.kind != Change::Kind::Delete) || (haveFlags && change.kind != Change::Kind::Update))
        throw Declined();
    return change;
}

void checkCounts(const Change &change, qsizetype fields)
{
    if ((change.kind != Change::Kind::Insert && change.oldValues.size() != fields)
        || (change.kind != Change::Kind::Delete && change.newValues.size() != fields)
        || (!change.changed.isEmpty() && change.changed.size() != fields))
        throw Declined();
}

ChangeResult readChangeResult(CborByteReader &in)
{
    ChangeResult result;
    bool haveOk = false, haveError = false, haveValues = false;
    forEach(in, 5, 3, [&](qint64, qint64) {
        const QByteArrayView key = in.string(3, MaxKey);
        if (is(key, Key::Ok)) {
            once(haveOk);
            result.ok = in.boolean();
        } else if (is(key, Key::Error)) {
            once(haveError);
            result.error = in.text(quint64(in.left()));
        } else if (is(key, Key::Values)) {
            once(haveValues);
            readValues(in, &result.values, nullptr);
        } else {
            throw Declined();
        }
    });
    if (!haveOk || (!result.ok && result.error.isEmpty()))
        throw Declined();
    return result;
}
}

bool DirectChangeSetReader::readRequest(QByteArrayView body, ApplyRequest *request)
{
    try {
        CborByteReader in(body);
        bool haveId = false, haveOp = false, haveProvider = false, haveSql = false, haveMaxErrors = false,
             haveFields = false, haveChanges = false;
        forEach(in, 5, 16, [&](qint64, qint64) {
            const QByteArrayView key = in.string(3, MaxKey);
            if (is(key, Key::Id)) {
                once(haveId);
                in.integer();
            } else if (is(key, Key::Op)) {
                once(haveOp);
                in.text(MaxKey); // passed over, but malformed UTF-8 is refused as the careful reader does
            } else if (is(key, Key::Provider)) {
                once(haveProvider);
                request->provider = in.text(quint64(in.left()));
            } else if (is(key, Key::Sql)) {
                once(haveSql);
                request->sql = in.text(quint64(in.left()));
            } else if (is(key, Key::MaxErrors)) {
                once(haveMaxErrors);
                request->maxErrors = in.smallInteger();
            } else if (is(key, Key::Fields)) {
                once(haveFields);
                request->fields = readNames(in);
            } else if (is(key, Key::Changes)) {
                once(haveChanges);
                // as the careful reader: an announced length is only a hint
                const qint64 announced = in.container(4);
                request->changes.reserve(qsizetype(qBound<qint64>(0, announced, qint64(100000))));
                for (qint64 n = 0; announced < 0 ? !in.atBreak() : n < announced; ++n)
                    request->changes.append(readChange(in));
            } else {
                throw Declined();
            }
        });
        if (in.left() != 0 || !haveProvider || !haveMaxErrors || !haveFields || !haveChanges)
            return false;
        for (const Change &change : std::as_const(request->changes))
            checkCounts(change, request->fields.size());
        return true;
    } catch (const Declined &) {
        return false;
    }
}

bool DirectChangeSetReader::readResult(QByteArrayView body, ApplyResult *result, ResponseHead *head)
{
    try {
        CborByteReader in(body);
        bool haveId = false, haveOk = false, haveResults = false, haveErrorCount = false, haveApplied = false;
        forEach(in, 5, 16, [&](qint64, qint64) {
            const QByteArrayView key = in.string(3, MaxKey);
            if (is(key, Key::Id)) {
                once(haveId);
                head->id = in.integer();
            } else if (is(key, Key::Ok)) {
                once(haveOk);
                head->ok = in.boolean();
                if (!head->ok) // a refusal and its text: the careful reader's
                    throw Declined();
            } else if (is(key, Key::Results)) {
                once(haveResults);
                const qint64 announced = in.container(4);
                result->results.reserve(qsizetype(qBound<qint64>(0, announced, qint64(100000))));
                for (qint64 n = 0; announced < 0 ? !in.atBreak() : n < announced; ++n)
                    result->results.append(readChangeResult(in));
            } else if (is(key, Key::ErrorCount)) {
                once(haveErrorCount);
                result->errorCount = in.smallInteger();
            } else if (is(key, Key::Applied)) {
                once(haveApplied);
                result->applied = in.boolean();
            } else {
                throw Declined();
            }
        });
        return in.left() == 0 && haveId && haveOk && haveResults && haveErrorCount && haveApplied;
    } catch (const Declined &) {
        return false;
    }
}
