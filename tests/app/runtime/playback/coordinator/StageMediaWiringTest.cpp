/*
 * Drives the playback coordinator through ticks, stops, seeks, rate changes and reloads, and
 * checks the text lines a fake stage host records for the calls it gets. A test acts through the
 * coordinator, the session or the preview surface, lets queued work run with processEvents or a
 * short wait, and then filters host->calls. The host's answers are played by the test with
 * reportPrepared and reportPausedSeek, and the runtime state shows whether they were taken. The
 * record keeps growing, so it is cleared right before the step being measured.
 */
#include "StageHostFixture.h"

#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// The stage video as the transport drives it: a recording host without audio
// runtime, so every start commits at once and the video joins it late.
struct StageMediaWiring : StageHostFixture {
    // QStringList::filter keeps entries that contain the text anywhere, not only at the start, so
    // a prefix must not also occur inside another call's line.
    QStringList calls(const QString& prefix) const { return host->calls.filter(prefix); }
    QString lastRate() const
    {
        // The trailing space ends the method name, so a longer name that begins the same way is
        // not picked up.
        const QStringList rates = calls(QStringLiteral("setPlaybackRate "));
        // With no rate recorded this gives a null string, so the comparison fails cleanly instead
        // of last() running on an empty list.
        return rates.isEmpty() ? QString() : rates.last();
    }
};

TEST_F(StageMediaWiring, EveryVisualTickSyncsTheVideoThenHandsItTheTickSecond)
{
    for (bool video : { true, false }) {
        SCOPED_TRACE(video ? "video" : "image");
        host->video = video;
        ASSERT_NO_FATAL_FAILURE(playFrom(2.0));
        host->calls.clear();
        coordinator->visualTick(3.5);
        coordinator->visualTick(3.75);
        // The lists are compared whole, so a swapped pair, a doubled call or a sync sent for an
        // image all fail.
        const QStringList expected = video
            ? QStringList { QStringLiteral("syncPlaybackStarted 3.5"), QStringLiteral("updateClockDelta 3.5"),
                  QStringLiteral("syncPlaybackStarted 3.75"), QStringLiteral("updateClockDelta 3.75") }
            : QStringList { QStringLiteral("updateClockDelta 3.5"), QStringLiteral("updateClockDelta 3.75") };
        QStringList ticks = host->calls;
        // Drops unrelated calls but keeps the order of the rest, which is what the comparison
        // relies on.
        ticks.removeIf([](const QString& call) {
            return !call.startsWith(QStringLiteral("syncPlaybackStarted")) && !call.startsWith(QStringLiteral("updateClockDelta"));
        });
        EXPECT_EQ(ticks, expected) << "an image takes the clock delta only";
        // The next round starts playback on the same session and host, so this one has to end
        // first.
        coordinator->stopPlayback(true);
    }
}

TEST_F(StageMediaWiring, EveryWayOutOfPlaybackPausesTheVideo)
{
    struct Case {
        const char* name;
        std::function<void(PlaybackCoordinator&)> leave;
    };
    // Each route begins from playback at 6.0 and must leave the clock stopped, including the seeks
    // to 20 and 12.
    const Case cases[] = {
        { "toggle", [](PlaybackCoordinator& c) { c.togglePlayback(); } },
        { "stop action", [](PlaybackCoordinator& c) { c.stop(); } },
        { "stop", [](PlaybackCoordinator& c) { c.stopPlayback(true); } },
        { "seek without audio re-anchors", [](PlaybackCoordinator& c) { c.seek(20.0); } },
        { "discrete seek", [](PlaybackCoordinator& c) { c.seekPausedDiscrete(false, 12.0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(playFrom(6.0));
        host->calls.clear();
        c.leave(*coordinator);
        EXPECT_FALSE(clock().playing);
        // One pause is the minimum; a route may pause more than once, and the loop below looks
        // only behind the last one.
        EXPECT_GE(calls(QStringLiteral("pausePlayback")).size(), 1);
        // Whatever the video was told last, it was not to go on.
        const int lastPause = host->calls.lastIndexOf(QStringLiteral("pausePlayback"));
        // If no pause was recorded, lastIndexOf gives -1 and the loop checks the whole record from
        // index 0.
        for (int i = lastPause + 1; i < host->calls.size(); ++i)
            EXPECT_FALSE(host->calls[i].startsWith(QStringLiteral("syncPlaybackStarted"))) << host->calls[i].toStdString();
        // Settle the paused seeks so the next case starts clean.
        for (int round = 0; round < 3 && runtime().pausedSeekMediaPending; ++round) {
            // Answering one paused seek can release another, as a stop action has its own second
            // and then the return second in line. The loop therefore answers up to three times and
            // ends early once nothing is pending.
            host->reportPausedSeek(runtime().pausedSeekSecond, runtime().pausedSeekMediaSubmitted);
            QTest::qWait(5);
        }
    }
}

TEST_F(StageMediaWiring, TheStopActionsReturnSecondReachesTheVideoAsAnAcknowledgedPausedSeek)
{
    // While paused the discrete seek goes to the video on the next turn.
    coordinator->seek(9.0);
    // Settles the seek to 9, so the seek to 4 is not held back behind an unanswered one.
    host->reportPausedSeek(9.0, runtime().pausedSeekMediaSubmitted);
    QCoreApplication::processEvents();
    host->calls.clear();
    coordinator->seekPausedDiscrete(false, 4.0);
    EXPECT_TRUE(calls(QStringLiteral("submitPausedSeek")).isEmpty()) << "not inside the seek";
    // Returns as soon as the call is recorded; the 2000 ms are only the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !calls(QStringLiteral("submitPausedSeek")).isEmpty(); }, 2000));
    EXPECT_EQ(calls(QStringLiteral("submitPausedSeek")),
        QStringList { QStringLiteral("submitPausedSeek 4 %1").arg(runtime().pausedSeekGeneration) });
    host->reportPausedSeek(4.0, runtime().pausedSeekGeneration);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().pausedSeekMediaPending);
    // Settled equals the newest generation, so no later paused seek is still unanswered.
    EXPECT_EQ(runtime().pausedSeekMediaSettled, runtime().pausedSeekGeneration);

    // From playback the stop's own paused seek is in flight first; the return second follows its answer.
    ASSERT_NO_FATAL_FAILURE(playFrom(6.0));
    host->reportPrepared(6.0, runtime().activeTransaction);
    QCoreApplication::processEvents();
    ASSERT_FALSE(clock().lateVideoPending) << "the video joined the playback";
    // Moves the clock away from the start second, so the stop's seek (8) and the return seek (6)
    // can be told apart.
    tickAt(8.0);
    host->calls.clear();
    coordinator->stop();
    EXPECT_DOUBLE_EQ(clock().position, 6.0) << "the stop action returns to where playback started";
    // Gives the deferred submission time to run; with no answer reported yet, only the first of
    // the two seeks may go out.
    QTest::qWait(20);
    const QStringList first = calls(QStringLiteral("submitPausedSeek"));
    ASSERT_EQ(first.size(), 1);
    // Field 1 is the second: "submitPausedSeek 8 3" gives "8".
    EXPECT_NEAR(first.first().section(u' ', 1, 1).toDouble(), 8.0, 0.05) << "the stop's own second";
    // The answer must carry the generation that was submitted; the return second is still waiting
    // and goes out under the newest one.
    host->reportPausedSeek(8.0, runtime().pausedSeekMediaSubmitted);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls(QStringLiteral("submitPausedSeek")).last(),
        QStringLiteral("submitPausedSeek 6 %1").arg(runtime().pausedSeekGeneration));
    host->reportPausedSeek(6.0, runtime().pausedSeekGeneration);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().pausedSeekMediaPending);
    EXPECT_FALSE(runtime().stageSeekPending);
}

TEST_F(StageMediaWiring, TheRateReachesTheVideoOnEveryRouteAndTheOffsetIsResetToZero)
{
    // No event loop turn lies between the call and the check, so setRate has to pass the rate on
    // before it returns.
    coordinator->setRate(1.5);
    EXPECT_EQ(lastRate(), QStringLiteral("setPlaybackRate 1.5")) << "rate change";
    // Without this, the 1.5 recorded above would satisfy the next check even if the start sent no
    // rate.
    host->calls.clear();
    ASSERT_NO_FATAL_FAILURE(playFrom(3.0));
    EXPECT_EQ(lastRate(), QStringLiteral("setPlaybackRate 1.5")) << "playback start";
    coordinator->setRate(0.75);
    EXPECT_EQ(lastRate(), QStringLiteral("setPlaybackRate 0.75")) << "rate change while playing";
    coordinator->stopPlayback(true);
    host->calls.clear();
    session->syncChartPath(QString(), QString(), QString(), 0.0);
    EXPECT_EQ(lastRate(), QStringLiteral("setPlaybackRate 0.75")) << "chart path sync";

    host->calls.clear();
    // The document's 0.25 s must not become the video's offset: over both calls the host is told 0
    // twice.
    coordinator->setDocumentOffsetSeconds(0.25);
    coordinator->refreshTrack(-1.0);
    EXPECT_EQ(calls(QStringLiteral("setVideoOffsetSeconds")),
        (QStringList { QStringLiteral("setVideoOffsetSeconds 0"), QStringLiteral("setVideoOffsetSeconds 0") }));
}

TEST_F(StageMediaWiring, AFrameTheWatchdogGaveUpOnIsReportedToTheVideosTrace)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    // The request stamps below lie 150 ms in the frame clock's past.
    QTest::qWait(int(std::max<qint64>(1, 200 - runtime().frameClock.elapsed())));
    coordinator->seek(5.0);
    coordinator->togglePlayback();
    // With a canvas attached, the start waits for a presented frame before the clock runs.
    canvas->present();
    QCoreApplication::processEvents();
    ASSERT_TRUE(clock().playing);
    const quint64 txn = runtime().activeTransaction;
    host->calls.clear();

    // Forges a frame requested 150 ms ago that never came, so the timeout can be called directly
    // without a real wait.
    runtime().awaitingFrame = true;
    runtime().presentRequestMs = runtime().frameClock.elapsed() - 150;
    coordinator->onDisplayWatchdogTimeout();
    const QStringList stalls = calls(QStringLiteral("notePresentStall"));
    ASSERT_EQ(stalls.size(), 1);
    const QStringList fields = stalls.first().split(u' ');
    EXPECT_EQ(fields.value(1), QString::number(txn));
    // A lower bound, since the frame clock runs on between the stamp and the timeout.
    EXPECT_GE(fields.value(2).toLongLong(), 150);

    // Set again so that the shorter wait, 5 ms, is what differs from the first call; the record is
    // not cleared, so the count must stay at 1.
    runtime().awaitingFrame = true;
    runtime().presentRequestMs = runtime().frameClock.elapsed() - 5;
    coordinator->onDisplayWatchdogTimeout();
    EXPECT_EQ(calls(QStringLiteral("notePresentStall")).size(), 1) << "a wait below the target is no stall";
}

TEST_F(StageMediaWiring, WhilePausedTheHoldKeyShowsOrHidesTheStageMediaWithTheOutline)
{
    auto* preview = qobject_cast<PreviewRuntime*>(services.previewSurface->previewRuntime());
    ASSERT_NE(preview, nullptr);
    // Publishes first, so the state that is read reflects the setting and hold just applied.
    const auto externalMediaShown = [preview] {
        preview->publishFrameState(false);
        return preview->frameState()->externalStageMediaActive;
    };
    // Paused with the labelled judge line forced, the media hides until the key is held; without it, the other way.
    for (const bool forceLabeled : { true, false }) {
        SCOPED_TRACE(forceLabeled ? "labelled judge line forced" : "configured outline");
        session->applyPreviewRenderSetting(QStringLiteral("forceLabeledJudgeLineWhenPaused"), forceLabeled);
        ASSERT_FALSE(clock().playing);
        ASSERT_EQ(host->mediaVisible, !forceLabeled);
        // Ends with the key released, so the next setting starts from its unheld state.
        for (const bool held : { true, false }) {
            session->setPreviewPauseDisplayHold(held);
            EXPECT_EQ(host->mediaVisible, held == forceLabeled) << "held " << held;
            EXPECT_EQ(externalMediaShown(), held == forceLabeled) << "held " << held;
        }
    }
}

// The preview surface's reloads, as the document's media replacement and the
// font import use them: through the session's own adapter to the preview
// runtime and the stage media host.
TEST_F(StageMediaWiring, ThePreviewSurfaceReloadsHudFontsAndReleasesAndReloadsTheStageMedia)
{
    PreviewSurface& surface = *services.previewSurface;
    auto* preview = qobject_cast<PreviewRuntime*>(surface.previewRuntime());
    ASSERT_NE(preview, nullptr) << "the session's own preview runtime";
    // Reads the paths from a newly published frame state, the same one the preview shows, not from
    // the preferences.
    const auto shownFonts = [preview] {
        preview->publishFrameState(false);
        return preview->frameState()->hudFontPaths;
    };
    QTemporaryDir fonts;
    ASSERT_TRUE(fonts.isValid());
    const QString font = QFileInfo(fonts.filePath(QStringLiteral("clock.ttf"))).absoluteFilePath();
    // The bytes are no real font; only the path is compared.
    vorlane::test::writeFileBytes(font, "font");
    ASSERT_TRUE(app_preferences::writeVideoExportSection(app_preferences::withHudFontPath(QJsonObject(), 1, font)));
    const QStringList stored { QString(), font, QString(), QString(), QString() };
    // Writing the preference alone must not change the shown paths, so the match below is owed to
    // the reload.
    ASSERT_NE(shownFonts(), stored);
    surface.reloadHudFonts();
    EXPECT_EQ(shownFonts(), stored);

    session->markStageMediaReady();
    QCoreApplication::processEvents();
    const QString chart = fonts.filePath(QStringLiteral("maidata.txt"));
    ASSERT_TRUE(services.workspace
                    .loadDocument(eightTapChart() + QStringLiteral("&video=pv.mp4\n"), chart, 5,
                        ChartDocumentOrigin::LocalFile)
                    .applied);
    runtime().chartFilePath = chart;
    coordinator->seek(6.0);
    // Returns the binding calls since its last use and empties the record, so each check sees just
    // its own step.
    const auto bindings = [this] {
        QStringList shown = host->calls;
        shown.removeIf([](const QString& call) {
            return !call.startsWith(QStringLiteral("setChartPath")) && !call.startsWith(QStringLiteral("seekPaused"))
                && !call.startsWith(QStringLiteral("releaseDecoder"));
        });
        host->calls.clear();
        return shown;
    };
    // Discards what loading and seeking recorded.
    bindings();
    surface.releaseStageMediaForFileReplace();
    EXPECT_EQ(bindings(), (QStringList { QStringLiteral("setChartPath |"), QStringLiteral("releaseDecoderForFileReplace") }))
        << "bound to nothing before the decoder lets the file go";

    // Empties slot 1 again, so the media reload has a font change to show as well.
    ASSERT_TRUE(app_preferences::writeVideoExportSection(app_preferences::withHudFontPath(QJsonObject(), 1, QString())));
    surface.reloadStageMedia();
    EXPECT_EQ(bindings(),
        (QStringList { QStringLiteral("setChartPath %1|pv.mp4").arg(chart), QStringLiteral("seekPausedPosition 6") }))
        << "the chart's own media again, at the paused second";
    EXPECT_EQ(shownFonts(), QStringList(5)) << "and the fonts stored now";

    runtime().chartFilePath.clear();
    surface.reloadStageMedia();
    EXPECT_TRUE(bindings().isEmpty()) << "no chart file: nothing to bind";
}

} // namespace
