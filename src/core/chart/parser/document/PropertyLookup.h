#pragma once

#include "core/chart/parser/document/SimaiProperties.h"

#include <QLatin1StringView>

namespace vorlane::simai {

// The value of the first property whose key equals `key` ignoring case; null when
// none does. The pointer lives as long as the list is not changed.
const QString* findPropertyIgnoringCase(const PropertyList& properties, QLatin1StringView key);

} // namespace vorlane::simai
