#pragma once

#include "core/chart/analysis/JudgeTargets.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QList>

namespace vorlane::muri {

// A slide with usable geometry: from reaching its first pad to the critical
// moment of its last segment, with one path target per segment.
struct MuriSlideSpan {
    qint32 slideIndex = -1;
    double start = 0.0;
    double end = 0.0;
    QList<MuriNoteTarget> segments;
};

// The notes with two more flags raised: at-slide-start on a hold of at most a
// frame placed where a slide or wifi starts moving on its button, and
// end-at-slide-start on a slide ending on another slide's moving path in the
// same direction. Shares the input until the first flag is raised.
QList<TimelineNoteMarker> prepareNoteStates(const QList<TimelineNoteMarker>& notes);

} // namespace vorlane::muri
