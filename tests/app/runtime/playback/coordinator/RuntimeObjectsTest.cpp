#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/runtime/playback/TimelineSurface.h"

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using RuntimeObjects = CoordinatorFixture;

TEST_F(RuntimeObjects, SurfacesHandQmlTheAttachedObjectsAndForgetThemWhenTheyGo)
{
    auto* canvas = new FakeCanvas(session.get());
    auto* host = new FakeStageHost(session.get());
    auto* bridge = new FakeTimelineBridge(session.get());
    session->attachPreviewCanvas(canvas);
    session->attachStageMediaHost(host);
    session->attachTimelineBridge(bridge);

    ASSERT_NE(services.previewSurface, nullptr);
    ASSERT_NE(services.timelineSurface, nullptr);
    EXPECT_EQ(services.previewSurface->previewRuntime(), canvas);
    EXPECT_EQ(services.previewSurface->stageMediaHost(), host);
    EXPECT_EQ(services.timelineSurface->stateBridge(), bridge);

    delete canvas;
    delete bridge;
    EXPECT_EQ(runtime().previewRuntime, nullptr);
    EXPECT_EQ(runtime().timeline.bridge, nullptr);
    EXPECT_EQ(services.previewSurface->previewRuntime(), nullptr);
    EXPECT_EQ(services.timelineSurface->stateBridge(), nullptr);
    EXPECT_EQ(services.previewSurface->stageMediaHost(), host) << "only the objects that went are forgotten";

    session->attachStageMediaHost<FakeStageHost>(nullptr);
    EXPECT_EQ(services.previewSurface->stageMediaHost(), nullptr);
}

TEST_F(RuntimeObjects, AttachedObjectsTakeTheSessionsSettings)
{
    auto* bridge = new FakeTimelineBridge(session.get());
    session->attachTimelineBridge(bridge);
    EXPECT_EQ(bridge->count(QStringLiteral("setZoomWheelShortcuts Ctrl+WheelUp Ctrl+WheelDown")), 1)
        << bridge->calls.join(u'\n').toStdString();
    EXPECT_EQ(bridge->count(QStringLiteral("setSkinDirectory ") + session->previewSkinDirectory()), 1);

    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    EXPECT_EQ(canvas->count(QStringLiteral("setSkinDirectory ") + session->previewSkinDirectory()), 1);

    auto* audio = new FakeAudioRuntime(session.get());
    runtime().audioSettings.answer_volume = 0.45;
    session->attachAudioRuntime(audio);
    EXPECT_EQ(audio->calls.filter(QStringLiteral("applyLevels")), QStringList { QStringLiteral("applyLevels 0.45") });
}

TEST_F(RuntimeObjects, OnlyTheCompletionOfThePendingAssetReloadMarksTheSoundsPrepared)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);

    runtime().prepareSfxRuntimeOnDemand();
    runtime().prepareSfxRuntimeOnDemand();
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssets ")), 1) << "one reload while one is pending";
    const FakeAudioRuntime::Completion reload = audio->lastIssued(5);
    ASSERT_NE(reload.sequence, 0u);

    FakeAudioRuntime::Completion older = reload;
    older.sequence = reload.sequence + 7;
    audio->deliver(older);
    FakeAudioRuntime::Completion otherGeneration = reload;
    otherGeneration.assetGeneration = reload.assetGeneration + 1;
    audio->deliver(otherGeneration);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().sfxAssetsLoaded);
    EXPECT_EQ(runtime().sfxReloadRequestId, reload.sequence) << "stale completions leave the request pending";

    FakeAudioRuntime::Completion failed = reload;
    failed.ok = false;
    audio->deliver(failed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().sfxAssetsLoaded);
    EXPECT_EQ(runtime().sfxReloadRequestId, 0u) << "a failed reload ends the request";

    runtime().prepareSfxRuntimeOnDemand();
    audio->deliver(audio->lastIssued(5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(runtime().sfxAssetsLoaded);
    runtime().prepareSfxRuntimeOnDemand();
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssets ")), 2) << "prepared sounds are not reloaded";
}

} // namespace
