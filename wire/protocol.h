#pragma once
// Messages between LumoClient and LumoServer. A request is {"id", "op", ...}; its response is
// {"id", "ok", "error" when not ok, ...}. The structs below are the bodies of requests and responses;
// fromCbor reads the whole message and throws RemoteError (Protocol) on a malformed one.
#include "fieldtype.h"

#include <QByteArrayView>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class RowSink;

namespace Protocol {

inline constexpr quint16 DefaultPort = 211;
inline constexpr int MaxPacketSize = 2000;

// Server classes a connection may name first.
inline constexpr QLatin1String DatasClassId("{3F6A2C10-8B4E-4D21-9A7C-5E0B1D2F4A63}");
inline constexpr QLatin1String DatasBbClassId("{9C1E7B54-2A3D-4F60-B8E2-71D4C5A09E18}");

namespace Op {
inline constexpr QLatin1String Create("create");
inline constexpr QLatin1String Open("open");
inline constexpr QLatin1String Fetch("fetch");
inline constexpr QLatin1String Close("close");
inline constexpr QLatin1String Execute("execute");
inline constexpr QLatin1String Apply("apply");
inline constexpr QLatin1String Call("call");
// batchprotocol.h
inline constexpr QLatin1String Batch("batch");
inline constexpr QLatin1String Transaction("transaction");
}

// Keys of the messages.
namespace Key {
inline constexpr QLatin1String Id("id");
inline constexpr QLatin1String Class("class");
inline constexpr QLatin1String Op("op");
inline constexpr QLatin1String Ok("ok");
inline constexpr QLatin1String Error("error");
inline constexpr QLatin1String Provider("provider");
inline constexpr QLatin1String Sql("sql");
inline constexpr QLatin1String Packet("packet");
inline constexpr QLatin1String FetchOn("fetchOn");
inline constexpr QLatin1String Cursor("cursor");
inline constexpr QLatin1String Fields("fields");
inline constexpr QLatin1String Rows("rows");
inline constexpr QLatin1String Eof("eof");
inline constexpr QLatin1String Count("count");
inline constexpr QLatin1String Changed("changed");
inline constexpr QLatin1String Name("name");
inline constexpr QLatin1String Type("type");
inline constexpr QLatin1String Size("size");
inline constexpr QLatin1String ReadOnly("readOnly");
inline constexpr QLatin1String Flags("flags");
inline constexpr QLatin1String Kind("kind");
inline constexpr QLatin1String Old("old");
inline constexpr QLatin1String New("new");
inline constexpr QLatin1String MaxErrors("maxErrors");
inline constexpr QLatin1String Changes("changes");
inline constexpr QLatin1String Results("results");
inline constexpr QLatin1String Values("values");
inline constexpr QLatin1String ErrorCount("errorCount");
inline constexpr QLatin1String Applied("applied");
inline constexpr QLatin1String Method("method");
inline constexpr QLatin1String Args("args");
inline constexpr QLatin1String Result("result");
}

QCborMap request(qint64 id, QLatin1String op, QCborMap body = QCborMap());
QCborMap okResponse(qint64 id, QCborMap body = QCborMap());
QCborMap errorResponse(qint64 id, const QString &message);

// Throws RemoteError (Protocol) "Malformed message: what".
[[noreturn]] void malformed(const QString &what);

qint64 messageId(const QCborMap &message);     // throws when absent
QString requestOp(const QCborMap &message);    // throws when absent
// The response's own body, or RemoteError (Server) with the server's message when it is not ok.
const QCborMap &checkResponse(const QCborMap &response);

// Field readers that name the missing or mistyped key in their RemoteError.
qint64 requiredInteger(const QCborMap &message, QLatin1String key);
QString requiredText(const QCborMap &message, QLatin1String key);
qint64 optionalInteger(const QCborMap &message, QLatin1String key, qint64 fallback = 0);
QString optionalText(const QCborMap &message, QLatin1String key);

// 0 or absent means the default; nobody receives more than MaxPacketSize records at once.
int effectivePacketSize(qint64 requested);

// Values: null, bool, integer, double, text, bytes, date-times (tag 0) and arrays of these.
// Integers come back as int when they fit, else qlonglong. Date-times cross as the wall clock they show,
// because the engines store them without a zone.
QCborValue encodeValue(const QVariant &value); // throws for any other type
QVariant decodeValue(const QCborValue &value);
// As above, but a date field's value comes back as a QDate.
QVariant decodeValue(const QCborValue &value, FieldType type);
QCborArray encodeValues(const QVariantList &values);
QVariantList decodeValues(const QCborValue &array);

QString fieldTypeName(FieldType type);
FieldType fieldTypeFromName(const QString &name); // throws for an unknown name
}

struct FieldDescription {
    enum Flag { Key = 1, Where = 2, Update = 4 };

    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    bool readOnly = false;
    int flags = 0;

    QCborMap toCbor() const;
    // The bytes of toCbor(), written without building the map: an open answer describes every field.
    void write(QCborStreamWriter &out) const;
    static FieldDescription fromCbor(const QCborValue &value);
    bool operator==(const FieldDescription &) const = default;
};

using RowList = QVector<QVariantList>;

// The envelope of an answer that was read with a stream reader rather than parsed into a QCborMap.
struct ResponseHead {
    qint64 id = 0;
    bool ok = false;
    QString error; // when not ok
};

struct OpenRequest {
    QString provider;
    QString sql;         // empty: the provider's own query
    int packetSize = 0;  // 0: MaxPacketSize
    // The client fetches on at once: the server reads the next packet while the client decodes this one.
    bool fetchOn = false;

    QCborMap toCbor() const;
    static OpenRequest fromCbor(const QCborMap &message);
    bool operator==(const OpenRequest &) const = default;
};

struct OpenResult {
    qint64 cursor = 0;
    QVector<FieldDescription> fields;
    RowList rows;
    bool eof = false;

    QCborMap toCbor() const;
    static OpenResult fromCbor(const QCborMap &message);
    // The whole answer to request id as one frame, its rows streamed (PacketWriter).
    QByteArray toFrame(qint64 id) const;
    // Reads a whole answer (a frame's body) with PacketReader, straight into rows. head receives id, ok and
    // error; the result means something only when head->ok. Throws RemoteError (Protocol) when malformed.
    static OpenResult fromResponse(QByteArrayView body, ResponseHead *head);
    bool operator==(const OpenResult &) const = default;
};

struct FetchRequest {
    qint64 cursor = 0;
    int count = 0; // 0: the packet size the cursor was opened with

    QCborMap toCbor() const;
    static FetchRequest fromCbor(const QCborMap &message);
    bool operator==(const FetchRequest &) const = default;
};

struct FetchResult {
    RowList rows;
    bool eof = false;

    QCborMap toCbor() const;
    // Without fields, date values arrive as QDateTime; with the cursor's fields, date fields as QDate.
    static FetchResult fromCbor(const QCborMap &message, const QVector<FieldDescription> &fields = {});
    QByteArray toFrame(qint64 id) const;
    // As OpenResult::fromResponse; fields as for fromCbor.
    // sink: as PacketReader::readAnswer takes it.
    static FetchResult fromResponse(QByteArrayView body, ResponseHead *head, const QVector<FieldDescription> &fields = {},
                                    RowSink *sink = nullptr);
    bool operator==(const FetchResult &) const = default;
};

struct ExecuteRequest {
    QString provider;
    QString sql;

    QCborMap toCbor() const;
    static ExecuteRequest fromCbor(const QCborMap &message);
    bool operator==(const ExecuteRequest &) const = default;
};

struct Change {
    enum class Kind { Insert, Update, Delete };

    Kind kind = Kind::Insert;
    QVariantList oldValues;  // update, delete
    QVariantList newValues;  // insert, update
    QVector<bool> changed;   // update: the fields the user changed

    QCborMap toCbor() const;
    // fieldCount: every value list must have one entry per field of the change set.
    static Change fromCbor(const QCborValue &value, qsizetype fieldCount);
    bool operator==(const Change &) const = default;
};

struct ApplyRequest {
    QString provider;
    QString sql;        // the command text the dataset was opened with; empty: the provider's own
    int maxErrors = 0;  // 0: stop at the first failure; -1: try every change
    QStringList fields; // names in the order of every change's values
    QVector<Change> changes;

    QCborMap toCbor() const;
    static ApplyRequest fromCbor(const QCborMap &message);
    bool operator==(const ApplyRequest &) const = default;
};

struct ChangeResult {
    bool ok = true;
    QString error;
    QVariantList values; // the row as written, when the server refreshed it; empty otherwise

    QCborMap toCbor() const;
    static ChangeResult fromCbor(const QCborValue &value);
    bool operator==(const ChangeResult &) const = default;
};

struct ApplyResult {
    QVector<ChangeResult> results; // one per change, in order
    int errorCount = 0;
    bool applied = false;          // false when the whole set was rolled back

    QCborMap toCbor() const;
    static ApplyResult fromCbor(const QCborMap &message);
    bool operator==(const ApplyResult &) const = default;
};

struct CallRequest {
    QString method;
    QVariantList args;

    QCborMap toCbor() const;
    static CallRequest fromCbor(const QCborMap &message);
    bool operator==(const CallRequest &) const = default;
};

struct CallResult {
    QVariant result;
    QVariantList args; // after the call, for arguments passed by reference

    QCborMap toCbor() const;
    static CallResult fromCbor(const QCborMap &message);
    bool operator==(const CallResult &) const = default;
};
