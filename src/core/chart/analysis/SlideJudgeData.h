#pragma once

#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QJsonArray>
#include <QList>
#include <QStringList>

namespace vorlane::muri {

// A judge sequence: per step the areas any one of which satisfies it.
using MuriJudgeSequence = QList<QStringList>;

// Steps of area names; empty names and empty steps are dropped.
void judgeSequenceFromJson(const QJsonArray& array, MuriJudgeSequence* out);
void laneJudgeSequencesFromJson(const QJsonArray& array, QList<MuriJudgeSequence>* lanes);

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
