#pragma once

#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>

namespace vorlane::muri {

// The playability analysis of one note list (already shifted by the chart
// offset), on the calling thread. The static checks' pairs go to
// `staticFindings` when given. Honours the thread's cancellation scope:
// throws task::Cancelled and returns nothing when cancelled.
MuriAnalysisResult analyzeChart(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    QList<MuriStaticReferencePair>* staticFindings, double tapOnSlideThreshold);

// Timing rows by start and end (fuzzily equal times form one run), area and
// key; `keys` holds the identity keys of the notes the rows name.
void sortTimingRows(QList<MuriTimingRow>& rows, const QList<QString>& keys);

} // namespace vorlane::muri
