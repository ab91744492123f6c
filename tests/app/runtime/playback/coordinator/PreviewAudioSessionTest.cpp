/*
 * Runs a whole session on the real preview audio backend over a device without sound, with a chart
 * and a track written to a temporary folder. Starts and pauses complete asynchronously here, so
 * the tests poll for a condition with a long limit instead of delivering answers themselves. What
 * the transport did is read from the session's clock, and what the audio did from its snapshot and
 * its log.
 */
#include "app/runtime/Session.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "platform/audio/AudioEngine.h"
#include "support/AudioFixtures.h"
#include "support/NoSoundPreviewAudio.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane;
using namespace vorlane::runtime;
using namespace Qt::StringLiterals;

namespace {

// A session with its own preview audio on the real backend, on the no-sound
// device that keeps time like a sound card: what a headless editor runs.
struct PreviewAudioSession : ::testing::Test {
    // Members are destroyed from the last one up, so the session goes before the services it was
    // built on, and the folder goes after both.
    QTemporaryDir dir;
    // Optional because it needs the checked folder to be created, and because TearDown must end it
    // after the session.
    std::optional<test::NoSoundPreviewAudio> audioDevice;
    ApplicationServices services;
    std::unique_ptr<Session> session;
    // Borrowed from the session: it dangles after session.reset() until makeSession sets it again.
    PlaybackCoordinator* coordinator = nullptr;
    QString chart;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // An empty document replaces preferences that an earlier test may have left, so the
        // session starts without stored settings.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        audioDevice.emplace(dir.filePath(u"sfx"_s));
        chart = dir.filePath(u"maidata.txt"_s);
        // Taps every half second from 1 s on.
        test::writeFileBytes(chart, QByteArray("&title=Clicks\n&wholebpm=120\n&first=0\n"
                                               "&inote_5=(120){4},,1,1,1,1,1,1,1,1,1,1,E\n"));
        // Twelve seconds of tone outlast the last tap, at 5.5 s, so the track does not run out
        // during a test.
        test::writeFileBytes(dir.filePath(u"track.wav"_s),
            test::pcm16WaveBytes(test::sineSamples(440.0, 12.0, 48000, 0.2f), 1, 48000));
        makeSession();
    }

    void makeSession()
    {
        session = std::make_unique<Session>(services);
        coordinator = session->playbackCoordinator();
        services.workspace.loadDocument(QString::fromUtf8(test::readFileBytes(chart)), chart, 5,
            ChartDocumentOrigin::LocalFile);
        session->runtimeContext().currentDifficulty = 5;
        session->setCurrentFilePath(chart, false);
        // The parse finishes later, so the wait below holds the test back until the coordinator
        // has a valid timeline to play.
        coordinator->refreshTimelineFromChart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(session->runtimeContext().timeline.appliedValid); }, 10000));
    }

    void TearDown() override
    {
        // The session lets go of its audio first, queued leftovers run next, and the device goes
        // last, when nothing uses it any more.
        session.reset();
        QCoreApplication::processEvents();
        audioDevice.reset();
    }

    QtPreviewSfxRuntime* audio()
    {
        return dynamic_cast<QtPreviewSfxRuntime*>(session->runtimeContext().sfxRuntime);
    }

    QString audioLog() { return test::NoSoundPreviewAudio::audioLog(); }
};

TEST_F(PreviewAudioSession, PlayStartsTheTrackAndItsHitSoundsAndPauseKeepsTheHeardSecond)
{
    ASSERT_NE(audio(), nullptr) << "the session made its preview audio";
    // Between the taps at 1.0 and 1.5 s, so the next hit sound is due about 0.3 s after the start.
    coordinator->seek(1.2);
    coordinator->togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->runtimeContext().clock.playing; }, 20000))
        << "the start commits once the audio prepared it";
    EXPECT_TRUE(audio()->isBackendReady());
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio()->snapshot().backgroundTrackPlaying; }, 20000));

    // Let the track pass the next taps at 1.5 and 2.0 s.
    QElapsedTimer wall;
    // Starts only after the track was seen playing, so the time since the commit is missing from
    // it; the 2.0 in the bound below makes up for that.
    wall.start();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            coordinator->frameTick();
            return audioLog().contains(u"bass_sfx_mixer_trigger"_s);
        },
        20000))
        << "a hit sound started in mixer time";
    const double wallSeconds = double(wall.elapsed()) / 1000.0;

    coordinator->togglePlayback();
    EXPECT_FALSE(session->runtimeContext().clock.playing);
    const double paused = session->runtimeContext().clock.position;
    EXPECT_GT(paused, 1.2);
    EXPECT_LT(paused, 1.2 + wallSeconds + 2.0) << "bounded by the wall time that passed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audio()->snapshot().backgroundTrackPlaying; }, 20000))
        << "the pause reached the track";
    EXPECT_EQ(audio()->retainedPlaybackState(), 1) << "the paused transport is kept for the resume";
}

// The sound output taken away while playing: the session's device watcher
// notices it and the coordinator pauses at the second the audio was cut.
TEST_F(PreviewAudioSession, AnOutputLostWhilePlayingPausesThePreviewThroughTheSession)
{
    // One output that plays into nothing, then none.
    bool present = true;
    // The lister captures a local by reference, so it must be replaced before this function
    // returns.
    bass::setOutputDeviceLister([&present] {
        return present ? QList<bass::OutputDeviceDescription> { { "speakers", u"Speakers"_s, true } }
                       : QList<bass::OutputDeviceDescription> {};
    });
    bass::setDeviceOpener([](std::uint32_t, const QByteArray&) { return 0; });
    // Runs on an early return from a failed assertion too, and while the captured local still
    // exists.
    const auto restore = qScopeGuard([] {
        bass::setDeviceOpener(nullptr);
        bass::setOutputDeviceLister([] { return QList<bass::OutputDeviceDescription>(); });
    });
    // Assigning inside makeSession would build the new session before destroying the old one.
    // Dropping the old one first keeps the two from living side by side.
    session.reset();
    makeSession();
    auto* watcher = qobject_cast<PreviewAudioDeviceWatcher*>(session->runtimeContext().deviceWatcher->asObject());
    ASSERT_NE(watcher, nullptr) << "the session watches the outputs";

    coordinator->seek(1.0);
    coordinator->togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->runtimeContext().clock.playing; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return audio()->snapshot().backgroundTrackPlaying; }, 20000));
    QTest::qWait(300);

    present = false;
    QElapsedTimer wall;
    wall.start();
    watcher->onQtOutputsChanged(); // as Qt Multimedia calls it when the list changes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session->runtimeContext().clock.playing; }, 10000))
        << "the cut-off reached the coordinator";
    const QString log = audioLog();
    EXPECT_TRUE(log.contains(u"device_change_pause_begin"_s)) << "paused for the device change";
    const double paused = session->runtimeContext().clock.position;
    // Started at 1.0 and played for at least 300 ms, the clock should be near 1.3; 1.2 leaves a
    // margin for a slow start.
    EXPECT_GT(paused, 1.2);
    EXPECT_LT(paused, 1.0 + 0.3 + double(wall.elapsed()) / 1000.0 + 5.0);
}

} // namespace
