#include "core/chart/analysis/ChartAnalysis.h"

#include "core/chart/analysis/FindingList.h"
#include "core/chart/analysis/JudgeSimulation.h"
#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/analysis/StaticChecks.h"
#include "task/CancellationScope.h"

using namespace Qt::StringLiterals;

namespace vorlane::muri {

MuriAnalysisResult analyzeChart(const QList<TimelineNoteMarker>& notes, const MuriAnalysisOptions& options,
    QList<MuriStaticReferencePair>* staticFindings, double tapOnSlideThreshold)
{
    QList<MuriStaticReferencePair> staticState = runStaticChecks(notes, tapOnSlideThreshold);

    MuriAnalysisResult result;
    const QList<TimelineNoteMarker>& prepared = notes;

    QString signature;
    for (const TimelineNoteMarker& note : prepared) {
        task::pollCancellation();
        if (!signature.isEmpty())
            signature += u';';
        signature += noteIdentityKey(note);
    }
    result.noteKeySignature = std::move(signature);

    MuriFindingList findings;
    simulateJudging(prepared, options, findings, staticState);

    finalizeFindingList(findings);
    result.markers = std::move(findings.markers);
    result.actionRows = std::move(findings.actionRows);

    if (staticFindings)
        *staticFindings = std::move(staticState);
    return result;
}

} // namespace vorlane::muri
