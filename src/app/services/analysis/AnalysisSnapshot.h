#pragma once

#include "core/chart/analysis/FindingsMerge.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/SimaiValidationReport.h"
#include "core/chart/parser/TimelineNoteMarker.h"

#include <QByteArray>
#include <QList>

namespace vorlane {

// The published analysis state. Valid for display when analysisReady is set,
// pending is clear and difficultyId/revision match the workspace.
struct AnalysisSnapshot {
    quint64 revision = 0;
    qint32 difficultyId = 0;
    bool analysisReady = false; // a diagnostics result for this revision is in place
    bool pending = false; // an analysis of this revision is expected
    bool reportReady = false; // the validation report is in place
    SimaiValidationLocale validationLocale = SimaiValidationLocale::English;
    SimaiValidationReport report; // a valid report without issues when reset
    QList<TimelineNoteMarker> timelineNotes;
    QByteArray noteSignature;
    muri::MuriAnalysisResult analysis;
    QList<muri::MuriStaticReferencePair> staticReferences;
    // The merged findings in display order (static pairs first, then
    // markers), one shared list per published result (views compare its identity).
    QList<muri::MuriFindingRef> issueRows;
};

} // namespace vorlane
