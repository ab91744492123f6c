/*
 * Finds pairs of notes that get in each other's way: a tap, hold or star head on a slide's start
 * button, on the pads its star enters or in its tail, and notes that share a position at nearly
 * the same time. runStaticChecks drops the mines, derives the time limits, fills one StaticRun
 * with lists and indexes, then runs the slide, wifi and overlap rules, which append to one pair
 * list. The rules share a hit buffer and a cache of reference notes. Sorting must precede
 * finalizeStaticPairs, which keeps the first overlap it meets.
 */
#include "core/chart/analysis/StaticChecks.h"

#include "core/chart/analysis/IntervalIndex.h"
#include "core/chart/analysis/MuriFindingText.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/StaticReference.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "task/CancellationScope.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// Slack in seconds for comparing times, so that a limit still holds when a sum of times is off in
// its last digits.
constexpr double tolerance = 1e-9;
constexpr double tick = 0.005555555555555556; // 1/180 s
constexpr double thirtieth = 0.03333333333333333;
// A thirtieth of a second with the tolerance already added, so the tap against tap test compares
// without adding it again.
constexpr double tapToTapLimit = 0.03333333433333333;

bool isTap(const TimelineNoteMarker& n)
{
    return n.kind == u"tap"_s;
}
bool isHold(const TimelineNoteMarker& n)
{
    return n.kind == u"hold"_s;
}
bool isSimple(const TimelineNoteMarker& n)
{
    return n.kind == u"tap"_s || n.kind == u"hold"_s || n.kind == u"touch"_s || n.kind == u"touch_hold"_s;
}

// Spans by (from, payload), as buildIntervalIndex orders them when no time
// is NaN, without the tree's subtree ends: for lists only ever searched by
// their starts.
MuriIntervalIndex sortedByStart(QList<MuriInterval>&& intervals)
{
    // The overlap rule assigns the result back to the very list it passes in, so the spans are
    // taken over first and the source is left empty.
    MuriIntervalIndex sorted = std::move(intervals);
    intervals = {};
    const auto less = [](const MuriInterval& a, const MuriInterval& b) {
        return a.from != b.from ? a.from < b.from : a.payload < b.payload;
    };
    // One pass spares the sort when the spans already stand in time order. The payload breaks
    // ties, so two notes at 2.0 stand in the order of their indexes.
    if (!std::is_sorted(sorted.cbegin(), sorted.cend(), less)) {
        std::sort(sorted.begin(), sorted.end(), [&](const MuriInterval& a, const MuriInterval& b) {
            // Polled inside the comparator because a long std::sort offers no other place to do
            // it.
            task::pollCancellation();
            return less(a, b);
        });
    }
    return sorted;
}

// The run of one analysis: lists, indexes, caches and the pairs found.
struct StaticRun {
    explicit StaticRun(const QList<TimelineNoteMarker>& list) : notes(list) { }

    // Held by reference, so the list must outlive the run; simple, slides, wifis and the noteIndex
    // of each star head are indexes into it.
    const QList<TimelineNoteMarker>& notes;
    // How long after the star enters a pad a note there still counts, while lead is how long
    // before. A threshold of 0.2 gives d = 0.2, lead = 0.05 and u just above 0.2.
    double d = 0.15;
    double lead = 0.0; // D
    double u = 0.15 + tolerance;
    QList<MuriStarHead> starHeads;
    QSet<QString> matchedStarts;
    QList<qsizetype> slides;
    QList<qsizetype> wifis;
    QList<qsizetype> simple;
    // Areas as numbers: per note its staticPositionLabel's (-1 when empty; the
    // label is the area's name), per star head its button's.
    internal::AreaNumbers areas;
    std::vector<qint32> labelArea;
    std::vector<qint32> headArea;
    std::vector<bool> tapOrHold; // per note
    MuriIntervalIndex simpleIndex;
    MuriIntervalIndex starHeadIndex;
    bool momentsOrdered = true; // no note or star head time is NaN
    // With ordered moments, the same per area number: the taps and holds
    // on it and the star heads on it. A slide's rule reads only the notes
    // on its own areas, so it searches those alone.
    std::vector<MuriIntervalIndex> tapsByArea;
    std::vector<MuriIntervalIndex> headsByArea;
    std::vector<qint32> ruleAreas;
    const QList<QString>* keys = nullptr;
    MuriStaticReferenceCache cache;
    QList<MuriStaticReferencePair> pairs;
    // One buffer for all queries: each query clears it, so a loop over the hits must finish before
    // the next query is made.
    QList<qint32> hits;

    // References are built only for notes that end up in a pair.
    MuriStaticReferenceNotePtr reference(qsizetype i) { return cache.noteAt(notes, i, keys); }
    MuriStaticReferenceNotePtr headReference(qsizetype i) { return cache.headAt(notes, i); }

    void queryAscending(const MuriIntervalIndex& index, double lo, double hi)
    {
        // The search returns payloads in the order of the index; sorting them restores the order
        // of the list, so pairs are appended alike whichever kind of index was searched.
        hits.clear();
        collectOverlappingIntervals(index, 0, index.size(), hits, lo, hi);
        std::sort(hits.begin(), hits.end());
    }

    // The same for an index of single moments, none of them NaN: sorted by
    // time, so the moments in [lo, hi] stand in one stretch.
    void queryMomentsAscending(const MuriIntervalIndex& index, double lo, double hi)
    {
        hits.clear();
        appendMomentsIn(index, lo, hi);
        std::sort(hits.begin(), hits.end());
    }

    void appendMomentsIn(const MuriIntervalIndex& index, double lo, double hi)
    {
        // The binary search needs ascending starts without NaN. Both ends count: for [1.0, 1.2]
        // the moments 1.0 and 1.2 are both appended. Earlier hits stay, since queryRuleMoments
        // gathers several areas into one list.
        auto it = std::lower_bound(
            index.cbegin(), index.cend(), lo, [](const MuriInterval& a, double t) { return a.from < t; });
        for (; it != index.cend() && it->from <= hi; ++it)
            hits.append(it->payload);
    }

    // Queries the simple notes or the star heads by moment.
    void queryMoments(bool heads, double lo, double hi)
    {
        const MuriIntervalIndex& index = heads ? starHeadIndex : simpleIndex;
        if (momentsOrdered)
            queryMomentsAscending(index, lo, hi);
        else
            queryAscending(index, lo, hi);
    }

    // The same, with ordered moments, for the notes on the areas in `ruleAreas`
    // only: the others are left out, as a slide's rule would pass them over.
    void queryRuleMoments(bool heads, double lo, double hi)
    {
        if (!momentsOrdered) {
            queryMoments(heads, lo, hi);
            return;
        }
        const std::vector<MuriIntervalIndex>& byArea = heads ? headsByArea : tapsByArea;
        hits.clear();
        // The outer list ends at the highest area number that holds a moment, so a larger number
        // has no list and no hits. The areas must be free of repeats, or a note would be appended
        // twice.
        for (qint32 area : ruleAreas)
            if (std::size_t(area) < byArea.size())
                appendMomentsIn(byArea[std::size_t(area)], lo, hi);
        std::sort(hits.begin(), hits.end());
    }

    void headPair(qsizetype slideIndex, const MuriStaticReferenceNotePtr& candidate, double candidateTime)
    {
        const TimelineNoteMarker& s = notes.at(slideIndex);
        MuriStaticReferencePair pair;
        pair.kind = SlideHeadTap;
        pair.noteA = candidate;
        pair.noteB = reference(slideIndex);
        // Negative when the note comes after the slide starts: a start at 2.0 and a note at 2.1
        // give -0.1. The likelihood looks at the size alone.
        pair.gap = s.slideStartTime - candidateTime;
        pair.hasGap = true;
        // Needs noteB in place, since the slide's key is read from its reference. matchedStarts
        // holds identity keys of the same form.
        pair.startMatched = matchedStarts.contains(pair.noteB->noteKey);
        pair.likelihood = candidate->isEx || slideHeadTapLikelihood(pair.startMatched, std::abs(pair.gap)) ? 1 : 0;
        pairs.append(std::move(pair));
    }

    // The gap is the star's moment minus the note's, so it is positive for a note that comes
    // before the star, as in headPair.
    void trajectoryPair(qsizetype slideIndex, const MuriStaticReferenceNotePtr& candidate, double gap)
    {
        MuriStaticReferencePair pair;
        pair.kind = TapOnSlide;
        pair.noteA = candidate;
        pair.noteB = reference(slideIndex);
        pair.gap = gap;
        pair.hasGap = true;
        pair.likelihood = candidate->isEx || trajectoryLikelihood(std::abs(gap), d) ? 1 : 0;
        pairs.append(std::move(pair));
    }

    // The number of button p's outer area; -1 for no button.
    qint32 buttonArea(int p) { return p >= 1 && p <= 8 ? areas.numberOf(simai::outerAreaName(p)) : -1; }

    // The outer pad windows of the slide in hand, by area number.
    struct Window {
        qint32 area;
        double enterTime;
        // Bounds for the note's time without slack; isWithinWindow adds the tolerance at both
        // ends.
        double from;
        double to;
    };
    // A member so that its memory is reused from slide to slide; slideRule clears it before
    // filling it.
    std::vector<Window> windows;

    void slideRule(qsizetype slideIndex);
    void wifiRule(qsizetype wifiIndex);
    void overlapRule();
};

// Works out the pad windows first, then the areas that matter, and only then fetches taps and
// holds, followed by star heads. One note can yield a head pair, a pair for each window it falls
// in and a tail overlap.
void StaticRun::slideRule(qsizetype slideIndex)
{
    const TimelineNoteMarker& s = notes.at(slideIndex);
    const double critical = slideCriticalTime(s);
    if (!hasValidSlideStart(s) || !std::isfinite(critical))
        return;
    // A slide without segment data has no critical time (-1) and takes no
    // part in the tail rule; otherwise every note on its end button would be
    // an overlap.
    const bool hasTail = !s.slide().segmentStartTimes.isEmpty() && !s.slide().segmentDurations.isEmpty()
        && !s.slide().segmentCriticalProportions().isEmpty();
    const qint32 startArea = buttonArea(s.startPosition);
    const qint32 endArea = buttonArea(s.endPosition);

    windows.clear();
    // The three lists may differ in length, so only segments present in all of them give windows.
    // With none, the start button is still checked.
    const qsizetype segments = std::min({ s.slide().segmentStartTimes.size(), s.slide().segmentDurations.size(),
        s.slide().segmentPadEnterTimes().size() });
    for (qsizetype k = 0; k < segments; ++k) {
        for (const SlidePadEnterTime& pad : s.slide().segmentPadEnterTimes().at(k)) {
            task::pollCancellation();
            // Only 'a' upper-cases to 'A'.
            if (pad.area.isEmpty() || (pad.area.at(0) != u'A' && pad.area.at(0) != u'a'))
                continue;
            // pad.t is a fraction of the segment: a start of 1.0, a duration of 0.4 and t = 0.5
            // give 1.2.
            const double enter = s.slide().segmentStartTimes.at(k) + pad.t * s.slide().segmentDurations.at(k);
            // Spelled like the notes' labels, so that equal areas get equal numbers: "a3" becomes
            // "A3", while "A3" is used as it is and needs no new string.
            const bool upper = pad.area.size() == 2 && pad.area.at(0) == u'A';
            // With a slide start of 1.0, d = 0.2 and lead = 0.05, a pad entered at 1.3 is watched
            // from 1.25 to 1.5. For a pad entered at 1.0 the window opens one tick after the
            // start, so notes struck together with the start stay out.
            windows.push_back({ areas.numberOf(upper ? pad.area : pad.area.toUpper()), enter,
                std::max(s.slideStartTime + tick, enter - lead), enter + d });
        }
    }

    const double lo = s.slideStartTime - tolerance;
    // lead is never larger than d, so this bound also covers the tail, which ends at endTime +
    // lead.
    const double hi = s.endTime + d + tolerance;
    // The candidate comes as a callable, so its reference is built only once a test has passed.
    const auto apply = [&](auto candidate, qint32 area, double t) {
        if (startArea >= 0 && area == startArea) {
            const double g = t - s.slideStartTime;
            // The lower limit keeps out notes at the start itself. That includes the slide's own
            // star head, whose time is at most the slide start, so g is about zero or negative.
            if (g + tolerance >= tick && g <= u)
                headPair(slideIndex, candidate(), t);
        }
        // There is no early exit: a star that enters the same area twice gives two windows, and a
        // note inside both is paired twice, with different gaps.
        for (const Window& window : windows) {
            task::pollCancellation();
            if (window.area == area && isWithinWindow(t, window.from, window.to))
                trajectoryPair(slideIndex, candidate(), window.enterTime - t);
        }
        if (hasTail && endArea >= 0 && area == endArea && isInSlideTail(t, critical, s.endTime, d, lead))
            pairs.append(makeOverlapPair(candidate(), reference(slideIndex)));
    };

    // A note on none of the slide's start, window and end areas pairs with nothing.
    ruleAreas.clear();
    if (startArea >= 0)
        ruleAreas.push_back(startArea);
    for (const Window& window : windows)
        ruleAreas.push_back(window.area);
    if (hasTail && endArea >= 0)
        ruleAreas.push_back(endArea);
    // The start, end and window areas often coincide, and queryRuleMoments needs each number once.
    std::sort(ruleAreas.begin(), ruleAreas.end());
    ruleAreas.erase(std::unique(ruleAreas.begin(), ruleAreas.end()), ruleAreas.end());

    queryRuleMoments(false, lo, hi);
    for (qint32 c : std::as_const(hits)) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(c);
        const qint32 area = labelArea[std::size_t(c)];
        // When a time is NaN the query falls back to the index of all simple notes, so touches and
        // notes on other areas can turn up here.
        if (area < 0 || !tapOrHold[std::size_t(c)])
            continue;
        // A NaN time fails both comparisons and is dropped.
        if (note.time + tolerance >= s.slideStartTime && note.time <= hi)
            apply([&] { return reference(c); }, area, note.time);
    }
    queryRuleMoments(true, lo, hi);
    for (qint32 h : std::as_const(hits)) {
        task::pollCancellation();
        const MuriStarHead& head = starHeads.at(h);
        const qint32 area = headArea[std::size_t(h)];
        if (area < 0)
            continue;
        if (head.time + tolerance >= s.slideStartTime && head.time <= hi)
            apply([&] { return headReference(head.noteIndex); }, area, head.time);
    }
}

// Works like slideRule, but with a single window around the critical time for three end buttons.
// It compares button numbers instead of area numbers, so it queries the notes of all areas.
void StaticRun::wifiRule(qsizetype wifiIndex)
{
    const TimelineNoteMarker& s = notes.at(wifiIndex);
    // With a valid start a wifi always gets a computed time here, never the -1 for none, so no
    // separate tail check is needed.
    const double critical = slideCriticalTime(s);
    if (!hasValidSlideStart(s) || !std::isfinite(critical))
        return;
    const int e = s.endPosition;
    // The end button and its two neighbours on the ring of eight: e = 1 gives 8, 1 and 2, and e =
    // 8 gives 7, 8 and 1.
    const auto inFan = [e](int p) { return p == e || p == (e + 6) % 8 + 1 || p == e % 8 + 1; };
    const double from = std::max(s.slideStartTime + tick, critical - lead);
    const double to = critical + d;
    const double lo = s.slideStartTime - tolerance;
    const double hi = s.endTime + d + tolerance;
    const auto apply = [&](auto candidate, int p, double t) {
        if (p == s.startPosition) {
            const double g = t - s.slideStartTime;
            if (g + tolerance >= tick && g <= u)
                headPair(wifiIndex, candidate(), t);
        }
        if (inFan(p) && isWithinWindow(t, from, to))
            trajectoryPair(wifiIndex, candidate(), critical - t);
        // The tail begins just past the window's upper limit, both at critical + d plus the
        // tolerance, so one note cannot match both tests.
        if (inFan(p) && isInSlideTail(t, critical, s.endTime, d, lead))
            pairs.append(makeOverlapPair(candidate(), reference(wifiIndex)));
    };
    queryMoments(false, lo, hi);
    for (qint32 c : std::as_const(hits)) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(c);
        // Touches are in the same index but take no part in this rule.
        if (!tapOrHold[std::size_t(c)])
            continue;
        if (note.time + tolerance >= s.slideStartTime && note.time <= hi)
            apply([&] { return reference(c); }, note.startPosition, note.time);
    }
    queryMoments(true, lo, hi);
    for (qint32 h : std::as_const(hits)) {
        task::pollCancellation();
        const MuriStarHead& head = starHeads.at(h);
        if (head.time + tolerance >= s.slideStartTime && head.time <= hi)
            apply([&] { return headReference(head.noteIndex); }, notes.at(head.noteIndex).startPosition, head.time);
    }
}

// Gathers candidates, groups them by area number and compares each with the near ones in its own
// group. Simple notes come before star heads, so when a tap meets a star head the tap is noteA.
void StaticRun::overlapRule()
{
    const auto candidateReference = [&](const MuriOverlapCandidate& c) {
        return c.head ? headReference(c.noteIndex) : reference(c.noteIndex);
    };
    QList<MuriOverlapCandidate> candidates;
    std::vector<qint32> candidateArea;
    // starHeads only serves as an estimate of the size here; the heads are gathered again below
    // with their own key for repeats.
    candidates.reserve(simple.size() + starHeads.size());
    candidateArea.reserve(std::size_t(simple.size() + starHeads.size()));
    for (qsizetype i : std::as_const(simple)) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        const qint32 labelNumber = labelArea[std::size_t(i)];
        // A note without a label has no position to share, and its -1 could not index a group.
        if (labelNumber < 0)
            continue;
        candidates.append({ note.time, note.endTime, qint32(i), false, note.kind == u"tap"_s || note.kind == u"touch"_s,
            note.kind == u"hold"_s || note.kind == u"touch_hold"_s });
        candidateArea.push_back(labelArea[std::size_t(i)]);
    }
    // "overlap_head|line|column|position|time": the same key as numbers, the
    // time as its six written decimals (whole microseconds).
    QSet<std::pair<qint64, qint64>> seen;
    for (qsizetype n = 0; n < notes.size(); ++n) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(n);
        if (!isSlideOrWifi(note) || !note.hasStarHead || note.startPosition < 1 || note.startPosition > 8)
            continue;
        const std::pair<qint64, qint64> key { (qint64(note.sourceLine) << 36) ^ (qint64(note.sourceColumn) << 4)
                ^ qint64(note.startPosition),
            wholeMicroseconds(note.time) };
        if (seen.contains(key))
            continue;
        seen.insert(key);
        candidates.append({ note.time, -1.0, qint32(n), true, true, false });
        candidateArea.push_back(buttonArea(note.startPosition));
    }

    // Sized after the last call of buttonArea, so that every area number in candidateArea has a
    // group.
    std::vector<MuriIntervalIndex> groups(std::size_t(areas.names().size()));
    {
        std::vector<qsizetype> counts(groups.size(), 0);
        for (qint32 area : candidateArea)
            ++counts[std::size_t(area)];
        for (std::size_t g = 0; g < groups.size(); ++g)
            groups[g].reserve(counts[g]);
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        task::pollCancellation();
        const MuriOverlapCandidate& c = candidates.at(i);
        // A star head and a note without an end carry an end time below their start, so the
        // maximum turns them into a single point. The payload is the candidate's index, not the
        // note's.
        groups[std::size_t(candidateArea[std::size_t(i)])].append(
            { c.time, std::max(c.time, c.endTime), qint32(i), 0.0 });
    }
    // A group of finite spans none longer than a few seconds is searched by
    // its starts alone: a span meeting [lo, hi] starts in [lo - longest, hi].
    // Others keep the tree.
    constexpr double shortSpan = 4.0;
    // The longest span per group, or -1 for a group that must be searched as a tree. An empty
    // group gets 0 and counts as short.
    std::vector<double> longest(groups.size(), -1.0);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        double length = 0.0;
        for (const MuriInterval& span : std::as_const(groups[g])) {
            if (!std::isfinite(span.from) || !std::isfinite(span.to) || !(span.to - span.from <= shortSpan)) {
                length = -1.0;
                break;
            }
            length = std::max(length, span.to - span.from);
        }
        longest[g] = length;
        groups[g] = length >= 0.0 ? sortedByStart(std::move(groups[g])) : buildIntervalIndex(std::move(groups[g]));
    }
    const auto queryGroup = [&](qint32 area, double lo, double hi) {
        const MuriIntervalIndex& group = groups[std::size_t(area)];
        const double length = longest[std::size_t(area)];
        if (length < 0.0) {
            queryAscending(group, lo, hi);
            return;
        }
        // A second of slack covers the rounding of the span lengths.
        hits.clear();
        // With a longest span of 2.0 and lo = 10.0 the walk begins at starts of 7.0. A span from
        // 8.5 to 9.9 is visited but fails the test on its end.
        auto it = std::lower_bound(group.cbegin(), group.cend(), lo - length - 1.0,
            [](const MuriInterval& a, double t) { return a.from < t; });
        for (; it != group.cend() && !(hi < it->from); ++it) {
            if (lo <= it->to)
                hits.append(it->payload);
        }
        std::sort(hits.begin(), hits.end());
    };

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        task::pollCancellation();
        const MuriOverlapCandidate& a = candidates.at(i);
        const double ti = a.time;
        const double ei = a.endTime;
        const qint32 area = candidateArea[std::size_t(i)];
        // Wide enough for every test below: a hold from 1.0 to 2.0 asks for spans that meet about
        // 0.967 to 2.033.
        queryGroup(area, ti - thirtieth - tolerance, std::max(ti, ei) + thirtieth + tolerance);
        for (qint32 j : std::as_const(hits)) {
            task::pollCancellation();
            if (j == i)
                continue;
            const MuriOverlapCandidate& b = candidates.at(j);
            if (candidateArea[std::size_t(j)] != area)
                continue;
            const double tj = b.time;
            const double ej = b.endTime;
            bool overlap = false;
            if (a.tapLike && b.tapLike) {
                // Both candidates find each other, so i < j keeps one pair of the two.
                overlap = i < j && std::abs(ti - tj) <= tapToTapLimit;
            } else if (a.tapLike && b.holdLike) {
                // Settled from the tap's side only, so the tap is always noteA. For a hold from
                // 1.0 to 2.0, taps from about 0.967 to 2.033 overlap. A hold with a negative end
                // time never does.
                overlap = ej >= 0.0 && ti + tolerance >= tj - thirtieth && ti <= ej + thirtieth + tolerance;
            } else if (a.holdLike && !a.tapLike) {
                // Only hold against hold is left here; a hold that meets a tap adds nothing, as
                // the tap's own turn reports it. Either start may fall inside the other's span, so
                // both directions are tested.
                if (ei >= 0.0 && b.holdLike && ej >= 0.0 && i < j)
                    overlap = (ti + tolerance >= tj - thirtieth && ti <= ej + thirtieth + tolerance)
                        || (tj + tolerance >= ti - thirtieth && tj <= ei + thirtieth + tolerance);
            }
            if (overlap)
                pairs.append(makeOverlapPair(candidateReference(a), candidateReference(b)));
        }
    }
}

} // namespace

double slideCriticalTime(const TimelineNoteMarker& note)
{
    if (note.kind == u"slide"_s && !note.slide().segmentStartTimes.isEmpty() && !note.slide().segmentDurations.isEmpty()
        && !note.slide().segmentCriticalProportions().isEmpty()) {
        // The last segment for which all three lists have an entry. Starts 1.0 and 1.5, durations
        // 0.5 and 0.5 and proportions 0.8 and 0.6 give 1.5 + 0.6 * 0.5 = 1.8.
        const qsizetype k = std::min({ note.slide().segmentStartTimes.size(), note.slide().segmentDurations.size(),
                                note.slide().segmentCriticalProportions().size() })
            - 1;
        return note.slide().segmentStartTimes.at(k)
            + note.slide().segmentCriticalProportions().at(k) * note.slide().segmentDurations.at(k);
    }
    // A proportion of the whole travel time: from 1.0 to 3.0 with 0.7 gives 2.4.
    if (note.kind == u"wifi"_s && hasValidSlideStart(note))
        return note.slideStartTime + note.slide().wifiCriticalProportion() * (note.endTime - note.slideStartTime);
    return -1.0;
}

bool isWithinWindow(double t, double from, double to)
{
    return t + tolerance >= from && t <= to + tolerance;
}

bool isInSlideTail(double t, double criticalTime, double end, double d, double lead)
{
    // With a critical time of 2.0, an end of 2.5, d = 0.2 and lead = 0.05, the tail runs from just
    // after 2.2 up to 2.55. It is empty when the slide ends soon after its critical time.
    return std::isfinite(criticalTime) && t > criticalTime + d + tolerance && t <= end + lead + tolerance;
}

bool slideHeadTapLikelihood(bool matched, double gap)
{
    // Expects the size of the gap, not its sign. An unmatched start counts at 0.04 but a matched
    // one does not; 0.1 never counts, and from 0.15 up both do.
    return (!matched && gap > tolerance && gap <= 0.050000001) || gap + tolerance >= 0.15;
}

bool trajectoryLikelihood(double gap, double d)
{
    // With d = 0.15 the range is empty, so only an EX candidate makes trajectoryPair set 1. With d
    // = 0.2 a gap of 0.18 counts.
    return gap > 0.150000001 && gap <= d + tolerance;
}

MuriStaticReferencePair makeOverlapPair(MuriStaticReferenceNotePtr a, MuriStaticReferenceNotePtr b)
{
    MuriStaticReferencePair pair;
    pair.kind = Overlap;
    pair.noteA = std::move(a);
    pair.noteB = std::move(b);
    return pair;
}

void sortStaticPairs(QList<MuriStaticReferencePair>& pairs)
{
    // Times that differ by rounding alone share a run key, so the source position decides between
    // them instead of noise in the last digits.
    const QList<qint64> run = internal::fuzzyTimeRunKeys(
        pairs, [](const MuriStaticReferencePair& p) { return p.noteA ? p.noteA->time : 0.0; });
    // The sort keys side by side, so that comparing follows no reference.
    std::vector<std::tuple<qint64, qint32, qint32, qint32, qint32, qint32>> keys;
    keys.reserve(std::size_t(pairs.size()));
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const MuriStaticReferencePair& p = pairs.at(i);
        const qint32 lineA = p.noteA ? p.noteA->sourceLine : 1;
        const qint32 columnA = p.noteA ? p.noteA->sourceColumn : 1;
        const qint32 lineB = p.noteB ? p.noteB->sourceLine : 1;
        const qint32 columnB = p.noteB ? p.noteB->sourceColumn : 1;
        keys.emplace_back(run.at(i), lineA, columnA, p.kind, lineB, columnB);
    }
    internal::sortByIndex(pairs, [&](qsizetype a, qsizetype b) { return keys[std::size_t(a)] < keys[std::size_t(b)]; });
}

void finalizeStaticPairs(QList<MuriStaticReferencePair>& pairs)
{
    QSet<qint64> seen;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        task::pollCancellation();
        if (pairs.at(i).kind == Overlap) {
            // Only the time of the first note counts, not the area: of two overlaps at 3.0 on
            // different buttons the one sorted first stays. Other kinds of pair all pass.
            const qint64 micro = wholeMicroseconds(pairs.at(i).noteA ? pairs.at(i).noteA->time : 0.0);
            if (seen.contains(micro))
                continue;
            seen.insert(micro);
        }
        // Pairs are closed up in place, and the test avoids moving a pair onto itself.
        if (kept != i)
            pairs[kept] = std::move(pairs[i]);
        ++kept;
    }
    pairs.resize(kept);
    pairs.squeeze();
}

QList<MuriStaticReferencePair> runStaticChecks(
    const QList<TimelineNoteMarker>& notes, double threshold, const QList<QString>* keys)
{
    // Notes written with 'm' take part in nothing: the same as deleting them.
    if (std::any_of(notes.cbegin(), notes.cend(), [](const TimelineNoteMarker& n) { return n.mine || n.mineBody; })) {
        QList<TimelineNoteMarker> kept;
        QList<QString> keptKeys;
        kept.reserve(notes.size());
        for (qsizetype i = 0; i < notes.size(); ++i) {
            task::pollCancellation();
            const TimelineNoteMarker& note = notes.at(i);
            if (note.mine || note.mineBody)
                continue;
            kept.append(note);
            // The keys run parallel to the notes, so both lists must drop the same entries.
            if (keys)
                keptKeys.append(keys->at(i));
        }
        // No mine is left in the new list, so the recursion goes one level deep.
        return runStaticChecks(kept, threshold, keys ? &keptKeys : nullptr);
    }

    // The order of the operands lets NaN through to the next line, which turns it into 0.15. A
    // threshold of 0.4 gives 0.25, and 0.1 gives 0.15.
    const double m = 0.25 < threshold ? 0.25 : threshold;
    StaticRun run { notes };
    run.d = 0.15 < m ? m : 0.15; // not a number gives 0.15
    run.lead = run.d - 0.15;
    run.u = run.d + tolerance;

    run.keys = keys;
    run.starHeads = collectStarHeads(notes);
    run.matchedStarts = collectMatchedSlideStarts(notes, keys);
    QList<MuriInterval> simpleSpans;
    run.labelArea.assign(std::size_t(notes.size()), -1);
    run.tapOrHold.assign(std::size_t(notes.size()), false);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.kind == u"slide"_s) {
            run.slides.append(i);
        } else if (note.kind == u"wifi"_s) {
            run.wifis.append(i);
        } else if (isSimple(note)) {
            run.simple.append(i);
            const QString label = staticPositionLabel(note);
            if (!label.isEmpty())
                run.labelArea[std::size_t(i)] = run.areas.numberOf(label);
            run.tapOrHold[std::size_t(i)] = isTap(note) || isHold(note);
            // Each note is entered as a single moment; hold lengths matter only to the overlap
            // rule, which builds its own spans.
            simpleSpans.append({ note.time, note.time, qint32(i), 0.0 });
            run.momentsOrdered = run.momentsOrdered && !std::isnan(note.time);
        }
    }
    QList<MuriInterval> headSpans;
    headSpans.reserve(run.starHeads.size());
    run.headArea.reserve(std::size_t(run.starHeads.size()));
    for (qsizetype h = 0; h < run.starHeads.size(); ++h) {
        const MuriStarHead& head = run.starHeads.at(h);
        headSpans.append({ head.time, head.time, qint32(h), 0.0 });
        run.momentsOrdered = run.momentsOrdered && !std::isnan(head.time);
        run.headArea.push_back(run.buttonArea(head.position));
    }
    // Ordered moments are only searched by time, so they need no tree.
    if (run.momentsOrdered) {
        run.simpleIndex = sortedByStart(std::move(simpleSpans));
        run.starHeadIndex = sortedByStart(std::move(headSpans));
        // Walks the sorted index, so each area's list stays sorted by time, as appendMomentsIn
        // requires.
        const auto split = [](const MuriIntervalIndex& index, auto areaOf) {
            std::vector<MuriIntervalIndex> byArea;
            for (const MuriInterval& moment : index) {
                const qint32 area = areaOf(moment.payload);
                if (area < 0)
                    continue;
                if (std::size_t(area) >= byArea.size())
                    byArea.resize(std::size_t(area) + 1);
                byArea[std::size_t(area)].append(moment);
            }
            return byArea;
        };
        // Only slideRule reads the lists by area, so a chart with wifis alone goes without them.
        if (!run.slides.isEmpty()) {
            run.tapsByArea = split(run.simpleIndex, [&](qint32 i) {
                return run.tapOrHold[std::size_t(i)] ? run.labelArea[std::size_t(i)] : -1;
            });
            run.headsByArea = split(run.starHeadIndex, [&](qint32 h) { return run.headArea[std::size_t(h)]; });
        }
    } else {
        // A NaN time breaks the ordering that a binary search relies on, so all queries then use
        // the tree.
        run.simpleIndex = buildIntervalIndex(std::move(simpleSpans));
        run.starHeadIndex = buildIntervalIndex(std::move(headSpans));
    }
    // Must precede the rules: the cache looks up its slots by note index without a bounds check.
    run.cache = MuriStaticReferenceCache(notes.size());
    run.pairs.reserve(128);

    for (qsizetype s : std::as_const(run.slides))
        run.slideRule(s);
    for (qsizetype w : std::as_const(run.wifis))
        run.wifiRule(w);
    // The overlap rule keeps its own indexes: the slide rules' are freed first.
    run.tapsByArea = {};
    run.headsByArea = {};
    run.simpleIndex = {};
    run.starHeadIndex = {};
    run.matchedStarts = {};
    run.overlapRule();

    sortStaticPairs(run.pairs);
    finalizeStaticPairs(run.pairs);
    // A member is not moved out on return by itself, so the move saves a copy.
    return std::move(run.pairs);
}

} // namespace vorlane::muri
