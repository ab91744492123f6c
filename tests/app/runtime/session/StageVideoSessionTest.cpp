/*
 * Plays and seeks a generated video through a Session with a real PreviewStageMediaHost and
 * QAVPlayer, and compares the frame shown with the chart second. The fixture writes a chart
 * folder, builds the session, loads the chart, waits for its timeline and only then lets the stage
 * take the video. Player and host pacing both read one StepClock, which moves when a test advances
 * it, while qWaitFor waits in real time for loading, starts and seeks. One test drives visual
 * ticks during playback and the other checks seeks while paused.
 */
#include "app/runtime/Session.h"
#include "app/runtime/composition/EditorSession.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/RuntimeUiContext.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "platform/mediakit/QAVPlayer.h"
#include "platform/mediakit/StepClock.h"
#include "platform/mediakit/TestClips.h"
#include "preview/stage_media/PreviewStageMediaHost.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::runtime;
using vorlane::testclips::StepClock;

namespace {

constexpr int kWaitMs = 20000; // the machine may be loaded
// The length of one frame of the clip, about 33.3 ms, used as the tolerance for positions.
constexpr double kFrame = 1.0 / 30.0;

// Taps every second from 1 to 14 s: the preview lasts 17 s.
const QByteArray kChart = "&title=Clip\n&first=0\n&wholebpm=60\n&inote_5=(60){4},1,1,1,1,1,1,1,1,1,1,1,1,1,1,E\n";

// The editor's session over a chart folder with a 14 s, 30 frames per second
// bg.mp4: the real stage media host and the real player, whose clock the test
// steps. The session plays without preview sound, so a start commits at once
// and the video joins it when it is ready.
class StageVideoSession : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs, possibly with no
    // session.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        testclips::ClipRecipe recipe;
        recipe.name = u"stage_session_30.mp4"_s;
        recipe.codec = u"libx264"_s;
        recipe.fps = 30;
        recipe.seconds = 14.0;
        recipe.keyInterval = 60;
        recipe.size = u"64x48"_s;
        const QString video = testclips::clip(recipe);
        ASSERT_FALSE(video.isEmpty()) << "ffmpeg could not make the clip";
        chart = QDir::cleanPath(dir.filePath(u"song/maidata.txt"_s));
        QDir().mkpath(dir.filePath(u"song"_s));
        test::writeFileBytes(chart, kChart);
        test::writeFileBytes(dir.filePath(u"song/track.wav"_s), test::silentWaveBytes(16.0));
        ASSERT_TRUE(QFile::copy(video, dir.filePath(u"song/bg.mp4"_s)));

        // Starts from the editor's own factories and replaces only the stage media host, so that
        // the player can be given the stepped clock.
        Session::HostFactories factories = editorSessionHostFactories(services);
        factories.stageMediaHost = [this](Session& owner) -> QObject* {
            auto* made = new PreviewStageMediaHost(
                [this](QObject* parent) { return new QAVPlayer(steps.clock(), parent); }, &owner);
            // The host must pace by the same clock as the player; on wall time the two would drift
            // apart as soon as a test steps the clock.
            made->setPacingClock([this] { return steps.now(); });
            owner.attachStageMediaHost(made);
            // A borrowed pointer: the host is a child of the session and dies with it.
            host = made;
            return made;
        };
        session = std::make_unique<Session>(services, std::move(factories));
        session->attachAudioRuntime(static_cast<QtPreviewSfxRuntime*>(nullptr));
        session->attachDeviceWatcher(static_cast<PreviewAudioDeviceWatcher*>(nullptr));
        coordinator = session->playbackCoordinator();
        ASSERT_NE(coordinator, nullptr);

        // Difficulty 5 matches the inote_5 section of kChart. The document is loaded before the
        // path is set and the timeline refreshed, since the refresh works from the loaded chart.
        ASSERT_TRUE(services.workspace.loadDocument(QString::fromUtf8(kChart), chart, 5, ChartDocumentOrigin::LocalFile)
                        .applied);
        session->runtimeContext().currentDifficulty = 5;
        session->setCurrentFilePath(chart, false);
        coordinator->refreshTimelineFromChart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(session->runtimeContext().timeline.appliedValid); }, kWaitMs));
        // Stage bindings are held back until this call, so a first video frame can be expected
        // only after it.
        session->markStageMediaReady();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host != nullptr && host->hasVideoFrame(); }, kWaitMs))
            << "the shell is up: the chart's bg.mp4 loads and shows its first frame";
        ASSERT_EQ(host->mediaPath(), QDir::cleanPath(dir.filePath(u"song/bg.mp4"_s)));
    }

    void TearDown() override
    {
        // The player's presenter may be waiting on the stepped clock.
        steps.release();
        // Has to follow the release: destroying the player while its presenter still waits for a
        // clock step could block forever.
        session.reset();
        QCoreApplication::processEvents();
    }

    // One visual tick at a chart second; the player's clock stands where that second
    // falls and the player has handed out every frame due by then.
    void tickAt(double second, qint64 steadyNs)
    {
        // The order matters: the clock moves, the player hands out the frames now due, then the
        // tick compares positions, and the event loop delivers what is still queued for this
        // thread. Ticking first would measure against the previous clock step.
        steps.advanceTo(steadyNs);
        ASSERT_TRUE(steps.waitForIdle([this] { return host->player()->mediaStatus() == QAVAbstractPlayer::EndOfMedia; }));
        coordinator->visualTick(second);
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QString chart;
    StepClock steps;
    ApplicationServices services;
    // Declared after the clock and the services, so it is destroyed before them.
    std::unique_ptr<Session> session;
    PlaybackCoordinator* coordinator = nullptr;
    PreviewStageMediaHost* host = nullptr;
};

TEST_F(StageVideoSession, PlayingTenSecondsEveryVisualTickStaysWithinOneFrameAtRatesOneAndOneAndAHalf)
{
    for (double rate : { 1.0, 1.5 }) {
        SCOPED_TRACE(rate);
        coordinator->setRate(rate);
        ASSERT_DOUBLE_EQ(session->runtimeContext().clock.rate, rate);
        ASSERT_NEAR(host->player()->speed(), rate, 1e-9) << "the rate route reaches the player";
        // Holds the last position the host reported; -1 stands for none yet.
        double shown = -1.0;
        const QMetaObject::Connection shownConnection = QObject::connect(
            host, &PreviewStageMediaHost::playbackPositionChanged, [&shown](double second) { shown = second; });

        // Created before playback is toggled, so that an early signal is not missed.
        QSignalSpy prepared(host, &PreviewStageMediaHost::playbackStartPrepared);
        coordinator->togglePlayback();
        ASSERT_TRUE(session->runtimeContext().clock.playing) << "without preview sound the start commits at once";
        ASSERT_TRUE(QTest::qWaitFor([&] { return host->videoPlaybackActive(); }, kWaitMs))
            << "the video joins the running clock once its start is prepared";
        EXPECT_EQ(prepared.count(), 1);
        EXPECT_FALSE(session->runtimeContext().clock.lateVideoPending);
        // The test is the frame gate from here: the session's heartbeat would tick on
        // wall time, which the stepped player clock does not follow.
        session->runtimeUiContext().frameTimer->stop();

        // Some time may have passed while the video was being prepared, so the start need not be
        // 0. From below 3.5, ten more seconds end before 13.5 and stay inside the clip.
        const double startSecond = coordinator->currentPlaybackSecond();
        ASSERT_LT(startSecond, 3.5) << "ten seconds of the 14 s video are left";
        const qint64 startNs = steps.now();
        const qint64 tickNs = 16'666'667;
        const qint64 framesBefore = host->videoFramesTotal();
        int judged = 0;
        for (qint64 k = 1;; ++k) {
            // Computed from k instead of summed up, so rounding errors do not build up. A tick is
            // 1/60 s of player time: chart time moves by about 16.7 ms at rate 1.0 and by 25 ms at
            // 1.5.
            const double second = startSecond + rate * double(k * tickNs) / 1e9;
            if (second > startSecond + 10.0)
                break;
            // An ASSERT inside tickAt only leaves tickAt, so the macro is needed to end the test
            // as well.
            ASSERT_NO_FATAL_FAILURE(tickAt(second, startNs + k * tickNs));
            ASSERT_TRUE(session->runtimeContext().clock.playing) << "at chart second " << second;
            // The first half second is ticked but not judged, which gives the video time to settle
            // after joining.
            if (second < startSecond + 0.5)
                continue;
            ++judged;
            // The player's position is in whole milliseconds, so the delta may be off by half of one.
            EXPECT_LE(std::abs(host->clockDeltaSeconds()), kFrame + 5e-4) << "clock delta at chart second " << second;
            EXPECT_LE(std::abs(shown - second), kFrame + 1e-4) << "frame in the sinks at chart second " << second;
        }
        // At rate 1.0 ticks 30 to 599 are judged, 570 against a floor of 568. At 1.5 they are
        // ticks 20 to 399, so 380 against about 378.
        EXPECT_GE(judged, int(9.5 / rate * 60.0) - 2);
        // Ten seconds at 30 frames per second make 300 frames; the floor leaves ten for the two
        // ends.
        EXPECT_GE(host->videoFramesTotal() - framesBefore, 290) << "ten chart seconds of video reached the GUI thread";

        coordinator->togglePlayback();
        EXPECT_FALSE(session->runtimeContext().clock.playing);
        EXPECT_FALSE(host->videoPlaybackActive()) << "the pause reaches the video";
        // The lambda refers to this round's local variable, so the connection must end before the
        // next round.
        QObject::disconnect(shownConnection);
        // Returns to the start so that the next rate also has ten seconds of video ahead.
        coordinator->seek(0.0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->runtimeContext().pausedSeekMediaPending; }, kWaitMs));
    }
}

TEST_F(StageVideoSession, APausedSeekShowsTheFrameOfItsSecondAndIsAcknowledgedOnce)
{
    // Created after SetUp, so seeks made while loading are not counted.
    QSignalSpy acks(host, &PreviewStageMediaHost::pausedSeekCompleted);
    for (double second : { 7.25, 2.5 }) {
        SCOPED_TRACE(second);
        const int before = acks.count();
        coordinator->seek(second);
        // Read straight after the seek: the request is already submitted and its number must come
        // back in the acknowledgement.
        const quint64 generation = session->runtimeContext().pausedSeekMediaSubmitted;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session->runtimeContext().pausedSeekMediaPending; }, kWaitMs));
        EXPECT_EQ(session->runtimeContext().pausedSeekMediaSettled, generation);
        EXPECT_FALSE(session->runtimeContext().stageSeekPending);
        ASSERT_EQ(acks.count(), before + 1);
        EXPECT_EQ(acks.last().at(1).toULongLong(), generation);
        // At 7.25 the covering frame is number 217, which starts at about 7.233, inside the
        // allowed range from 7.217 to 7.25. At 2.5 frame 75 starts exactly on the second, hence
        // the tiny allowance for rounding.
        EXPECT_LE(host->currentPlaybackSecond(), second + 1e-6) << "the frame that covers the second";
        EXPECT_GT(host->currentPlaybackSecond(), second - kFrame);
        // The chart clock keeps the second that was asked for and does not snap to the start of
        // the frame.
        EXPECT_DOUBLE_EQ(session->runtimeContext().clock.position, second);
    }
    // Leaves time for a repeated acknowledgement to arrive before the final count.
    QTest::qWait(300);
    EXPECT_EQ(acks.count(), 2) << "each paused seek is answered once";
}

} // namespace
