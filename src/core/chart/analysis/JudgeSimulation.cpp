/*
 * Replays the presses of a chart and turns those judged outside their window into findings and
 * result rows. buildJudgeGroundwork prepares the key index, labels, action grouping and targets;
 * simulateJudging copies what it needs into one MuriJudgeState, adds the judge order and timing
 * rows, and runs the replay on them. The report then reads the outcomes together with the static
 * overlap pairs, so both must be complete before it starts. A multi-touch pass runs beside this on
 * the same state and is waited for before its markers are merged. The key sets filled along the
 * way decide at the end which actions get a row.
 */
#include "core/chart/analysis/JudgeSimulation.h"

#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/JudgeClock.h"
#include "core/chart/analysis/MultiTouch.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/NoteTimingTable.h"
#include "core/chart/analysis/StageGeometry.h"
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/SidePasses.h"
#include "core/chart/analysis/internal/SlideStartMatch.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// Whether the slide sets off no earlier than its note's time and no later than its end, with a
// microsecond of slack at both ends. A start outside that span is not used as a time by the
// callers.
bool slideStartInSpan(const TimelineNoteMarker& note)
{
    return note.slideStartTime + 1e-6 >= note.time && note.endTime + 1e-6 >= note.slideStartTime;
}

// The button and the tick of a time; nothing when the tick does not fit the clock.
std::optional<internal::ButtonTimeKey> buttonTickKey(qint32 position, double seconds)
{
    // tickAtOrAfter may be called only with times that pass this test.
    if (!tickFits(seconds))
        return std::nullopt;
    // Times that fall to the same tick give equal keys: 1.001 s and 1.005 s both give tick 181,
    // while 1.0 s gives 180.
    return internal::ButtonTimeKey(position, tickAtOrAfter(seconds));
}

bool isSlideKind(const QString& kind)
{
    return kind == u"slide"_s || kind == u"wifi"_s;
}

// Whether a slide's head did the judging. Either the event says so, or its key is a star key, or
// the judging note is a slide or wifi that starts on the very button the action presses. The last
// test needs the action's area, so an action without one fails it.
bool isSlideHeadSource(const MuriJudgeAction& action, const MuriTriggerEvent& by,
    const MuriNotesByKey& notesByKey)
{
    if (by.fromSlideHead)
        return true;
    if (by.noteKey.startsWith(u"slide_head_star|"_s))
        return true;
    if (action.area().isEmpty())
        return false;
    const TimelineNoteMarker* note = notesByKey.value(by.noteKey);
    if (!note || !isSlideOrWifi(*note))
        return false;
    return trimmedUpper(action.area()) == simai::outerAreaName(note->startPosition);
}

// Numbers of trimmed, upper-cased areas, each written form normalised once.
class NormalizedAreas {
public:
    // Relies on m_written numbering new texts 0, 1, 2 and so on: a number equal to the size of
    // m_numbers is a text not met before. "A1", "a1" and " A1" get three written numbers but share
    // one normalized number, and trimmedUpper runs once for each of them.
    qint32 numberOf(const QString& area)
    {
        const std::size_t w = std::size_t(m_written.numberOf(area));
        if (w == m_numbers.size())
            m_numbers.push_back(m_normalized.numberOf(trimmedUpper(area)));
        return m_numbers[w];
    }
    // Indexed by the numbers that numberOf returns, not by the written ones.
    const QList<QString>& names() const { return m_normalized.names(); }

private:
    internal::AreaNumbers m_written;
    internal::AreaNumbers m_normalized;
    std::vector<qint32> m_numbers;
};

} // namespace

// Gathers the identity keys of the slides that the matcher flags. It compares button and tick: the
// first callback gives those of a slide's start, the second those of a note's own time. The report
// looks the judging slide up in this set to tell its two kinds of early slide-head finding apart.
QSet<QString> collectSlideStartPartners(const QList<TimelineNoteMarker>& notes, const QList<QString>* keys)
{
    QSet<QString> partners;
    internal::forEachFlaggedSlideStart(
        notes,
        [](const TimelineNoteMarker& note) -> std::optional<internal::ButtonTimeKey> {
            // Without a key the note takes no part as a slide start.
            if (!isSlideOrWifi(note) || !slideStartInSpan(note))
                return std::nullopt;
            return buttonTickKey(note.startPosition, note.slideStartTime);
        },
        [](const TimelineNoteMarker& note) { return buttonTickKey(note.startPosition, note.time); },
        [&](qsizetype i) { partners.insert(noteIdentityKeyAt(notes, keys, i)); });
    return partners;
}

// The keys of actions that share both their microsecond and their normalized area with another
// action. simulateJudging uses them at the end to keep rows that the multi-touch findings would
// otherwise suppress.
QSet<QString> collectCoincidentActionKeys(const QList<MuriJudgeAction>& actions)
{
    // (microsecond, action) sorted, so that actions sharing a microsecond
    // stand next to each other; only those have their areas compared, as
    // numbers per distinct written area.
    std::vector<std::pair<qint64, qint32>> presses;
    presses.reserve(std::size_t(actions.size()));
    for (qint32 i = 0; i < actions.size(); ++i) {
        task::pollCancellation();
        const double scaled = actions.at(i).time * 1000000.0;
        // Rounds to the nearest microsecond, halves away from zero, as the conversion below cuts
        // off the fraction: 1.0000006 s gives 1000001.1 and then 1000001.
        const double rounded = scaled >= 0.0 ? scaled + 0.5 : scaled - 0.5;
        // Converting a double outside the range of qint64 is undefined, so such values go to the
        // ends of the range; a NaN fails both comparisons and ends at INT64_MIN.
        const qint64 micro = std::abs(rounded) < 9.2e18 ? qint64(rounded) : (rounded > 0 ? INT64_MAX : INT64_MIN);
        presses.push_back({ micro, i });
    }
    // Pairs compare by microsecond, then by index, so actions that come in time order are already
    // sorted.
    if (!std::is_sorted(presses.begin(), presses.end()))
        std::sort(presses.begin(), presses.end());
    NormalizedAreas areas;
    std::vector<qint32> shared;
    QSet<QString> keys;
    for (std::size_t p = 0; p < presses.size();) {
        task::pollCancellation();
        std::size_t end = p + 1;
        while (end < presses.size() && presses[end].first == presses[p].first)
            ++end;
        if (end - p >= 2) {
            // A few actions at one microsecond: the ones whose area another shares.
            shared.clear();
            for (std::size_t k = p; k < end; ++k)
                shared.push_back(areas.numberOf(actions.at(presses[k].second).area()));
            for (std::size_t k = p; k < end; ++k) {
                const qint32 area = shared[k - p];
                // The count includes the action itself, hence 2. With the areas A1, A1 and B2 the
                // counts are 2, 2 and 1, and the first two keys are taken. Actions without an area
                // do not match each other.
                if (areas.names().at(area).isEmpty() || std::count(shared.cbegin(), shared.cend(), area) < 2)
                    continue;
                keys.insert(actions.at(presses[k].second).key());
            }
        }
        p = end;
    }
    return keys;
}

namespace {

// The timing rows per trimmed upper-case area, sorted out when an overlap
// first needs them; an area's index is built when an overlap asks for it.
void buildAreaIntervals(MuriJudgeState& state, const QString& area)
{
    // The flag is set once for all areas; later calls go straight to the lookup below.
    if (!state.areaIntervalsBuilt) {
        state.areaIntervalsBuilt = true;
        const MuriJudgeTimingRows& rows = state.timingRows;
        NormalizedAreas areas;
        std::vector<qint32> normalized;
        for (const QString& name : rows.areaNames())
            normalized.push_back(areas.numberOf(name));
        // Counted first, so that every area's list is allocated once.
        std::vector<qsizetype> counts(areas.names().size(), 0);
        for (qsizetype i = 0; i < rows.size(); ++i)
            ++counts[std::size_t(normalized[std::size_t(rows.areaNumber(i))])];
        std::vector<QList<MuriInterval>> spans(counts.size());
        for (std::size_t k = 0; k < spans.size(); ++k)
            spans[k].reserve(counts[k]);
        for (qsizetype i = 0; i < rows.size(); ++i) {
            task::pollCancellation();
            // The payload is the row number, by which findHoldingNoteSource reads the row again.
            // The last value is a placeholder that buildIntervalIndex overwrites.
            spans[std::size_t(normalized[std::size_t(rows.areaNumber(i))])].append(
                { rows.start(i), rows.end(i), qint32(i), 0.0 });
        }
        state.areaSpans.reserve(areas.names().size());
        for (std::size_t k = 0; k < spans.size(); ++k)
            state.areaSpans.insert(areas.names().at(qsizetype(k)), std::move(spans[k]));
    }
    const auto spans = state.areaSpans.find(trimmedUpper(area));
    // Either no row lies in this area or its index was built by an earlier call; both leave
    // nothing to do.
    if (spans == state.areaSpans.end())
        return;
    state.areaIntervals.insert(spans.key(), buildIntervalIndex(std::move(spans.value())));
    // The list was moved from. Left in place, it would be found by the next call for this area and
    // replace the finished index with an empty one.
    state.areaSpans.erase(spans);
}

} // namespace

// Collects the spans during which areas are held: first the rows of the notes in list order, then
// those of the star heads. The replay runs on these rows, and the overlap lookup names them by row
// number.
MuriJudgeTimingRows buildJudgeTimingRows(const QList<TimelineNoteMarker>& notes,
    const QList<MuriJudgeAction>& actions, const MuriActionIndex* actionIndexByKey,
    const QList<MuriKeyedIndexes>& touchGroups, const QHash<qint32, qint32>* groupByAction,
    const QList<QString>* keys)
{
    constexpr double frame = 0.016666666666666666;
    MuriJudgeTimingRows rows(notes, actions, keys);
    // An upper limit of the row count, for a single reservation. Notes skipped below, such as
    // mines, are counted all the same, and grouped touches are counted both as notes and as
    // members.
    qsizetype bound = 0;
    for (const TimelineNoteMarker& note : notes) {
        if (note.kind == u"slide"_s) {
            for (const QList<SlidePadEnterTime>& pads : note.slide().segmentPadEnterTimes())
                bound += pads.size();
        } else if (note.kind == u"wifi"_s) {
            bound += note.slide().wifiPadEnterTimes().size();
        } else {
            ++bound;
        }
    }
    for (const MuriKeyedIndexes& group : touchGroups)
        bound += group.indexes.size();
    for (const MuriJudgeAction& action : actions)
        bound += action.starHead ? 1 : 0;
    rows.reserve(bound);
    // A touch group gives its rows when the first of its notes comes up; its later notes find the
    // mark and add nothing.
    std::vector<bool> seen(std::size_t(touchGroups.size()), false);
    QString builtKey;
    for (qint32 i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.mine || note.mineBody)
            continue;
        if (note.kind == u"tap"_s || note.kind == u"hold"_s) {
            // A tap or hold flagged atSlideStart gets no row here; rows for star heads come from
            // their actions in the last loop.
            if (!note.atSlideStart)
                rows.appendNoteRow(i, noteAreaName(note), note.time, padReleaseTime(note));
        } else if (note.kind == u"touch"_s) {
            // builtKey keeps a key made here alive while `key` refers to it; with `keys` given
            // nothing is copied.
            const QString& key = keys ? keys->at(i) : (builtKey = noteIdentityKey(note));
            const qint32 action = actionIndexByKey ? actionIndexByKey->value(key, -1) : -1;
            const qint32 g = (groupByAction && action >= 0) ? groupByAction->value(action, -1) : -1;
            if (g >= 0) {
                if (g >= touchGroups.size() || seen[std::size_t(g)])
                    continue;
                seen[std::size_t(g)] = true;
                const MuriKeyedIndexes& group = touchGroups.at(g);
                // The group was marked as seen before this test, so its other notes add no rows
                // either.
                if (group.allTimingFlagA)
                    continue;
                for (qint32 member : group.indexes) {
                    task::pollCancellation();
                    if (member < 0 || member >= actions.size())
                        continue;
                    // The members share the group's time and are held for one frame: a group at
                    // 2.0 s gives rows from 2.0 to about 2.0167 s, whatever the notes' own times.
                    rows.appendActionRow(member, actions.at(member).area(), group.time, group.time + frame);
                }
            } else if (!note.nearSlidePath) {
                rows.appendNoteRow(i, noteAreaName(note), note.time, padReleaseTime(note));
            }
        } else if (note.kind == u"touch_hold"_s) {
            rows.appendNoteRow(i, noteAreaName(note), note.time, padReleaseTime(note));
        } else if (note.kind == u"slide"_s || note.kind == u"wifi"_s) {
            forEachPadSpan(note, [&](const QString& area, double from, double to) { rows.appendNoteRow(i, area, from, to); });
        }
    }
    for (qint32 a = 0; a < actions.size(); ++a) {
        task::pollCancellation();
        const MuriJudgeAction& action = actions.at(a);
        if (action.starHead)
            rows.appendActionRow(a, action.area(), action.time, action.releaseTime);
    }
    return rows;
}

// Finds the row that holds the area at time t and writes its note into `source`, which stays
// untouched when there is none. A slide or wifi goes before other kinds, then the earlier start,
// then the larger seq; on a full tie the lowest row number stays. The area's index must have been
// built before, as buildAreaIntervals does.
void findHoldingNoteSource(const MuriJudgeTimingRows& rows,
    const QHash<QString, MuriIntervalIndex>& areaIntervals, const MuriNoteRefs& noteRefs,
    const QString& area, const QString& actionKey, MuriTriggerEvent& source, double t)
{
    if (area.isEmpty())
        return;
    const auto index = areaIntervals.constFind(trimmedUpper(area));
    if (index == areaIntervals.constEnd())
        return;
    QList<qint32> hits;
    collectOverlappingIntervals(index.value(), 0, index->size(), hits, t - 1e-6, t + 1e-6);
    // The index gives its hits by start time. Row order is what makes a full tie keep the lowest
    // row.
    std::sort(hits.begin(), hits.end(), [](qint32 a, qint32 b) {
        task::pollCancellation();
        return a < b;
    });
    qint32 best = -1;
    for (qint32 i : std::as_const(hits)) {
        task::pollCancellation();
        // Leaves out the action's own row, which would otherwise name the action as its own
        // source.
        if (t + 1e-6 < rows.start(i) || t > rows.end(i) + 1e-6 || rows.noteKey(i) == actionKey)
            continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const bool rowSlide = isSlideKind(rows.kind(i));
        const bool bestSlide = isSlideKind(rows.kind(best));
        // With one slide among the two, start times do not count: a slide from 1.95 s replaces a
        // tap from 1.90 s.
        if (rowSlide != bestSlide) {
            if (rowSlide)
                best = i;
            continue;
        }
        if (rows.start(i) + 1e-6 < rows.start(best)) {
            best = i;
        } else if (std::abs(rows.start(i) - rows.start(best)) <= 1e-6
            && noteRefs.value(rows.noteKey(i)).seq > noteRefs.value(rows.noteKey(best)).seq) {
            best = i;
        }
    }
    if (best < 0)
        return;
    const QString bestKey = rows.noteKey(best);
    const std::optional<NoteRef> ref = noteRefs.find(bestKey);
    source.area = trimmedUpper(rows.area(best));
    // A start beyond the clock has no tick, so tick 0 stands in while `time` keeps the real value.
    source.tick = tickFits(rows.start(best)) ? tickAtOrAfter(rows.start(best)) : 0;
    source.time = rows.start(best);
    source.noteKey = bestKey;
    source.kind = rows.kind(best);
    source.seq = ref ? ref->seq : -1;
    source.line = ref ? ref->line : 1;
    source.column = ref ? ref->column : 1;
    source.fromSlideHead = false;
}

// Writes one finding per single action judged outside its window, in judge order. Those judged
// early by a known note become gap findings; the rest become overlap findings unless a flag or a
// static pair rules them out. The replay must have run and staticOverlapPairs must be filled.
void reportJudgedActions(MuriJudgeState& state, MuriFindingList& findings)
{
    state.reportedActionKeys.reserve(state.actions.size());
    state.uncertainActionKeys.reserve(state.actions.size());
    for (const MuriJudgeUnit& unit : std::as_const(state.judgeOrder)) {
        task::pollCancellation();
        // Units that stand for a touch group are passed over; only single actions are reported
        // here.
        if (unit.touchGroupIndex >= 0 || unit.actionIndex < 0 || unit.actionIndex >= state.actions.size())
            continue;
        const MuriJudgeAction& action = state.actions.at(unit.actionIndex);
        const MuriJudgeOutcome& outcome = state.replay->outcomes()[std::size_t(unit.actionIndex)];
        if (!outcome.judged || !outcome.outsideWindow)
            continue;
        const MuriTriggerEvent by = state.replay->judgedBy(unit.actionIndex);
        // Early by more than a microsecond, with a note to blame. This branch ends the action's
        // turn, so timingFlagB below has no say in it.
        if (outcome.judgeTime + 1e-6 < action.time && !by.noteKey.isEmpty()) {
            const bool slideHead = isSlideHeadSource(action, by, state.notesByKey);
            // A star key is turned into the identity key of its slide; other keys map to
            // themselves.
            const QString mapped = state.headStarNoteKeys.value(by.noteKey, by.noteKey);
            const bool partner = state.slideStartPartners.contains(mapped);
            const QString subject = resolveNoteLabel(state.noteLabels, state.headStarNoteKeys, by.noteKey, by.kind);
            double gap = 0.0;
            bool uncertain = false;
            if (slideHead) {
                const TimelineNoteMarker* source = state.notesByKey.value(mapped);
                // The gap counts from the moment the slide sets off, if that lies within the note,
                // and not from the press of its head.
                const double base = (source && slideStartInSpan(*source)) ? source->slideStartTime : by.time;
                gap = std::max(action.time - base, 0.0);
                // For an action at 10.00 s, a slide starting at 9.96 s gives a gap of 0.04 s,
                // uncertain unless the slide is a partner. A gap of 0.10 s is certain, and one of
                // 0.15 s or more is uncertain with or without a partner.
                uncertain = (!partner && 1e-6 < gap && gap <= 0.05 + 1e-6) || gap + 1e-6 >= 0.15;
            } else {
                gap = std::max(action.time - outcome.judgeTime, 0.0);
            }
            // The same 0 or 1 picks the wording and, through the cast, the severity of the marker.
            const int likelihood = (action.isEx || uncertain) ? 1 : 0;
            const MuriFindingText text = makeGapFindingText(likelihood, subject, actionLabel(action), gap * 1000.0);
            const MuriFindingTextCode code = slideHead ? (partner ? StartEarlyJudgesNote : JumpStartEarlyJudgesNote)
                                                       : TrajectoryCollides;
            appendActionFindingMarker(findings, slideHead ? SlideHeadTap : TapOnSlide, MuriSeverity(likelihood),
                action, actionSourceKey(action), code, text, outcome.judgeTime);
            state.reportedActionKeys.insert(action.key());
            if (likelihood == 1)
                state.uncertainActionKeys.insert(action.key(), 1);
            continue;
        }
        if (action.timingFlagB)
            continue;
        MuriTriggerEvent source = by;
        // A miss has no judging note, so the note that holds the area at the action's time is
        // looked up. If none does, the finding names no other note.
        if (outcome.missed && source.noteKey.isEmpty() && !action.area().isEmpty()) {
            buildAreaIntervals(state, action.area());
            findHoldingNoteSource(state.timingRows, state.areaIntervals, state.noteRefs, action.area(), action.key(),
                source, action.time);
        }
        // The static pass already has this overlap with the slide. The pair is ordered, action
        // first, and is looked up in that order.
        if (outcome.missed && isSlideKind(source.kind)
            && state.staticOverlapPairs.contains({ action.key(), source.noteKey }))
            continue;
        MuriFindingText text;
        const QString subject = resolveLabel(state.noteLabels, action.key(), action.kind());
        text.setSubject(subject);
        MuriFindingTextCode code = OverlapAtSamePosition;
        if (!source.noteKey.isEmpty()) {
            const QString other = resolveNoteLabel(state.noteLabels, state.headStarNoteKeys, source.noteKey, source.kind);
            // An empty label, or one equal to the subject, would name no second note, so the text
            // without one stays.
            if (!other.isEmpty() && other != subject) {
                text.setOther(other);
                code = SamePositionOverlap;
            }
        }
        // The marker is anchored at whichever of the two source positions comes first.
        const MuriSourceKey anchor = earlierSourceKey(
            actionSourceKey(action), triggerSourceKey(source, state.noteRefs, state.headStarNoteKeys));
        appendActionFindingMarker(findings, Overlap, Muri, action, anchor, code, text, outcome.judgeTime);
        state.reportedActionKeys.insert(action.key());
    }
}

// Builds what simulateJudging needs before its replay. The result points into `notes`, and into
// `keys` when given, so both must outlive it unchanged.
MuriJudgeGroundwork buildJudgeGroundwork(
    const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options, const QList<QString>* keys)
{
    // Half-built, the grouping and targets of a long chart take milliseconds
    // to free, so a cancel hands them to another thread.
    internal::FreedAsideOnUnwind<MuriJudgeGroundwork> work;
    MuriJudgeGroundwork& groundwork = *work;
    // One key index for every lookup by key; it writes the star keys into
    // blocks of its own, which the star heads' actions share.
    auto index = std::make_shared<const MuriNoteKeyIndex>(notes, keys, nullptr);
    groundwork.noteLabels = MuriNoteLabels(index);
    groundwork.headStarNoteKeys = MuriHeadStarKeys(index);
    // The index is moved away here, so the labels and star keys above must have taken their shares
    // first.
    groundwork.grouping = groupHandActions(notes, keys, nullptr, std::move(index));
    const MuriHandActionSet& g = groundwork.grouping;
    groundwork.targets = buildNoteTargets(
        notes, g.actions, g.touchGroups, g.groupByAction, true, handRadiusFromOptions(options), keys);
    // `groundwork` is a reference, so without std::move the return would copy the whole structure.
    return std::move(groundwork);
}

// Runs the whole pass and appends to `findings`. `staticState` is not read until awaitStaticState,
// when given, has returned, so it may still be filled until then.
void simulateJudging(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    MuriFindingList& findings, const QList<MuriStaticReferencePair>& staticState, const QList<QString>* keys,
    const MuriJudgeGroundwork* groundwork, const std::function<void()>& awaitStaticState)
{
    // Declared before the state whose actions may share these keys, and so destroyed after it.
    const QList<QString> ownKeys = keys ? QList<QString>() : noteIdentityKeys(notes);
    if (!keys)
        keys = &ownKeys;
    // Without a groundwork, the same one the analysis builds, so that both
    // paths share the star keys and the grouping's shortcuts.
    internal::FreedAsideOnUnwind<MuriJudgeGroundwork> ownGroundwork;
    if (!groundwork) {
        *ownGroundwork = buildJudgeGroundwork(notes, options, keys);
        groundwork = &*ownGroundwork;
    }
    internal::FreedAsideOnUnwind<MuriJudgeState> ownState;
    MuriJudgeState& state = *ownState;
    state.noteRefs = groundwork->grouping.noteRefs;
    state.noteLabels = groundwork->noteLabels;
    state.headStarNoteKeys = groundwork->headStarNoteKeys;
    state.notesByKey = MuriNotesByKey(groundwork->grouping.noteRefs.index());
    state.actions = groundwork->grouping.actions;
    state.touchGroups = groundwork->grouping.touchGroups;
    state.groupByAction = groundwork->grouping.groupByAction;

    // Multi-touch reads what the replay and the report read and writes only
    // its own list and keys, so on a long chart it runs beside them; its
    // markers come first. The passes end before anything declared above is
    // freed.
    internal::FreedAsideOnUnwind<MuriMultiTouchFindings> touchFindings;
    internal::SidePasses side;
    // The pass reads the actions, touch groups, notesByKey and headStarNoteKeys of the state by
    // reference; none of them may change before the wait below.
    const int touchPass = side.start([&] {
        *touchFindings = findMultiTouch(notes, state.actions, state.touchGroups, state.groupByAction,
            state.notesByKey, state.headStarNoteKeys, options, nullptr, keys, &groundwork->targets);
    }, internal::besideFor(notes.size()));

    state.slideStartPartners = collectSlideStartPartners(notes, keys);
    state.judgeOrder = buildJudgeOrder(state.actions, state.touchGroups, &state.groupByAction);
    state.timingRows = buildJudgeTimingRows(
        notes, state.actions, &groundwork->grouping.actionIndexByKey, state.touchGroups, &state.groupByAction, keys);

    // The order and the rows must be complete by now. Outcomes are numbered by action index, which
    // is how the report and the last loop read them.
    state.replay = std::make_unique<MuriChartReplay>(
        state.actions, state.touchGroups, state.judgeOrder, notes, state.timingRows, state.noteRefs, keys);

    state.coincidentActionKeys = collectCoincidentActionKeys(state.actions);

    if (awaitStaticState)
        awaitStaticState();
    for (const MuriStaticReferencePair& pair : staticState) {
        task::pollCancellation();
        // Keeps the order (noteA, noteB), which the report's lookup depends on.
        if (pair.kind == Overlap && pair.noteA && pair.noteB)
            state.staticOverlapPairs.insert({ pair.noteA->noteKey, pair.noteB->noteKey });
    }

    // The report writes behind what the list holds; the multi-touch markers
    // are written behind it and turned to the front below.
    const qsizetype reportedFrom = findings.markers.size();
    reportJudgedActions(state, findings);
    // The rows below read only the outcomes of what the replay and the report
    // built: the rest goes before the multi-touch pass is waited for.
    const std::vector<MuriJudgeOutcome> outcomes = state.replay->takeOutcomes();
    // What is freed from here on is not among the things the multi-touch pass reads, which may
    // still be running.
    state.replay.reset();
    state.timingRows = {};
    state.judgeOrder = {};
    state.areaIntervals = {};
    state.areaSpans = {};
    state.staticOverlapPairs = {};
    state.slideStartPartners = {};

    // touchFindings belongs to the other pass until this returns; neither its markers nor its keys
    // may be read earlier.
    side.wait(touchPass);
    // The multi-touch markers are written only now, into the one list grown
    // to the joint size, and come before the reported ones: turned in place,
    // no marker is held twice.
    const qsizetype touchFrom = findings.markers.size();
    findings.markers.reserve(touchFrom + touchFindings->size());
    touchFindings->appendMarkersTo(findings.markers);
    // With 3 markers from before, 2 reported and 4 of multi-touch, reportedFrom is 3 and touchFrom
    // 5; the result is the 3, then the 4, then the 2, with the order inside each part kept.
    std::rotate(findings.markers.begin() + reportedFrom, findings.markers.begin() + touchFrom,
        findings.markers.end());

    // Only actions judged outside their window at an area give a row; a key
    // that only a multi-touch finding named gives none.
    for (qsizetype i = 0; i < state.actions.size(); ++i) {
        task::pollCancellation();
        const MuriJudgeAction& action = state.actions.at(i);
        const MuriJudgeOutcome& outcome = outcomes[std::size_t(i)];
        if (!outcome.judged || !outcome.outsideWindow || action.area().isEmpty())
            continue;
        // An action named by a multi-touch finding gets no second entry as a row, unless it
        // coincides with another action or the report has named it too.
        if (touchFindings->namesKey(action.key()) && !state.coincidentActionKeys.contains(action.key())
            && !state.reportedActionKeys.contains(action.key()))
            continue;
        // 1 where the report found the action uncertain or marked isEx, 0 for the others.
        appendJudgedActionRow(findings, action, outcome.judgeTime, state.uncertainActionKeys.value(action.key(), 0));
    }
    // Same test as for running the pass beside: on a long chart the state is handed away to be
    // freed, so nothing may use it after this.
    if (internal::besideFor(notes.size()))
        ownState.freeAside();
}

} // namespace vorlane::muri
