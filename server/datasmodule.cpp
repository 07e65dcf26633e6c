/*
 * Two request handlers, TDatas (keeping its context in a private object) and TDatasBb (keeping it
 * directly), each answering every request with an error response.
 */
#include "datasmodule.h"

#include "protocol.h"

class TDatasPrivate {
public:
    ServerContext context;
};

TDatas::TDatas(const ServerContext &context) : d(std::make_unique<TDatasPrivate>())
{
    d->context = context;
}

TDatas::~TDatas() = default;

QCborMap TDatas::handle(const QCborMap &request)
{
    // The response carries the request's id read as an integer, 0 when the request has none.
    return Protocol::errorResponse(request.value(Protocol::Key::Id).toInteger(), QStringLiteral("not available yet"));
}

TDatasBb::TDatasBb(const ServerContext &context) : m_context(context) {}

QCborMap TDatasBb::handle(const QCborMap &request)
{
    return Protocol::errorResponse(request.value(Protocol::Key::Id).toInteger(), QStringLiteral("not available yet"));
}
