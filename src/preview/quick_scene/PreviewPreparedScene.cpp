/*
 * Precomputes, for a chart and its display settings, the time windows in which notes, review
 * marks, judge events, pad presses and touch trails can be visible. PreparedScene::sync compares a
 * key of the frame state with the last one and calls rebuild only when something relevant changed.
 * Rebuild fills one span index per layer and orders each by window start and by window end, so
 * that whatever is active at a time can be found without scanning the chart. The collect and
 * expand functions then turn lists of active entries or blocks into the data to draw. Their
 * indexes are only meaningful against the state the scene was last synced with.
 */
#include "preview/quick_scene/PreviewPreparedScene.h"

#include "common/Logging.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QTextStream>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>

namespace vorlane::preview::scene {

namespace {

// Seconds that a judge effect lasts beyond its note's time or end.
constexpr double kJudgeEffectTail = 0.71666664;

// Relative comparison with 1 added to both sides, so that it also works around zero: 0 and 1e-13
// count as equal, 0 and 1e-11 do not.
bool fuzzyOnePlus(double a, double b)
{
    const double x = a + 1.0;
    const double y = b + 1.0;
    return std::abs(x - y) * 1e12 <= std::min(std::abs(x), std::abs(y));
}

// Seconds a head is shown before its note time. A flow speed of 7.5 at hi-speed 1 gives a = 240 /
// 7.5 + 1 = 33 and a life of 66 / 120 = 0.55 s. The sign of the hi-speed is ignored, and the floor
// of 1e-4 avoids a division by zero; it also means that a hi-speed of 0 opens the window about
// 40000 s early.
double headLife(double tapFlowSpeed, double hs)
{
    const double a = 240.0 / std::max(std::abs(tapFlowSpeed * hs), 1e-4) + 1.0;
    return 2.0 * a / 120.0;
}

double touchLife(double touchFlowSpeed, double hs)
{
    return (240.0 / std::max(std::abs(touchFlowSpeed * std::abs(hs)), 1e-4) + 1.0) * 2.0 / 120.0;
}

// The window of a note on a layer; `other` picks the layer's second rule: a
// hold's head and judge effect last to its end, a touch hold's firework
// starts there.
NoteSpanWindow spanWindow(
    NoteSpanLayer layer, const TimelineNoteMarker& note, bool other, double tapFlowSpeed, double touchFlowSpeed)
{
    const double t = note.time;
    // An end time before the note time is ignored, so a hold's window can't turn inside out.
    const double m = std::max(t, note.endTime);
    const double hs = note.hiSpeed;
    switch (layer) {
    case NoteSpanLayer::Head:
        return { t - headLife(tapFlowSpeed, hs), other ? m : t };
    case NoteSpanLayer::SlideTrack: {
        // The track leads by a shorter time than the head: at an effective speed of 7.5 it is (32
        // + 3) / 120, about 0.29 s, against 0.55 s.
        const double trackLead = (240.0 / std::max(std::abs(tapFlowSpeed * hs), 1e-4) + 3.0) / 120.0;
        return { t - trackLead, std::max({ t, note.endTime, note.slideStartTime }) };
    }
    case NoteSpanLayer::JudgeEffect:
        return { t, (other ? m : t) + kJudgeEffectTail };
    case NoteSpanLayer::Firework: {
        const double start = other ? m : t;
        return { start, start + 1.5 };
    }
    case NoteSpanLayer::Touch:
        return { t - touchLife(touchFlowSpeed, hs), t };
    case NoteSpanLayer::TouchJudge:
        return { t, t + 0.25 };
    // Leaves the switch for the return below, which covers the touch hold from its approach to its
    // end.
    case NoteSpanLayer::TouchHold:
        break;
    }
    return { t - touchLife(touchFlowSpeed, hs), m };
}

bool isSlideKind(const QString& kind)
{
    return kind == u"slide" || kind == u"wifi";
}

// A stable order of n entries by key(entry).
template <typename Key>
QList<int> stableOrder(int n, Key key)
{
    QList<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

// When the orders by window start and by window end are the same, as for
// windows of one length, the two lists share it.
void shareEqualOrders(QList<int>& byFrom, QList<int>& byUntil)
{
    // Looks redundant but is not: the assignment makes both lists share one storage and frees the
    // duplicate. A later write to either detaches it, so the other is unaffected.
    if (byUntil == byFrom)
        byUntil = byFrom;
}

// Stable orders of the entries by window start and by window end.
template <typename Entries>
void sortWindows(const Entries& entries, QList<int>& byFrom, QList<int>& byUntil)
{
    const int n = int(entries.size());
    byFrom = stableOrder(n, [&](int k) { return entries[k].from; });
    byUntil = stableOrder(n, [&](int k) { return entries[k].until; });
    shareEqualOrders(byFrom, byUntil);
}

// Bit patterns of a placement: equal placements are stored once.
struct PlacementKey {
    quint64 x = 0;
    quint64 y = 0;
    quint64 width = 0;
    quint64 rotation = 0;

    explicit PlacementKey(const JudgeTextPlacement& p)
        : x(std::bit_cast<quint64>(p.x))
        , y(std::bit_cast<quint64>(p.y))
        , width(std::bit_cast<quint64>(p.width))
        , rotation(std::bit_cast<quint64>(p.rotationDegrees))
    {
    }
    friend bool operator==(const PlacementKey&, const PlacementKey&) = default;
};

size_t qHash(const PlacementKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.x, key.y, key.width, key.rotation);
}

// Groups the items into runs of 256 and gives each run the union of its items' windows, so only
// one entry per run has to be sorted and tracked. 600 items make three blocks, covering 0 to 255,
// 256 to 511 and 512 to 599. The items need not be in time order, but items close in time make
// tighter blocks. An empty list gives no blocks.
template <typename Item>
void buildBlocks(const QList<Item>& items, SpanBlockIndex& index, double endMargin)
{
    index = SpanBlockIndex();
    const int n = int(items.size());
    index.blocks.reserve((n + 255) / 256);
    for (int i = 0; i < n; i += 256) {
        const int end = std::min(i + 256, n);
        double from = items[i].start;
        double until = items[i].end;
        for (int k = i + 1; k < end; ++k) {
            from = std::min(from, items[k].start);
            until = std::max(until, items[k].end);
        }
        // The end index is exclusive. The margin keeps the block active for as long as its last
        // item may still be drawn.
        index.blocks.append({ i, end, from, until + endMargin + 1e-9 });
    }
    sortWindows(index.blocks, index.byFrom, index.byUntil);
}

// Narrows active blocks down to the items active at time p, since a block's window only says that
// some item may be. The margin extends each item's end: with 0.2, an item ending at 5.0 is still
// kept at 5.1.
template <typename Item>
void expandBlocks(const SpanBlockIndex& index, const QList<Item>& items, double p, double margin,
    const QList<int>& activeBlocks, QList<int>& out)
{
    out.clear();
    for (int b : activeBlocks) {
        if (b < 0 || b >= index.blocks.size())
            continue;
        const SpanBlock& block = index.blocks[b];
        // The second bound covers an item list that is shorter than the one the blocks were built
        // from.
        for (int k = block.first; k < block.end && k < items.size(); ++k) {
            if (p + 1e-6 >= items[k].start && p - margin <= items[k].end + 1e-6)
                out.append(k);
        }
    }
}

// In render mode 1 an ended trail goes on fading for 0.2 s, so it has to stay active that long.
// The value must not fall below the trail length used by the hand action layer, or the tail would
// vanish early. Block building and expansion both call this, which keeps them consistent.
double touchTrailMargin(const PreviewFrameState& state)
{
    return state.validationOverlayOptions.muriRenderMode == 1 ? 0.2 : 0.0;
}

void writeHiSpeedHistogram(const QList<TimelineNoteMarker>& notes, double tapSpeed, double touchSpeed)
{
    QHash<double, int> buckets;
    for (const TimelineNoteMarker& note : notes)
        ++buckets[note.hiSpeed];
    QString line;
    QTextStream out(&line);
    out << "tapFlowSpeed=" << tapSpeed << " touchFlowSpeed=" << touchSpeed << " hs_histogram:";
    for (auto it = buckets.cbegin(); it != buckets.cend(); ++it) {
        // The same term as in headLife, so the logged life is the head's lead time and fly is half
        // of it.
        const double a = 240.0 / std::max(std::abs(tapSpeed * it.key()), 1e-4) + 1.0;
        out << " hs=" << it.key() << ",count=" << it.value() << ",fly=" << a / 120.0 << ",life=" << 2.0 * a / 120.0;
    }
    out.flush();
    vorlane::logging::writeLogLine(vorlane::logging::LogChannel::Runtime, QStringLiteral("preview_prepared_scene_hs"),
        line, vorlane::logging::LogFlag::None, vorlane::logging::LogLevel::Info);
}

} // namespace

// Captures the state that decides what rebuild produces. A setting that rebuild comes to depend on
// has to be copied here and compared in equals, or sync would keep indexes built under the old
// value.
PreparedSceneKey PreparedSceneKey::fromFrameState(const PreviewFrameState& state)
{
    PreparedSceneKey key;
    key.revision = state.revision;
    key.generation = state.notesGeneration;
    key.tapFlowSpeed = state.tapFlowSpeed;
    key.touchFlowSpeed = state.touchFlowSpeed;
    const auto& options = state.validationOverlayOptions;
    key.muriRenderMode = options.muriRenderMode;
    key.showSlideTracks = options.showSlideTracks;
    key.showJudgeMarkers = options.showJudgeMarkers;
    key.showTouchTrail = options.showTouchTrail;
    key.slideEarlierOnTop = state.slideEarlierOnTop;
    key.tapJudgeTextDistance = state.tapJudgeTextDistance;
    key.showSlideJudgeOverlay = options.chartReviewSlideJudgeOverlay;
    key.showTapJudgeOverlay = options.chartReviewTapJudgeOverlay;
    key.showBreakJudgeOverlay = options.chartReviewBreakJudgeOverlay;
    key.showTouchJudgeOverlay = options.chartReviewTouchJudgeOverlay;
    return key;
}

// Flow speeds compare with a tolerance, so rounding noise does not cause a rebuild; everything
// else has to match exactly.
bool PreparedSceneKey::equals(const PreparedSceneKey& a, const PreparedSceneKey& b)
{
    return a.revision == b.revision && a.generation == b.generation && fuzzyOnePlus(a.tapFlowSpeed, b.tapFlowSpeed)
        && fuzzyOnePlus(a.touchFlowSpeed, b.touchFlowSpeed) && a.muriRenderMode == b.muriRenderMode
        && a.showSlideTracks == b.showSlideTracks && a.showJudgeMarkers == b.showJudgeMarkers
        && a.showTouchTrail == b.showTouchTrail && a.slideEarlierOnTop == b.slideEarlierOnTop
        && a.tapJudgeTextDistance == b.tapJudgeTextDistance && a.showSlideJudgeOverlay == b.showSlideJudgeOverlay
        && a.showTapJudgeOverlay == b.showTapJudgeOverlay && a.showBreakJudgeOverlay == b.showBreakJudgeOverlay
        && a.showTouchJudgeOverlay == b.showTouchJudgeOverlay;
}

// The note whose star head this span uses. An empty link list stands for the common case in which
// every head span uses its own note.
int NoteSpanIndex::link(qsizetype span) const
{
    if (layer != NoteSpanLayer::Head)
        return -1;
    return links.isEmpty() ? noteIndex(span) : links.at(span);
}

// Windows are not stored but worked out again from the packed entry: the low bit selects the
// layer's second rule and the remaining bits are the note index, so entry 11 is note 5 with the
// second rule. The speeds kept in the index must therefore be those it was built with.
NoteSpanWindow NoteSpanIndex::window(const QList<TimelineNoteMarker>& notes, qsizetype span) const
{
    const quint32 entry = entries.at(span);
    const qsizetype note = qsizetype(entry >> 1);
    if (note >= notes.size()) // not the list it was built from: never active
        return { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };
    return spanWindow(layer, notes.at(note), (entry & 1) != 0, tapFlowSpeed, touchFlowSpeed);
}

void clearNoteSpanIndex(NoteSpanIndex& index)
{
    // Assigned, not cleared: a cleared list that shares its storage (the guide
    // layer shares the head layer's) would allocate a new one of the same size.
    const NoteSpanLayer layer = index.layer;
    // The speeds go back to their defaults as well, so rebuild has to set them again before
    // placing spans; only the layer, which selects the window rule, is kept.
    index = NoteSpanIndex();
    index.layer = layer;
}

void sortNoteSpanIndex(const QList<TimelineNoteMarker>& notes, NoteSpanIndex& index)
{
    // One window edge of every span at a time, worked out once for the sort.
    const int n = int(index.size());
    std::vector<double> edge(std::size_t(n), 0.0);
    for (int k = 0; k < n; ++k)
        edge[std::size_t(k)] = index.window(notes, k).from;
    index.byFrom = stableOrder(n, [&](int k) { return edge[std::size_t(k)]; });
    // The buffer is reused for the other edge, which is possible only because the start order is
    // already complete.
    for (int k = 0; k < n; ++k)
        edge[std::size_t(k)] = index.window(notes, k).until;
    index.byUntil = stableOrder(n, [&](int k) { return edge[std::size_t(k)]; });
    shareEqualOrders(index.byFrom, index.byUntil);
}

// Returns 1 when a goes before b, -1 when it goes after and 0 when nothing tells them apart.
// Descending puts the later note first: 2.0 s against 1.0 s gives 1, and -1 when ascending. Times
// that are equal within tolerance fall back to line, column and then insertion index, all
// following the same direction.
int compareNotesByTime(const TimelineNoteMarker& a, const TimelineNoteMarker& b, bool descending)
{
    const int s = descending ? 1 : -1;
    if (fuzzyOnePlus(a.time, b.time)) {
        if (a.sourceLine != b.sourceLine)
            return a.sourceLine > b.sourceLine ? s : -s;
        if (a.sourceColumn != b.sourceColumn)
            return a.sourceColumn > b.sourceColumn ? s : -s;
        // A negative insertion index on either note rules out this comparison, leaving the pair
        // tied and in their existing order.
        if (a.insertionIndex >= 0 && b.insertionIndex >= 0 && a.insertionIndex != b.insertionIndex)
            return a.insertionIndex > b.insertionIndex ? s : -s;
        return 0;
    }
    return a.time > b.time ? s : -s;
}

void sortKindDrawOrder(const QList<TimelineNoteMarker>& notes, NoteSpanIndex& index, bool descending)
{
    const int n = int(index.size());
    QList<int> drawOrder(n);
    std::iota(drawOrder.begin(), drawOrder.end(), 0);
    const auto valid = [&](int span) {
        const int note = index.noteIndex(span);
        return note >= 0 && note < notes.size();
    };
    std::stable_sort(drawOrder.begin(), drawOrder.end(), [&](int x, int y) {
        // Spans without a valid note go last and tie with each other, which keeps the ordering
        // consistent for the sort.
        if (!valid(x))
            return false;
        if (!valid(y))
            return true;
        return compareNotesByTime(notes[index.noteIndex(x)], notes[index.noteIndex(y)], descending) > 0;
    });
    // Stores the inverse of the sorted order, so that a span's rank is a single lookup: order 2,
    // 0, 1 gives ranks 1, 2, 0.
    index.drawRank = QList<int>(n, -1);
    for (int i = 0; i < n; ++i)
        index.drawRank[drawOrder[i]] = i;
}

// Spin rate of a slide's star, zero or negative, with a larger magnitude for a shorter slide. With
// 21 arrows, d is 20 and e is 194.36 / 20 + 5.2 = 14.918; a duration of 1 s then gives about
// -289.6, while 0.2 s would give about -1448 and is limited to -1080. Kinds other than slides, and
// slides with a single arrow or no duration, do not spin.
double starHeadSpinRate(const TimelineNoteMarker& note)
{
    if (!isSlideKind(note.kind))
        return 0.0;
    double c = 0.0;
    for (double d : note.slide().segmentDurations) {
        if (d > 0.0)
            c += d;
    }
    // Falls back to the time from slide start to end when no segment has a positive duration.
    if (c <= 0.0) {
        const double movement = note.endTime - note.slideStartTime;
        c = movement > 0.0 ? movement : 0.0;
    }
    const double d = note.slide().arrowCount() - 1.0;
    const double e = d > 0.0 ? 194.36 / d + 5.2 : 0.0;
    if (e <= 0.0 || c <= 0.0)
        return -0.0;
    const double r = 4320.0 / (e * c);
    return r < 1080.0 ? -r : -1080.0;
}

// For slides that share one star, chooses the slide whose head is drawn and maps the others to it.
// A slide that is missing from the result uses its own head.
QHash<int, int> buildSlideHeadLinks(const QList<TimelineNoteMarker>& notes)
{
    // Two notes share a star key only when their line, column, button and
    // group agree, so the key texts are made one run of such notes at a time
    // and no table of every slide's key is kept.
    const auto fields = [&](int i) {
        const TimelineNoteMarker& note = notes[i];
        return std::tuple(note.sourceLine, note.sourceColumn, note.startPosition, note.groupId);
    };
    // The slides whose spans ask for a head: any slide kind with a star head.
    QList<int> asking;
    for (int i = 0; i < notes.size(); ++i) {
        if (notes[i].hasStarHead && isSlideKind(notes[i].kind.text().toLower()))
            asking.append(i);
    }
    // Brings notes with equal fields together. Being stable, the sort leaves each run in ascending
    // note order.
    std::stable_sort(asking.begin(), asking.end(), [&](int a, int b) { return fields(a) < fields(b); });
    QHash<int, int> links;
    QHash<QString, SlideHeadEntry> table;
    QList<QString> keys;
    for (qsizetype first = 0; first < asking.size();) {
        qsizetype end = first + 1;
        while (end < asking.size() && fields(asking[end]) == fields(asking[first]))
            ++end;
        // The run's notes in note order, as the whole-chart table took them.
        table.clear();
        keys.clear();
        for (qsizetype k = first; k < end; ++k) {
            const int i = asking[k];
            // The key is stored before the kind test below, so that keys stay in step with the
            // run; the second loop finds them by k - first.
            keys.append(vorlane::muri::slideHeadStarKey(notes[i]));
            if (!isSlideKind(notes[i].kind))
                continue;
            const double spin = starHeadSpinRate(notes[i]);
            const auto it = table.find(keys.last());
            if (it == table.end())
                table.insert(keys.last(), { i, spin });
            else if (spin < it->spin || (fuzzyOnePlus(spin, it->spin) && i > it->noteIndex))
                *it = { i, spin };
        }
        for (qsizetype k = first; k < end; ++k) {
            const auto it = table.constFind(keys[k - first]);
            if (it != table.constEnd() && it->noteIndex != asking[k])
                links.insert(asking[k], it->noteIndex);
        }
        first = end;
    }
    return links;
}

// Puts a mark together again from its compact entry. The window start doubles as the mark's time,
// and the placement is looked up in the shared list.
NoteShapePrimitive ReviewMarkIndex::mark(qsizetype entry) const
{
    const ReviewMarkEntry& e = entries.at(entry);
    return { e.type, e.from, placements.at(e.placement) };
}

void collectVisibleReviewMarks(const PreparedScene& prepared, const QList<int>& active, QList<NoteShapePrimitive>& out)
{
    out.clear();
    out.reserve(active.size());
    const ReviewMarkIndex& marks = prepared.reviewMarks;
    for (int i : active) {
        if (i >= 0 && i < marks.entries.size())
            out.append(marks.mark(i));
    }
}

// Events come out in the order of the active list. The note list is separate and not parallel to
// it, since an event may match no note and several may match the same one.
void collectVisibleJudgeEvents(
    const PreparedScene& prepared, const QList<int>& active, QList<vorlane::DxJudgeEvent>& out, QList<int>& notes)
{
    out.clear();
    notes.clear();
    const auto& entries = prepared.judgeEvents.entries;
    for (int i : active) {
        if (i < 0 || i >= entries.size())
            continue;
        out.append(entries[i].event);
        notes.append(entries[i].noteIndexes);
    }
    // Sorting first is what lets unique remove all repeats: 7, 3, 7 becomes 3, 7.
    std::sort(notes.begin(), notes.end());
    notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
}

void expandActivePadPresses(
    const PreparedScene& prepared, const PreviewFrameState& state, const QList<int>& activeBlocks, QList<int>& out)
{
    // The margin of 0 matches the one the press blocks were built with.
    expandBlocks(prepared.padPressBlocks, state.analysisOverlay.padPresses, state.playheadSeconds, 0.0, activeBlocks,
        out);
}

void expandActiveTouchTrails(
    const PreparedScene& prepared, const PreviewFrameState& state, const QList<int>& activeBlocks, QList<int>& out)
{
    expandBlocks(prepared.touchTrailBlocks, state.analysisOverlay.touchTrails, state.playheadSeconds,
        touchTrailMargin(state), activeBlocks, out);
}

void PreparedScene::clearAll()
{
    padPressBlocks = SpanBlockIndex();
    touchTrailBlocks = SpanBlockIndex();
    reviewMarks = ReviewMarkIndex();
    judgeEvents = JudgeEventIndex();
    for (NoteSpanIndex* index : { &guideSpans, &headSpans, &slideTrackSpans, &judgeEffectSpans, &fireworkSpans,
             &touchSpans, &touchJudgeSpans, &touchHoldSpans })
        clearNoteSpanIndex(*index);
}

// Call this before using any index with a new state. It returns true when the indexes were
// rebuilt, after which span, block and entry numbers from before no longer apply.
bool PreparedScene::sync(const PreviewFrameState& state)
{
    // A new generation means another note list, so the old indexes and key are dropped and a
    // rebuild is forced even if all other fields match.
    if (state.notesGeneration != m_key.generation) {
        clearAll();
        m_key = PreparedSceneKey();
        m_built = false;
    }
    const PreparedSceneKey key = PreparedSceneKey::fromFrameState(state);
    if (m_built && PreparedSceneKey::equals(key, m_key))
        return false;
    // Set ahead of rebuild, which reads its switches from the stored key and not from the state.
    m_key = key;
    m_built = true;
    rebuild(state);
    return true;
}

// Runs in a fixed order: blocks and head links first, then note spans, review marks and judge
// events, then the sorting, and last the guide spans, which copy the finished head index.
void PreparedScene::rebuild(const PreviewFrameState& state)
{
    clearAll();
    const QList<TimelineNoteMarker>& notes = state.notes;
    if (m_key.showJudgeMarkers)
        buildBlocks(state.analysisOverlay.padPresses, padPressBlocks, 0.0);
    if (m_key.showTouchTrail)
        buildBlocks(state.analysisOverlay.touchTrails, touchTrailBlocks, touchTrailMargin(state));
    if (vorlane::logging::LogSwitches::runtimeDebugOutput.load(std::memory_order_relaxed))
        writeHiSpeedHistogram(notes, state.tapFlowSpeed, state.touchFlowSpeed);
    const QHash<int, int> heads = buildSlideHeadLinks(notes);

    // Two passes: the first counts each layer's spans, so that every list is
    // allocated once at its size instead of growing by doubling.
    NoteSpanIndex* const layers[] = { &headSpans, &slideTrackSpans, &judgeEffectSpans, &fireworkSpans,
        &touchSpans, &touchJudgeSpans, &touchHoldSpans };
    // The speeds must be in place before the first span is placed, because place and the later
    // sorting work out windows from them.
    for (NoteSpanIndex* index : layers) {
        index->tapFlowSpeed = state.tapFlowSpeed;
        index->touchFlowSpeed = state.touchFlowSpeed;
    }
    qsizetype counts[std::size(layers)] = {};
    bool counting = true;
    // Runs once per span in each of the two passes. The window test comes before the counting
    // branch, so both passes drop the same spans and the counts match what is filled in.
    const auto place = [&](NoteSpanIndex& index, int note, bool other, int link) {
        const NoteSpanWindow w
            = spanWindow(index.layer, notes[note], other, index.tapFlowSpeed, index.touchFlowSpeed);
        if (w.until + 1e-6 < w.from)
            return;
        if (counting) {
            // The position of the index in layers is also its slot in counts.
            ++counts[std::find(std::begin(layers), std::end(layers), &index) - std::begin(layers)];
            return;
        }
        if (index.layer == NoteSpanLayer::Head && (link != note || !index.links.isEmpty())) {
            // The first span linking another note's head: every span gets its link.
            if (index.links.isEmpty()) {
                // The capacity reserved in the counting step is reused, so the links also need one
                // allocation. The spans placed so far get their own notes: with notes 0 and 2
                // placed and note 4 linking to 2, the links become 0, 2, 2. From then on every
                // head appends one, which keeps links parallel to entries.
                index.links.reserve(index.entries.capacity());
                for (qsizetype k = 0; k < index.entries.size(); ++k)
                    index.links.append(index.noteIndex(k));
            }
            index.links.append(link);
        }
        // Packs note and rule into one number, which NoteSpanIndex::window takes apart again: note
        // 5 with the second rule is stored as 11.
        index.entries.append(quint32(note) * 2 + (other ? 1 : 0));
    };
    for (const bool pass : { true, false }) {
        counting = pass;
        if (!counting) {
            for (std::size_t k = 0; k < std::size(layers); ++k)
                layers[k]->entries.reserve(counts[k]);
        }
        for (int i = 0; i < notes.size(); ++i) {
            const TimelineNoteMarker& note = notes[i];
            // A kind that matches none of the branches below gets no spans at all.
            const QString kind = note.kind.text().toLower();
            if (kind == u"tap") {
                place(headSpans, i, false, i);
                place(judgeEffectSpans, i, false, -1);
            } else if (kind == u"hold") {
                place(headSpans, i, true, i);
                place(judgeEffectSpans, i, true, -1);
            } else if (isSlideKind(kind)) {
                // The default is the slide itself, which also covers slides without a star head,
                // as they never ask for a link.
                place(headSpans, i, false, heads.value(i, i));
                place(slideTrackSpans, i, false, -1);
                place(judgeEffectSpans, i, false, -1);
            } else if (kind == u"touch") {
                if (note.firework)
                    place(fireworkSpans, i, false, -1);
                place(touchSpans, i, false, -1);
                place(touchJudgeSpans, i, false, -1);
            } else if (kind == u"touch_hold") {
                // For a touch hold from 2.0 to 4.0 s the judge effect runs from 2.0 to about 4.72,
                // while its firework starts at the end and runs from 4.0 to 5.5.
                place(judgeEffectSpans, i, true, -1);
                if (note.firework)
                    place(fireworkSpans, i, true, -1);
                place(touchHoldSpans, i, false, -1);
            }
        }
    }

    // Most notes give one mark at most; a slide may give two.
    QHash<PlacementKey, qint32> placements;
    // With all four overlays off no room is reserved. The reservation is an estimate, and squeeze
    // gives back what is left unused.
    if (m_key.showSlideJudgeOverlay || m_key.showTapJudgeOverlay || m_key.showBreakJudgeOverlay
        || m_key.showTouchJudgeOverlay)
        reviewMarks.entries.reserve(notes.size());
    visitNoteShapePrimitives(notes, m_key.showSlideJudgeOverlay, m_key.showTapJudgeOverlay, m_key.showBreakJudgeOverlay,
        m_key.showTouchJudgeOverlay, m_key.tapJudgeTextDistance, [&](const NoteShapePrimitive& mark) {
            const auto it = placements.constFind(PlacementKey(mark.placement));
            qint32 placement = 0;
            if (it != placements.constEnd()) {
                placement = *it;
            } else {
                placement = qint32(reviewMarks.placements.size());
                // The number is the position the placement is about to take in the list, so map
                // and list must grow together.
                placements.insert(PlacementKey(mark.placement), placement);
                reviewMarks.placements.append(mark.placement);
            }
            // A mark stays visible for half a second from its time.
            reviewMarks.entries.append({ mark.time, mark.time + 0.5, mark.type, placement });
        });
    reviewMarks.entries.squeeze();

    const QList<vorlane::DxJudgeEvent>& events = state.analysisOverlay.judgeEvents;
    if (!events.isEmpty()) {
        // Finds a note by its identity key or, for slides with a star head, also by the star's
        // key, hence room for two keys per note. When notes share a key the last one inserted
        // stays.
        QHash<QString, int> noteKeys;
        noteKeys.reserve(notes.size() * 2);
        for (int i = 0; i < notes.size(); ++i) {
            noteKeys.insert(vorlane::muri::noteIdentityKey(notes[i]), i);
            if (isSlideKind(notes[i].kind) && notes[i].hasStarHead)
                noteKeys.insert(vorlane::muri::slideHeadStarKey(notes[i]), i);
        }
        judgeEvents.entries.reserve(events.size());
        for (const vorlane::DxJudgeEvent& event : events) {
            // An event may appear later than it starts, but its end is still counted from the
            // start: starting at 10.0 and visible from 10.2, it shows from 10.2 to 10.5.
            JudgeEventEntry entry { event, {}, std::max(event.startSeconds, event.visibleFromSeconds),
                event.startSeconds + 0.5 };
            // An event without a key, or with one that matches no note, is still kept, with an
            // empty note list.
            if (!event.noteKey.isEmpty()) {
                const auto it = noteKeys.constFind(event.noteKey);
                if (it != noteKeys.constEnd())
                    entry.noteIndexes.append(*it);
            }
            judgeEvents.entries.append(entry);
        }
    }

    // Sorting has to wait until the entries are complete, since the orders hold positions in them.
    for (NoteSpanIndex* index : layers)
        sortNoteSpanIndex(notes, *index);
    sortWindows(reviewMarks.entries, reviewMarks.byFrom, reviewMarks.byUntil);
    sortWindows(judgeEvents.entries, judgeEvents.byFrom, judgeEvents.byUntil);
    // Later heads get the lower ranks. For slide tracks the setting decides: switched on, later
    // slides get the lower ranks too, otherwise earlier ones do.
    sortKindDrawOrder(notes, headSpans, true);
    sortKindDrawOrder(notes, slideTrackSpans, state.slideEarlierOnTop);
    // A guide ring lives exactly as long as its head, and the guide layer reads
    // a span's link only for slides, where the two layers link the same head:
    // the guide layer walks the head spans and their orders.
    guideSpans = headSpans;
    // The copy shares its remaining lists with the head index until one of them is written, so the
    // guide layer costs little memory; only the ranks are dropped.
    guideSpans.drawRank = {};
}

} // namespace vorlane::preview::scene
