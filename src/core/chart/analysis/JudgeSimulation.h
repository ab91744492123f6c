#pragma once

#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>

namespace vorlane::muri {

// Replays the prepared notes on the judge clock and appends the findings of
// the judgement (multi-touch, early judges, overlaps) and the action rows to
// `findings`. Keeps nothing between calls.
void simulateJudging(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    MuriFindingList& findings, const QList<MuriStaticReferencePair>& staticState);

} // namespace vorlane::muri
