/*
 * Turns the timing and arrow layout of a slide into plain counts that tell how much of its track
 * has been passed at a given time. slideSegmentAt finds the running segment and its progress, and
 * slideArrowsPassed looks these up in the table that buildSlideArrowTable makes once from a note.
 * Arrows are numbered flat across segments and groups, and flatArrowPosition turns such a number
 * back into a place. The remaining helpers count reached hits and sum or limit counts. Nothing
 * here keeps state between calls.
 */
#include "preview/quick_scene/PreviewSlideArrows.h"

#include "core/chart/parser/TimelineNoteMarker.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

// With starts {1.0, 2.0} and durations {1.0, 0.5}, second 2.25 gives segment 1 and progress 0.5.
// Before the first start the result is segment 0 at progress 0.
void slideSegmentAt(const TimelineNoteMarker& note, int limit, int* segment, double* progress, double seconds)
{
    const QList<double>& starts = note.slide().segmentStartTimes;
    const QList<double>& durations = note.slide().segmentDurations;
    int index = 0;
    if (!starts.isEmpty() && starts.size() == durations.size()) {
        // Searching from the end finds the latest segment that has started, so of two equal start
        // times the later segment wins.
        for (qsizetype i = starts.size() - 1; i >= 0; --i) {
            if (starts.at(i) <= seconds) {
                index = int(i);
                break;
            }
        }
    }
    // The clamp comes before the progress is computed, so progress belongs to the segment that is
    // returned.
    if (limit > 0)
        index = std::clamp(index, 0, limit - 1);
    double p = 1.0;
    if (index < starts.size() && index < durations.size())
        p = std::clamp((seconds - starts.at(index)) / std::max(durations.at(index), 0.001), 0.0, 1.0);
    if (segment)
        *segment = index;
    if (progress)
        *progress = p;
}

// With thresholds {0.0, 0.5}, checkpoints {0.2, 0.45}, cuts {3, 5} and 8 arrows, group 0 shows 5.
// Missing or mismatched cut data and a negative cut leave the full count.
int visibleArrowsInGroup(
    const TimelineNoteMarker& note, int segment, int group, const QList<double>& thresholds, int arrowCount)
{
    const QList<double> checkpoints = note.slide().segmentTrackCheckpoints().value(segment).value(group);
    const QList<qint32> cuts = note.slide().segmentTrackCutIndices().value(segment).value(group);
    if (checkpoints.isEmpty() || checkpoints.size() != cuts.size())
        return arrowCount;
    const double lower = thresholds.value(group, 0.0);
    const double upper = group + 1 < thresholds.size() ? thresholds.at(group + 1) : 1.0;
    int cut = -1;
    for (qsizetype i = 0; i < checkpoints.size(); ++i) {
        const double p = checkpoints.at(i);
        // The range is half open with a small tolerance, so a checkpoint on a border counts for
        // the later group, not for both.
        if (lower - 1e-9 < p && p < upper - 1e-9)
            cut = cuts.at(i);
    }
    if (cut >= 0)
        return std::max(0, std::min(arrowCount, cut));
    return arrowCount;
}

// Two groups of 4 and 6 arrows, the first cut at 3, give visibleBefore {3, 10}, and the next row
// starts at arrow 10.
SlideArrowTable buildSlideArrowTable(const TimelineNoteMarker& note)
{
    SlideArrowTable table;
    const auto& arrows = note.slide().segmentArrowPoints();
    table.rows.reserve(arrows.size());
    int first = 0;
    for (qsizetype i = 0; i < arrows.size(); ++i) {
        SlideArrowRow row;
        row.firstArrow = first;
        const QList<double> thresholds = note.slide().segmentTrackThresholds().value(i);
        int before = 0;
        row.visibleBefore.reserve(arrows.at(i).size());
        for (qsizetype k = 0; k < arrows.at(i).size(); ++k) {
            const int c = int(arrows.at(i).at(k).size());
            row.visibleBefore.append(before + visibleArrowsInGroup(note, int(i), int(k), thresholds, c));
            // The running count takes the whole group, cut arrows included, so flat indices still
            // match the arrow lists.
            before += c;
        }
        row.arrowCount = before;
        if (i == arrows.size() - 1 && i < note.slide().segmentCriticalProportions().size())
            row.visibleFraction = std::clamp(note.slide().segmentCriticalProportions().at(i), 0.001, 1.0);
        first += before;
        table.rows.append(row);
    }
    table.totalArrows = first;
    return table;
}

// With 4 groups, visibleFraction 0.8 and progress 0.5, x is 2.5, so the result is firstArrow +
// visibleBefore[1]. The index stops at the last group, whose own arrows are therefore not counted
// while this segment is asked for.
int slideArrowsPassed(const SlideArrowTable& table, int segment, double progress)
{
    if (table.rows.isEmpty() || table.totalArrows <= 0)
        return 0;
    const SlideArrowRow& row = table.rows.at(std::clamp(segment, 0, int(table.rows.size()) - 1));
    const int groups = int(row.visibleBefore.size());
    int index = 0;
    if (groups > 0 && row.visibleFraction > 0.0) {
        const double x = std::max(progress, 0.0) / row.visibleFraction * groups;
        index = x >= groups ? groups - 1 : int(x);
    }
    const int result = index > 0 ? std::min(table.totalArrows, row.firstArrow + row.visibleBefore.at(index - 1))
                                 : std::min(table.totalArrows, row.firstArrow);
    return std::max(0, result);
}

// With groups of 3 and 4 arrows, index 5 lands in group 1 at position 2. Empty groups are stepped
// over.
FlatArrowPosition flatArrowPosition(const QList<QList<QList<QPointF>>>& arrows, int index)
{
    int remaining = index;
    for (qsizetype s = 0; s < arrows.size(); ++s) {
        for (qsizetype g = 0; g < arrows.at(s).size(); ++g) {
            const int count = int(arrows.at(s).at(g).size());
            if (remaining < count)
                return { int(s), int(g), remaining };
            remaining -= count;
        }
    }
    return { int(arrows.size()), 0, 0 };
}

int totalTrackArrows(const QList<QList<QList<QPointF>>>& arrows)
{
    int total = 0;
    for (const auto& segment : arrows)
        total += totalNestedCount(segment);
    return total;
}

int countReachedTimes(const QList<SlideAreaHit>& entries, double seconds)
{
    return int(std::count_if(entries.begin(), entries.end(),
        [&](const SlideAreaHit& hit) { return hit.seconds >= 0.0 && hit.seconds <= seconds + 1e-6; }));
}

// Times {1.0, 1.2, 1.5, 1.9} at second 1.6 give 2: entry 0 is not tested, and counting stops at
// the first later entry not reached.
int wifiLanesReached(const QList<double>& times, const QList<QList<SlideAreaHit>>& laneLists, double seconds)
{
    const double limit = seconds + 1e-6;
    const auto reached = [&](double t) { return t >= 0.0 && t <= limit; };
    if (times.isEmpty()) {
        int count = 0;
        for (const QList<SlideAreaHit>& list : laneLists) {
            if (std::none_of(list.begin(), list.end(), [&](const SlideAreaHit& hit) { return reached(hit.seconds); }))
                break;
            ++count;
        }
        return count;
    }
    if (times.size() < 2)
        return 0;
    int i = 0;
    while (i + 1 < times.size() && reached(times.at(i + 1)))
        ++i;
    return i;
}

// Counts {2, 3, 4, 1} over duration 2 at elapsed 1.25 give x = 2.5, so the first two are summed to
// 5.
int sumLeadingCounts(const QList<int>& counts, double duration, double elapsed)
{
    if (counts.isEmpty() || duration <= 0.0)
        return 0;
    const double x = std::max(elapsed, 0.0) / duration * double(counts.size());
    const int k = x >= double(counts.size()) ? int(counts.size()) : int(x);
    int sum = 0;
    for (int i = 0; i < k; ++i)
        sum += std::max(0, counts.at(i));
    return sum;
}

// With limits {2, 5}, index 2 allows up to 5, and larger indices reuse the last limit. Without
// limits the index itself is the limit.
int clampToCountLimit(const QList<int>& limits, int index, int value)
{
    if (index <= 0)
        return 0;
    const int limit = limits.isEmpty() ? index : limits.at(std::min(int(limits.size()) - 1, index - 1));
    return std::max(0, std::min(value, limit));
}

} // namespace vorlane::preview::scene
