/*
 * Turns one request into one record: the request's fields are copied in, the syntax report is
 * built and offered to the callback, and then the slower playability analysis adds its result and
 * static findings.
 */
#include "core/chart/analysis/DifficultyAnalysis.h"

#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/parser/SimaiParser.h"
#include "task/CancellationScope.h"

namespace vorlane::muri {

DifficultyAnalysisRecord runChartAnalysis(
    const DifficultyAnalysisRequest& request, const ValidationReportCallback& onValidationReport)
{
    task::throwIfCancelled();
    DifficultyAnalysisRecord record;
    record.revision = request.revision;
    record.difficultyId = request.difficultyId;
    record.chartText = request.chartText;
    record.validationLocale = qint32(request.validationLocale);
    record.timingMetadata = request.timingMetadata;
    record.validationReport
        = SimaiParser::buildValidationReport(request.chartText, request.validationLocale, request.timingMetadata);
    // Checked again here so that a run cancelled while the report was being built stops before the
    // callback sees it.
    task::throwIfCancelled();
    if (onValidationReport)
        onValidationReport(record.validationReport);
    record.noteSignature = request.noteSignature;
    record.muriResult
        = analyzeChart(request.notes, request.options, &record.staticFindings, request.tapOnSlideThreshold);
    return record;
}

} // namespace vorlane::muri
