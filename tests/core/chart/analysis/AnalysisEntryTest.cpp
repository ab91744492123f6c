/*
 * Follows a chart analysis request to its record: the validation report reaches the callback
 * before the notes are analysed, and the record carries over the request's revision, difficulty
 * id, locale and note signature. requestFor takes notes and signature from one parse of the text,
 * so they agree unless a test swaps the text afterwards. The other tests cover text that fails
 * validation, an empty request, cancellation before and during a run, and the limits of the hand
 * radius.
 */
#include "core/chart/analysis/ChartAnalysis.h"
#include "core/chart/analysis/DifficultyAnalysis.h"
#include "core/chart/analysis/TimelineNotes.h"

#include "core/chart/parser/SimaiParser.h"
#include "task/CancellationScope.h"
#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace muri = vorlane::muri;
namespace simai = vorlane::simai;
namespace task = vorlane::task;

namespace {

vorlane::DifficultyAnalysisRequest requestFor(const QString& text)
{
    vorlane::DifficultyAnalysisRequest request;
    request.revision = 41;
    request.difficultyId = 5;
    request.chartText = text;
    request.validationLocale = SimaiValidationLocale::Chinese;
    // The 0.25 shifts every note time. At 120 BPM under {4} a comma lasts 0.5 s, so a slide in
    // third place starts at 0.25 + 2 x 0.5 = 1.25, the time its key shows in the first test.
    const SimaiTimelineNotes notes = simai::buildTimelineNotes(SimaiParser::parseForTimeline(text), 0.25);
    request.notes = notes.notes;
    request.noteSignature = notes.signature;
    return request;
}

} // namespace

TEST(AnalysisEntry, ReportFirstThenTheNoteKeySignature)
{
    const vorlane::DifficultyAnalysisRequest request = requestFor(u"(120){4}1,2h[4:1],1-5[4:1],B2,E"_s);
    ASSERT_EQ(request.notes.size(), 4);
    int reports = 0;
    const vorlane::DifficultyAnalysisRecord record
        = muri::runChartAnalysis(request, [&](const SimaiValidationReport& report) {
              ++reports;
              EXPECT_TRUE(report.ok);
          });
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(record.revision, 41);
    EXPECT_EQ(record.difficultyId, 5);
    EXPECT_EQ(record.validationLocale, 1);
    EXPECT_EQ(record.noteSignature, request.noteSignature);
    const QStringList keys = record.muriResult.noteKeySignature().split(u';');
    ASSERT_EQ(keys.size(), 4);
    EXPECT_EQ(keys.at(0), u"tap|0.250000|1|1|1|9|"_s);
    EXPECT_TRUE(keys.at(2).startsWith(u"slide|1.250000|1|5|"_s)) << keys.at(2).toStdString();

    // The report callback is optional: an empty one must leave the result as it was.
    const vorlane::DifficultyAnalysisRecord silent = muri::runChartAnalysis(request, {});
    EXPECT_EQ(silent.muriResult, record.muriResult);
    EXPECT_EQ(silent.validationReport.issues.size(), record.validationReport.issues.size());
}

TEST(AnalysisEntry, SyntaxErrorsStillAnalyseTheRequestNotes)
{
    vorlane::DifficultyAnalysisRequest request = requestFor(u"(120){4}1,2,3,E"_s);
    request.chartText = u"(120){4}1,2,3,x,E"_s; // the report sees an error; the notes stay
    const vorlane::DifficultyAnalysisRecord record = muri::runChartAnalysis(request, {});
    EXPECT_FALSE(record.validationReport.ok);
    EXPECT_EQ(record.noteSignature, request.noteSignature);
    EXPECT_EQ(record.muriResult.noteKeySignature().count(u';'), 2);

    // A default request has neither text nor notes. The missing text counts as one error, and the
    // analysis of no notes gives no keys and no markers.
    const vorlane::DifficultyAnalysisRecord blank = muri::runChartAnalysis({}, {});
    EXPECT_FALSE(blank.validationReport.ok);
    EXPECT_EQ(blank.validationReport.errorCount, 1);
    EXPECT_TRUE(blank.muriResult.noteKeySignature().isEmpty());
    EXPECT_TRUE(blank.muriResult.markers.isEmpty());
}

TEST(AnalysisEntry, CancellationLeavesNoRecord)
{
    const vorlane::DifficultyAnalysisRequest request = requestFor(u"(120){4}1,2,3,E"_s);
    auto flag = task::makeCancelFlag();
    flag->store(true);
    {
        task::CancellationScope scope(flag);
        int reports = 0;
        EXPECT_THROW(
            muri::runChartAnalysis(request, [&](const SimaiValidationReport&) { ++reports; }), task::Cancelled);
        // The flag was already set, so the run has to stop before it hands over a report.
        EXPECT_EQ(reports, 0);
        EXPECT_TRUE(scope.observed);
    }
    // Cancelled while the report is handed over: a poll of the analysis throws
    // (600 notes give more than 256 polls, so one of them reads the flag).
    const vorlane::DifficultyAnalysisRequest big = requestFor(u"(120){4}"_s + u"1,"_s.repeated(600) + u"E"_s);
    auto late = task::makeCancelFlag();
    task::CancellationScope scope(late);
    int reports = 0;
    EXPECT_THROW(muri::runChartAnalysis(big,
                     [&](const SimaiValidationReport&) {
                         ++reports;
                         late->store(true);
                     }),
        task::Cancelled);
    // One report proves that the throw came after the callback had set the flag, not before the
    // report.
    EXPECT_EQ(reports, 1);
}

TEST(AnalysisEntry, HandRadiusIsClamped)
{
    struct Case {
        int px;
        double units;
    };
    // Pixels are halved, then held within 0 to 30: unlimited, 75 would give 37.5 and -5 would give
    // -2.5, while 60 lands exactly on the upper limit.
    for (const Case& c : QList<Case> { { 30, 15.0 }, { 75, 30.0 }, { -5, 0.0 }, { 60, 30.0 } }) {
        muri::MuriAnalysisOptions options;
        options.handRadiusPx = c.px;
        EXPECT_DOUBLE_EQ(muri::handRadiusFromOptions(options), c.units) << c.px;
    }
}
