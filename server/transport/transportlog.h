#pragma once
// The logging category of the transport, so that its messages can be told apart and filtered.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lumoTransport)
