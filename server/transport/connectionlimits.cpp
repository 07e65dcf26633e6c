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
    // a few short entries at most: id and op come first
    for (int entry = 0; entry < 4 && reader.hasNext() && reader.isString(); ++entry) {
        char key[8];
        const auto read = reader.readStringChunk(key, sizeof key);
        if (read.status != QCborStreamReader::Ok || reader.readStringChunk(key, 0).status != QCborStreamReader::EndOfString)
            return QString();
        const bool isOp = QByteArrayView(key, read.data) == QByteArrayView("op");
        if (isOp && reader.isString()) {
            char op[16];
            const auto value = reader.readStringChunk(op, sizeof op);
            if (value.status != QCborStreamReader::Ok || reader.readStringChunk(op, 0).status != QCborStreamReader::EndOfString)
                return QString();
            return QString::fromLatin1(op, value.data);
        }
        if (isOp || !(reader.isInteger() || reader.isSimpleType()) || !reader.next())
            return QString();
    }
    return QString();
}
