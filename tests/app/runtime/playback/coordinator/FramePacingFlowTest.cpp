#include "CanvasTimelineFixture.h"

#include "app/runtime/playback/ports/PreferencesStore.h"
#include "app/runtime/playback/transport/FramePacing.h"
#include "common/Logging.h"
#include "support/LogTail.h"
#include "support/ScopedEnv.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::test::ScopedEnv;
using namespace Qt::StringLiterals;

namespace {

// The runtime channel, where the pacing lines go.
struct RuntimeLogTail : vorlane::test::LogTail {
    RuntimeLogTail()
        : LogTail(logging::LogChannel::Runtime)
    {
    }
};

// Playback paced by a fake canvas and followed by a fake timeline bridge.
struct FramePacingFlow : CanvasTimelineFixture {
    void SetUp() override
    {
        CoordinatorFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(attachCanvasAndTimeline());
    }

    int timelineMoves() const { return bridge->count(QStringLiteral("setPlayheadSecond")); }
};

TEST_F(FramePacingFlow, PausedPositionsReachTheTimelineOnlyWhenTheyMoveByATimelineFrame)
{
    const double frame = double(coordinator->timelineFrameIntervalNs()) / 1e9;
    coordinator->seek(5.0);
    const int first = timelineMoves();
    ASSERT_GT(first, 0);
    EXPECT_DOUBLE_EQ(bridge->playhead, 5.0);
    coordinator->seek(5.0 + frame / 2);
    EXPECT_EQ(timelineMoves(), first) << "closer than one timeline frame";
    EXPECT_DOUBLE_EQ(bridge->playhead, 5.0);
    coordinator->seek(5.0 + frame * 2);
    EXPECT_GT(timelineMoves(), first);
    EXPECT_DOUBLE_EQ(bridge->playhead, 5.0 + frame * 2);
    EXPECT_DOUBLE_EQ(canvas->playhead, 5.0 + frame * 2) << "the canvas takes every paused second";

    // A pause hands over its exact second however close the last playing sync was.
    play(8.0);
    tickAt(9.0);
    bridge->reportCadence();
    QCoreApplication::processEvents();
    coordinator->togglePlayback();
    ASSERT_FALSE(clock().playing);
    EXPECT_NEAR(bridge->playhead, clock().position, 1e-9);
}

TEST_F(FramePacingFlow, TheCanvasDrawsTheConfiguredNumberOfFramesAheadOfTheClock)
{
    play(10.0);
    coordinator->setRate(1.5);
    const double frame = double(coordinator->frameIntervalNs()) / 1e9;
    const struct {
        const char* vsyncs;
        double frames;
    } cases[] = { { "", 1.0 }, { "2", 2.0 }, { "0", 0.0 }, { "5", 1.0 }, { "abc", 1.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vsyncs);
        ScopedEnv env("VORLANE_PREVIEW_VISUAL_LOOKAHEAD_VSYNCS", QByteArray(c.vsyncs));
        tickAt(12.0);
        const double s = clock().position;
        EXPECT_NEAR(canvas->playhead, s + frame * 1.5 * c.frames, 1e-9);
        EXPECT_EQ(runtime().lookaheadBaseSecond, s);
    }
}

TEST_F(FramePacingFlow, TheTrackEndStopsOnItsTickAndNothingPassesTheEnd)
{
    play(30.0);
    bridge->lead = 5.0;
    bridge->duration = -1.0; // the fake would clamp by itself
    tickAt(kEightTapDuration - 0.01);
    bridge->reportCadence();
    QCoreApplication::processEvents();
    EXPECT_LE(bridge->playhead, coordinator->previewDurationSeconds()) << "the predictive lead is capped";
    EXPECT_GT(bridge->playhead, kEightTapDuration - 0.01) << "but applied";

    tickAt(kEightTapDuration + 1.0);
    EXPECT_FALSE(clock().playing);
    EXPECT_LE(canvas->playhead, kEightTapDuration);
    EXPECT_LE(bridge->playhead, kEightTapDuration);
    for (const QString& call : canvas->calls) {
        if (call.startsWith(QStringLiteral("setPlayheadSeconds"))) {
            EXPECT_LE(call.section(u' ', 1, 1).toDouble(), kEightTapDuration + 1e-9) << call.toStdString();
        }
    }
}

// While the timeline renders, its own cadence moves its playhead and the
// heartbeat leaves it; once it has not synced for the heartbeat's window (as
// when it stops rendering while playing) the heartbeat moves the playhead and
// the editor's follow to the playing second.
TEST_F(FramePacingFlow, TheHeartbeatSyncsTheTimelineOnlyOnceItsCadenceHasFallenSilent)
{
    const qint64 window = timelineHeartbeatWindowMs(coordinator->timelineFrameIntervalNs());
    play(10.0);
    // The frame clock has run longer than the window, so a sync that old can be stated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().frameClock.elapsed() > window; }, 5000));
    bridge->reportCadence();
    QCoreApplication::processEvents();
    const EditorFollowState atTen = services.editorSync.followState();
    ASSERT_TRUE(atTen.active);
    clock().anchorSecond = 13.0; // the clock runs on to the next tap's measure
    clock().elapsed.start();

    const int moves = timelineMoves();
    runtime().timelineSyncMs = runtime().frameClock.elapsed();
    coordinator->timelineHeartbeat();
    EXPECT_EQ(timelineMoves(), moves) << "the timeline's cadence synced just now";
    EXPECT_EQ(services.editorSync.followState(), atTen);

    runtime().timelineSyncMs = runtime().frameClock.elapsed() - window;
    coordinator->timelineHeartbeat();
    ASSERT_EQ(timelineMoves(), moves + 1) << "no sync for the whole window";
    expectAtOrJustAfter(bridge->playhead, 13.0);
    EXPECT_NE(services.editorSync.followState().start, atTen.start) << "the editor follows the tap at 12 s";
    EXPECT_TRUE(services.editorSync.followState().playbackActive);
}

TEST_F(FramePacingFlow, ANewCanvasModeResetsThePacingWhileTheSameModeOnlyRetimes)
{
    ASSERT_NE(services.preferencesStore, nullptr);
    play(10.0);
    tickAt(11.0);
    runtime().lastGateTickNs = 1234;
    const int pacings = canvas->count(QStringLiteral("setFramePacing"));
    services.preferencesStore->setCanvasFrameRateMode(runtime().canvasFrameRateMode, false);
    EXPECT_EQ(canvas->count(QStringLiteral("setFramePacing")), pacings + 1) << "re-timed";
    EXPECT_EQ(runtime().lastGateTickNs, 1234) << "the pacing is kept";

    services.preferencesStore->setCanvasFrameRateMode(0, false);
    EXPECT_EQ(runtime().canvasFrameRateMode, 0);
    EXPECT_EQ(runtime().lastGateTickNs, -1) << "a new mode starts the gate afresh";
    EXPECT_TRUE(runtime().awaitingFrame) << "and asks for a frame at once";
    EXPECT_TRUE(canvas->calls.last().startsWith(QStringLiteral("setFramePacing 0 30")))
        << canvas->calls.last().toStdString();
    EXPECT_EQ(coordinator->frameIntervalNs(), 33333333);
}

// The settings page's path: the mode in force saves nothing even when asked,
// a new mode is saved only when asked.
TEST_F(FramePacingFlow, ACanvasModeIsSavedOnlyWhenNewAndAskedFor)
{
    const auto stored = [] {
        return app_preferences::readPreferencesDocument()
            .value(u"app")
            .toObject()
            .value(u"preview")
            .toObject()
            .value(u"canvas_frame_rate_mode")
            .toString();
    };
    ASSERT_TRUE(app_preferences::updatePreferencesDocument([](QJsonObject& document) {
        QJsonObject app = document.value(u"app").toObject();
        QJsonObject preview = app.value(u"preview").toObject();
        preview.insert(u"canvas_frame_rate_mode", u"unsaved"_s);
        app.insert(u"preview", preview);
        document.insert(u"app", app);
    }));
    PreferencesStore& store = *services.preferencesStore;
    store.setCanvasFrameRateMode(runtime().canvasFrameRateMode, true);
    EXPECT_EQ(stored(), u"unsaved"_s) << "unchanged";
    store.setCanvasFrameRateMode(2, false);
    EXPECT_EQ(stored(), u"unsaved"_s) << "not asked to";
    store.setCanvasFrameRateMode(0, true);
    EXPECT_EQ(stored(), u"30"_s);
    EXPECT_EQ(store.canvasFrameRateMode(), 0);
}

// A frame later than two intervals ticks at once and hands the canvas the
// slots it missed; the gate's tick lines are sampled by the window in force
// at each tick.
TEST_F(FramePacingFlow, ALateFrameReportsItsMissedSlotsAndTickLinesAreSampled)
{
    services.preferencesStore->setCanvasFrameRateMode(0, false);
    play(10.0);
    const qint64 d = coordinator->frameIntervalNs();
    ASSERT_EQ(d, 33333333);
    // The frame clock runs from the session's start; a tick credited before it
    // would count as none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runtime().frameClock.nsecsElapsed() > 5 * d; }, 5000));
    ScopedEnv on("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("1"));
    ScopedEnv window("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS", QByteArray("600000"));
    RuntimeLogTail log;
    // A present asked for `intervals` frame intervals after the last tick.
    const auto presentAfter = [&](double intervals) {
        QCoreApplication::processEvents();
        runtime().awaitingFrame = true;
        runtime().gateQueued = false;
        runtime().lastGateTickNs = runtime().frameClock.nsecsElapsed() - qint64(intervals * double(d));
        canvas->present();
        QCoreApplication::processEvents();
    };
    const qint64 missedBefore = canvas->missedSlots;
    const int ticksBefore = canvas->gatedTicks;
    presentAfter(3.5);
    EXPECT_EQ(canvas->gatedTicks, ticksBefore + 1);
    QStringList ticks = log.lines(u"action=fixed_gate_tick "_s);
    ASSERT_EQ(ticks.size(), 1);
    static const QRegularExpression waited(u"gate_wait_ms=([0-9.]+) target_ms=33.333 "_s);
    const QRegularExpressionMatch match = waited.match(ticks.first());
    ASSERT_TRUE(match.hasMatch()) << ticks.first().toStdString();
    const qint64 waitedNs = std::llround(match.captured(1).toDouble() * 1e6);
    EXPECT_GE(waitedNs, qint64(3.5 * double(d)));
    EXPECT_EQ(canvas->missedSlots - missedBefore, waitedNs / d - 1) << "the whole intervals past the first";
    EXPECT_TRUE(ticks.first().endsWith(u"time_authority=elapsed_fallback"_s)) << ticks.first().toStdString();

    presentAfter(1.0);
    EXPECT_EQ(canvas->gatedTicks, ticksBefore + 2);
    EXPECT_EQ(log.lines(u"action=fixed_gate_tick "_s).size(), 1) << "inside the ten-minute window";

    qputenv("VORLANE_PREVIEW_FRAME_PACING_DIAG_SAMPLE_MS", "1");
    QTest::qWait(3);
    presentAfter(1.0);
    EXPECT_EQ(log.lines(u"action=fixed_gate_tick "_s).size(), 2) << "the 1 ms window holds at the next tick";
}

TEST_F(FramePacingFlow, PacingLinesAreWrittenOnlyWithTheSwitchOn)
{
    play(10.0);
    {
        RuntimeLogTail log;
        canvas->present(); // not asked for
        QCoreApplication::processEvents();
        EXPECT_TRUE(log.lines(QStringLiteral("action=fixed_gate")).isEmpty());
    }
    ScopedEnv on("VORLANE_PREVIEW_FRAME_PACING_DIAG", QByteArray("on"));
    RuntimeLogTail log;
    runtime().awaitingFrame = false;
    canvas->present();
    QCoreApplication::processEvents();
    const QStringList orphan = log.lines(QStringLiteral("action=fixed_gate_orphan_present"));
    ASSERT_EQ(orphan.size(), 1);
    EXPECT_TRUE(orphan.first().contains(QStringLiteral(" wait_ms=0.000 "))) << orphan.first().toStdString();

    // The high-resolution timer: asked once, then reported as already active.
    ScopedEnv highRes("VORLANE_PREVIEW_FIXED_TIMER_HIGH_RES", QByteArray("1"));
    runtime().highResTimerActive = false;
    setFixedTimerHighResolution(runtime(), true);
    setFixedTimerHighResolution(runtime(), true);
    EXPECT_EQ(log.lines(QStringLiteral("action=fixed_timer_high_res_enabled result=0 platform=noop")).size(), 1);
    EXPECT_EQ(log.lines(QStringLiteral("already_active=1")).size(), 1);
    setFixedTimerHighResolution(runtime(), false);
    setFixedTimerHighResolution(runtime(), false);
    EXPECT_EQ(log.lines(QStringLiteral("action=fixed_timer_high_res_disabled")).size(), 1);
    EXPECT_FALSE(runtime().highResTimerActive);
    // The canvas profile counts the same.
    EXPECT_EQ(canvas->profileNotes.count(QStringLiteral("noteHighResTimerRequested 1")), 2);
    EXPECT_EQ(canvas->profileNotes.count(QStringLiteral("noteHighResTimerBeginOk 1")), 1);
    EXPECT_EQ(canvas->profileNotes.count(QStringLiteral("noteHighResTimerActiveAtStop 1")), 1);
}

// The chart-switch gauge line ends with the preview canvas's scene cache figures.
TEST_F(FramePacingFlow, TheChartSwitchGaugeCarriesTheCanvasSceneCache)
{
    runtime().runtimeDebugOutput = true;
    logging::LogSwitches::runtimeDebugOutput = true;
    RuntimeLogTail log;
    coordinator->logChartSwitchGauge();
    const QStringList lines = log.lines(QStringLiteral("reason=chart_switch "));
    logging::LogSwitches::runtimeDebugOutput = false;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" scene_revision=7"))) << lines.first().toStdString();
}

} // namespace
