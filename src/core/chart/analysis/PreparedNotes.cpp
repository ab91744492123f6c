/*
 * Copies the note list and raises two flags that depend on how notes meet in time and place. A
 * first pass over the slides and wifis collects their start times and, for slides with complete
 * data, a span with path targets. Both sets go into interval indexes, so that the later passes
 * look at nearby candidates instead of all pairs. The second pass marks very short holds at a
 * slide's start, and the third marks slides that end on another slide's path. Notes are matched by
 * their position in the input, which the result keeps.
 */
#include "core/chart/analysis/PreparedNotes.h"

#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/LocalStagePoints.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

constexpr double tickSeconds = 1.0 / 180.0;
constexpr double shortHold = 0.016666667666666666; // a frame plus 1e-9
constexpr double mergeDistance = 10.0;
constexpr double mergeChord = 0.05235389661574631;

// Such notes take no part as slides: they neither cover a hold nor carry a slide's end.
bool leftOut(const TimelineNoteMarker& note)
{
    return note.mine || note.mineBody;
}

QList<qint32> query(const MuriIntervalIndex& index, double from, double to)
{
    QList<qint32> hits;
    collectOverlappingIntervals(index, 0, index.size(), hits, from, to);
    // Sorted hits make the passes try candidates in ascending number, whatever order the index
    // yields.
    std::sort(hits.begin(), hits.end(), [](qint32 a, qint32 b) {
        task::pollCancellation();
        return a < b;
    });
    return hits;
}

} // namespace

QList<TimelineNoteMarker> prepareNoteStates(const QList<TimelineNoteMarker>& notes)
{
    QList<TimelineNoteMarker> result = notes;

    internal::LocalStagePoints stage;
    QList<MuriSlideSpan> spans;
    QList<MuriInterval> starts;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (leftOut(note) || !isSlideOrWifi(note))
            continue;
        // Wifis are entered here too, since they can cover a hold, but they get no span below.
        starts.append({ note.slideStartTime, note.slideStartTime, qint32(i), 0.0 });
        if (note.kind != u"slide"_s)
            continue;
        const qsizetype n = std::min({ note.slide().segmentStartTimes.size(), note.slide().segmentDurations.size(),
            note.slide().segmentSamplePoints().size() });
        // The span needs a first pad and a critical proportion for its last segment; a slide
        // without them still counts as a start.
        if (n == 0 || note.slide().segmentPadEnterTimes().isEmpty()
            || note.slide().segmentPadEnterTimes().constFirst().isEmpty()
            || note.slide().segmentCriticalProportions().size() < n)
            continue;
        MuriSlideSpan span;
        span.slideIndex = qint32(i);
        // The first pad's time is a fraction of the first segment: a start of 2.0, a duration of
        // 0.6 and t = 0.25 give 2.15.
        span.start = note.slideStartTime
            + note.slide().segmentDurations.constFirst()
                * note.slide().segmentPadEnterTimes().constFirst().constFirst().t;
        // A last segment starting at 2.6 with duration 0.5 and critical proportion 0.8 ends the
        // span at 3.0, before the movement itself ends at 3.1.
        span.end = note.slide().segmentStartTimes.at(n - 1)
            + note.slide().segmentCriticalProportions().at(n - 1) * note.slide().segmentDurations.at(n - 1);
        span.segments.reserve(n);
        for (qsizetype k = 0; k < n; ++k) {
            task::pollCancellation();
            MuriNoteTarget target;
            target.pathTarget = 1;
            target.start = note.slide().segmentStartTimes.at(k);
            target.end = note.slide().segmentStartTimes.at(k) + note.slide().segmentDurations.at(k);
            target.duration = note.slide().segmentDurations.at(k);
            target.setPoints(stage.of(note.slide().segmentSamplePoints().at(k)));
            span.segments.append(std::move(target));
        }
        spans.append(std::move(span));
    }
    const MuriIntervalIndex startIndex = buildIntervalIndex(std::move(starts));
    QList<MuriInterval> spanIntervals;
    spanIntervals.reserve(spans.size());
    // The number stored here is a position in spans, not in notes, unlike the one in the start
    // index.
    for (qsizetype j = 0; j < spans.size(); ++j)
        spanIntervals.append({ spans.at(j).start, spans.at(j).end, qint32(j), 0.0 });
    const MuriIntervalIndex spanIndex = buildIntervalIndex(std::move(spanIntervals));

    for (qsizetype h = 0; h < notes.size(); ++h) {
        task::pollCancellation();
        const TimelineNoteMarker& hold = notes.at(h);
        if (hold.kind != u"hold"_s || !(hold.endTime - hold.time <= shortHold))
            continue;
        for (qint32 c : query(startIndex, hold.time - tickSeconds, hold.time + tickSeconds)) {
            task::pollCancellation();
            const TimelineNoteMarker& candidate = notes.at(c);
            // The query only narrows the candidates; the button and the strict time limit decide.
            // A slide starting a full tick away does not match.
            if (!isSlideOrWifi(candidate) || leftOut(candidate) || candidate.startPosition != hold.startPosition
                || !(std::abs(candidate.slideStartTime - hold.time) < tickSeconds))
                continue;
            // Writing through result[h] detaches the shared list, so it is done only when the flag
            // changes.
            if (!result.at(h).atSlideStart)
                result[h].atSlideStart = true;
            break;
        }
    }

    for (const MuriSlideSpan& span : std::as_const(spans)) {
        task::pollCancellation();
        const TimelineNoteMarker& slide = result.at(span.slideIndex);
        if (slide.endAtSlideStart)
            continue;
        const double end = slide.endTime;
        // Both slides are sampled slightly before the end, while this one should still be moving;
        // without a moving sample there is no direction to compare.
        const double t = end - 1.0 / 360.0;
        const std::optional<MuriTouchPoint> own = targetStateAt(span.segments.constLast(), t);
        if (!own || !own->moving)
            continue;
        bool found = false;
        for (qint32 c : query(spanIndex, end, end)) {
            task::pollCancellation();
            const MuriSlideSpan& other = spans.at(c);
            // The other slide must be strictly between its first pad and its critical moment. If
            // its span is 1.0 to 2.0, an end at 1.5 can match, but one at exactly 2.0 cannot.
            if (other.slideIndex == span.slideIndex || !(other.start < end && end < other.end))
                continue;
            for (const MuriNoteTarget& segment : other.segments) {
                task::pollCancellation();
                const std::optional<MuriTouchPoint> sample = targetStateAt(segment, t);
                if (!sample || !sample->moving)
                    continue;
                // Position and direction must both agree, so a path that merely crosses this one
                // does not count.
                if (distanceBelow(sample->position, own->position, mergeDistance)
                    && distanceBelow(sample->direction, own->direction, mergeChord)) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        if (found)
            result[span.slideIndex].endAtSlideStart = true;
    }
    return result;
}

} // namespace vorlane::muri
