/*
 * Exercises the preview diagnostics: the skip count, the dump budget, the switches, the log sink
 * and the counters for the end of a file. Their state belongs to no object and outlives a test, so
 * the fixture resets it on both sides of each one. Expected values therefore start from the
 * defaults, and within a test every call builds on those before it.
 */
#include "platform/mediakit/QAVPreviewDiag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

using namespace qav::internal;

namespace {

// The sink receives nothing but the text, so the lines are gathered in a global. The fixture's
// reset does not empty it; a test that reads it clears it first.
std::vector<std::string> g_lines;
void collectLine(const char* text) { g_lines.emplace_back(text ? text : ""); }

class PreviewDiagTest : public ::testing::Test
{
protected:
    // Resetting afterwards as well keeps a sink or switch set here from acting on tests outside
    // this fixture.
    void SetUp() override { resetPreviewDiagForTest(); }
    void TearDown() override { resetPreviewDiagForTest(); }
};

} // namespace

TEST_F(PreviewDiagTest, CatchupCountIsTakenOnce)
{
    qavNotePreviewCatchupSkip();
    qavNotePreviewCatchupSkip();
    // Taking returns the count and sets it back to zero in one call.
    EXPECT_EQ(qavTakePreviewCatchupSkipCount(), 2u);
    EXPECT_EQ(qavTakePreviewCatchupSkipCount(), 0u);
}

TEST_F(PreviewDiagTest, DumpBudgetIsSpentAndReArmed)
{
    EXPECT_FALSE(hwFrameDumpDue());
    EXPECT_EQ(previewDumpArmTimeNs(), 0);
    // A budget of 2 allows two dumps. Each call of hwFrameDumpDue that answers true spends one, so
    // asking is not free of effect.
    qavSetPreviewHwFrameDumpConfig(2);
    EXPECT_GT(previewDumpArmTimeNs(), 0);
    EXPECT_TRUE(hwFrameDumpDue());
    EXPECT_TRUE(hwFrameDumpDue());
    EXPECT_FALSE(hwFrameDumpDue());
    EXPECT_FALSE(hwFrameDumpDue());
    // Arming refills the budget to the configured number, here 2 again.
    qavArmPreviewHwFrameDump();
    EXPECT_TRUE(hwFrameDumpDue());
    EXPECT_TRUE(hwFrameDumpDue());
    EXPECT_FALSE(hwFrameDumpDue());
    // A negative number acts as zero, and arming cannot revive it.
    qavSetPreviewHwFrameDumpConfig(-5);
    qavArmPreviewHwFrameDump();
    EXPECT_FALSE(hwFrameDumpDue());
}

TEST_F(PreviewDiagTest, SwitchesAndSink)
{
    EXPECT_TRUE(previewCompletionWaitEnabled());
    EXPECT_FALSE(previewDropCorruptEnabled());
    EXPECT_FALSE(previewDiagTimingEnabled());
    // The switches are integers: 0 turns one off, and other values such as 7 or 3 turn it on.
    qavSetPreviewHwDecodeFixConfig(0, 7);
    EXPECT_FALSE(previewCompletionWaitEnabled());
    EXPECT_TRUE(previewDropCorruptEnabled());
    qavSetPreviewDiagTimingEnabled(3);
    EXPECT_TRUE(previewDiagTimingEnabled());

    g_lines.clear();
    // A line emitted without a sink is lost, not kept for the next sink.
    emitPreviewDiagLine(QStringLiteral("dropped"));
    qavSetPreviewDiagLogSink(collectLine);
    emitPreviewDiagLine(QStringLiteral("event=x \u00e9"));
    qavSetPreviewDiagLogSink(nullptr);
    emitPreviewDiagLine(QStringLiteral("dropped too"));
    ASSERT_EQ(g_lines.size(), 1u);
    // The sink gets UTF-8: U+00E9 arrives as the two bytes C3 A9.
    EXPECT_EQ(g_lines[0], "event=x \xc3\xa9");
}

TEST_F(PreviewDiagTest, CountersStartEmptyAndNullReadersDoNothing)
{
    qavGetPreviewDiagCounters(nullptr);
    qavGetPreviewDemuxEofDiag(nullptr);
    QAVPreviewDiagCounters counters;
    // Stale values are planted so that a reader that leaves fields untouched is noticed.
    counters.copiedTwo = 99;
    counters.lastPath = 5;
    qavGetPreviewDiagCounters(&counters);
    EXPECT_EQ(counters.copiedTwo, 0u);
    EXPECT_EQ(counters.lastPath, -1);
    EXPECT_EQ(counters.codecName, nullptr);
    EXPECT_EQ(qavSharedRenderD3D11Device(), nullptr);
}

TEST_F(PreviewDiagTest, DemuxEndOfFileEventsAndSeekResets)
{
    // Each step: read result, at eof, by AVERROR_EOF; expected events, failures, resets after it.
    struct Step
    {
        int result;
        bool atEof;
        bool byAverror;
        bool seekBefore;
        // These are running totals after the step, not what the step adds.
        quint64 events, byAverrorCount, byAvio, failures, resets;
    };
    const Step steps[] = {
        {100, false, false, false, 0, 0, 0, 0, 0},
        {AVERROR_EOF, true, true, false, 1, 1, 0, 0, 0},
        {AVERROR_EOF, true, true, false, 1, 1, 0, 0, 0}, // still at end: same event
        {AVERROR_EOF, true, true, true, 2, 2, 0, 0, 1},  // after a seek: a new event
        {AVERROR(EIO), false, false, true, 2, 2, 0, 1, 2},
        {AVERROR(EIO), true, false, false, 3, 2, 1, 1, 2}, // I/O end of file
    };
    // The caller keeps the end-of-file flag: recordDemuxRead takes the old value and returns the
    // new one. That is how a second read at the end is told from a new event.
    bool atEof = false;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.seekBefore) {
            recordDemuxSeek(atEof);
            atEof = false;
        }
        atEof = recordDemuxRead(s.result, s.atEof, s.byAverror, 7, 4096, atEof);
        QAVPreviewDemuxEofDiag d;
        qavGetPreviewDemuxEofDiag(&d);
        EXPECT_EQ(d.eofEvents, s.events) << i;
        EXPECT_EQ(d.eofByAverrorEof, s.byAverrorCount) << i;
        EXPECT_EQ(d.eofByAvioFeof, s.byAvio) << i;
        EXPECT_EQ(d.readFailures, s.failures) << i;
        EXPECT_EQ(d.seekResets, s.resets) << i;
        if (s.atEof && d.eofEvents > 0) {
            EXPECT_EQ(d.lastAvioError, 7) << i;
            EXPECT_EQ(d.lastEofBytePos, 4096) << i;
        }
    }
    QAVPreviewDemuxEofDiag d;
    qavGetPreviewDemuxEofDiag(&d);
    // A read error at the end of the file counts as an event rather than a failure, yet its code
    // is still kept as the last result.
    EXPECT_EQ(d.lastReadResult, AVERROR(EIO));
}
