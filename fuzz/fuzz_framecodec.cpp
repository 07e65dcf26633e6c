// The frame codec and the message readers behind it, as a server reads a client's bytes and a client a server's
// answers: any input is read or refused, never crashes, never hangs. The first byte chooses the chunking.
#include "batchprotocol.h"
#include "framecodec.h"
#include "packetreader.h"
#include "protocol.h"
#include "remoteerror.h"

#include <cstdint>

namespace {
void readAsRequest(const QCborMap &message)
{
    const QString op = message.value(Protocol::Key::Op).toString();
    try {
        if (op == Protocol::Op::Open)
            OpenRequest::fromCbor(message);
        else if (op == Protocol::Op::Fetch)
            FetchRequest::fromCbor(message);
        else if (op == Protocol::Op::Execute)
            ExecuteRequest::fromCbor(message);
        else if (op == Protocol::Op::Apply)
            ApplyRequest::fromCbor(message);
        else if (op == Protocol::Op::Call)
            CallRequest::fromCbor(message);
        else if (op == Protocol::Op::Batch)
            BatchRequest::fromCbor(message);
        else if (op == Protocol::Op::Transaction)
            TransactionRequest::fromCbor(message);
        else
            ApplyResult::fromCbor(message);
        CallResult::fromCbor(message);
        BatchResult::fromCbor(message);
    } catch (const RemoteError &) {
    }
}

void readAsAnswer(QByteArrayView body)
{
    for (const auto answer : {PacketReader::Answer::Open, PacketReader::Answer::Fetch}) {
        try {
            ResponseHead head;
            PacketReader(answer).readAnswer(body, &head);
        } catch (const RemoteError &) {
        }
    }
    // a fetch answer read with a cursor's fields, as the client reads every packet after the first
    static const QVector<FieldDescription> fields = {{QStringLiteral("ID"), FieldType::Integer, 0, false, 0},
                                                     {QStringLiteral("RQ"), FieldType::Date, 0, false, 0},
                                                     {QStringLiteral("XM"), FieldType::Text, 20, false, 0}};
    try {
        ResponseHead head;
        PacketReader(PacketReader::Answer::Fetch, fields).readAnswer(body, &head);
    } catch (const RemoteError &) {
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    FrameCodec codec;
    codec.setMaxFrameSize(1024 * 1024);
    for (qsizetype at = 0; at < bytes.size() && !codec.hasError(); at += chunk)
        codec.feed(bytes.mid(at, chunk));
    while (codec.hasMessage())
        readAsRequest(codec.takeMessage());
    // the body of a frame as a client's stream reader takes it
    if (bytes.size() > FrameCodec::HeaderSize)
        readAsAnswer(QByteArrayView(bytes).sliced(FrameCodec::HeaderSize));
    return 0;
}
