#pragma once

#include "core/chart/analysis/MuriAnalysisOptions.h"
#include "core/chart/analysis/MuriAnalysisResult.h"
#include "core/chart/analysis/MuriStaticReference.h"
#include "core/chart/parser/SimaiValidationReport.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace vorlane {

// What the analysis service hands to one analysis of a difficulty.
struct DifficultyAnalysisRequest {
    qint64 revision = 0;
    qint32 difficultyId = 0;
    QString chartText;
    SimaiValidationLocale validationLocale = SimaiValidationLocale::English;
    simai::SimaiTimingMetadata timingMetadata;
    QByteArray noteSignature;
    QList<TimelineNoteMarker> notes; // already shifted by the chart offset
    muri::MuriAnalysisOptions options;
    double tapOnSlideThreshold = 0.2; // seconds
};

// The outcome of one analysis; owns everything it holds.
struct DifficultyAnalysisRecord {
    qint64 revision = 0;
    qint32 difficultyId = 0;
    QString chartText;
    qint32 validationLocale = 0;
    simai::SimaiTimingMetadata timingMetadata;
    QByteArray noteSignature;
    SimaiValidationReport validationReport;
    muri::MuriAnalysisResult muriResult;
    QList<muri::MuriStaticReferencePair> staticFindings;
};

namespace muri {

using ValidationReportCallback = std::function<void(const SimaiValidationReport& report)>;

// The strict syntax report of the request's text, handed to
// `onValidationReport` (when set) as soon as it is built, then the
// playability analysis of the request's notes. Honours the thread's
// cancellation scope; a cancelled run throws task::Cancelled and returns nothing.
DifficultyAnalysisRecord runChartAnalysis(
    const DifficultyAnalysisRequest& request, const ValidationReportCallback& onValidationReport);

} // namespace muri

} // namespace vorlane
