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
#include "core/chart/analysis/internal/AreaNumbers.h"
#include "core/chart/analysis/internal/FreedAside.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "core/chart/analysis/JudgeTargets.h"
#include "task/CancellationScope.h"

#include <algorithm>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorlane::muri {

namespace {

struct AnalysisWork {
    QList<QString> keys;
    QList<MuriStaticReferencePair> staticState;
    MuriAnalysisResult result;
    QList<TimelineNoteMarker> prepared;
    MuriJudgeGroundwork groundwork;
    MuriFindingList findings;
    QHash<QString, QString> noteLabels;
    QHash<QString, QString> headStarNoteKeys;
    QHash<QString, NoteRef> noteRefs;
    QHash<QString, MuriSlidePathState> pathStates;
    MuriPadIndex padIndex;
    MuriSlideTimingScratch scratch;
};

} // namespace

void sortTimingRows(QList<MuriTimingRow>& rows)
{
    const QList<qint64> startRun = internal::fuzzyTimeRunKeys(rows, [](const MuriTimingRow& r) { return r.start; });
    const QList<qint64> endRun = internal::fuzzyTimeRunKeys(rows, [](const MuriTimingRow& r) { return r.end; });
    // Areas compare by their rank among the distinct names, which orders them
    // as the names do.
    internal::AreaNumbers areas;
    std::vector<qint32> areaOf(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        areaOf[std::size_t(i)] = areas.numberOf(rows.at(i).area);
    std::vector<qint32> byName(std::size_t(areas.names().size()));
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
        [&](qint32 a, qint32 b) { return areas.names().at(a) < areas.names().at(b); });
    std::vector<qint32> rank(byName.size());
    for (std::size_t r = 0; r < byName.size(); ++r)
        rank[std::size_t(byName[r])] = qint32(r);

    struct Entry {
        qint64 start;
        qint64 end;
        qint32 area;
        qint32 index;
    };
    std::vector<Entry> order(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        order[std::size_t(i)] = { startRun.at(i), endRun.at(i), rank[std::size_t(areaOf[std::size_t(i)])], qint32(i) };
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        task::pollCancellation();
        if (a.start != b.start)
            return a.start < b.start;
        if (a.end != b.end)
            return a.end < b.end;
        if (a.area != b.area)
            return a.area < b.area;
        return rows.at(a.index).noteKey < rows.at(b.index).noteKey;
    });
    QList<MuriTimingRow> sorted;
    sorted.reserve(rows.size());
    for (const Entry& entry : order)
        sorted.append(std::move(rows[entry.index]));
    rows = std::move(sorted);
}

MuriAnalysisResult analyzeChart(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    QList<MuriStaticReferencePair>* staticFindings, double tapOnSlideThreshold)
{
    // Everything the stages build lives in one place, freed aside when a
    // cancel unwinds the analysis.
    internal::FreedAsideOnUnwind<AnalysisWork> work;
    QList<QString>& keys = work->keys;
    QList<MuriStaticReferencePair>& staticState = work->staticState;
    MuriAnalysisResult& result = work->result;
    QList<TimelineNoteMarker>& prepared = work->prepared;

    // Preparing raises flags only, so the keys of the input notes are the keys
    // of the prepared notes too; they are built once for every stage.
    keys = noteIdentityKeys(notes);
    staticState = runStaticChecks(notes, tapOnSlideThreshold, &keys);
    prepared = prepareNoteStates(notes);

    QString signature;
    qsizetype length = 0;
    for (const QString& key : keys)
        length += key.size() + 1;
    signature.reserve(length);
    for (const QString& key : keys) {
        task::pollCancellation();
        if (!signature.isEmpty())
            signature += u';';
        signature += key;
    }
    result.noteKeySignature = std::move(signature);

    // Labels and head keys read only fields that preparing leaves alone.
    MuriJudgeGroundwork& groundwork = work->groundwork;
    groundwork = buildJudgeGroundwork(prepared, options, &keys);
    MuriFindingList& findings = work->findings;
    simulateJudging(prepared, options, findings, staticState, &keys, &groundwork);

    const QHash<QString, QString>& noteLabels = work->noteLabels = std::move(groundwork.noteLabels);
    const QHash<QString, QString>& headStarNoteKeys = work->headStarNoteKeys = std::move(groundwork.headStarNoteKeys);
    QHash<QString, NoteRef>& noteRefs = work->noteRefs;
    QHash<QString, MuriSlidePathState>& pathStates = work->pathStates;
    {
        const MuriHandActionSet& grouping = groundwork.grouping;
        pathStates = evaluateSlideJudgePaths(prepared, grouping.actions, grouping.touchGroups,
            grouping.groupByAction, options, &noteLabels, &keys, &groundwork.targets);
        noteRefs = std::move(groundwork.grouping.noteRefs);
        groundwork = {};
    }

    buildNoteTimingTable(prepared, &result.timingRows, &result.handPathRows, handRadiusFromOptions(options), &keys);
    // Sorting leaves the timing rows exact-sized.
    result.handPathRows.squeeze();
    prepared = {};

    sortTimingRows(result.timingRows);

    MuriPadIndex& padIndex = work->padIndex;
    padIndex = buildPadIndex(result.timingRows);
    MuriSlideTimingScratch& scratch = work->scratch;
    result.slideTimings.reserve(std::count_if(notes.cbegin(), notes.cend(), [](const TimelineNoteMarker& note) {
        return !note.mine && !note.mineBody && isSlideOrWifi(note);
    }));

    for (qsizetype i = 0; i < notes.size(); ++i) {
        task::pollCancellation();
        const TimelineNoteMarker& note = notes.at(i);
        if (note.mine || note.mineBody)
            continue;
        const QString& key = keys.at(i);
        const bool slide = note.kind == u"slide"_s;
        if (!slide && note.kind != u"wifi"_s)
            continue;
        MuriSlideTiming timing
            = slide ? computeSlideTiming(note, padIndex, result.timingRows, &key, &scratch) : computeWifiTiming(note, &key);
        reserveJudgeRecord(timing);
        const MuriSlidePathState state = pathStates.take(key);
        evaluateJudgeSequences(state, timing);
        // A wifi's lanes replace its step lists whole; a slide's segments
        // replace theirs one by one.
        if (!(state.evaluated && state.isWifi))
            seedUnreportedSteps(timing);
        bool finding = false;
        double time = -1.0;
        if (state.evaluated) {
            finding = state.outsideCriticalWindow;
            time = state.judgedAt;
        } else if (slide) {
            if (!timing.segments.isEmpty()) {
                const qsizetype k = timing.segments.size() - 1;
                const double length
                    = k < note.segmentDurations.size() ? note.segmentDurations.at(k) : note.endTime - note.slideStartTime;
                const double c
                    = k < note.segmentCriticalProportions.size() ? note.segmentCriticalProportions.at(k) : 1.0;
                const double window = slideTailJudgeWindow((1.0 - c) * std::max(0.0, length));
                const MuriSegmentTiming& last = timing.segments.at(k);
                finding = slideTailOutsideWindow(last.judgedAt, last.criticalTime, window);
                time = last.judgedAt;
            }
        } else {
            const double window = slideTailJudgeWindow(
                (1.0 - note.wifiCriticalProportion) * std::max(0.0, note.endTime - note.slideStartTime));
            finding = wifiTailOutsideWindow(timing.wifiJudgedAt, timing.wifiCriticalTime, window);
            time = timing.wifiJudgedAt;
        }
        if (finding) {
            const auto [text, code] = formatSlideFindingText(note, timing, noteLabels, headStarNoteKeys);
            const MuriSourceKey anchor = slideFindingAnchor(note, timing, noteRefs, headStarNoteKeys);
            appendSlideFindingMarker(findings, SlideTooFast, Muri, note, key, localizeFindingText(code, text, English),
                anchor, code, time, text);
            appendSlideActionRow(findings, note, time);
        }
        result.slideTimings.insert(key, std::move(timing));
    }

    finalizeFindingList(findings);
    result.markers = std::move(findings.markers);
    result.actionRows = std::move(findings.actionRows);

    if (staticFindings)
        *staticFindings = std::move(staticState);
    return std::move(result);
}

} // namespace vorlane::muri
