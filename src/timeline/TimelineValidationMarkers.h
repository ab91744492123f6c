#pragma once

#include "core/chart/analysis/ValidationMarker.h"
#include "timeline/TimelineLayout.h"

#include <QList>

namespace vorlane::timeline {

// Source line in the high 32 bits, column in the low 32 bits; negatives count as 0.
quint64 validationMarkerKey(int line, int column);

// One entry per note for untimed findings and one per distinct second for the
// timed kinds (slide too fast, multi touch), in arrival order; tooltips empty.
ValidationMarkerTable buildValidationMarkerTable(const QList<runtime::ValidationMarker>& markers);

// Per note key: "heading\ndetail" of each marker, joined by a blank line, in
// the UI language of the moment.
ValidationTooltipTable buildValidationTooltipTable(const QList<runtime::ValidationMarker>& markers);

// Equal keys and entries; seconds compared with the bridge's change test.
bool sameValidationMarkerTable(const ValidationMarkerTable& a, const ValidationMarkerTable& b);

} // namespace vorlane::timeline
