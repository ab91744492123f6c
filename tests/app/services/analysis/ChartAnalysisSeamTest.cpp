/*
 * Checks two analysis entry points: timelineNotesFor, which turns a parse result into time-shifted
 * notes plus a signature, and runPlayabilityAnalysis, which hands a report to a callback and then
 * returns its outcome. The note tests start from one hold note and change single fields, so a
 * failure points at one field. The playability tests count callback runs to pin down when the
 * report arrives relative to cancellation and return.
 */
#include "app/services/analysis/ChartAnalysisSeam.h"

#include "task/CancellationScope.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace analysis = vorlane::analysis;
namespace task = vorlane::task;

namespace {

// Fields not set here keep their defaults; the shift test relies on slideStartTime and headTime
// being -1.0, the marker for no value.
TimelineNoteMarker hold()
{
    TimelineNoteMarker note;
    note.kind = u"hold"_s;
    note.time = 1.0;
    note.endTime = 2.0;
    note.startPosition = 3;
    note.endPosition = 3;
    return note;
}

} // namespace

TEST(TimelineNotes, ShiftsDefinedTimesByTheOffset)
{
    SimaiParseResult parse;
    TimelineNoteMarker slide = hold();
    slide.kind = u"slide"_s;
    slide.slideStartTime = 1.25;
    slide.segmentStartTimes = { 1.25, 1.75 };
    parse.notes = { hold(), slide };

    const analysis::TimelineNotes shifted = analysis::timelineNotesFor(parse, 0.5);
    ASSERT_EQ(shifted.notes.size(), 2);
    EXPECT_DOUBLE_EQ(shifted.notes[0].time, 1.5);
    EXPECT_DOUBLE_EQ(shifted.notes[0].endTime, 2.5);
    EXPECT_DOUBLE_EQ(shifted.notes[0].slideStartTime, -1.0); // "no value" stays
    EXPECT_DOUBLE_EQ(shifted.notes[0].headTime, -1.0);
    EXPECT_DOUBLE_EQ(shifted.notes[1].slideStartTime, 1.75);
    EXPECT_EQ(shifted.notes[1].segmentStartTimes, (QList<double> { 1.75, 2.25 }));
    EXPECT_DOUBLE_EQ(parse.notes[0].time, 1.0); // the parse result is untouched

    // A zero offset hands back the same implicitly shared list instead of a copy, while the
    // signature is still built.
    const analysis::TimelineNotes same = analysis::timelineNotesFor(parse, 0.0);
    EXPECT_TRUE(std::as_const(same.notes).isSharedWith(std::as_const(parse.notes)));
    EXPECT_DOUBLE_EQ(same.notes.at(0).time, 1.0);
    EXPECT_FALSE(same.signature.isEmpty());
    EXPECT_TRUE(analysis::timelineNotesFor(SimaiParseResult {}, 0.5).signature.isEmpty());
}

TEST(TimelineNotes, SignatureFollowsWhatConsumersDraw)
{
    SimaiParseResult base;
    base.notes = { hold() };
    const QByteArray reference = analysis::timelineNotesFor(base, 0.0).signature;
    EXPECT_TRUE(reference.endsWith('\n'));

    struct Case {
        const char* name;
        std::function<void(TimelineNoteMarker&)> change;
        bool differs;
    };
    // The last member says whether the signature must change. A time of 1.000001 against 1.0 has
    // to show, so rounding times to milliseconds would fail here.
    const QList<Case> cases {
        { "hi-speed", [](TimelineNoteMarker& n) { n.hiSpeed = 2.0; }, false },
        { "insertion index", [](TimelineNoteMarker& n) { n.insertionIndex = 9; }, false },
        { "ex", [](TimelineNoteMarker& n) { n.isEx = true; }, true },
        { "time", [](TimelineNoteMarker& n) { n.time = 1.000001; }, true },
        { "position", [](TimelineNoteMarker& n) { n.startPosition = 4; }, true },
        { "touch area", [](TimelineNoteMarker& n) { n.touchArea = u"C"_s; }, true },
        { "segment duration", [](TimelineNoteMarker& n) { n.segmentDurations = { 0.5 }; }, true },
    };
    for (const Case& c : cases) {
        // Each case starts from its own copy; writing to it detaches the list, so base and
        // reference stay valid for the next case.
        SimaiParseResult changed = base;
        c.change(changed.notes[0]);
        EXPECT_EQ(analysis::timelineNotesFor(changed, 0.0).signature != reference, c.differs) << c.name;
    }
}

TEST(PlayabilitySeam, CancelledBeforeTheReport)
{
    auto flag = task::makeCancelFlag();
    // The flag is raised before the scope opens, so the run is cancelled from its start and the
    // callback count must stay 0.
    flag->store(true);
    task::CancellationScope scope(flag);
    int reports = 0;
    EXPECT_THROW(
        analysis::runPlayabilityAnalysis({}, [&](const SimaiValidationReport&) { ++reports; }), task::Cancelled);
    EXPECT_EQ(reports, 0);
}

TEST(PlayabilitySeam, HandsTheReportOverBeforeReturning)
{
    analysis::PlayabilityInput input;
    input.chartText = u" "_s;
    int reports = 0;
    const analysis::PlayabilityOutcome outcome
        = analysis::runPlayabilityAnalysis(input, [&](const SimaiValidationReport& report) {
              ++reports;
              EXPECT_EQ(report.errorCount, 1);
          });
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(outcome.report.ok);
    ASSERT_EQ(outcome.report.issues.size(), 1);
    EXPECT_EQ(outcome.report.issues[0].message, u"Chart is empty."_s);
    // An empty callback must be tolerated; invoking an empty std::function would throw.
    EXPECT_NO_THROW(analysis::runPlayabilityAnalysis({}, {}));
}
