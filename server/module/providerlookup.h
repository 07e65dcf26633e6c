#pragma once
// How a request's provider name and command text become the provider and the select its dataset reads.
#include "providerdef.h"

namespace ProviderLookup {
// Without regard to case; DbError "Provider not exported: X" when no provider has that name.
const ProviderDef &require(const QString &name);
// The command text when there is one, else the provider's own query; DbError when neither exists.
QString selectOf(const ProviderDef &provider, const QString &commandText);
}
