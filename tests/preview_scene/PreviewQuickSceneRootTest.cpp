// The stage item's update pass on the null graphics backend: which layers run,
// when a pass is skipped, texture generations, statistics and the runtime link.
#include "common/Logging.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/runtime/PreviewRuntime.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include "NextFrame.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

using vorlane::preview::scene::PreviewFrameState;

namespace {

// The helper only has to give textures with distinct pixels, so 4 by 4 is enough.
QImage solid(QRgb colour)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// Each test gets its own shown 300 by 200 window with the stage under its content item. SetUp ends
// after a drawn frame, so a test body starts with at least one update pass done and no frame state
// or runtime set.
class SceneRootTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Both settings must stand before the first window is created, because the scene graph
        // reads them when it starts. The basic loop renders on the GUI thread, so the tests can
        // read the stage's counters between frames without locking.
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    }

    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(300, 200);
        stage = new PreviewQuickSceneRoot(window->contentItem());
        stage->setSize(QSizeF(300, 200));
        window->show();
        ASSERT_TRUE(nextFrame());
    }

    void TearDown() override
    {
        // The frame states are locals of the test bodies and are already destroyed here. The stage
        // keeps only a pointer to them, so it must let go before the window is torn down.
        stage->setFrameState(nullptr);
        window.reset();
    }

    // One more rendered frame with a pass of the stage.
    bool nextFrame() { return vorlane::test::drawNextFrame(*stage); }

    // Draws `frames` frames of `frame`, each with a new outline image: one more
    // cached texture per frame.
    void drawNewOutlines(PreviewFrameState& frame, int frames, quint32 first = 1)
    {
        // The counter fills the colour bits under a full alpha: 97 frames from 1 give 0xff000001
        // to 0xff000061, all different. A fatal failure in here only leaves this helper, which is
        // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < frames; ++i) {
            frame.outlineImage = solid(0xff000000u | (first + quint32(i)));
            ASSERT_TRUE(nextFrame());
        }
    }

    std::unique_ptr<QQuickWindow> window;
    PreviewQuickSceneRoot* stage = nullptr;
};

} // namespace

// Layer positions and mask bits are two numberings: one bit may switch two positions, and position
// 1 is on for every mask tried here. No window is needed, as the functions are static.
TEST(SceneRootLayers, MaskBitsEnableTheirLayers)
{
    const auto enabled = [](int mask) {
        QList<int> positions;
        for (int p = 0; p < PreviewQuickSceneRoot::kLayerCount; ++p) {
            if (PreviewQuickSceneRoot::layerEnabled(p, mask))
                positions.append(p);
        }
        return positions;
    };
    EXPECT_EQ(enabled(1), (QList<int> { 0, 1 })) << "background and the centre display";
    EXPECT_EQ(enabled(0), (QList<int> { 1 }));
    EXPECT_EQ(enabled(1 << 5), (QList<int> { 1, 6, 7 })) << "guide and touch hover";
    EXPECT_EQ(enabled(1 << 13), (QList<int> { 1, 10, 17 })) << "both chart review modes";
    EXPECT_EQ(enabled(1 << 14), (QList<int> { 1, 11, 18 })) << "both DX judge modes";
    // The mask clears bit 0 alone, so of the 19 positions, 0 to 18, just position 0 drops out.
    EXPECT_EQ(enabled(0xfffe).size(), 18) << "everything but the background";
    EXPECT_FALSE(PreviewQuickSceneRoot::layerEnabled(0, 0xfffe));
    // Cover export: backdrop, muri pad and action, guide, touch hover, track,
    // slide motion, head, touch, touch hold.
    EXPECT_EQ(enabled(40174), (QList<int> { 1, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15 }));
    EXPECT_STREQ(PreviewQuickSceneRoot::layerName(0), "stage_background");
    // The centre display has no name, so code that prints layer names has to expect a null pointer
    // at position 1.
    EXPECT_EQ(PreviewQuickSceneRoot::layerName(1), nullptr);
    EXPECT_STREQ(PreviewQuickSceneRoot::layerName(18), "ostrani_dx_judge");
    EXPECT_EQ(PreviewQuickSceneRoot::graphicsApiName(QSGRendererInterface::OpenGL), QStringLiteral("OpenGL"));
    // Backends without a name of their own share one text, and that includes the null backend
    // these tests run on.
    EXPECT_EQ(PreviewQuickSceneRoot::graphicsApiName(QSGRendererInterface::OpenVG), QStringLiteral("OtherEnum"));
    EXPECT_EQ(PreviewQuickSceneRoot::graphicsApiName(QSGRendererInterface::Null), QStringLiteral("OtherEnum"));
}

TEST_F(SceneRootTest, InstancesAreNumberedOnce)
{
    PreviewQuickSceneRoot second;
    PreviewQuickSceneRoot third;
    // The constructor alone takes the number, with no window involved. The two ids are adjacent
    // because nothing else constructs a stage in between.
    EXPECT_EQ(second.instanceId() + 1, third.instanceId());
    EXPECT_GT(second.instanceId(), stage->instanceId());
    EXPECT_EQ(third.instanceText(), QStringLiteral("instance=%1").arg(third.instanceId()));
}

TEST_F(SceneRootTest, NothingToDrawWithoutAFrameState)
{
    // The two counters differ on purpose: a pass that finds no state is counted as a pass but not
    // as a full one. Texture generations start at 1, not 0.
    EXPECT_GE(stage->updatePaintCount(), 1);
    EXPECT_EQ(stage->fullPassCount(), 0);
    EXPECT_EQ(stage->textureGeneration(), 1u);
}

TEST_F(SceneRootTest, CallerOwnedStateIsRedrawnEveryPassWithItsMask)
{
    PreviewFrameState frame;
    frame.outlineImage = solid(0xff00ff00);
    // The stage holds the address, not a copy, so later edits to the local are seen without
    // another setFrameState call. It also means the local must outlive its use by the stage.
    stage->setFrameState(&frame);
    ASSERT_TRUE(nextFrame());
    const qint64 first = stage->fullPassCount();
    EXPECT_GE(first, 1);
    auto presence = stage->layerPresence();
    EXPECT_TRUE(presence[0]) << "stage background";
    EXPECT_FALSE(presence[1]) << "no centre readout in mode 0";
    EXPECT_TRUE(presence[3]) << "backdrop";
    for (int p = 4; p < PreviewQuickSceneRoot::kLayerCount; ++p)
        EXPECT_FALSE(presence[p]) << p;

    ASSERT_TRUE(nextFrame());
    ASSERT_TRUE(nextFrame());
    EXPECT_GE(stage->fullPassCount(), first + 2) << "an unchanged caller-owned state still redraws";

    // Mode 4 gives the centre display something to draw. Presence needs both an enabled layer and
    // content: position 1 was enabled before as well, but stayed empty in mode 0.
    frame.centerDisplayMode = 4;
    stage->setLayerMask(1);
    ASSERT_TRUE(nextFrame());
    presence = stage->layerPresence();
    EXPECT_TRUE(presence[0]);
    EXPECT_TRUE(presence[1]) << "the centre display has no mask bit";
    EXPECT_FALSE(presence[3]) << "backdrop off with mask 1";

    // This is the complement of mask 1 within 16 bits, so the background and the backdrop swap
    // places compared with the check above.
    stage->setLayerMask(0xfffe);
    ASSERT_TRUE(nextFrame());
    presence = stage->layerPresence();
    EXPECT_FALSE(presence[0]);
    EXPECT_TRUE(presence[3]);

    // A non-finite playhead draws the time-independent layers as before.
    frame.playheadSeconds = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(nextFrame());
    EXPECT_TRUE(stage->layerPresence()[3]);
}

TEST_F(SceneRootTest, CacheLimitStartsANewTextureGeneration)
{
    PreviewFrameState frame;
    stage->setFrameState(&frame);
    // The limit is 96 cached textures. The 97th raises the cache's reset flag, but that pass still
    // finishes in generation 1; the pass after it starts generation 2.
    ASSERT_NO_FATAL_FAILURE(drawNewOutlines(frame, 97));
    EXPECT_EQ(stage->textureGeneration(), 1u);
    ASSERT_NO_FATAL_FAILURE(drawNewOutlines(frame, 1, 0xabcdef));
    EXPECT_EQ(stage->textureGeneration(), 2u);
    EXPECT_TRUE(stage->layerPresence()[3]) << "the layers are built again in the new generation";
}

TEST_F(SceneRootTest, RuntimeSnapshotsAreSkippedWhenUnchanged)
{
    PreviewRuntime runtime;
    // The spy has to exist before the first setRuntime call, or that emission would be missed.
    QSignalSpy changed(stage, &PreviewQuickSceneRoot::runtimeChanged);
    stage->setRuntime(&runtime);
    EXPECT_EQ(changed.count(), 1);
    stage->setRuntime(&runtime);
    EXPECT_EQ(changed.count(), 1) << "the same runtime again changes nothing";
    // Binding hands over the item's size at once; no frame has been drawn since.
    EXPECT_EQ(runtime.frameSize(), QSize(300, 200));

    runtime.setPlayheadSeconds(1.0, true);
    ASSERT_TRUE(nextFrame());
    const qint64 full = stage->fullPassCount();
    const qint64 passes = stage->updatePaintCount();
    ASSERT_GE(full, 1);
    ASSERT_TRUE(nextFrame());
    ASSERT_TRUE(nextFrame());
    // The pass is still entered, so this counter grows, but it ends early when its inputs equal
    // those of the last full pass.
    EXPECT_GT(stage->updatePaintCount(), passes);
    EXPECT_EQ(stage->fullPassCount(), full) << "same snapshot, size, colour, mask and ratio: no layer runs";

    runtime.setPlayheadSeconds(2.0, true);
    ASSERT_TRUE(nextFrame());
    // From here each changed input costs exactly one full pass: the snapshot first, then the
    // colour.
    EXPECT_EQ(stage->fullPassCount(), full + 1);
    stage->setBackgroundColor(QColor(10, 20, 30));
    ASSERT_TRUE(nextFrame());
    EXPECT_EQ(stage->fullPassCount(), full + 2);
    // This test has not set a mask before, so 0xffff is also the initial value.
    stage->setLayerMask(0xffff);
    ASSERT_TRUE(nextFrame());
    EXPECT_EQ(stage->fullPassCount(), full + 2) << "the stored mask again is no change";

    // A caller-owned state replaces the runtime without a runtimeChanged.
    PreviewFrameState frame;
    stage->setFrameState(&frame);
    EXPECT_EQ(stage->runtime(), nullptr);
    EXPECT_EQ(stage->runtimeObject(), nullptr);
    EXPECT_EQ(changed.count(), 1);
    stage->setFrameState(nullptr);

    // An object that is not a runtime counts as none.
    stage->setRuntime(&runtime);
    QObject other;
    // The real runtime is bound first, so the null result shows that a foreign object clears the
    // link instead of being ignored.
    stage->setRuntimeObject(&other);
    EXPECT_EQ(stage->runtime(), nullptr);
}

TEST_F(SceneRootTest, BoundWindowReportsPresentedFrames)
{
    PreviewRuntime runtime;
    stage->setRuntime(&runtime);
    EXPECT_EQ(runtime.attachedWindow(), window.get()) << "a visible item in a visible window binds it";
    QSignalSpy presented(&runtime, &PreviewRuntime::framePresented);
    runtime.setPlayheadSeconds(0.5, true);
    ASSERT_TRUE(nextFrame());
    // The signal may arrive before or after nextFrame returns. Waiting alone would hang on one
    // already counted, so the count is checked first.
    EXPECT_TRUE(presented.count() > 0 || presented.wait(5000));

    // Hiding and showing rebinds immediately, with no frame drawn in between.
    stage->setVisible(false);
    EXPECT_EQ(runtime.attachedWindow(), nullptr) << "a hidden item is no visible host";
    stage->setVisible(true);
    EXPECT_EQ(runtime.attachedWindow(), window.get());
}

TEST_F(SceneRootTest, FrameStatisticsFollowThePresents)
{
    // The switch is global to the process. A destructor turns it off even when an ASSERT leaves
    // the test early, so later tests do not run with profiling on.
    struct ProfileSwitch {
        ProfileSwitch() { vorlane::logging::LogSwitches::previewProfileOutput = true; }
        ~ProfileSwitch() { vorlane::logging::LogSwitches::previewProfileOutput = false; }
    } profiling;
    PreviewFrameState frame;
    stage->setFrameState(&frame);
    // Ten frames queue more records than the queue holds, so the oldest are dropped and eight
    // remain.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(nextFrame());
    EXPECT_EQ(stage->queuedFrameStatsCount(), 8) << "nothing takes them without a runtime: the newest eight stay";
    stage->setFrameState(nullptr);

    // Bound to a runtime, every present hands over one record: the oldest
    // queued one, or a zeroed one for a frame in which the stage made none.
    PreviewRuntime runtime;
    stage->setRuntime(&runtime);
    EXPECT_EQ(stage->queuedFrameStatsCount(), 0) << "a new source starts an empty queue";
    QSignalSpy presented(&runtime, &PreviewRuntime::framePresented);
    runtime.setPlayheadSeconds(1.0, true);
    ASSERT_TRUE(nextFrame());
    ASSERT_TRUE(presented.count() > 0 || presented.wait(vorlane::test::loadScaledMs(5000)));
    // Both baselines are taken together after the first present has arrived, so the end compares
    // differences only.
    const qint64 profiled = runtime.textureStats().profiledFrames;
    const qsizetype presents = presented.count();
    for (int i = 0; i < 3; ++i) {
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        // This asks the window for a frame but does not mark the stage dirty, so the stage's
        // update pass is not called.
        window->update(); // a frame without a pass of the stage
        ASSERT_TRUE(swapped.wait(vorlane::test::loadScaledMs(10000)));
    }
    // A present can be reported later than its swap, so the loop waits for all three before
    // comparing.
    while (presented.count() < presents + 3)
        ASSERT_TRUE(presented.wait(vorlane::test::loadScaledMs(5000)));
    EXPECT_EQ(runtime.textureStats().profiledFrames - profiled, presented.count() - presents);
}

TEST_F(SceneRootTest, AnotherWindowBindsWhenShownWithAFreshRoot)
{
    PreviewFrameState frame;
    stage->setFrameState(&frame);
    // Reaching generation 2 first is what makes the later return to 1 visible.
    ASSERT_NO_FATAL_FAILURE(drawNewOutlines(frame, 98));
    ASSERT_EQ(stage->textureGeneration(), 2u);
    stage->setFrameState(nullptr);
    PreviewRuntime runtime;
    stage->setRuntime(&runtime);
    ASSERT_EQ(runtime.attachedWindow(), window.get());

    QQuickWindow other;
    other.resize(300, 200);
    stage->setParentItem(other.contentItem());
    EXPECT_EQ(runtime.attachedWindow(), nullptr) << "a hidden window is no visible host";
    other.show();
    EXPECT_EQ(runtime.attachedWindow(), &other) << "bound once the window shows";
    runtime.setPlayheadSeconds(1.0, true);
    ASSERT_TRUE(nextFrame());
    EXPECT_EQ(stage->textureGeneration(), 1u) << "a new window starts a new root node";
    // The stage must leave `other` before that local window is destroyed at the end of the test.
    // The fixture's window is still shown, so it binds without another show().
    stage->setParentItem(window->contentItem());
    EXPECT_EQ(runtime.attachedWindow(), window.get());
}
