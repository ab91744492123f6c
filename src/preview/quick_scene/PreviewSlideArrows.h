#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"

#include <QList>
#include <QPointF>

struct TimelineNoteMarker;

namespace vorlane::preview::scene {

// One slide segment's arrows: visibleBefore[k] counts the arrows of the groups
// before k plus group k's visible arrows (up to its cut).
struct SlideArrowRow {
    QList<int> visibleBefore;
    int firstArrow = 0;
    int arrowCount = 0;
    double visibleFraction = 1.0;
};

struct SlideArrowTable {
    QList<SlideArrowRow> rows;
    int totalArrows = 0;
};

// Where a flat arrow index falls; segment = segment count past the end.
struct FlatArrowPosition {
    int segment = 0;
    int group = 0;
    int index = 0;
};

// The segment that runs at `seconds` (at most limit - 1 when limit > 0) and
// the progress 0..1 in it; progress 1 when the segment has no timing.
void slideSegmentAt(const TimelineNoteMarker& note, int limit, int* segment, double* progress, double seconds);

// A group's arrow count limited by the cut of its last checkpoint inside the group's threshold range.
int visibleArrowsInGroup(
    const TimelineNoteMarker& note, int segment, int group, const QList<double>& thresholds, int arrowCount);
SlideArrowTable buildSlideArrowTable(const TimelineNoteMarker& note);
// Arrows erased once the judge areas up to `progress` of the segment are passed.
int slideArrowsPassed(const SlideArrowTable& table, int segment, double progress);
FlatArrowPosition flatArrowPosition(const QList<QList<QList<QPointF>>>& arrows, int index);
int totalTrackArrows(const QList<QList<QList<QPointF>>>& arrows);

template <typename T>
int totalNestedCount(const QList<QList<T>>& lists)
{
    int total = 0;
    for (const QList<T>& inner : lists)
        total += int(inner.size());
    return total;
}

// Entries reached by `seconds` (time >= 0 and at most seconds + 1e-6).
int countReachedTimes(const QList<SlideAreaHit>& entries, double seconds);
// Groups of a wifi lane reached by `seconds`, from its reach times or else its area hits.
int wifiLanesReached(const QList<double>& times, const QList<QList<SlideAreaHit>>& laneLists, double seconds);
// Sum of the first floor(elapsed / duration x count) non-negative counts.
int sumLeadingCounts(const QList<int>& counts, double duration, double elapsed);
int clampToCountLimit(const QList<int>& limits, int index, int value);

} // namespace vorlane::preview::scene
