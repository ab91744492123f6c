#include "core/chart/analysis/ChartAnalysis.h"

#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/FindingTexts.h"
#include "core/chart/analysis/HandActions.h"
#include "core/chart/analysis/NoteLabels.h"
#include "core/chart/analysis/SlideJudgePaths.h"
#include "core/chart/analysis/SlideTiming.h"
#include "core/chart/analysis/JudgeSimulation.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteTimingTable.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/StaticChecks.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "core/chart/analysis/internal/SidePasses.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

// The slides and wifis that get a timing, an outcome and a finding, in note
// order; the timings and outcomes line up by that order.
bool judgedSlide(const TimelineNoteMarker& note)
{
    return !note.mine && !note.mineBody && isSlideOrWifi(note);
}

// The texts of a slide's finding; only a slide judged outside its window has one.
struct SlideFinding {
    MuriFindingText text;
    MuriFindingTextCode code {};
    MuriSourceKey anchor;
};

// A slide's or wifi's finding, made beside the others.
struct SlideOutcome {
    qint32 note = -1;
    qint32 state = -1; // its path state in the work's list, -1 for none
    double time = -1.0;
    std::unique_ptr<SlideFinding> finding;
    // A later note has the same key: the result keeps that one's timing.
    bool superseded = false;
};

struct AnalysisWork {
    QList<QString> keys;
    QList<MuriStaticReferencePair> staticState;
    MuriAnalysisResult result;
    QList<TimelineNoteMarker> prepared;
    MuriJudgeGroundwork groundwork;
    MuriFindingList findings;
    std::vector<MuriSlidePathState> pathStates; // in note order
    MuriPadIndex padIndex;
    MuriSlideTimingScratch scratch;
    QList<MuriSlideTiming> timings;
    std::vector<SlideOutcome> outcomes;
    // What the side passes read besides the stages' state: they may outlive
    // the call when a cancel unwinds it.
    QList<TimelineNoteMarker> notes;
    MuriAnalysisOptions options;
    double tapOnSlideThreshold = 0.0;
    qsizetype slideCount = 0;
    // The timing pass and the path pass: the last of them to end makes the
    // slides' outcomes.
    std::atomic_int slidePassesLeft { 2 };
    // Last, so destroyed first: the passes have ended before anything they use
    // is freed, and a cancelled analysis leaves that wait to the thread that
    // frees its state.
    internal::SidePasses side;
};

// Notes with equal keys (equal text, time and place) share one finding: the
// first of them takes the path state of the last one judged, the others none.
// The result keeps the timing of the last of them in note order.
void shareStatesOfEqualKeys(
    const QList<TimelineNoteMarker>& notes, const QList<QString>& keys, std::vector<SlideOutcome>& outcomes)
{
    // Equal keys have equal source places; notes at one place are few.
    std::vector<qint32> byPlace(outcomes.size());
    std::iota(byPlace.begin(), byPlace.end(), 0);
    const auto placeOf = [&](qint32 t) {
        const TimelineNoteMarker& note = notes.at(outcomes[std::size_t(t)].note);
        return std::pair(note.sourceLine, note.sourceColumn);
    };
    std::stable_sort(byPlace.begin(), byPlace.end(), [&](qint32 a, qint32 b) {
        task::pollCancellation();
        return placeOf(a) < placeOf(b);
    });
    std::vector<qint32> same;
    for (std::size_t begin = 0; begin < byPlace.size();) {
        task::pollCancellation();
        std::size_t end = begin + 1;
        while (end < byPlace.size() && placeOf(byPlace[end]) == placeOf(byPlace[begin]))
            ++end;
        for (std::size_t a = begin; a + 1 < end; ++a) {
            const qint32 first = byPlace[a];
            if (first < 0)
                continue;
            const QString& key = keys.at(outcomes[std::size_t(first)].note);
            same.assign(1, first);
            for (std::size_t b = a + 1; b < end; ++b) {
                if (byPlace[b] >= 0 && keys.at(outcomes[std::size_t(byPlace[b])].note) == key) {
                    same.push_back(byPlace[b]);
                    byPlace[b] = -1;
                }
            }
            if (same.size() < 2)
                continue;
            for (std::size_t k = 0; k + 1 < same.size(); ++k)
                outcomes[std::size_t(same[k])].superseded = true;
            qint32 kept = -1;
            for (qint32 t : same) {
                if (outcomes[std::size_t(t)].state >= 0)
                    kept = outcomes[std::size_t(t)].state;
                outcomes[std::size_t(t)].state = -1;
            }
            outcomes[std::size_t(first)].state = kept;
        }
        begin = end;
    }
}

// Each slide's judge sequences and finding depend on its own timing and path
// only, so a long chart's are made in bands beside each other.
void makeSlideOutcomes(AnalysisWork& w)
{
    const QList<TimelineNoteMarker>& notes = w.notes;
    const QList<QString>& keys = w.keys;
    QList<MuriSlideTiming>& timings = w.timings;
    std::vector<MuriSlidePathState>& pathStates = w.pathStates;
    const MuriNoteLabels& noteLabels = w.groundwork.noteLabels;
    const MuriHeadStarKeys& headStarNoteKeys = w.groundwork.headStarNoteKeys;
    const MuriNoteRefs& noteRefs = w.groundwork.grouping.noteRefs;
    std::vector<SlideOutcome>& outcomes = w.outcomes;
    outcomes.reserve(std::size_t(timings.size()));
    std::size_t nextState = 0;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (!judgedSlide(note))
            continue;
        SlideOutcome& outcome = outcomes.emplace_back();
        outcome.note = qint32(i);
        while (nextState < pathStates.size() && pathStates[nextState].note < i)
            ++nextState;
        if (nextState < pathStates.size() && pathStates[nextState].note == i)
            outcome.state = qint32(nextState++);
    }
    shareStatesOfEqualKeys(notes, keys, outcomes);
    const int bands = internal::bandsFor(outcomes.size(), 1024);
    internal::spreadOverThreads(bands, [&](int band) {
        const std::size_t first = outcomes.size() * std::size_t(band) / std::size_t(bands);
        const std::size_t last = outcomes.size() * std::size_t(band + 1) / std::size_t(bands);
        // The band's path reports share one table of texts.
        MuriPathReportTexts texts(&noteLabels);
        for (std::size_t t = first; t < last; ++t) {
            task::pollCancellation();
            SlideOutcome& outcome = outcomes[t];
            const TimelineNoteMarker& note = notes.at(outcome.note);
            MuriSlideTiming& timing = timings[qsizetype(t)];
            // Moved here, so that it is freed on this thread.
            const MuriSlidePathState state
                = outcome.state >= 0 ? std::move(pathStates[std::size_t(outcome.state)]) : MuriSlidePathState();
            reserveJudgeRecord(timing);
            evaluateJudgeSequences(state, keys.at(outcome.note), timing, &texts);
            // A wifi's lanes replace its step lists whole; a slide's segments
            // replace theirs one by one.
            if (!(state.evaluated && state.isWifi))
                seedUnreportedSteps(timing);
            bool finding = false;
            double time = -1.0;
            if (state.evaluated) {
                finding = state.outsideCriticalWindow;
                time = state.judgedAt;
            } else if (note.kind == u"slide"_s) {
                if (!timing.segments.isEmpty()) {
                    const qsizetype k = timing.segments.size() - 1;
                    const double length = k < note.slide().segmentDurations.size() ? note.slide().segmentDurations.at(k)
                                                                                   : note.endTime - note.slideStartTime;
                    const double c = k < note.slide().segmentCriticalProportions().size()
                        ? note.slide().segmentCriticalProportions().at(k)
                        : 1.0;
                    const double window = slideTailJudgeWindow((1.0 - c) * std::max(0.0, length));
                    const MuriSegmentTiming& lastSegment = timing.segments.at(k);
                    finding = slideTailOutsideWindow(lastSegment.judgedAt, lastSegment.criticalTime, window);
                    time = lastSegment.judgedAt;
                }
            } else {
                const double window = slideTailJudgeWindow(
                    (1.0 - note.slide().wifiCriticalProportion()) * std::max(0.0, note.endTime - note.slideStartTime));
                finding = wifiTailOutsideWindow(timing.wifiJudgedAt, timing.wifiCriticalTime, window);
                time = timing.wifiJudgedAt;
            }
            outcome.time = time;
            if (finding) {
                outcome.finding = std::make_unique<SlideFinding>();
                SlideFinding& made = *outcome.finding;
                std::tie(made.text, made.code) = formatSlideFindingText(note, timing, noteLabels, headStarNoteKeys);
                made.anchor = slideFindingAnchor(note, timing, noteRefs, headStarNoteKeys);
            }
        }
    });
    // The states were moved out; the emptied list goes.
    pathStates = std::vector<MuriSlidePathState>();
}

// Run at the end of the timing pass and of the path pass.
void slidePassEnded(AnalysisWork& w)
{
    if (--w.slidePassesLeft == 0)
        makeSlideOutcomes(w);
}

// The run numbers of fuzzily equal times, as internal::fuzzyTimeRuns gives
// them, with `order` left holding the rows in exact time order: four bytes a
// row for each, the times' order keys sorted beside the row numbers only
// while they are made.
template <typename TimeOf>
std::vector<qint32> timingRowRuns(const QList<MuriTimingRow>& rows, TimeOf timeOf, std::vector<qint32>& order)
{
    struct Timed {
        quint64 key;
        qint32 row;
    };
    std::vector<Timed> byTime(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        byTime[std::size_t(i)] = { internal::timeOrderKey(timeOf(rows.at(i))), qint32(i) };
    internal::sortByTimeOrderKey(byTime);
    order.resize(byTime.size());
    for (std::size_t k = 0; k < byTime.size(); ++k)
        order[k] = byTime[k].row;
    std::vector<Timed>().swap(byTime);
    std::vector<qint32> runs(order.size());
    qint32 current = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        task::pollCancellation();
        if (k > 0 && !fuzzyTimesEqual(timeOf(rows.at(order[k - 1])), timeOf(rows.at(order[k]))))
            ++current;
        runs[std::size_t(order[k])] = current;
    }
    return runs;
}

} // namespace

void sortTimingRows(QList<MuriTimingRow>& rows, const QList<QString>& keys)
{
    std::vector<qint32> order;
    const std::vector<qint32> endRun = timingRowRuns(rows, [](const MuriTimingRow& r) { return r.end; }, order);
    // Leaves the rows in start order.
    const std::vector<qint32> startRun = timingRowRuns(rows, [](const MuriTimingRow& r) { return r.start; }, order);
    // Areas compare by their rank among the distinct names, which orders them
    // as the names do.
    std::vector<qint32> rankOfCode;
    for (const MuriTimingRow& row : rows) {
        if (row.areaCode() >= rankOfCode.size())
            rankOfCode.resize(std::size_t(row.areaCode()) + 1, -1);
        rankOfCode[row.areaCode()] = 0;
    }
    std::vector<quint16> byName;
    for (std::size_t code = 0; code < rankOfCode.size(); ++code) {
        if (rankOfCode[code] == 0)
            byName.push_back(quint16(code));
    }
    std::sort(byName.begin(), byName.end(), [](quint16 a, quint16 b) { return rowName(a) < rowName(b); });
    for (std::size_t r = 0; r < byName.size(); ++r)
        rankOfCode[byName[r]] = qint32(r);

    const auto less = [&](qint32 a, qint32 b) {
        task::pollCancellation();
        if (startRun[std::size_t(a)] != startRun[std::size_t(b)])
            return startRun[std::size_t(a)] < startRun[std::size_t(b)];
        if (endRun[std::size_t(a)] != endRun[std::size_t(b)])
            return endRun[std::size_t(a)] < endRun[std::size_t(b)];
        const qint32 x = rankOfCode[rows.at(a).areaCode()];
        const qint32 y = rankOfCode[rows.at(b).areaCode()];
        if (x != y)
            return x < y;
        return keys.at(rows.at(a).note) < keys.at(rows.at(b).note);
    };
    // The rows in start order already come in their start runs; sorting each
    // run on its own gives the one order there is when no two rows tie. Tied
    // rows take the full sort, whose order among them is its own.
    bool tie = false;
    for (std::size_t begin = 0; begin < order.size() && !tie;) {
        task::pollCancellation();
        std::size_t end = begin + 1;
        while (end < order.size() && startRun[std::size_t(order[end])] == startRun[std::size_t(order[begin])])
            ++end;
        if (end - begin > 1) {
            std::sort(order.begin() + qsizetype(begin), order.begin() + qsizetype(end), less);
            for (std::size_t k = begin + 1; k < end && !tie; ++k)
                tie = !less(order[k - 1], order[k]);
        }
        begin = end;
    }
    if (tie) {
        std::iota(order.begin(), order.end(), qint32(0));
        std::sort(order.begin(), order.end(), less);
    }
    internal::applyOrder(rows, order);
}

MuriAnalysisResult analyzeChart(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    QList<MuriStaticReferencePair>* staticFindings, double tapOnSlideThreshold)
{
    // Everything the stages build lives in one place, freed aside when a
    // cancel unwinds the analysis.
    internal::FreedAsideOnUnwind<AnalysisWork> work;
    AnalysisWork* const w = &*work;
    QList<QString>& keys = work->keys;
    QList<MuriStaticReferencePair>& staticState = work->staticState;
    MuriAnalysisResult& result = work->result;
    QList<TimelineNoteMarker>& prepared = work->prepared;
    QList<MuriSlideTiming>& timings = work->timings;
    MuriJudgeGroundwork& groundwork = work->groundwork;
    MuriFindingList& findings = work->findings;
    internal::SidePasses& side = work->side;
    work->notes = notes;
    work->options = options;
    work->tapOnSlideThreshold = tapOnSlideThreshold;
    work->slideCount = std::count_if(notes.cbegin(), notes.cend(), judgedSlide);

    // Preparing raises flags only, so the keys of the input notes are the keys
    // of the prepared notes too; they are built once for every stage, on a long
    // chart beside the preparing. From here on they are only read, also by the
    // side passes.
    const int preparePass = side.start(
        [w] { w->prepared = prepareNoteStates(w->notes); }, internal::besideFor(notes.size()));
    result.noteKeys = noteIdentityKeyList(notes);
    keys = result.noteKeys.strings();

    // The static checks, the timing table with the slide timings, and the
    // judge paths depend on each other only through what they hand on at the
    // end, so they run beside the judge simulation. They reach the state
    // through the work alone.
    const int staticPass
        = side.start([w] { w->staticState = runStaticChecks(w->notes, w->tapOnSlideThreshold, &w->keys); });
    side.wait(preparePass);

    const int timingPass = side.start([w] {
        MuriAnalysisResult& rows = w->result;
        buildNoteTimingTable(w->prepared, &rows.timingRows, &rows.handPathRows, handRadiusFromOptions(w->options));
        // Sorting leaves the timing rows exact-sized.
        rows.handPathRows.squeeze();
        sortTimingRows(rows.timingRows, w->keys);
        // Only slides read the pad index: it is built for the first of them.
        bool padIndexBuilt = false;
        // The judges name the notes' keys by index.
        w->scratch.texts = MuriCheckpointTexts(rows.noteKeys);
        w->timings.reserve(w->slideCount);
        for (qsizetype i = 0; i < w->notes.size(); ++i) {
            task::pollCancellation();
            const TimelineNoteMarker& note = w->notes.at(i);
            if (!judgedSlide(note))
                continue;
            if (note.kind == u"slide"_s && !padIndexBuilt) {
                w->padIndex = buildPadIndex(rows.timingRows, w->notes);
                padIndexBuilt = true;
            }
            const QString& key = w->keys.at(i);
            MuriSlideTiming& timing = w->timings.emplaceBack(note.kind == u"slide"_s
                    ? computeSlideTiming(note, w->padIndex, rows.timingRows, w->keys, &key, &w->scratch, qint32(i))
                    : computeWifiTiming(note));
            timing.note = qint32(i);
        }
        // Only the slide timings read the pad index: a few long lists, freed
        // while the other passes still run.
        w->padIndex = {};
        w->scratch = {};
        slidePassEnded(*w);
    });

    // Labels and head keys read only fields that preparing leaves alone.
    groundwork = buildJudgeGroundwork(prepared, options, &keys);
    const int pathPass = side.start([w] {
        const MuriHandActionSet& grouping = w->groundwork.grouping;
        w->pathStates = evaluateSlideJudgePaths(w->prepared, grouping.actions, grouping.touchGroups,
            grouping.groupByAction, w->options, &w->keys, &w->groundwork.targets);
        slidePassEnded(*w);
    });
    simulateJudging(prepared, options, findings, staticState, &keys, &groundwork, [&] { side.wait(staticPass); });
    side.wait(pathPass);

    // The last of the two also made the slides' outcomes.
    side.wait(timingPass);

    // The prepared notes and the groundwork are read by nothing from here on.
    // On a long chart they are freed beside the rest of the stages; a short
    // chart's stay with the work, as its frees cost less than the handing on.
    if (internal::besideFor(notes.size())) {
        auto unread = std::make_shared<std::pair<MuriJudgeGroundwork, QList<TimelineNoteMarker>>>(
            std::move(groundwork), std::move(prepared));
        internal::runAside([unread]() mutable { unread.reset(); });
    }

    // The findings are stored in note order.
    std::vector<SlideOutcome>& outcomes = work->outcomes;
    bool superseded = false;
    for (std::size_t t = 0; t < outcomes.size(); ++t) {
        task::pollCancellation();
        SlideOutcome& outcome = outcomes[t];
        superseded = superseded || outcome.superseded;
        if (!outcome.finding)
            continue;
        const TimelineNoteMarker& note = notes.at(outcome.note);
        const QString& key = keys.at(outcome.note);
        const SlideFinding& made = *outcome.finding;
        appendSlideFindingMarker(findings, SlideTooFast, Muri, note, key, made.anchor, made.code, outcome.time,
            made.text);
        appendSlideActionRow(findings, note, outcome.time, &key);
    }
    // The timings are kept in note order, one per key.
    if (superseded) {
        qsizetype kept = 0;
        for (std::size_t t = 0; t < outcomes.size(); ++t) {
            task::pollCancellation();
            if (!outcomes[t].superseded)
                timings[kept++] = std::move(timings[qsizetype(t)]);
        }
        timings.resize(kept);
        timings.squeeze();
    }
    result.slideTimings = std::move(timings);

    finalizeFindingList(findings);
    result.markers = std::move(findings.markers);
    result.actionRows = std::move(findings.actionRows);

    if (staticFindings)
        *staticFindings = std::move(staticState);
    MuriAnalysisResult done = std::move(result);
    // The passes have all ended; what they built for a long chart is freed
    // beside the caller (a short chart's frees cost less than the handing on).
    if (internal::besideFor(notes.size()))
        work.freeAside();
    return done;
}

} // namespace vorlane::muri
