#pragma once

#include "app/runtime/Session.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioDeviceWatcher.h"
#include "audio/bass/QtPreviewSfxRuntime.h"
#include "support/TestSupport.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// A real session over a real service container: the coordinator it builds,
// with no audio runtime, stage media or preview canvas behind it.
struct CoordinatorFixture : ::testing::Test {
    vorlane::ApplicationServices services;
    Session::HostFactories hostFactories; // the hosts a test wants built; none by default
    std::unique_ptr<Session> session;
    vorlane::runtime::PlaybackCoordinator* coordinator = nullptr;

    // Taps at 4, 8, ..., 32 s (60 BPM, one per measure); the timeline draws the
    // chart to the end of its last bar, 40 s, so the preview lasts 43 s.
    static constexpr double kEightTapChartEnd = 40.0;
    static constexpr double kEightTapDuration = kEightTapChartEnd + 3.0;
    static QString eightTapChart()
    {
        return QStringLiteral("&title=Eight Taps\n&wholebpm=60\n&first=0\n&inote_5=(60){1},1,1,1,1,1,1,1,1,E\n");
    }

    void SetUp() override
    {
        ASSERT_TRUE(vorlane::app_preferences::writePreferencesDocument(QJsonObject()));
        session = std::make_unique<Session>(services, hostFactories);
        // The session's own preview audio goes; tests attach the runtime objects they need.
        session->attachAudioRuntime(static_cast<QtPreviewSfxRuntime*>(nullptr));
        session->attachDeviceWatcher(static_cast<PreviewAudioDeviceWatcher*>(nullptr));
        coordinator = session->playbackCoordinator();
        ASSERT_NE(coordinator, nullptr);
    }

    void TearDown() override
    {
        session.reset();
        QCoreApplication::processEvents();
    }

    vorlane::runtime::RuntimeContext& runtime() { return session->runtimeContext(); }
    vorlane::runtime::PlaybackClockState& clock() { return runtime().clock; }

    // Opens the chart as Master and waits until the coordinator applied its parse.
    void openChart(const QString& text = eightTapChart())
    {
        services.workspace.loadDocument(text, QString(), 5, vorlane::ChartDocumentOrigin::LocalFile);
        runtime().currentDifficulty = 5;
        coordinator->refreshTimelineFromChart();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(runtime().timeline.appliedValid); }, 5000));
        ASSERT_GT(runtime().timeline.appliedNotes.size(), 0);
    }

    // Starts playback from a paused second; without an audio runtime it commits at once.
    void playFrom(double second)
    {
        coordinator->seek(second);
        coordinator->togglePlayback();
        ASSERT_TRUE(clock().playing);
    }

    // Jumps the running clock to a chart second and runs one frame tick there.
    void tickAt(double second)
    {
        clock().anchorSecond = second;
        clock().elapsed.start();
        coordinator->frameTick();
    }

    // Chart seconds the running clock has moved on since the last tickAt: a
    // loaded machine can spend milliseconds between a tick and what reads it.
    double secondsSinceTick() { return clock().rate * double(clock().elapsed.nsecsElapsed()) / 1e9; }

    // What was read after a tickAt lies between the tick's second plus a lead
    // and that plus the time the clock ran on since.
    void expectAtOrJustAfter(double shown, double second)
    {
        EXPECT_GE(shown, second - 1e-6);
        EXPECT_LE(shown, second + secondsSinceTick() + 1e-6);
    }
};
