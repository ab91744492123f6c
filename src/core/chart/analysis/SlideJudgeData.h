#pragma once

#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>
#include <QStringList>

namespace vorlane::muri {

// A judge sequence: per step the areas any one of which satisfies it.
using MuriJudgeSequence = QList<QStringList>;

// The judge sequence of a slide, its segments joined in order (a chain shares
// the step where one segment ends and the next begins). False when a segment
// has no sequence or nothing was assembled.
bool slideJudgeSequence(const TimelineNoteMarker& note, MuriJudgeSequence* steps, QList<int>* segmentFirstSteps,
    QList<int>* segmentLastSteps, bool* isL, bool* isSpecialL);
// The three lane sequences of a wifi; `centreSatisfied` is true unless the
// options ask for the centre.
bool wifiTriJudgeSequence(const TimelineNoteMarker& note, QList<MuriJudgeSequence>* lanes, bool* centreSatisfied,
    const MuriAnalysisOptions& options);

} // namespace vorlane::muri
