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
    const auto starts = internal::fuzzyTimeRuns(rows, [](const MuriTimingRow& r) { return r.start; });
    const QList<qint64>& startRun = starts.keys;
    const QList<qint64> endRun = internal::fuzzyTimeRunKeys(rows, [](const MuriTimingRow& r) { return r.end; });
    // Areas compare by their rank among the distinct names, which orders them
    // as the names do.
    internal::AreaNumbers areas;
    std::vector<qint32> areaRank(std::size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        task::pollCancellation();
        areaRank[std::size_t(i)] = areas.numberOf(rows.at(i).area);
    }
    std::vector<qint32> byName(std::size_t(areas.names().size()));
    std::iota(byName.begin(), byName.end(), 0);
    std::sort(byName.begin(), byName.end(),
        [&](qint32 a, qint32 b) { return areas.names().at(a) < areas.names().at(b); });
    std::vector<qint32> rank(byName.size());
    for (std::size_t r = 0; r < byName.size(); ++r)
        rank[std::size_t(byName[r])] = qint32(r);
    for (qint32& area : areaRank)
        area = rank[std::size_t(area)];

    const auto less = [&](qsizetype a, qsizetype b) {
        task::pollCancellation();
        if (startRun.at(a) != startRun.at(b))
            return startRun.at(a) < startRun.at(b);
        if (endRun.at(a) != endRun.at(b))
            return endRun.at(a) < endRun.at(b);
        const qint32 x = areaRank[std::size_t(a)];
        const qint32 y = areaRank[std::size_t(b)];
        if (x != y)
            return x < y;
        return rows.at(a).noteKey < rows.at(b).noteKey;
    };
    // The rows in start order already come in their start runs; sorting each
    // run on its own gives the one order there is when no two rows tie. Tied
    // rows take the full sort, whose order among them is its own.
    std::vector<qsizetype> order = starts.order;
    bool tie = false;
    for (std::size_t begin = 0; begin < order.size() && !tie;) {
        task::pollCancellation();
        std::size_t end = begin + 1;
        while (end < order.size() && startRun.at(order[end]) == startRun.at(order[begin]))
            ++end;
        if (end - begin > 1) {
            std::sort(order.begin() + qsizetype(begin), order.begin() + qsizetype(end), less);
            for (std::size_t k = begin + 1; k < end && !tie; ++k)
                tie = !less(order[k - 1], order[k]);
        }
        begin = end;
    }
    if (tie) {
        std::iota(order.begin(), order.end(), qsizetype(0));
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
    QList<QString>& keys = work->keys;
    QList<MuriStaticReferencePair>& staticState = work->staticState;
    MuriAnalysisResult& result = work->result;
    QList<TimelineNoteMarker>& prepared = work->prepared;

    // Preparing raises flags only, so the keys of the input notes are the keys
    // of the prepared notes too; they are built once for every stage.
    keys = noteIdentityKeys(notes);
    staticState = runStaticChecks(notes, tapOnSlideThreshold, &keys);
    prepared = prepareNoteStates(notes);

    qsizetype length = keys.isEmpty() ? 0 : keys.size() - 1;
    for (const QString& key : keys)
        length += key.size();
    QString signature(length, Qt::Uninitialized);
    QChar* out = signature.data();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        task::pollCancellation();
        if (i > 0)
            *out++ = u';';
        out = std::copy(keys.at(i).cbegin(), keys.at(i).cend(), out);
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
        result.slideTimings.emplace(key, std::move(timing));
    }

    finalizeFindingList(findings);
    result.markers = std::move(findings.markers);
    result.actionRows = std::move(findings.actionRows);

    if (staticFindings)
        *staticFindings = std::move(staticState);
    return std::move(result);
}

} // namespace vorlane::muri
