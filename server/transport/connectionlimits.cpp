#include "connectionlimits.h"

#include "protocol.h"

#include <QCborStreamReader>

qint64 ConnectionLimits::maxFrameBytesOf(const QString &op) const
{
    const bool small = op == Protocol::Op::Create || op == Protocol::Op::Fetch || op == Protocol::Op::Close;
    return small ? maxSmallFrameBytes : maxFrameBytes;
}

QString ConnectionLimits::peekOp(QByteArrayView bodyStart)
{
    QCborStreamReader reader(bodyStart.data(), bodyStart.size());
    if (!reader.isMap() || !reader.enterContainer())
        return QString();
    // a short text whole (a longer one is cut to the buffer, which no name here fills); -1 when it breaks off
    const auto shortText = [&reader](char *buffer, qsizetype size) -> qsizetype {
        const auto read = reader.readStringChunk(buffer, size);
        if (read.status != QCborStreamReader::Ok
            || reader.readStringChunk(buffer, 0).status != QCborStreamReader::EndOfString)
            return -1;
        return read.data;
    };
    // a few short entries at most: id and op come first
    for (int entry = 0; entry < 4 && reader.hasNext() && reader.isString(); ++entry) {
        char key[8];
        const qsizetype keySize = shortText(key, sizeof key);
        if (keySize < 0)
            return QString();
        const bool isOp = QByteArrayView(key, keySize) == QByteArrayView("op");
        if (isOp && reader.isString()) {
            char op[16];
            const qsizetype opSize = shortText(op, sizeof op);
            return opSize < 0 ? QString() : QString::fromLatin1(op, opSize);
        }
        if (isOp || !(reader.isInteger() || reader.isSimpleType()) || !reader.next())
            return QString();
    }
    return QString();
}
