#pragma once

#include "timeline/NoteSkinPixmaps.h"
#include "timeline/TimelinePalette.h"
#include "timeline/TimelineSceneState.h"

#include <QFont>
#include <QList>

namespace vorlane::timeline {

// The whole picture of the timeline for one input: pure, runs on any thread.
TimelineSceneState buildSceneState(const TimelineSceneInput& input);
// The same with a given palette (tests).
TimelineSceneState buildSceneState(const TimelineSceneInput& input, const TimelinePalette& palette);
inline TimelineSceneState buildTimelineSceneState(const TimelineSceneInput& input)
{
    return buildSceneState(input);
}

// A grid colour at a brightness of 0.2..2: below 1 fades it, above 1 moves it
// towards white on a dark reference (black on a light one).
QColor adjustGridColor(const QColor& color, const QColor& reference, double brightness);

QFont laneLabelFont(const QFont& base, double scale);
QFont headerFont(const QFont& base);

// The notes of lines [first, end) in line and note order.
QList<NoteRef> collectVisibleNoteRefs(const TimelineSceneInput& input, int first, int end);

QString tapSpriteName(bool isBreak, bool each, bool ex);
QString holdSpriteName(bool isBreak, bool each, bool ex);
QString starSpriteName(bool isBreak, bool each, bool ex, bool isDouble);

// Appends the records of one note: the slide-track arrows alone with
// `tracksOnly`, else bars, firework bands, the head sprite and marker dots.
void emitNoteSprites(const TimelineSceneInput& input, TimelineSceneState& scene, const TimelinePalette& palette,
    const NoteRef& ref, bool tracksOnly);

// The metrics of the input's skin folder, cached per thread; the built-in
// skin's for a blank folder or one without pictures.
const NotePixmapMetricsTable& notePixmapMetricsForSkin(const TimelineSceneInput& input);
const NotePixmapMetricsTable& builtInNotePixmapMetrics();

} // namespace vorlane::timeline
