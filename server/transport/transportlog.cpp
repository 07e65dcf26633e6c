/*
 * Defines the category that transportlog.h declares, named lumo.transport for filtering.
 */
#include "transportlog.h"

Q_LOGGING_CATEGORY(lumoTransport, "lumo.transport")
