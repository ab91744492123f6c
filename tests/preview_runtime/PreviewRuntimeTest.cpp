/*
 * Drives PreviewRuntime through its public calls and checks what it publishes as two immutable
 * snapshots: the latest one from frameState() and the one the stage draws from,
 * renderFrameState(). Most tests call a setter or a note method, then compare snapshot pointers to
 * see whether anything was published and count frameStateChanged to see whether it was announced.
 * Further groups cover timing figures on a hand-moved clock, the firework warm-up that follows the
 * bound window's presents, and the profile file. Asset paths come from an environment installed
 * for the whole run. The logging switches are global as well, so the tests that turn one on turn
 * it off again at their end.
 */
#include "preview/runtime/PreviewRuntime.h"

#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"
#include "preview/runtime/assets/PreviewSceneAssetRepository.h"

#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using vorlane::preview::scene::PreviewFrameState;
using vorlane::preview::scene::PreviewProgressStatsCache;

namespace {

// Sets just the kind and the time; the other fields keep their defaults. The statistics tests need
// no more than that, because they depend on when a note falls.
TimelineNoteMarker tap(double time)
{
    TimelineNoteMarker note;
    note.kind = u"tap"_s;
    note.time = time;
    return note;
}

// The cache is built while it is still mutable and handed out as a pointer to const, so the
// snapshots that share it cannot change it afterwards.
std::shared_ptr<const PreviewProgressStatsCache> cacheOf(const QList<TimelineNoteMarker>& notes)
{
    auto cache = std::make_shared<PreviewProgressStatsCache>();
    cache->build(notes);
    return cache;
}

// Counts the update requests that reach a window.
class UpdateRequestCounter : public QObject {
public:
    // Filtering starts at construction, so requests sent to the window earlier are not in the
    // count. Tests that care take a baseline of count first.
    explicit UpdateRequestCounter(QWindow* window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        // The event is passed on rather than swallowed, so the window still handles its update
        // requests while they are counted.
        return QObject::eventFilter(watched, event);
    }
};

// A monotonic clock the test moves by hand.
struct ManualClock {
    qint64 ns = 1000;
    // Milliseconds become whole nanoseconds: advanceMs(20.0) adds 20,000,000. A fraction below one
    // nanosecond is cut off.
    void advanceMs(double ms) { ns += qint64(ms * 1000000.0); }
    std::function<qint64()> reader()
    {
        // The returned function reads ns through this clock instead of copying the value, so later
        // calls of advanceMs show up without handing over a new reader.
        return [this] { return ns; };
    }
};

// The built-in assets the build drew.
class BuiltAssets : public ::testing::Environment {
public:
    // The override is process-wide, which is why it lives in an environment around all the tests
    // and not in a single fixture.
    void SetUp() override { vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS)); }
    void TearDown() override { vorlane::ui::setAssetDirectoryOverride(QString()); }
};
// Registered during static initialisation, since GoogleTest needs its environments before the
// tests run. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const builtAssets = ::testing::AddGlobalTestEnvironment(new BuiltAssets);

// The path is joined from adjacent literals at compile time, so the macro has to expand to a
// string literal and not to a variable.
const QString kSkinSD = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");

TEST(PreviewRuntimePublication, ConstructionPublishesDefaultsWithTheInitialSkin)
{
    PreviewRuntime runtime;
    const auto latest = runtime.frameState();
    const auto render = runtime.renderFrameState();
    ASSERT_TRUE(latest);
    ASSERT_TRUE(render);
    EXPECT_EQ(latest->brightnessOuter, 0.5);
    EXPECT_EQ(latest->brightnessInner, 0.2);
    EXPECT_EQ(latest->layoutSquareScale, 0.95);
    EXPECT_EQ(latest->tapFlowSpeed, 7.5);
    EXPECT_TRUE(latest->showTimestamp);
    // NaN stands for "no override". It has to be tested with isnan, because NaN compares unequal
    // even to itself and an equality check would fail.
    EXPECT_TRUE(std::isnan(latest->hudPlayheadOverride));
    EXPECT_EQ(latest->validationOverlayOptions, vorlane::runtime::ValidationOverlayOptions {});
    EXPECT_EQ(latest->progressStats, vorlane::preview::scene::PreviewProgressStats {});
    // The outline in the snapshot must be the repository's current one, which shows that the load
    // during construction was published and not just stored.
    EXPECT_EQ(latest->outlineImage, runtime.assetRepository()->currentAssets().outlineImage);
    EXPECT_FALSE(render->outlineImage.isNull()) << "the initial load's outline";
    EXPECT_FALSE(render->effectTextures.modernColorBall.image.isNull());

    // A loaded skin reaches both snapshots with a new revision of nothing but the textures.
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    ASSERT_TRUE(runtime.assetRepository()->loadSkinDirectorySync(kSkinSD));
    // The whole skin load, with all its textures, announces itself with a single signal rather
    // than one for each image.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(runtime.renderFrameState()->noteTextures.tap.isNull());
    EXPECT_EQ(runtime.frameState()->noteTextures.tap, runtime.assetRepository()->currentAssets().noteTextures.tap);
}

TEST(PreviewRuntimePublication, ReadersKeepTheirSnapshotsWhileTheWriterMovesOn)
{
    PreviewRuntime runtime;
    runtime.setTimelineNotes({ tap(1.0), tap(2.0) });
    const auto kept = runtime.frameState();
    // The weak pointer watches the first snapshot without owning it, so the test can tell when the
    // last strong reference has gone.
    std::weak_ptr<const PreviewFrameState> watch = kept;
    for (int i = 0; i < 5; ++i)
        runtime.setPlayheadSeconds(10.0 + i, true);
    // The reset publishes once more on top of the five playhead moves. The kept snapshot must
    // still show playhead 0.0 and its two notes after all six, which fails if the writer ever
    // edits a published snapshot in place.
    runtime.resetFrameState(true);
    EXPECT_EQ(kept->playheadSeconds, 0.0);
    EXPECT_EQ(kept->notes.size(), 2);
    // Comparing shared pointers compares addresses, so this asks for a different object and not
    // merely for different contents.
    EXPECT_NE(runtime.frameState(), kept);
    EXPECT_TRUE(runtime.frameState()->notes.isEmpty());
    // A second owner is made and dropped at once. Releasing one reference must not end the
    // snapshot while another reader holds it.
    std::shared_ptr<const PreviewFrameState> last = kept;
    last.reset();
    EXPECT_FALSE(watch.expired()) << "the test's copy still holds it";
    // Dropping every reader frees the snapshot.
    const_cast<std::shared_ptr<const PreviewFrameState>&>(kept).reset();
    EXPECT_TRUE(watch.expired());
}

// Follows one invalidation from markDirty through the window's update request to the present that
// answers it, watching which of the two snapshots is replaced at each step.
TEST(PreviewRuntimePublication, MarkDirtyMovesOnlyTheLatestSnapshotAndAsksTheWindow)
{
    PreviewRuntime runtime;
    QQuickWindow window;
    window.resize(64, 64);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    UpdateRequestCounter requests(&window);
    runtime.bindWindow(&window);
    // Showing and binding the window can queue update requests of their own. Running the event
    // loop first lets those arrive before the baseline is taken, so that a later rise belongs to
    // markDirty.
    QTest::qWait(50);
    const int before = requests.count;
    const auto render = runtime.renderFrameState();
    const quint64 sequence = runtime.frameState()->updateSequence;
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);

    // The argument false keeps the render snapshot as it is; the pointer comparison below would
    // fail if an equal copy had been published in its place.
    runtime.markDirty(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(runtime.frameState()->updateSequence, sequence + 1);
    EXPECT_EQ(runtime.renderFrameState(), render) << "the stage keeps drawing the last render snapshot";
    // The request arrives through the event loop, so the test has to spin it. It returns as soon
    // as the count rises and gives up after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.count > before; }, 5000)) << "the window was asked for a frame";
    EXPECT_TRUE(runtime.framePending());

    // A present settles the pending request. It also publishes its new figures, but must leave the
    // stage's snapshot alone, or each frame drawn would create the next one to draw.
    runtime.notePresented();
    EXPECT_FALSE(runtime.framePending());
    EXPECT_EQ(runtime.renderFrameState(), render) << "a present publishes the latest snapshot only";
}

TEST(PreviewRuntimePublication, WithoutAWindowInvalidationsStillPublishAndSignal)
{
    PreviewRuntime runtime;
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    const auto render = runtime.renderFrameState();
    // Unlike markDirty(false), this replaces the render snapshot too. With no window bound there
    // is nobody to ask for a frame, yet the publish and the signal must still happen.
    runtime.requestRepaint();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NE(runtime.renderFrameState(), render);
    EXPECT_EQ(runtime.attachedWindow(), nullptr);
}

// Statistics are worked out for the time each snapshot shows. With notes at 1, 2 and 3 seconds, a
// playhead of 1.5 gives a combo of 1 and 2.5 gives 2.
TEST(PreviewRuntimePublication, StatisticsFollowTheHudTimeOfEachSnapshot)
{
    PreviewRuntime runtime;
    runtime.setPlayheadSeconds(1.5, true);
    EXPECT_EQ(runtime.frameState()->progressStats.totalNotes, 0) << "no cache: all zero";
    // The playhead does not move here, so handing over the cache must itself refresh the
    // statistics in both snapshots.
    runtime.setProgressStatsCache(cacheOf({ tap(1.0), tap(2.0), tap(3.0) }));
    EXPECT_EQ(runtime.frameState()->progressStats.combo, 1);
    EXPECT_EQ(runtime.renderFrameState()->progressStats.combo, 1);
    runtime.setPlayheadSeconds(2.5, false);
    EXPECT_EQ(runtime.frameState()->progressStats.combo, 2);
    EXPECT_EQ(runtime.frameState()->progressStats.totalNotes, 3);

    // Export's own frame states follow their override.
    PreviewFrameState exported = *runtime.frameState();
    // The override beats the stored playhead of 2.5. The note at exactly 3.0 is counted, so the
    // bound is inclusive and the combo is 3.
    exported.hudPlayheadOverride = 3.0;
    vorlane::preview::scene::refreshProgressStats(exported);
    EXPECT_EQ(exported.progressStats.combo, 3);
    // Back to NaN, the statistics fall back to the playhead at 2.5 and the combo returns to 2.
    exported.hudPlayheadOverride = std::numeric_limits<double>::quiet_NaN();
    vorlane::preview::scene::refreshProgressStats(exported);
    EXPECT_EQ(exported.progressStats.combo, 2);
    // Without a cache the refresh has to write zeros rather than leave the combo of 2 from the
    // previous call.
    exported.progressStatsCache.reset();
    vorlane::preview::scene::refreshProgressStats(exported);
    EXPECT_EQ(exported.progressStats, vorlane::preview::scene::PreviewProgressStats {});
}

// One writer publishes 20,000 steps while two threads read, one on each snapshot. A snapshot whose
// playhead and statistics came from different publishes would show up as a fault.
TEST(PreviewRuntimePublication, ReaderThreadsAlwaysSeeWholeSnapshots)
{
    PreviewRuntime runtime;
    // The second note sits at 1000 seconds, so the right combo depends on the playhead: 1 at 999
    // and 2 at 1000. That gives the readers something to check inside a single snapshot.
    runtime.setProgressStatsCache(cacheOf({ tap(0.0), tap(1000.0) }));
    std::atomic<bool> stop { false };
    std::atomic<int> faults { 0 };
    std::atomic<qint64> reads { 0 };
    // The threads only add to atomic counters; the checks on the results run on the main thread
    // once both have been joined.
    const auto reader = [&](bool render) {
        while (!stop.load()) {
            const auto state = render ? runtime.renderFrameState() : runtime.frameState();
            // Each snapshot was written whole: its statistics belong to its own playhead.
            const double playhead = state->playheadSeconds;
            // The title is empty until the first setChartInfo and a number from then on. It is not
            // compared with the playhead, because the two are set by separate calls and the title
            // may be one step ahead.
            bool numeric = false;
            state->chartTitle.toDouble(&numeric);
            const int expectedCombo = playhead >= 1000.0 ? 2 : 1;
            if ((!state->chartTitle.isEmpty() && !numeric) || state->progressStats.combo != expectedCombo
                || state->notes.size() != 1)
                faults.fetch_add(1);
            reads.fetch_add(1);
        }
    };
    // The note list must be in place before the readers start, since they count any size other
    // than 1 as a fault.
    runtime.setTimelineNotes({ tap(0.0) });
    std::thread latestReader(reader, false);
    std::thread renderReader(reader, true);
    for (int i = 0; i < 20000; ++i) {
        // The playhead runs from 0 to 1999 ten times, so the combo's change at 1000 and the jump
        // back to 0 are both crossed again and again under the readers.
        const double playhead = double(i % 2000);
        runtime.setChartInfo(QString::number(playhead), {}, {}, {});
        // Alternating the flag exercises both forms of the call, and the extra markDirty on each
        // third step adds publishes in which no input changes.
        runtime.setPlayheadSeconds(playhead, i % 2 == 0);
        if (i % 3 == 0)
            runtime.markDirty(true);
    }
    // The readers loop until this is set, so it has to come before the joins or they would wait
    // forever.
    stop.store(true);
    latestReader.join();
    renderReader.join();
    EXPECT_EQ(faults.load(), 0);
    // Guards against an empty pass: zero faults would mean nothing if the threads had never read a
    // snapshot.
    EXPECT_GT(reads.load(), 0);
}

// Each input with the value it stores and whether it ends in an invalidation.
TEST(PreviewRuntimeInputs, SettersClampAndEndInAnInvalidation)
{
    // Each value is read back as a double, so that flags, modes, list sizes and real numbers fit
    // one table and one comparison.
    struct Case {
        const char* name;
        std::function<void(PreviewRuntime&)> apply;
        std::function<double(const PreviewFrameState&)> read;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Out-of-range input is stored clamped, such as a tap speed of 12.0 as 10.0. NaN has its own
    // result for each setting: 0.0 for the outer brightness but 0.5 for the firework. The square
    // scale also snaps, so 0.82 is stored as 0.8. The rows marked "also unchanged" pass the value
    // already stored and must still end in a signal.
    const Case cases[] = {
        { "outer NaN", [=](PreviewRuntime& r) { r.setBrightnessOuter(nan); },
            [](const PreviewFrameState& s) { return s.brightnessOuter; }, 0.0 },
        { "outer above 1", [](PreviewRuntime& r) { r.setBrightnessOuter(3.0); },
            [](const PreviewFrameState& s) { return s.brightnessOuter; }, 1.0 },
        { "inner negative", [](PreviewRuntime& r) { r.setBrightnessInner(-0.5); },
            [](const PreviewFrameState& s) { return s.brightnessInner; }, 0.0 },
        { "inner kept", [](PreviewRuntime& r) { r.setBrightnessInner(0.35); },
            [](const PreviewFrameState& s) { return s.brightnessInner; }, 0.35 },
        { "firework NaN", [=](PreviewRuntime& r) { r.setFireworkBrightness(nan); },
            [](const PreviewFrameState& s) { return s.fireworkBrightness; }, 0.5 },
        { "firework above 1.2", [](PreviewRuntime& r) { r.setFireworkBrightness(2.0); },
            [](const PreviewFrameState& s) { return s.fireworkBrightness; }, 1.2 },
        { "tap speed low", [](PreviewRuntime& r) { r.setTapFlowSpeed(0.5); },
            [](const PreviewFrameState& s) { return s.tapFlowSpeed; }, 1.0 },
        { "tap speed high", [](PreviewRuntime& r) { r.setTapFlowSpeed(12.0); },
            [](const PreviewFrameState& s) { return s.tapFlowSpeed; }, 10.0 },
        { "touch speed", [](PreviewRuntime& r) { r.setTouchFlowSpeed(4.25); },
            [](const PreviewFrameState& s) { return s.touchFlowSpeed; }, 4.25 },
        { "square snapped", [](PreviewRuntime& r) { r.setLayoutSquareScale(0.82); },
            [](const PreviewFrameState& s) { return s.layoutSquareScale; }, 0.8 },
        { "square clamped", [](PreviewRuntime& r) { r.setLayoutSquareScale(0.1); },
            [](const PreviewFrameState& s) { return s.layoutSquareScale; }, 0.5 },
        { "scale mode", [](PreviewRuntime& r) { r.setScaleMode(3); },
            [](const PreviewFrameState& s) { return double(s.scaleMode); }, 3.0 },
        { "centre display, also unchanged", [](PreviewRuntime& r) { r.setCenterDisplayMode(0); },
            [](const PreviewFrameState& s) { return double(s.centerDisplayMode); }, 0.0 },
        { "judge effect", [](PreviewRuntime& r) { r.setJudgeEffectStyle(1); },
            [](const PreviewFrameState& s) { return double(s.judgeEffectStyle); }, 1.0 },
        { "judge text distance", [](PreviewRuntime& r) { r.setTapJudgeTextDistance(2); },
            [](const PreviewFrameState& s) { return double(s.tapJudgeTextDistance); }, 2.0 },
        { "slides on top", [](PreviewRuntime& r) { r.setSlideEarlierOnTop(false); },
            [](const PreviewFrameState& s) { return double(s.slideEarlierOnTop); }, 0.0 },
        { "smooth", [](PreviewRuntime& r) { r.setSmoothBrightness(true); },
            [](const PreviewFrameState& s) { return double(s.smoothBrightness); }, 1.0 },
        { "timestamp, also unchanged", [](PreviewRuntime& r) { r.setShowTimestamp(true); },
            [](const PreviewFrameState& s) { return double(s.showTimestamp); }, 1.0 },
        { "object statistics", [](PreviewRuntime& r) { r.setShowObjectStatsHud(true); },
            [](const PreviewFrameState& s) { return double(s.showObjectStatsHud); }, 1.0 },
        { "debug", [](PreviewRuntime& r) { r.setShowDebugInfo(true); },
            [](const PreviewFrameState& s) { return double(s.showDebugInfo); }, 1.0 },
        { "chart info", [](PreviewRuntime& r) { r.setShowChartInfoHud(true); },
            [](const PreviewFrameState& s) { return double(s.showChartInfoHud); }, 1.0 },
        { "firework style", [](PreviewRuntime& r) { r.setFireworkStyle(1); },
            [](const PreviewFrameState& s) { return double(s.fireworkStyle); }, 1.0 },
        { "notes", [](PreviewRuntime& r) { r.setTimelineNotes({ tap(1.0), tap(2.0) }); },
            [](const PreviewFrameState& s) { return double(s.notes.size()); }, 2.0 },
        { "external media", [](PreviewRuntime& r) { r.setExternalStageMediaActive(true); },
            [](const PreviewFrameState& s) { return double(s.externalStageMediaActive); }, 1.0 },
        { "stage source", [](PreviewRuntime& r) { r.setStageBackgroundSource(1, true); },
            [](const PreviewFrameState& s) { return double(s.stageBackgroundSource); }, 1.0 },
    };
    for (const Case& c : cases) {
        // A fresh runtime for each row keeps settings from leaking between cases and lets every
        // signal count start at zero.
        PreviewRuntime runtime;
        QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
        const auto render = runtime.renderFrameState();
        c.apply(runtime);
        EXPECT_EQ(changed.count(), 1) << c.name;
        EXPECT_NEAR(c.read(*runtime.frameState()), c.expected, 1e-12) << c.name;
        // A pointer check, needed because the value check below would also pass on an old render
        // snapshot when the new value equals the default.
        EXPECT_NE(runtime.renderFrameState(), render) << c.name;
        EXPECT_NEAR(c.read(*runtime.renderFrameState()), c.expected, 1e-12) << c.name;
    }
}

// The counterpart of the table above: these setters compare first, and an equal value must cause
// neither a signal nor a silent publish.
TEST(PreviewRuntimeInputs, UnchangedValuesChangeNothing)
{
    PreviewRuntime runtime;
    // These calls set known values before the spy and the reference snapshot are taken, so that
    // the repeats below count as unchanged.
    runtime.setFramePacing(true, 60.0, 60.0);
    runtime.setChartInfo(u"T"_s, u"A"_s, u"D"_s, u"N"_s);
    runtime.setHudFontPaths(u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s);
    vorlane::AnalysisOverlayData overlay;
    overlay.revision = 7;
    runtime.setValidationMarkers(overlay);
    const quint64 revision = runtime.frameState()->revision;
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    const auto latest = runtime.frameState();

    // The target differs by 0.005 from the stored 60.0 and still counts as unchanged, so the rates
    // are compared with a tolerance and small measuring noise does not invalidate the preview.
    runtime.setFramePacing(true, 60.005, 60.0);
    runtime.setChartInfo(u"T"_s, u"A"_s, u"D"_s, u"N"_s);
    runtime.setHudFontPaths(u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s);
    // The overlay is recognised by its revision number. A caller who changes the markers has to
    // raise it, as is done with 8 further down, to have them taken over.
    runtime.setValidationMarkers(overlay);
    // From here on the calls pass the values a new runtime already has, so they must be dropped
    // without any earlier setter call.
    runtime.setShowChartInfoHud(false);
    runtime.setSuppressDebugInfo(false);
    runtime.setFireworkStyle(0);
    runtime.setStageBackgroundSource(0, true);
    runtime.setFrameSize(QSize(1, 1));
    runtime.clearPressedTouchPad();
    runtime.setTouchPadAuthoringEnabled(false);
    EXPECT_EQ(changed.count(), 0);
    // The same pointer proves that nothing was published at all, which the signal count alone
    // could not show.
    EXPECT_EQ(runtime.frameState(), latest);
    EXPECT_EQ(runtime.frameState()->revision, revision) << "the same overlay revision is copied once";

    runtime.setFramePacing(false, 60.0, 60.0);
    EXPECT_EQ(changed.count(), 1) << "a new pacing mode with the same rates";
    // A negative or NaN rate is stored as 0.0, so readers of the snapshot do not have to deal with
    // either.
    runtime.setFramePacing(false, -5.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(runtime.frameState()->pacingTargetFps, 0.0);
    EXPECT_EQ(runtime.frameState()->displayRefreshRate, 0.0);
    overlay.revision = 8;
    runtime.setValidationMarkers(overlay);
    // One step in total over two pacing changes and a new overlay, so not every publish moves the
    // revision.
    EXPECT_EQ(runtime.frameState()->revision, revision + 1);
    EXPECT_EQ(runtime.frameState()->analysisOverlay.revision, 8u);
}

TEST(PreviewRuntimeInputs, FrameSizeDebugSuppressionAndStageMedia)
{
    PreviewRuntime runtime;
    // An empty size becomes 1 by 1, so the frame size keeps a width and height of at least one
    // here.
    runtime.setFrameSize(QSize(0, 0));
    EXPECT_EQ(runtime.frameSize(), QSize(1, 1));
    runtime.setFrameSize(QSize(1920, 1080));
    EXPECT_EQ(runtime.frameSize(), QSize(1920, 1080));

    runtime.setShowDebugInfo(true);
    // Suppression masks the flag in the snapshot but must not overwrite the user's request, which
    // is why lifting it brings the debug display back without another setShowDebugInfo.
    runtime.setSuppressDebugInfo(true);
    EXPECT_FALSE(runtime.frameState()->showDebugInfo);
    runtime.setSuppressDebugInfo(false);
    EXPECT_TRUE(runtime.frameState()->showDebugInfo) << "the request survives the suppression";

    vorlane::preview::PreviewStageMediaStatus status;
    // The status mixes usable and unusable figures. A time of -3.0, a frame total of -4 and a NaN
    // rate must each arrive as zero, while 2 stalls and 16.7 ms pass through unchanged.
    status.mediaType = 2;
    status.videoPlaybackActive = true;
    status.currentSecond = -3.0;
    status.videoFramesTotal = -4;
    status.stallsTotal = 2;
    status.videoFrameRate = std::numeric_limits<double>::quiet_NaN();
    status.frameIntervalAvgMs = 16.7;
    status.decoderLabel = u"CPU (Software)"_s;
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    // With false the state reaches the snapshots without frameStateChanged, so a frequent status
    // update need not trigger everything that listens to it.
    runtime.setExternalStageMediaState(status, false);
    EXPECT_EQ(changed.count(), 0) << "without notify only a publish";
    const auto state = runtime.renderFrameState();
    EXPECT_EQ(state->stageMediaType, 2);
    EXPECT_TRUE(state->stageMediaDecoding);
    EXPECT_EQ(state->stageMediaTime, 0.0);
    EXPECT_EQ(state->stageMediaFramesTotal, 0);
    EXPECT_EQ(state->stageMediaStallsTotal, 2);
    EXPECT_EQ(state->stageMediaFrameRate, 0.0);
    EXPECT_EQ(state->stageMediaFrameIntervalAvgMs, 16.7);
    EXPECT_EQ(state->stageMediaDecoder, u"CPU (Software)"_s);
    // The same status again, now with notification: the signal follows the flag and not a
    // comparison with the stored values.
    runtime.setExternalStageMediaState(status, true);
    EXPECT_EQ(changed.count(), 1);
}

// Walks a press through its possible ends. A click needs a release on the pressed pad; hovering
// another pad or releasing elsewhere drops the press without a signal.
TEST(PreviewRuntimeInputs, TouchPadsClickOnlyWhenPressAndReleaseMeet)
{
    PreviewRuntime runtime;
    EXPECT_FALSE(runtime.pressTouchPad(u"C1"_s)) << "authoring is off";
    EXPECT_TRUE(runtime.frameState()->pressedTouchPad.isEmpty());
    runtime.setTouchPadAuthoringEnabled(true);
    QSignalSpy clicked(&runtime, &PreviewRuntime::touchPadAuthoringClicked);

    // The name is trimmed before it is stored, so the snapshot holds "C1" without the blanks.
    EXPECT_TRUE(runtime.pressTouchPad(u" C1 "_s));
    EXPECT_EQ(runtime.frameState()->pressedTouchPad, u"C1"_s);
    // Pads are matched without regard to case, and the signal carries the stored name "C1" rather
    // than the "c1" passed to the release.
    EXPECT_TRUE(runtime.releaseTouchPad(u"c1"_s, u','));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toString(), u"C1"_s);
    // The character given to the release comes back as the signal's second argument.
    EXPECT_EQ(clicked.at(0).at(1).value<QChar>(), u',');
    EXPECT_EQ(runtime.frameState()->hoveredTouchPad, u"C1"_s);

    runtime.pressTouchPad(u"A3"_s);
    runtime.setTouchPadHover(u"a3"_s);
    EXPECT_EQ(runtime.frameState()->pressedTouchPad, u"A3"_s) << "hovering the pressed pad keeps it";
    runtime.setTouchPadHover(u"B2"_s);
    EXPECT_TRUE(runtime.frameState()->pressedTouchPad.isEmpty()) << "leaving the pad drops the press";
    runtime.pressTouchPad(u"A3"_s);
    // A release on another pad reports false and emits no click, but it still has to clear the
    // press, or the pad would stay lit.
    EXPECT_FALSE(runtime.releaseTouchPad(u"B2"_s, u','));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(runtime.frameState()->pressedTouchPad.isEmpty());

    // Turning authoring off must also clear the hover left by the earlier calls, since nothing
    // should be highlighted once pads no longer react.
    runtime.setTouchPadAuthoringEnabled(false);
    EXPECT_TRUE(runtime.frameState()->hoveredTouchPad.isEmpty());
    EXPECT_FALSE(runtime.frameState()->touchPadAuthoringEnabled);
}

// Three spies keep the overlay's own signals apart from frameStateChanged. The state count goes 1
// for the first frame, 2 for hiding the chart, 3 for the still frame and 4 for the clear; repeated
// calls add nothing.
TEST(PreviewRuntimeInputs, IntroOverlaySignalsOnlyChanges)
{
    PreviewRuntime runtime;
    QSignalSpy state(&runtime, &PreviewRuntime::introOverlayStateChanged);
    QSignalSpy data(&runtime, &PreviewRuntime::introOverlayDataChanged);
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    runtime.setIntroOverlayData({ { u"title"_s, u"x"_s } }, {}, QUrl(u"file:///bg.png"_s), {}, {});
    runtime.setIntroOverlayData({ { u"title"_s, u"x"_s } }, {}, QUrl(u"file:///bg.png"_s), {}, {});
    EXPECT_EQ(data.count(), 2) << "data always notifies";
    // The frame number -5 is stored as 0, so the next call with frame 0 finds nothing changed and
    // emits no state signal.
    runtime.setIntroOverlayFrame(-5, true, false);
    EXPECT_EQ(runtime.introOverlayFrame(), 0);
    EXPECT_EQ(state.count(), 1);
    // The last argument asks for an invalidation on its own account: the overlay state is the
    // same, yet frameStateChanged has now fired once.
    runtime.setIntroOverlayFrame(0, true, true);
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    runtime.setIntroHidesChart(true);
    runtime.setIntroHidesChart(true);
    runtime.setIntroStillFrame(true);
    EXPECT_EQ(state.count(), 3);
    EXPECT_EQ(changed.count(), 1) << "hiding and still frames do not invalidate";
    // The clear switches off the overlay and the hiding in one call and emits one signal for both.
    // A second clear finds nothing to do.
    runtime.clearIntroOverlay(false);
    EXPECT_FALSE(runtime.introOverlayActive());
    EXPECT_FALSE(runtime.introHidesChart());
    EXPECT_TRUE(runtime.introStillFrame()) << "a clear keeps the still frame";
    EXPECT_EQ(state.count(), 4);
    runtime.clearIntroOverlay(false);
    EXPECT_EQ(state.count(), 4);
}

TEST(PreviewRuntimeInputs, NonFinitePlayheadsAreIgnoredWithARateLimitedWarning)
{
    // The switch has to be on before the ignored playheads arrive, as the test reads the warning
    // back from the runtime log.
    vorlane::logging::LogSwitches::runtimeDebugOutput = true;
    PreviewRuntime runtime;
    // Sets a finite position first, so that the test can tell a kept playhead of 4.25 from one
    // reset to zero.
    runtime.setPlayheadSeconds(4.25, true);
    const auto latest = runtime.frameState();
    const auto render = runtime.renderFrameState();
    QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);
    runtime.setPlayheadSeconds(std::numeric_limits<double>::infinity(), true);
    runtime.setPlayheadSeconds(std::numeric_limits<double>::quiet_NaN(), false);
    runtime.setPlayheadSeconds(-std::numeric_limits<double>::infinity(), true);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(runtime.frameState(), latest);
    EXPECT_EQ(runtime.renderFrameState(), render);
    EXPECT_EQ(runtime.frameState()->playheadSeconds, 4.25);
    // Both infinities and the NaN are counted, even though just the first of them is written to
    // the log.
    EXPECT_EQ(runtime.nonFinitePlayheadsIgnored(), 3);

    // Log lines are written asynchronously, so the file is complete only after the flush. Reading
    // it earlier could miss the warning.
    ASSERT_TRUE(vorlane::logging::flushAsyncLog(5000));
    QFile log(vorlane::logging::channelLogPath(vorlane::logging::LogChannel::Runtime));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(u"action=non_finite_playhead_ignored"_s), 1) << qPrintable(text);
    // The line is the one for the first ignored value, hence a total of 1 although three were
    // ignored by the time it is read.
    EXPECT_TRUE(text.contains(u"action=non_finite_playhead_ignored value=inf kept=4.250 ignored_total=1"_s))
        << qPrintable(text);
    vorlane::logging::LogSwitches::runtimeDebugOutput = false;
}

// Sorts the state into two groups. Notes, statistics, playhead, stage media and the intro overlay
// go; brightness, chart title, background source and pacing stay.
TEST(PreviewRuntimeInputs, ResetClearsTheChartButKeepsSettings)
{
    PreviewRuntime runtime;
    runtime.setBrightnessOuter(0.7);
    runtime.setChartInfo(u"Song"_s, {}, {}, {});
    runtime.setStageBackgroundSource(1, true);
    runtime.setExternalStageMediaActive(true);
    runtime.setFramePacing(true, 120.0, 120.0);
    runtime.setTimelineNotes({ tap(1.0) });
    runtime.setProgressStatsCache(cacheOf({ tap(1.0) }));
    runtime.setPlayheadSeconds(3.0, true);
    runtime.setIntroOverlayFrame(4, true, false);
    // Created after the overlay was switched on, so the spy counts the reset's own signal and
    // nothing else.
    QSignalSpy intro(&runtime, &PreviewRuntime::introOverlayStateChanged);
    const quint64 generation = runtime.frameState()->notesGeneration;
    const quint64 revision = runtime.frameState()->revision;

    // With false the notes are emptied but their generation stays, while the revision must rise so
    // that readers notice the change. The call with true at the end moves the generation by one.
    runtime.resetFrameState(false);
    auto state = runtime.frameState();
    EXPECT_EQ(state->notesGeneration, generation) << "kept storage keeps the generation";
    EXPECT_GT(state->revision, revision);
    EXPECT_TRUE(state->notes.isEmpty());
    EXPECT_FALSE(state->progressStatsCache);
    EXPECT_EQ(state->playheadSeconds, 0.0);
    EXPECT_FALSE(state->externalStageMediaActive);
    // The repository holds its own copy of this flag, and the reset has to clear both or the two
    // would disagree.
    EXPECT_FALSE(runtime.assetRepository()->externalStageMediaActive());
    EXPECT_EQ(state->stageBackgroundSource, 1);
    EXPECT_EQ(state->brightnessOuter, 0.7);
    EXPECT_EQ(state->chartTitle, u"Song"_s);
    EXPECT_EQ(state->pacingTargetFps, 120.0);
    EXPECT_EQ(state->tickSequence, 0u);
    EXPECT_EQ(state->presentCount, 0u);
    EXPECT_EQ(intro.count(), 1);
    EXPECT_FALSE(runtime.introOverlayActive());

    runtime.resetFrameState(true);
    EXPECT_EQ(runtime.frameState()->notesGeneration, generation + 1);
}

// The manual clock makes each interval exact, so averages, maxima and stutter counts can be
// checked as plain numbers.
TEST(PreviewRuntimeDiagnostics, RingsCountIntervalsAndStuttersPerPacingTarget)
{
    PreviewRuntime runtime;
    ManualClock clock;
    runtime.setTimingClock(clock.reader());

    runtime.notePresented();
    EXPECT_EQ(runtime.frameState()->presentFps, 0.0) << "the first present only starts the timer";
    EXPECT_EQ(runtime.presentRing().count(), 0);
    // Intervals of 20 and 30 ms average 25 ms, which gives 40 frames per second. Three presents
    // make two intervals, because the first has nothing before it to measure from.
    clock.advanceMs(20.0);
    runtime.notePresented();
    clock.advanceMs(30.0);
    runtime.notePresented();
    auto state = runtime.frameState();
    EXPECT_EQ(runtime.presentRing().count(), 2);
    EXPECT_NEAR(state->presentFps, 1000.0 / 25.0, 1e-9);
    EXPECT_NEAR(state->presentMaxIntervalMs, 30.0, 1e-9);
    // The limit is one and a half frame times: 1.5 times 16.67 ms is 25 ms at 60 Hz. Of the two
    // intervals, 30 ms is above it and 20 ms is not.
    EXPECT_EQ(state->presentStutterCount, 1) << "60 Hz: above 25 ms";
    EXPECT_EQ(state->presentCount, 3u);

    // The target of 120 decides the limit, not the display's 60. The stored intervals are judged
    // again against 12.5 ms, so 20 and 30 now both count while the new 10 does not.
    runtime.setFramePacing(false, 120.0, 60.0);
    clock.advanceMs(10.0);
    runtime.notePresented();
    EXPECT_EQ(runtime.frameState()->presentStutterCount, 2) << "120 Hz: above 12.5 ms";

    // More intervals than the ring holds: 130 new ones push out the 20, 30 and 10 ms samples, so
    // the maximum drops to 5. The session total still counts all of them, 3 plus 130.
    for (int i = 0; i < 130; ++i) {
        clock.advanceMs(5.0);
        runtime.notePresented();
    }
    EXPECT_EQ(runtime.presentRing().count(), 120);
    EXPECT_NEAR(runtime.frameState()->presentMaxIntervalMs, 5.0, 1e-9) << "only the last 120 intervals";
    EXPECT_EQ(runtime.presentRing().sessionSamples(), 133);

    clock.advanceMs(8.0);
    // The first tick starts the tick timer just as the first present did. The second follows 8 ms
    // later, which gives 125 ticks per second.
    runtime.noteLogicTick();
    clock.advanceMs(8.0);
    runtime.noteLogicTick();
    EXPECT_NEAR(runtime.renderFrameState()->tickFps, 125.0, 1e-9);
    EXPECT_EQ(runtime.renderFrameState()->tickSequence, 2u);

    // Clears the rings, the sequence numbers and the session's present count together, so no
    // figure mixes samples from before and after the reset.
    runtime.resetTimingStats();
    state = runtime.frameState();
    EXPECT_EQ(state->presentFps, 0.0);
    EXPECT_EQ(state->tickSequence, 0u);
    EXPECT_EQ(runtime.presentRing().count(), 0);
    EXPECT_EQ(runtime.sessionCounters().presents, 0);
}

TEST(PreviewRuntimeDiagnostics, CountersAndTheStageItemTable)
{
    vorlane::logging::LogSwitches::previewProfileOutput = true;
    PreviewRuntime runtime;
    runtime.addFixedGateMissedSlots(0);
    EXPECT_FALSE(runtime.profileDirty()) << "nothing added, nothing dirty";
    runtime.addFixedGateMissedSlots(3);
    EXPECT_TRUE(runtime.profileDirty());
    EXPECT_EQ(runtime.sessionCounters().missedTargetSlots, 3);
    // The wait is given in nanoseconds, so 2,000,000 is 2 ms. The next call with zero counts as a
    // tick but not as a wait sample, which keeps waits that did not happen out of the figures.
    runtime.noteFixedGateVisualTick(2000000);
    runtime.noteFixedGateVisualTick(0);
    EXPECT_EQ(runtime.sessionCounters().fixedGateVisualTicks, 2);
    EXPECT_EQ(runtime.sessionCounters().gateWaitSamples, 1);
    EXPECT_NEAR(runtime.sessionCounters().gateWaitMaxMs, 2.0, 1e-9);
    // Deltas arrive in seconds and are kept in milliseconds: 0.004 becomes 4 and -0.003 becomes 3
    // by its absolute value. In the second call the first and third flags are false, so its 9 ms
    // and 500 ms must not raise the maxima.
    runtime.noteAudioClockSample(true, true, true, 0.004, 0.0, -0.003);
    runtime.noteAudioClockSample(false, true, false, 0.009, 0.0, 0.5);
    EXPECT_NEAR(runtime.sessionCounters().audioDeltaMaxMs, 4.0, 1e-9);
    EXPECT_NEAR(runtime.sessionCounters().audioMinusFallbackMaxAbsMs, 3.0, 1e-9);
    EXPECT_EQ(runtime.sessionCounters().audioLargeSteps, 1);
    EXPECT_EQ(runtime.sessionCounters().visualLargeSteps, 1);
    runtime.noteTickSpeedRatio(1000, 0.1, 2.0);
    runtime.noteTickSpeedRatio(0, 0.1, 3.0);
    // An infinite ratio must be left out, or the maximum would stay infinite for the rest of the
    // session. It remains at the 3.0 from the call before.
    runtime.noteTickSpeedRatio(1000, 0.1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(runtime.sessionCounters().tickSpeedRatioMax, 3.0);
    EXPECT_EQ(runtime.sessionCounters().tickLargeSteps, 1);

    runtime.registerSceneRoot(1, false);
    runtime.updateSceneRootEntry(1, true);
    // Entry 2 was never registered, so updating it must not create it; both counts stay at one.
    runtime.updateSceneRootEntry(2, true);
    EXPECT_EQ(runtime.sceneRootCount(), 1);
    EXPECT_EQ(runtime.visibleSceneRootCount(), 1);
    runtime.noteSceneUpdateRequest(true);
    EXPECT_EQ(runtime.sessionCounters().sceneDispatches, 0) << "only while playing";
    // Requests count from here on because playback is active. The one sent before is lost on
    // purpose, which leaves two dispatches, one visible and one hidden.
    runtime.setPlaybackActive(true);
    runtime.noteSceneUpdateRequest(true);
    runtime.noteSceneUpdateRequest(false);
    EXPECT_EQ(runtime.sessionCounters().sceneDispatchesVisible, 1);
    EXPECT_EQ(runtime.sessionCounters().sceneDispatchesHidden, 1);
    EXPECT_TRUE(runtime.describeSceneCacheStats().endsWith(
        u"v2ui_roots=1 v2ui_roots_visible=1 v2ui_root_dispatch=2 v2ui_root_dispatch_visible=1 "
        u"v2ui_root_dispatch_hidden=1"_s))
        << qPrintable(runtime.describeSceneCacheStats());

    // A reset clears the measured figures and the dirty flag but keeps what still describes the
    // running session: the dispatch counts and whether playback is active.
    runtime.resetTimingStats();
    EXPECT_FALSE(runtime.profileDirty());
    EXPECT_EQ(runtime.sessionCounters().missedTargetSlots, 0);
    EXPECT_EQ(runtime.sessionCounters().sceneDispatches, 2) << "dispatch counts outlive a reset";
    EXPECT_TRUE(runtime.sessionCounters().playbackActive);
    runtime.unregisterSceneRoot(1);
    EXPECT_EQ(runtime.sceneRootCount(), 0);

    // The timer flags only ever turn on, and only turning on dirties the profile.
    runtime.noteHighResTimerBeginOk(false);
    runtime.noteHighResTimerActiveAtStop(false);
    EXPECT_FALSE(runtime.profileDirty());
    runtime.noteHighResTimerBeginOk(true);
    EXPECT_TRUE(runtime.profileDirty());
    runtime.noteHighResTimerActiveAtStop(true);
    runtime.noteHighResTimerActiveAtStop(false);
    // Presents after a request count, with their positive waits.
    runtime.noteDisplayRefreshPresented(3'000'000, false);
    // Of the three presents, two came after a request and count. Only one of those had a positive
    // wait, so there is one sample of 3 ms, and the zero does not pull the average down.
    runtime.noteDisplayRefreshPresented(3'000'000, true);
    runtime.noteDisplayRefreshPresented(0, true);
    runtime.noteDisplayRefreshQueuedTick();
    runtime.noteDisplayRefreshTimerFallbackTick();
    runtime.noteDisplayRefreshTimerFallbackTick();
    runtime.noteDisplayRefreshWatchdogTimeout();
    runtime.noteFixedGatePresentWithoutTick();
    runtime.noteLogicTick();
    runtime.noteLogicTick();
    // The begin and stop flags were both reported as true, yet the requested flag stays false: it
    // is a separate fact and must not be inferred from the others.
    const auto& counters = runtime.sessionCounters();
    EXPECT_FALSE(counters.highResRequested);
    EXPECT_TRUE(counters.highResBeginOk);
    EXPECT_TRUE(counters.highResActiveAtStop);
    EXPECT_EQ(counters.presentedAfterRequest, 2);
    EXPECT_EQ(counters.presentWaitSamples, 1);
    EXPECT_NEAR(counters.presentWaitMaxMs, 3.0, 1e-9);
    EXPECT_NEAR(counters.presentWaitSumMs, 3.0, 1e-9);
    EXPECT_EQ(counters.queuedTicks, 1);
    EXPECT_EQ(counters.timerFallbackTicks, 2);
    EXPECT_EQ(counters.watchdogTimeouts, 1);
    EXPECT_EQ(counters.fixedGatePresentsWithoutTick, 1);
    EXPECT_EQ(runtime.frameTickCount(), 2u) << "the ticks since the reset";
    vorlane::logging::LogSwitches::previewProfileOutput = false;
}

TEST(PreviewRuntimeDiagnostics, WindowBindingFollowsTheWindowsLife)
{
    PreviewRuntime runtime;
    QSignalSpy refresh(&runtime, &PreviewRuntime::visibleHostRefreshRateChanged);
    {
        // The window lives in an inner block so that it is destroyed while still bound and while
        // the runtime goes on.
        QQuickWindow window;
        runtime.bindWindow(&window);
        EXPECT_EQ(runtime.attachedWindow(), &window);
        EXPECT_EQ(refresh.count(), 1);
        runtime.bindWindow(&window);
        EXPECT_EQ(refresh.count(), 1) << "binding the bound window does nothing";
        QQuickWindow other;
        // The other window was never bound here. Detaching has to check which window asks, or a
        // closing window could unbind its successor.
        runtime.detachWindow(&other);
        EXPECT_EQ(runtime.attachedWindow(), &window) << "only the bound window detaches";
    }
    EXPECT_EQ(runtime.attachedWindow(), nullptr) << "a destroyed window reads as none";
}

// Arms the warm-up: a bound window that has shown its first frame, the modern
// firework (drawn by the skin tool) and the core skin.
struct WarmupFixture {
    // Members are destroyed in reverse order, so the window goes first while the runtime is still
    // alive and lets go of it.
    PreviewRuntime runtime;
    QQuickWindow window;
    // The order matters: skin, style and playhead are in place before the window is bound, and the
    // present at the end counts as its first frame. Binding alone does not arm the warm-up.
    WarmupFixture()
    {
        runtime.assetRepository()->loadSkinDirectorySync(kSkinSD);
        runtime.setFireworkStyle(1);
        runtime.setPlayheadSeconds(10.0, true);
        runtime.bindWindow(&window);
        runtime.notePresented();
    }
    // Seeds among the warm-up notes; the chart's notes never hold one.
    int warmupNotes() const
    {
        const auto& state = *runtime.frameState();
        EXPECT_TRUE(std::none_of(state.notes.cbegin(), state.notes.cend(), vorlane::preview::scene::isTouchFirework));
        return int(std::count_if(
            state.warmupNotes.cbegin(), state.warmupNotes.cend(), vorlane::preview::scene::isTouchFirework));
    }
    // Returns NaN when no firework is seeded, so a comparison with EXPECT_NEAR fails instead of
    // passing by accident.
    double warmupTime() const
    {
        for (const TimelineNoteMarker& note : runtime.frameState()->warmupNotes) {
            if (vorlane::preview::scene::isTouchFirework(note))
                return note.time;
        }
        return std::numeric_limits<double>::quiet_NaN();
    }
};

TEST(PreviewRuntimeWarmup, ArmsOnlyWithWindowAndFireworkAssets)
{
    PreviewRuntime runtime;
    runtime.setFireworkStyle(1);
    // Asked for directly, arming is still refused, as it checks its own conditions and does not
    // rely on the caller.
    runtime.armFireworkWarmup();
    EXPECT_FALSE(runtime.fireworkWarmupArmed()) << "no window";

    QQuickWindow window;
    runtime.bindWindow(&window);
    EXPECT_FALSE(runtime.fireworkWarmupArmed()) << "the core skin images are missing";
    // Keeps the default firework style, to show that the warm-up is not tied to the modern
    // firework.
    PreviewRuntime standard;
    standard.assetRepository()->loadSkinDirectorySync(kSkinSD);
    standard.bindWindow(&window);
    // The window's first frame with the stage compiles no firework shader.
    EXPECT_FALSE(standard.fireworkWarmupArmed()) << "the window has shown no frame yet";
    EXPECT_TRUE(standard.frameState()->warmupNotes.isEmpty());
    standard.notePresented();
    EXPECT_TRUE(standard.fireworkWarmupArmed()) << "the standard firework's emitters are embedded";

    WarmupFixture f;
    EXPECT_TRUE(f.runtime.fireworkWarmupArmed());
    EXPECT_EQ(f.warmupNotes(), 1);
    // The note is placed 0.15 seconds before the playhead: 10.0 minus 0.15 is 9.85.
    EXPECT_NEAR(f.warmupTime(), 9.85, 1e-12);
}

// The stage draws from the render snapshot: an arming at a present has to
// reach it and ask for the frame that draws it, with nothing else changing.
TEST(PreviewRuntimeWarmup, AnArmingAtAPresentReachesTheStageAndAsksForAFrame)
{
    // Runs the same check along two paths: a first binding, and a window that was already warmed
    // up and then lost its scene graph.
    for (const bool sceneGraphLost : { false, true }) {
        SCOPED_TRACE(sceneGraphLost ? "scene graph invalidated" : "window bound");
        PreviewRuntime runtime;
        QQuickWindow window;
        runtime.assetRepository()->loadSkinDirectorySync(kSkinSD);
        runtime.setPlayheadSeconds(10.0, true);
        runtime.bindWindow(&window);
        if (sceneGraphLost) {
            runtime.notePresented();
            // A full warm-up takes three steps: the first present arms it, the drawing is
            // reported, and the next present ends it. It must have ended for the lost scene graph
            // to have something to undo.
            runtime.noteFireworkDrawn();
            runtime.notePresented();
            ASSERT_TRUE(runtime.fireworkWarmupDone());
            emit window.sceneGraphInvalidated();
            // Runs whatever work the signal has queued before the state is checked.
            QCoreApplication::processEvents();
            ASSERT_FALSE(runtime.fireworkWarmupDone()) << "a lost scene graph warms up again";
        }
        ASSERT_FALSE(runtime.fireworkWarmupArmed()) << "not in the window's first frame";
        QSignalSpy changed(&runtime, &PreviewRuntime::frameStateChanged);

        // An ordinary present leaves the render snapshot alone and clears the pending frame. This
        // one arms the warm-up, so it must do the opposite on both counts, or the note would wait
        // unseen until something else changed.
        runtime.notePresented();
        ASSERT_TRUE(runtime.fireworkWarmupArmed());
        const auto& seeded = runtime.renderFrameState()->warmupNotes;
        EXPECT_EQ(std::count_if(seeded.cbegin(), seeded.cend(), vorlane::preview::scene::isTouchFirework), 1);
        EXPECT_TRUE(runtime.framePending()) << "a frame draws it while idle";
        EXPECT_EQ(changed.count(), 1);
    }
}

// Checks that the seeded note stays within a span behind the playhead, is moved when a jump leaves
// that span, and exists exactly once throughout.
TEST(PreviewRuntimeWarmup, TheNoteFollowsJumpsOfThePlayhead)
{
    WarmupFixture f;
    struct Step {
        double playhead;
        double noteTime;
    };
    // The note starts at 9.85. At 10.6 it is 0.75 behind and stays; at 10.7 it would be 0.85
    // behind, so it moves to 10.7 minus 0.15, which is 10.55. At 10.65 it is 0.10 behind and
    // stays; at 10.6 just 0.05 remains, so it moves to 10.45.
    const Step steps[] = { { 10.6, 9.85 }, { 10.7, 10.55 }, { 10.65, 10.55 }, { 10.6, 10.45 } };
    for (const Step& s : steps) {
        f.runtime.setPlayheadSeconds(s.playhead, false);
        EXPECT_NEAR(f.warmupTime(), s.noteTime, 1e-12) << s.playhead;
        EXPECT_EQ(f.warmupNotes(), 1) << s.playhead;
    }
    // New notes and a reset keep the warm-up note; the notes handed in stay
    // shared, as they are, while it runs.
    const QList<TimelineNoteMarker> chart { tap(1.0) };
    f.runtime.setTimelineNotes(chart);
    EXPECT_EQ(f.warmupNotes(), 1);
    // Sharing means the list still uses the caller's storage. Seeding into the chart's notes would
    // have forced a copy, which is why the warm-up note has a list of its own.
    EXPECT_TRUE(std::as_const(f.runtime.frameState()->notes).isSharedWith(chart));
    f.runtime.resetFrameState(false);
    EXPECT_EQ(f.warmupNotes(), 1);
}

// The warm-up ends on whichever comes first: a firework reported as drawn, or a fixed number of
// presents in case none ever is.
TEST(PreviewRuntimeWarmup, EndsWhenDrawnOrAfter240Presents)
{
    for (const bool drawn : { true, false }) {
        WarmupFixture f;
        const quint64 revision = f.runtime.frameState()->revision;
        TimelineNoteMarker chartFirework = tap(3.0);
        chartFirework.kind = u"touch"_s;
        chartFirework.firework = true;
        const QList<TimelineNoteMarker> chart { chartFirework, tap(4.0) };
        f.runtime.setTimelineNotes(chart);
        // The present in the fixture armed the warm-up and is not counted, so after 239 more it is
        // still running. One further present makes 240.
        for (int i = 0; i < 239; ++i)
            f.runtime.notePresented();
        EXPECT_FALSE(f.runtime.fireworkWarmupDone()) << drawn;
        if (drawn)
            f.runtime.noteFireworkDrawn();
        f.runtime.notePresented();
        if (!drawn) {
            EXPECT_TRUE(f.runtime.fireworkWarmupDone()) << "the 240th present ends it";
        } else {
            EXPECT_TRUE(f.runtime.fireworkWarmupDone());
        }
        EXPECT_EQ(f.warmupNotes(), 0);
        EXPECT_EQ(f.runtime.frameState()->notes, chart) << "the chart's own firework stays";
        // Stricter than the equality above: an equal copy would pass there but fail here.
        EXPECT_TRUE(std::as_const(f.runtime.frameState()->notes).isSharedWith(chart)) << "the list handed in, no copy";
        EXPECT_GT(f.runtime.frameState()->revision, revision);
    }
    WarmupFixture early;
    early.runtime.notePresented();
    // Reporting the drawing does not end the warm-up by itself; the present that follows does,
    // long before the limit of 240.
    early.runtime.noteFireworkDrawn();
    early.runtime.notePresented();
    EXPECT_TRUE(early.runtime.fireworkWarmupDone()) << "a drawn firework ends it at the next present";
}

// Being done is remembered for a window and a style. The test moves between two windows and three
// styles to see when the work is repeated and when it is not.
TEST(PreviewRuntimeWarmup, WindowsAndStylesDecideWhenToWarmUpAgain)
{
    WarmupFixture f;
    f.runtime.noteFireworkDrawn();
    f.runtime.notePresented();
    ASSERT_TRUE(f.runtime.fireworkWarmupDone());

    QQuickWindow second;
    // Binding another window drops the done state, but arming waits for that window's first
    // present.
    f.runtime.bindWindow(&second);
    EXPECT_FALSE(f.runtime.fireworkWarmupArmed()) << "not in the new window's first frame";
    f.runtime.notePresented();
    EXPECT_TRUE(f.runtime.fireworkWarmupArmed()) << "a new window warms up";
    EXPECT_FALSE(f.runtime.fireworkWarmupDone());
    EXPECT_EQ(f.warmupNotes(), 1);
    // Going back has to remove the note seeded for the second window too, as the first needs no
    // warm-up and would otherwise draw a firework nobody asked for.
    f.runtime.bindWindow(&f.window);
    EXPECT_FALSE(f.runtime.fireworkWarmupArmed()) << "the warmed-up window needs nothing";
    EXPECT_TRUE(f.runtime.fireworkWarmupDone());
    EXPECT_EQ(f.warmupNotes(), 0);

    f.runtime.notePresented();
    // With the present already behind it, the style change arms at once and needs no further
    // frame.
    f.runtime.setFireworkStyle(2);
    EXPECT_TRUE(f.runtime.fireworkWarmupArmed()) << "a new style warms up again";
    EXPECT_EQ(f.warmupNotes(), 1);
    // The style changes while a warm-up is still running. The note must not be seeded twice, so
    // the count stays at one.
    f.runtime.setFireworkStyle(0);
    EXPECT_TRUE(f.runtime.fireworkWarmupArmed()) << "the standard style warms up too";
    EXPECT_EQ(f.warmupNotes(), 1);
}

// Reads key=value lines into a map. A file that cannot be opened gives an empty map, so a lookup
// returns an empty value and the caller's comparison fails. If a key appears twice, the later line
// wins.
QMap<QString, QString> readProfile(const QString& path)
{
    QMap<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QStringList keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Splitting at the first equals sign keeps any later ones in the value: "a=b=c" gives the
        // key "a" and the value "b=c". Lines without one, or with nothing before it, are skipped.
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

TEST(PreviewRuntimeProfile, WrittenOnlyWhileProfilingAfterAPresent)
{
    const QString path = vorlane::logging::previewProfilePath();
    // A profile left by an earlier run would make the check for a missing file meaningless, so it
    // is removed first.
    QFile::remove(path);
    {
        PreviewRuntime runtime;
        // Two presents give one interval, so nothing but the switch can be what holds back the
        // profile here.
        runtime.notePresented();
        runtime.notePresented();
        EXPECT_TRUE(runtime.writeSessionProfile().isEmpty()) << "profiling is off";
        EXPECT_FALSE(QFile::exists(path));
    }
    vorlane::logging::LogSwitches::previewProfileOutput = true;
    {
        // The inner block ends the runtime before the file is read again, because the last part of
        // the test depends on its destructor.
        PreviewRuntime runtime;
        ManualClock clock;
        runtime.setTimingClock(clock.reader());
        runtime.notePresented();
        EXPECT_TRUE(runtime.writeSessionProfile().isEmpty()) << "no interval sampled yet";

        // A layer first reported in the 50th frame is averaged over all 50.
        vorlane::preview::scene::PreviewSceneTextureStats frame;
        // One byte short of a kilobyte: whole division by 1024 gives 0, which is the figure
        // expected in the cache description below.
        frame.cachedTextureBytes = 1023;
        for (int i = 0; i < 49; ++i)
            runtime.accumulateTextureStats(frame);
        // The 50th frame is the first with sprites. Its 100 sprites over 50 frames average 2.0,
        // while the count of active sprite frames is 1.
        frame.spritesDrawn = 100;
        frame.spriteBatches = 4;
        vorlane::preview::scene::PreviewSceneLayerStats layer;
        layer.name = u"notes"_s;
        layer.sprites = 100;
        layer.buildMilliseconds = 2.0;
        frame.layers = { layer };
        runtime.accumulateTextureStats(frame);
        // One interval of 20 ms is all the timing there is, so the profile must report an average
        // of 20 and 50 frames per second.
        clock.advanceMs(20.0);
        runtime.notePresented();
        EXPECT_TRUE(runtime.profileDirty());
        EXPECT_TRUE(runtime.describeSceneCacheStats().contains(u" cached_tex_kb=0 "_s))
            << qPrintable(runtime.describeSceneCacheStats());

        // A successful write returns the file's path and clears the dirty flag, so the destructor
        // has nothing to save unless new figures arrive.
        EXPECT_EQ(runtime.writeSessionProfile(), path);
        EXPECT_FALSE(runtime.profileDirty());
        const QMap<QString, QString> profile = readProfile(path);
        EXPECT_EQ(profile.value(u"profile_scope"_s), u"session_accumulated"_s);
        EXPECT_EQ(profile.value(u"presented_total"_s), u"2"_s);
        EXPECT_EQ(profile.value(u"present_avg_ms"_s), u"20.0000"_s);
        EXPECT_EQ(profile.value(u"fps"_s), u"50.0000"_s);
        EXPECT_EQ(profile.value(u"texture_profiled_frames"_s), u"50"_s);
        EXPECT_EQ(profile.value(u"texture_active_sprite_frames"_s), u"1"_s) << "frames without sprites do not count";
        EXPECT_EQ(profile.value(u"sprite_count_avg"_s), u"2.0000"_s);
        EXPECT_EQ(profile.value(u"layer.notes.sprite_count_avg"_s), u"2.0000"_s);
        EXPECT_EQ(profile.value(u"layer.notes.build_ms_max"_s), u"2.0000"_s);
        EXPECT_EQ(profile.value(u"layer.notes.active_sprite_frames"_s), u"1"_s);
        // Parts that recorded nothing are still written, with zeros or a word for none, so a
        // reader of the profile finds the same keys either way.
        EXPECT_EQ(profile.value(u"fixed_timer.late_wakeups"_s), u"0"_s);
        EXPECT_EQ(profile.value(u"display_refresh.requests_total"_s), u"0"_s);
        EXPECT_EQ(profile.value(u"frame_pacing.mode"_s), u"fixed_interval"_s);
        EXPECT_EQ(profile.value(u"external_stage_media.media_type"_s), u"none"_s);
        EXPECT_EQ(profile.value(u"mmcss.last_task_class"_s), u"(none)"_s);
        // Removing the file proves that the one read after the block was written by the destructor
        // and is not a leftover of the call above.
        QFile::remove(path);

        // Unsaved figures at the end are written by the destructor.
        runtime.noteFixedGateWatchdogKick();
        EXPECT_TRUE(runtime.profileDirty());
    }
    EXPECT_EQ(readProfile(path).value(u"fixed_gate.watchdog_kick_total"_s), u"1"_s);
    QFile::remove(path);
    vorlane::logging::LogSwitches::previewProfileOutput = false;
}

} // namespace
