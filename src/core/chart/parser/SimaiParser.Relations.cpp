/*
 * Finds how notes relate to each other and records it as flags on the notes. closeBeatGroup
 * numbers one group and marks what sounds together in it; markNoteRelations then goes over the
 * whole result and compares times per button or touch area. The second reads the group numbers
 * given by the first, so groups have to be closed before it runs. It gathers lists of (note index,
 * time), sorts them and scans them in pairs with markProximityIn. Since the lists hold indices
 * into state.result.notes, the notes must keep their order during the pass.
 */
#include "core/chart/parser/SimaiParser.h"

#include "core/chart/parser/internal/NoteKinds.h"
#include "core/chart/parser/internal/SortUnlessSorted.h"
#include "task/CancellationScope.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using vorlane::task::pollCancellation;

using vorlane::simai::detail::isSlideKind;

namespace {

// Seconds, about 5.6 ms. Times added up from different durations may differ by rounding and still
// count as one moment.
constexpr double kSameMoment = 1.0 / 180.0;
// Seconds, about 133 ms.
constexpr double kNearWindow = 2.0 / 15.0;

using TimedIndex = SimaiParser::TimedIndex;
using RelationFlag = SimaiParser::RelationFlag;
// The relation pass appends to these lists for every note; a plain vector keeps
// the append in line.
using TimedList = std::vector<TimedIndex>;

// A closure rather than a function, so the sorts compare in line.
constexpr auto timedLess = [](const TimedIndex& a, const TimedIndex& b) {
    // Polled at each comparison, so that a long sort can be cancelled as well.
    pollCancellation();
    if (a.time != b.time)
        return a.time < b.time;
    // Equal times fall back to the note index, which makes the order the same whatever the sort
    // does with ties.
    return a.noteIndex < b.noteIndex;
};

void sortTimed(TimedList& list)
{
    vorlane::simai::detail::sortUnlessSorted(list.begin(), list.end(), timedLess);
}

// Flags are only set and never cleared, so several passes may share one flag, as the three touch
// passes do with nearSlidePath.
void setRelationFlag(TimelineNoteMarker& note, RelationFlag flag)
{
    switch (flag) {
    case RelationFlag::atSlideStart:
        note.atSlideStart = true;
        break;
    case RelationFlag::holdEndAtSlideStart:
        note.holdEndAtSlideStart = true;
        break;
    case RelationFlag::nearSlidePath:
        note.nearSlidePath = true;
        break;
    case RelationFlag::startAtSlideEnd:
        note.startAtSlideEnd = true;
        break;
    case RelationFlag::endAtSlideStart:
        note.endAtSlideStart = true;
        break;
    }
}

// Sets flag on every query note with a reference strictly inside
// (time - before, time + after); see SimaiParser::markProximity.
void markProximityIn(const TimedIndex* reference, qsizetype size, const TimedIndex* query, qsizetype querySize,
    SimaiParseState& state, bool excludeSelf, double before, double after, RelationFlag flag)
{
    if (size == 0 || querySize == 0)
        return;
    QList<TimelineNoteMarker>& notes = state.result.notes;
    // The references in [j, i) are those in the window of the current query. Both ends only move
    // forward, which keeps the scan linear but needs both lists sorted by time.
    qsizetype j = 0;
    qsizetype i = 0;
    for (const TimedIndex* q = query; q != query + querySize; ++q) {
        pollCancellation();
        // A reference exactly on the lower edge is dropped by "<=", one on the upper edge is kept
        // out by "<" below. With 1/180 on both sides, a query at 2.0 meets a reference at 2.003
        // but not one at 2.006.
        while (j < size && reference[j].time <= q->time - before) {
            pollCancellation();
            ++j;
        }
        // After a gap j may have passed the old window end. Starting i at j keeps i - j from going
        // negative.
        i = std::max(i, j);
        while (i < size && reference[i].time < q->time + after) {
            pollCancellation();
            ++i;
        }
        const qsizetype window = i - j;
        if (window == 0)
            continue;
        // A slide that returns to its own button within a few milliseconds would meet itself. It
        // has one entry in each list, so a window of two or more is sure to hold another note, and
        // only a window of one needs the index compared.
        if (!excludeSelf || window > 1 || reference[j].noteIndex != q->noteIndex) {
            if (q->noteIndex >= 0 && q->noteIndex < notes.size())
                setRelationFlag(notes[q->noteIndex], flag);
        }
    }
}

void markProximityIn(const TimedList& reference, const TimedList& query, SimaiParseState& state, bool excludeSelf,
    double before, double after, RelationFlag flag)
{
    markProximityIn(reference.data(), qsizetype(reference.size()), query.data(), qsizetype(query.size()), state,
        excludeSelf, before, after, flag);
}

// Timed lists keyed by button; buttons 0..9 live in place, anything else in a map.
struct ButtonMap {
    std::array<TimedList, 10> buttons;
    std::map<qint32, TimedList> others;

    // An unknown key outside 0..9 gets a new empty list in the map.
    TimedList& operator[](qint32 key) { return key >= 0 && key < 10 ? buttons[size_t(key)] : others[key]; }
    const TimedList* find(qint32 key) const
    {
        // Never null for buttons 0..9, though the list may be empty; markProximityIn returns at
        // once on an empty one.
        if (key >= 0 && key < 10)
            return &buttons[size_t(key)];
        const auto found = others.find(key);
        return found == others.end() ? nullptr : &found->second;
    }
    template <typename F> void forEach(F&& f) const
    {
        // Empty lists in place are skipped, as they exist whether or not the chart uses the
        // button.
        for (size_t k = 0; k < buttons.size(); ++k) {
            if (!buttons[k].empty())
                f(qint32(k), buttons[k]);
        }
        for (const auto& [key, list] : others)
            f(key, list);
    }
    void sortAll()
    {
        for (TimedList& list : buttons)
            sortTimed(list);
        for (auto& [key, list] : others)
            sortTimed(list);
    }
    // Empties every list and keeps its capacity.
    void clear()
    {
        for (TimedList& list : buttons)
            list.clear();
        // Unlike the lists in place, these go together with their storage, so that keys of an
        // earlier chart do not pile up.
        others.clear();
    }
};

// What one touch area needs for nearSlidePath: the touches are the queries, the other three lists
// the references. Those are kept apart because slide starts and wifi starts use different windows.
struct AreaLists {
    TimedList touches;
    TimedList areaSlideStarts;
    TimedList areaWifiStarts;
    TimedList areaPadPassages;
};

// Sensor areas by name, compared ignoring case: A1..E8 and C in place, other names in a hash.
struct AreaMap {
    std::array<AreaLists, 41> known; // 0: C, 1 + letter * 8 + (digit - 1)
    QHash<QString, AreaLists> others;

    // Gives the slot in known, or -1 for a name that belongs in the hash. "B3" gives 1 + 1 * 8 + 2
    // = 11 and "E8" gives 40, the last slot. "C1" to "C8" have slots 17 to 24, apart from the 0 of
    // a bare "C".
    static int indexOf(const QString& area)
    {
        if (area.size() == 1 && (area.at(0) == u'C' || area.at(0) == u'c'))
            return 0;
        if (area.size() != 2)
            return -1;
        // Only the ASCII letters a..e fold onto A..E, so an ASCII fold is enough here.
        char16_t letter = area.at(0).unicode();
        if (letter >= u'a' && letter <= u'e')
            letter = char16_t(letter - u'a' + u'A');
        const char16_t digit = area.at(1).unicode();
        if (letter < u'A' || letter > u'E' || digit < u'1' || digit > u'8')
            return -1;
        return 1 + (letter - u'A') * 8 + (digit - u'1');
    }
    AreaLists& operator[](const QString& area)
    {
        const int index = indexOf(area);
        // The name is folded to upper case here and in withTouches, so both find the same entry. A
        // later insertion into the hash may move the lists, so use the reference at once.
        return index >= 0 ? known[size_t(index)] : others[area.toUpper()];
    }
    // The lists of an area that holds a touch; null for any other area.
    AreaLists* withTouches(const QString& area)
    {
        // Looks up without inserting, so asking about an area never creates one. The answer is
        // only right once all touches are in.
        const int index = indexOf(area);
        AreaLists* lists = nullptr;
        if (index >= 0) {
            lists = &known[size_t(index)];
        } else if (!others.isEmpty()) {
            const auto found = others.find(area.toUpper());
            lists = found == others.end() ? nullptr : &found.value();
        }
        // Slots in place exist for every chart, so an area counts as present only by its touches.
        return lists && !lists->touches.empty() ? lists : nullptr;
    }
    template <typename F> void forEach(F&& f)
    {
        for (AreaLists& lists : known)
            f(lists);
        for (auto it = others.begin(); it != others.end(); ++it)
            f(it.value());
    }
    void clear()
    {
        for (AreaLists& lists : known) {
            lists.touches.clear();
            lists.areaSlideStarts.clear();
            lists.areaWifiStarts.clear();
            lists.areaPadPassages.clear();
        }
        others.clear();
    }
};

// Slides keyed by (group, start in microseconds).
struct Moment {
    qint32 groupId;
    // Whole microseconds, so that starts which differ only by floating-point noise compare equal:
    // 1.5 s becomes 1500000.
    qint64 micros;
    qint32 index;
};

// The working lists of the relation pass, kept per thread from parse to parse
// so that their storage is reused instead of allocated again.
struct RelationScratch {
    std::vector<Moment> moments;
    ButtonMap taps;
    ButtonMap holdEnds;
    ButtonMap slideStarts;
    ButtonMap slideEnds;
    AreaMap areas;
};

// Charts up to this many notes keep the relation lists for the next parse.
constexpr qsizetype kKeptScratchNotes = 32768;

RelationScratch& emptyRelationScratch()
{
    // One set per thread, so parses on different threads do not meet. A second call on the same
    // thread empties the lists the first caller holds. Clearing on entry also removes what a
    // cancelled pass left behind.
    thread_local RelationScratch scratch;
    scratch.moments.clear();
    scratch.taps.clear();
    scratch.holdEnds.clear();
    scratch.slideStarts.clear();
    scratch.slideEnds.clear();
    scratch.areas.clear();
    return scratch;
}

// Compares notes of the same button only, and the flag lands on the notes of query. A button
// without a reference list is skipped.
void markByKey(const ButtonMap& query, const ButtonMap& reference, SimaiParseState& state, bool excludeSelf,
    double before, double after, RelationFlag flag)
{
    query.forEach([&](qint32 key, const TimedList& list) {
        if (const TimedList* found = reference.find(key))
            markProximityIn(*found, list, state, excludeSelf, before, after, flag);
    });
}

} // namespace

void SimaiParser::closeBeatGroup(SimaiParseState& state, const QList<qint32>& groupIndices)
{
    if (groupIndices.isEmpty())
        return;
    // An empty group uses up no number.
    const qint32 group = state.groupCounter++;
    QList<TimelineNoteMarker>& notes = state.result.notes;
    qint32 counted = 0;
    quint32 headButtons = 0; // bit per start button of a visible star head
    qint32 headOthers = 0; // visible heads outside buttons 1..8, each distinct enough to count
    QVarLengthArray<qint32, 16> members; // counted notes: taps, holds, touches
    QVarLengthArray<qint32, 16> slides;
    for (const qint32 index : groupIndices) {
        pollCancellation();
        if (index < 0 || index >= notes.size())
            continue;
        TimelineNoteMarker& note = notes[index];
        // Mines neither get the group number nor count towards the marks below.
        if (note.mine || note.mineBody)
            continue;
        note.groupId = group;
        if (isSlideKind(note.kind)) {
            slides.append(index);
            if (note.hasStarHead) {
                // Star heads on one button share a bit and count once: slides from 1, 1 and 4 add
                // 2, not 3. The range test is needed because shifting a 32-bit value by 32 or more
                // is undefined.
                if (note.startPosition >= 0 && note.startPosition < 32)
                    headButtons |= 1u << note.startPosition;
                else
                    ++headOthers;
            }
        } else if (note.kind == NoteKindCode::Tap || note.kind == NoteKindCode::Hold || note.kind == NoteKindCode::Touch
            || note.kind == NoteKindCode::TouchHold) {
            members.append(index);
        }
    }
    // Two branches from one star head count as 1 and set no each flag; with a tap beside them the
    // count is 2, and both the tap and the heads are marked.
    counted = qint32(std::popcount(headButtons)) + headOthers + qint32(members.size());
    if (counted >= 2) {
        for (const qint32 index : members)
            notes[index].each = true;
        // A slide without a visible head has nothing to mark here.
        for (const qint32 index : slides) {
            if (notes[index].hasStarHead)
                notes[index].headEach = true;
        }
    }
    // Slides are counted one by one here, with or without a head, so two branches of a single head
    // do get slideEach.
    if (slides.size() >= 2) {
        for (const qint32 index : slides)
            notes[index].slideEach = true;
    }
    // Looks at the start button only. The inner loop stops at the first partner, but distinct
    // buttons compare each pair, hence the poll inside.
    for (const qint32 index : slides) {
        for (const qint32 other : slides) {
            pollCancellation();
            if (other != index && notes[other].startPosition == notes[index].startPosition) {
                notes[index].sharedStarHead = true;
                break;
            }
        }
    }
}

// Entry for callers with their own lists. Nothing is sorted here, so both lists have to come in
// ascending time.
void SimaiParser::markProximity(const QList<TimedIndex>& reference, const QList<TimedIndex>& query,
    SimaiParseState& state, bool excludeSelf, double before, double after, RelationFlag flag)
{
    markProximityIn(reference.constData(), reference.size(), query.constData(), query.size(), state, excludeSelf,
        before, after, flag);
}

// Works in four steps that depend on each other: collect the touches, collect the other lists,
// sort them all, then scan pairs of lists for each flag.
void SimaiParser::markNoteRelations(SimaiParseState& state)
{
    QList<TimelineNoteMarker>& notes = state.result.notes;

    RelationScratch& scratch = emptyRelationScratch();
    std::vector<Moment>& moments = scratch.moments;
    ButtonMap& taps = scratch.taps;
    ButtonMap& holdEnds = scratch.holdEnds;
    ButtonMap& slideStarts = scratch.slideStarts;
    ButtonMap& slideEnds = scratch.slideEnds;
    AreaMap& areas = scratch.areas;
    static const QString startAreaNames[8] = { u"A1"_s, u"A2"_s, u"A3"_s, u"A4"_s, u"A5"_s, u"A6"_s, u"A7"_s, u"A8"_s };
    // Slide starts and pad passages are only compared with touches: an area
    // without one keeps no list of them.
    bool anyTouch = false;
    // The touches need a loop of their own, since the loop below asks withTouches about areas
    // whose touch may stand later in the chart.
    for (qint32 k = 0; k < notes.size(); ++k) {
        pollCancellation();
        const TimelineNoteMarker& note = notes.at(k);
        if (note.kind == NoteKindCode::Touch && !note.touchArea.isEmpty()) {
            areas[note.touchArea].touches.push_back({ k, note.time });
            anyTouch = true;
        }
    }
    for (qint32 k = 0; k < notes.size(); ++k) {
        pollCancellation();
        const TimelineNoteMarker& note = notes.at(k);
        if (note.kind == NoteKindCode::Tap) {
            taps[note.startPosition].push_back({ k, note.time });
        } else if (note.kind == NoteKindCode::Hold) {
            if (note.endTime >= 0.0)
                holdEnds[note.startPosition].push_back({ k, note.endTime });
        } else if (note.kind == NoteKindCode::Touch) {
            continue;
        } else if (isSlideKind(note.kind) && note.slideStartTime >= 0.0) {
            const bool wifi = note.kind == NoteKindCode::Wifi;
            moments.push_back({ note.groupId, qint64(std::llround(note.slideStartTime * 1e6)), k });
            slideStarts[note.startPosition].push_back({ k, note.slideStartTime });
            // A visible star head acts as a tap at the head's time, which lies before
            // slideStartTime by the slide's wait.
            if (note.hasStarHead)
                taps[note.startPosition].push_back({ k, note.time });
            // A slide from button 3 starts at area A3, so it is compared with the touches there.
            if (anyTouch && note.startPosition >= 1 && note.startPosition <= 8) {
                if (AreaLists* lists = areas.withTouches(startAreaNames[note.startPosition - 1]))
                    (wifi ? lists->areaWifiStarts : lists->areaSlideStarts).push_back({ k, note.slideStartTime });
            }
            if (note.endTime >= note.slideStartTime)
                slideEnds[note.endPosition].push_back({ k, note.endTime });
            if (!anyTouch) {
                continue;
            } else if (!wifi) {
                // The shortest of the three lists sets the bound, so that s is valid in each of
                // them.
                const qsizetype segments = std::min({ note.slide().segmentStartTimes.size(),
                    note.slide().segmentDurations.size(), note.slide().segmentPadEnterTimes().size() });
                for (qsizetype s = 0; s < segments; ++s) {
                    for (const SlidePadEnterTime& pad : note.slide().segmentPadEnterTimes().at(s)) {
                        pollCancellation();
                        if (pad.area.isEmpty())
                            continue;
                        // pad.t is a fraction of its segment: a segment that starts at 2.0 and
                        // lasts 0.5 with t = 0.4 passes the area at 2.2.
                        if (AreaLists* lists = areas.withTouches(pad.area))
                            lists->areaPadPassages.push_back({ k,
                                note.slide().segmentStartTimes.at(s) + pad.t * note.slide().segmentDurations.at(s) });
                    }
                }
            } else if (note.endTime >= note.slideStartTime) {
                // For a wifi the fractions run over the whole movement: from 2.0 to 3.0, t = 0.25
                // gives 2.25.
                const double span = note.endTime - note.slideStartTime;
                for (const SlidePadEnterTime& pad : note.slide().wifiPadEnterTimes()) {
                    pollCancellation();
                    if (pad.area.isEmpty())
                        continue;
                    if (AreaLists* lists = areas.withTouches(pad.area))
                        lists->areaPadPassages.push_back({ k, note.slideStartTime + pad.t * span });
                }
            }
        }
    }

    // A (group, start) key held by two or more slides marks them all.
    vorlane::simai::detail::sortUnlessSorted(moments.begin(), moments.end(), [](const Moment& a, const Moment& b) {
        pollCancellation();
        // The index is left out of the order, because a run of equal keys is marked as a whole.
        return a.groupId != b.groupId ? a.groupId < b.groupId : a.micros < b.micros;
    });
    // Each round takes the run [first, last) of equal keys, which the sort has put side by side.
    for (size_t first = 0; first < moments.size();) {
        size_t last = first + 1;
        while (last < moments.size() && moments[last].groupId == moments[first].groupId
            && moments[last].micros == moments[first].micros)
            ++last;
        if (last - first >= 2) {
            for (size_t m = first; m < last; ++m)
                notes[moments[m].index].slideEach = true;
        }
        first = last;
    }

    // The lists were filled in note order, which need not be time order: a hold from 1.0 to 5.0
    // comes before one from 2.0 to 3.0, yet ends later.
    taps.sortAll();
    holdEnds.sortAll();
    slideStarts.sortAll();
    slideEnds.sortAll();
    areas.forEach([](AreaLists& lists) {
        sortTimed(lists.touches);
        sortTimed(lists.areaSlideStarts);
        sortTimed(lists.areaWifiStarts);
        sortTimed(lists.areaPadPassages);
    });

    // Taps include star heads, and excludeSelf is false, so a slide that moves off together with
    // its own head is marked too.
    markByKey(taps, slideStarts, state, false, kSameMoment, kSameMoment, RelationFlag::atSlideStart);
    markByKey(holdEnds, slideStarts, state, false, kSameMoment, kSameMoment, RelationFlag::holdEndAtSlideStart);
    // Touch rows in order; every area holds its touches and its references together.
    const auto markTouches = [&](TimedList AreaLists::*list, double before, double after) {
        areas.forEach([&](AreaLists& lists) {
            markProximityIn(
                lists.*list, lists.touches, state, false, before, after, RelationFlag::nearSlidePath);
        });
    };
    // For a touch at 10.0, a slide start at 9.9 counts but one at 10.01 does not, while a wifi
    // start or a pad passage at 10.1 still does.
    markTouches(&AreaLists::areaSlideStarts, kNearWindow, kSameMoment);
    markTouches(&AreaLists::areaWifiStarts, kNearWindow, kNearWindow);
    markTouches(&AreaLists::areaPadPassages, kNearWindow, kNearWindow);
    // The two calls mark both partners of a join. If one slide ends on button 5 at 3.0 and another
    // moves off from 5 at 3.0, the second gets startAtSlideEnd here and the first gets
    // endAtSlideStart below.
    markByKey(slideStarts, slideEnds, state, true, kSameMoment, kSameMoment, RelationFlag::startAtSlideEnd);
    markByKey(slideEnds, slideStarts, state, true, kSameMoment, kSameMoment, RelationFlag::endAtSlideStart);
    // The lists of a chart far longer than a real one are not kept for the
    // next parse: they would hold megabytes for the thread's life.
    if (notes.size() > kKeptScratchNotes)
        scratch = RelationScratch();
}
