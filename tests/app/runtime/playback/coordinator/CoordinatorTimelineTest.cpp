/*
 * Checks what the playback coordinator shows on the timeline: playhead, view, cursor and length.
 * Most tests read the session's real TimelineQuickStateBridge after seeks, ticks and pauses, while
 * the duration test attaches a fake bridge or none. Playhead changes can be read right after the
 * call, but caret and cursor syncs are queued and need an event loop turn. Centring checks first
 * give the bridge a viewport size.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "timeline/TimelineQuickStateBridge.h"

#include <QSignalSpy>

using vorlane::timeline::TimelineQuickStateBridge;

namespace {

struct CoordinatorTimelineTest : CoordinatorFixture {
    // Gives null when no bridge is attached or the attached one is of another type, such as the
    // fake. It looks the bridge up on each call, so the result follows whatever the session has
    // attached.
    TimelineQuickStateBridge* bridge()
    {
        return dynamic_cast<TimelineQuickStateBridge*>(runtime().timeline.bridge);
    }
    // Cursor syncs wait while another bottom-panel tab is selected, so tests that check the cursor
    // call this first.
    void showTimeline()
    {
        session->setBottomPanelTabAvailable(0, true);
        coordinator->selectBottomPanelTab(0);
    }
    // Sums the notes over the lines of the render state, showing what really reached the timeline
    // rather than what was parsed.
    int snapshotNotes()
    {
        int notes = 0;
        for (const auto& line : bridge()->renderState().lines)
            notes += int(line.notes.size());
        return notes;
    }
};

// While playing, the playhead is drawn ahead by the lead: a tick at 10.0 with a lead of 0.02 shows
// 10.02. Pausing sets the lead back to 0, so a paused playhead stands on the clock's own second.
TEST_F(CoordinatorTimelineTest, PlayingSyncsLeadThePlayheadByThePresentationLeadAndPausesForgetIt)
{
    ASSERT_NE(bridge(), nullptr);
    bridge()->setViewportSize(QSize(800, 300));
    openChart();
    EXPECT_EQ(snapshotNotes(), 8) << "the applied chart reached the timeline";
    playFrom(5.0);
    EXPECT_TRUE(bridge()->playbackActive());
    EXPECT_DOUBLE_EQ(bridge()->entrySecond(), 5.0);

    bridge()->setPresentationLead(0.02); // as the item measures it
    tickAt(10.0);
    coordinator->syncTimelinePlayhead(true); // the timeline's render cadence tick
    expectAtOrJustAfter(bridge()->playheadSecond(), 10.02);
    EXPECT_NEAR(bridge()->viewCenterSecond(), bridge()->playheadSecond(), 0.01) << "follow progress keeps it centred";

    // Follow progress is held both by the bridge and by the runtime state, so the test switches it
    // off in both.
    bridge()->setFollowProgressEnabled(false);
    runtime().followProgress = false;
    const double scroll = bridge()->horizontalScrollValue();
    tickAt(12.0);
    coordinator->syncTimelinePlayhead(true);
    expectAtOrJustAfter(bridge()->playheadSecond(), 12.02);
    EXPECT_DOUBLE_EQ(bridge()->horizontalScrollValue(), scroll) << "without follow progress the view stays";

    coordinator->togglePlayback();
    ASSERT_FALSE(clock().playing);
    EXPECT_FALSE(bridge()->playbackActive());
    EXPECT_DOUBLE_EQ(bridge()->presentationLead(), 0.0);
}

// Until the audio confirms a playing seek the timeline shows the seek's target
// itself: no audible offset and no presentation lead; both return with the
// confirmation.
TEST_F(CoordinatorTimelineTest, APendingPlayingSeekShowsItsTargetWithoutLead)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    QCoreApplication::processEvents();
    openChart();
    coordinator->seek(5.0);
    coordinator->togglePlayback();
    // The start is completed by hand: playback is asserted only after the fake audio's completion
    // has been delivered and the events have run.
    audio->deliver(audio->lastIssued(14));
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock().playing);
    // Offset and lead differ so that the final sum shows which is applied: 20.75 needs both, while
    // 20.5 would lack the offset and 20.25 the lead.
    audio->audibleOffset = 0.25;
    bridge()->setPresentationLead(0.5);
    tickAt(10.0);

    coordinator->seek(20.0);
    ASSERT_NE(runtime().seekSequence, 0u) << "the audio has not confirmed the seek";
    for (const bool predictive : { true, false }) {
        coordinator->syncTimelinePlayhead(predictive);
        EXPECT_DOUBLE_EQ(bridge()->playheadSecond(), 20.0) << "predictive " << predictive;
    }

    vorlane::preview_audio::PreviewAudioCompletion seeked = audio->lastIssued(19);
    // The completion reports the second that was asked for, so the playhead's later shift comes
    // from the offset and lead alone.
    seeked.resultSecond = 20.0;
    audio->deliver(seeked);
    QCoreApplication::processEvents();
    ASSERT_EQ(runtime().seekSequence, 0u);
    coordinator->syncTimelinePlayhead(true);
    expectAtOrJustAfter(bridge()->playheadSecond(), 20.0 + 0.25 + 0.5);
}

// The preview runs 3 s past where the timeline draws the chart's end, and past
// the applied notes' end only while there is no timeline.
TEST_F(CoordinatorTimelineTest, ThePreviewLastsThreeSecondsPastTheChartEndTheTimelineDraws)
{
    // At 60 beats per minute with {4}, each comma lasts one second, so the taps fall at 0, 1 and 2
    // s. Without a timeline the preview therefore lasts 2 + 3 = 5 s, and with the drawn end at 10
    // it lasts 13 s.
    openChart(QStringLiteral("&title=Three Taps\n&wholebpm=60\n&first=0\n&inote_5=(60){4}1,1,1,E\n"));
    ASSERT_DOUBLE_EQ(runtime().timeline.appliedNotes.constLast().time, 2.0);
    auto* drawn = new FakeTimelineBridge(session.get());
    drawn->chartEnd = 10.0;
    const struct {
        const char* name;
        FakeTimelineBridge* bridge;
        double duration;
    } cases[] = { { "timeline", drawn, 13.0 }, { "no timeline", nullptr, 5.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session->attachTimelineBridge(c.bridge);
        EXPECT_DOUBLE_EQ(coordinator->contentDurationSeconds(), c.duration);
        coordinator->seek(99.0);
        EXPECT_DOUBLE_EQ(clock().position, c.duration) << "the seek range";
        playFrom(c.duration - 1.0);
        // Jumps half a second past the end. The clock must then stand exactly on the duration, not
        // on the overshot second.
        tickAt(c.duration + 0.5);
        EXPECT_FALSE(clock().playing) << "the automatic stop";
        EXPECT_DOUBLE_EQ(clock().position, c.duration);
    }
}

// Set or removed while paused, a play range reaches the timeline's length at
// once, not only with the next seek.
TEST_F(CoordinatorTimelineTest, APausedPlayRangeSetsTheTimelinesLengthAndRemovingItGivesTheChartsBack)
{
    openChart();
    coordinator->seek(31.0);
    ASSERT_DOUBLE_EQ(bridge()->durationSeconds(), kEightTapDuration);
    coordinator->setPlaybackRangeEnabled(true, 30.0, 50.0);
    ASSERT_DOUBLE_EQ(clock().position, 31.0) << "inside the range: no seek";
    EXPECT_DOUBLE_EQ(bridge()->durationSeconds(), 50.0);
    coordinator->setPlaybackRangeEnabled(false, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(bridge()->durationSeconds(), kEightTapDuration);
}

TEST_F(CoordinatorTimelineTest, AHeaderClickSeeksThereAndPutsTheCursorOnTheNoteBefore)
{
    openChart();
    showTimeline();
    coordinator->headerNavigate(13.0);
    EXPECT_DOUBLE_EQ(clock().position, 13.0);
    EXPECT_DOUBLE_EQ(bridge()->playheadSecond(), 13.0);
    // Playhead and cursor part here: the playhead takes the clicked second at once, while the
    // cursor moves to a note and arrives later through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bridge()->cursorSeconds() == 12.0; }, 2000))
        << "the tap at 12 s is the last one before 13 s";

    coordinator->headerNavigate(1000.0);
    EXPECT_DOUBLE_EQ(bridge()->playheadSecond(), coordinator->previewDurationSeconds()) << "clamped to the preview";
}

// The first argument decides whether the view moves along. With true the middle ends up on the
// last of the three scrubs; with false the playhead goes on to 9.0 and the scroll value stays the
// same.
TEST_F(CoordinatorTimelineTest, PausedScrubsMoveThePlayheadAndCentreOnlyWhenAsked)
{
    bridge()->setViewportSize(QSize(800, 300));
    openChart();
    showTimeline();
    for (const double second : { 6.0, 6.5, 7.0 })
        coordinator->updatePreviewScrub(true, second);
    EXPECT_DOUBLE_EQ(bridge()->playheadSecond(), 7.0);
    EXPECT_NEAR(bridge()->viewCenterSecond(), 7.0, 0.01) << "a centred scrub brings its second to the middle";

    const double scroll = bridge()->horizontalScrollValue();
    coordinator->updatePreviewScrub(false, 9.0);
    EXPECT_DOUBLE_EQ(bridge()->playheadSecond(), 9.0);
    EXPECT_DOUBLE_EQ(bridge()->horizontalScrollValue(), scroll) << "an uncentred one leaves the view";
}

TEST_F(CoordinatorTimelineTest, CaretMovesReachTheCursorOncePerEventLoopTurn)
{
    openChart();
    showTimeline();
    // Created after the chart is open and the tab shown, so their own changes are not counted. Two
    // caret moves applied separately would give 2 here instead of 1.
    QSignalSpy changes(bridge(), &TimelineQuickStateBridge::renderStateChanged);
    // "(60){1},1,1,..." : the taps at columns 9 and 11 play at 4 s and 8 s.
    coordinator->syncTimelineToEditorCaret(1, 9, false);
    coordinator->syncTimelineToEditorCaret(1, 11, false);
    EXPECT_DOUBLE_EQ(bridge()->cursorSeconds(), 0.0) << "queued for the next turn";
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(bridge()->cursorSeconds(), 8.0);
    EXPECT_EQ(changes.count(), 1);

    // On another bottom-panel tab the cursor waits until the timeline shows again.
    session->setBottomPanelTabAvailable(2, true);
    coordinator->selectBottomPanelTab(2);
    coordinator->syncTimelineToEditorCaret(1, 9, false);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(bridge()->cursorSeconds(), 8.0);
    coordinator->selectBottomPanelTab(0);
    // The caret move made on the other tab was kept, not dropped: applying the pending sync moves
    // the cursor from 8 to 4 without a new caret event.
    coordinator->applyPendingTimelineCursorSync();
    EXPECT_DOUBLE_EQ(bridge()->cursorSeconds(), 4.0);
}

} // namespace
