/*
 * Default stream entry: decodes the body into a map for handle(), or answers a decode failure with
 * an error frame carrying the request id.
 */
#include "moduleinstance.h"

#include "framecodec.h"
#include "protocol.h"

QByteArray ModuleInstance::handleBody(QByteArrayView body, qint64 id, const QString &op)
{
    Q_UNUSED(op);
    QCborMap request;
    QString error;
    if (!FrameCodec::decode(body, &request, &error))
        return FrameCodec::encode(Protocol::errorResponse(id, QStringLiteral("Malformed message: %1").arg(error)));
    return handle(request);
}
