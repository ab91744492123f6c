#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include <QElapsedTimer>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// A canvas rendering into a real window: a new frame asks the window for an
// update, and each swapped frame is reported as presented.
class WindowCanvas final : public FakeCanvas {
public:
    explicit WindowCanvas(QObject* parent)
        : FakeCanvas(parent)
    {
        shownWindow.resize(320, 240);
        shownWindow.setColor(Qt::black);
        QObject::connect(&shownWindow, &QQuickWindow::frameSwapped, this, [this] {
            ++swaps;
            present();
        }, Qt::QueuedConnection);
    }

    void markDirty() override
    {
        FakeCanvas::markDirty();
        shownWindow.update();
    }
    void setPlayheadSeconds(double seconds, bool notify) override
    {
        FakeCanvas::setPlayheadSeconds(seconds, notify);
        if (notify)
            shownWindow.update();
    }
    void noteLogicTick() override
    {
        FakeCanvas::noteLogicTick();
        swapsAtTick.append(swaps);
    }

    int swaps = 0;
    QList<int> swapsAtTick;
};

using PresentWindow = CoordinatorFixture;

TEST_F(PresentWindow, PresentedFramesOfARealWindowPaceTheTicks)
{
    auto* canvas = new WindowCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas->shownWindow, 10000));
    openChart();
    coordinator->seek(1.0);
    coordinator->togglePlayback();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().playing; }, 10000)) << "the start commits on a presented frame";

    QElapsedTimer wall;
    wall.start();
    const int firstTicks = int(canvas->swapsAtTick.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->swapsAtTick.size() >= firstTicks + 6; }, 15000));
    const qint64 elapsedNs = wall.nsecsElapsed();
    const int ticks = int(canvas->swapsAtTick.size()) - firstTicks;

    // Every tick follows a frame of its own; none comes from a timer.
    for (qsizetype i = 1; i < canvas->swapsAtTick.size(); ++i)
        EXPECT_GT(canvas->swapsAtTick.at(i), canvas->swapsAtTick.at(i - 1)) << "tick " << i;
    // The gate lets a tick through at most every 7/8 of a frame interval.
    const double interval = double(coordinator->frameIntervalNs());
    EXPECT_LE(ticks, int(double(elapsedNs) / (interval * 7.0 / 8.0)) + 2);

    // Hidden, the window presents nothing: the frame timer paces the ticks instead and playback goes on.
    canvas->shownWindow.hide();
    QCoreApplication::processEvents();
    const int swapsWhenHidden = canvas->swaps;
    const double secondWhenHidden = clock().position;
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock().position > secondWhenHidden + 0.2; }, 10000));
    EXPECT_LE(canvas->swaps, swapsWhenHidden + 1) << "at most a frame already under way";

    coordinator->togglePlayback();
    EXPECT_FALSE(runtime().awaitingFrame);
}

} // namespace
