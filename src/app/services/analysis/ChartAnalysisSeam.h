#pragma once

// The analysis service's one door to the playability analysis, and the records
// that pass through it. The service stores, copies and re-localises these
// records but never looks inside the analysis result.

#include "app/services/analysis/AnalysisOptions.h"
#include "core/chart/parser/SimaiParseResult.h"
#include "core/chart/parser/SimaiValidationReport.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vorlane::analysis {

// The playability findings of one analysis, the static reference pairs found
// beside them and the rows the analysis page shows. Empty until the playability
// analysis is part of the program.
struct PlayabilityResult { };
struct StaticReferencePair { };
struct IssueRow { };

// What one diagnostics run hands to the analysis.
struct PlayabilityInput {
    quint64 revision = 0;
    qint32 difficultyId = 0;
    QString chartText;
    SimaiValidationLocale locale = SimaiValidationLocale::English;
    vorlane::simai::SimaiTimingMetadata timing;
    QByteArray noteSignature;
    QList<TimelineNoteMarker> notes; // already shifted by the chart offset
    AnalysisOptions options;
    double handRadiusFactor = 0.2; // never negative here
};

struct PlayabilityOutcome {
    SimaiValidationReport report;
    PlayabilityResult analysis;
    QList<StaticReferencePair> staticReferences;
    QList<IssueRow> issueRows;
};

using ReportCallback = std::function<void(const SimaiValidationReport& report)>;

// Builds the syntax report of the input's chart text, hands it to `onReport`
// (when set) on the calling thread, then runs the playability analysis of the
// input's notes. Honours the thread's cancellation scope: throws
// vorlane::task::Cancelled before the report and after it when cancelled.
PlayabilityOutcome runPlayabilityAnalysis(const PlayabilityInput& input, const ReportCallback& onReport);

// The parse result's notes on the track's clock (shifted by the chart offset)
// and a byte signature that changes whenever a note changes in a way that
// matters to the timeline, the preview or the analysis.
struct TimelineNotes {
    QList<TimelineNoteMarker> notes;
    QByteArray signature;
};
TimelineNotes timelineNotesFor(const SimaiParseResult& parseResult, double offsetSeconds);

} // namespace vorlane::analysis
