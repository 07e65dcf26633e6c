#pragma once
// The datasets the server data module publishes.
#include "providerdef.h"

#include <QVector>

namespace ProviderCatalogue {
// Every provider of the data module, in catalogue order.
const QVector<ProviderDef> &all();
// A provider by name, without regard to case; nullptr when no provider has that name.
const ProviderDef *find(const QString &name);
}
