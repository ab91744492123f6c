#pragma once

#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

// The coordinator fixture with a fake canvas, which paces playback by its
// presented frames, and a fake timeline bridge that draws the eight-tap chart.
struct CanvasTimelineFixture : CoordinatorFixture {
    FakeCanvas* canvas = nullptr;
    FakeTimelineBridge* bridge = nullptr;

    // Attaches the canvas and the bridge, then opens the chart.
    void attachCanvasAndTimeline()
    {
        canvas = new FakeCanvas(session.get());
        session->attachPreviewCanvas(canvas);
        bridge = new FakeTimelineBridge(session.get());
        bridge->chartEnd = kEightTapChartEnd; // as the timeline draws the chart
        session->attachTimelineBridge(bridge);
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(openChart());
    }

    // Plays from a paused second; the start commits on the canvas's first frame.
    void play(double second)
    {
        coordinator->seek(second);
        coordinator->togglePlayback();
        canvas->present();
        QCoreApplication::processEvents();
        ASSERT_TRUE(clock().playing);
    }
};
