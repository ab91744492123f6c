#include "core/chart/analysis/ChartAnalysis.h"

#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/JudgeSimulation.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/NoteTimingTable.h"
#include "core/chart/analysis/PreparedNotes.h"
#include "core/chart/analysis/StaticChecks.h"
#include "core/chart/analysis/internal/FuzzyRuns.h"
#include "task/CancellationScope.h"

using namespace Qt::StringLiterals;

namespace vorlane::muri {

void sortTimingRows(QList<MuriTimingRow>& rows)
{
    const QList<qint64> startRun = internal::fuzzyTimeRunKeys(rows, [](const MuriTimingRow& r) { return r.start; });
    const QList<qint64> endRun = internal::fuzzyTimeRunKeys(rows, [](const MuriTimingRow& r) { return r.end; });
    internal::sortByIndex(rows, [&](qsizetype a, qsizetype b) {
        if (startRun.at(a) != startRun.at(b))
            return startRun.at(a) < startRun.at(b);
        if (endRun.at(a) != endRun.at(b))
            return endRun.at(a) < endRun.at(b);
        const MuriTimingRow& x = rows.at(a);
        const MuriTimingRow& y = rows.at(b);
        if (x.area != y.area)
            return x.area < y.area;
        return x.noteKey < y.noteKey;
    });
}

MuriAnalysisResult analyzeChart(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    QList<MuriStaticReferencePair>* staticFindings, double tapOnSlideThreshold)
{
    // Preparing raises flags only, so the keys of the input notes are the keys
    // of the prepared notes too; they are built once for every stage.
    const QList<QString> keys = noteIdentityKeys(notes);
    QList<MuriStaticReferencePair> staticState = runStaticChecks(notes, tapOnSlideThreshold, &keys);

    MuriAnalysisResult result;
    QList<TimelineNoteMarker> prepared = prepareNoteStates(notes);

    QString signature;
    for (const QString& key : keys) {
        task::pollCancellation();
        if (!signature.isEmpty())
            signature += u';';
        signature += key;
    }
    result.noteKeySignature = std::move(signature);

    MuriFindingList findings;
    simulateJudging(prepared, options, findings, staticState, &keys);

    buildNoteTimingTable(prepared, &result.timingRows, &result.handPathRows, handRadiusFromOptions(options), &keys);
    result.timingRows.squeeze();
    result.handPathRows.squeeze();
    prepared = {};

    sortTimingRows(result.timingRows);

    finalizeFindingList(findings);
    result.markers = std::move(findings.markers);
    result.actionRows = std::move(findings.actionRows);

    if (staticFindings)
        *staticFindings = std::move(staticState);
    return result;
}

} // namespace vorlane::muri
