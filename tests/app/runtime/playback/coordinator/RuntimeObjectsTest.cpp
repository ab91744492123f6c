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

TEST_F(RuntimeObjects, PushedStageStateReadsTheHostAndIsNoneWithoutOne)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);

    runtime().stageMediaHost = nullptr;
    runtime().pushStageMediaState(true);
    EXPECT_EQ(canvas->stageStatus.mediaType, 0);
    EXPECT_EQ(canvas->stageStatus.mediaTypeText, QStringLiteral("none"));
    EXPECT_EQ(canvas->stageStatus.videoFrameAgeMs, -1);
    EXPECT_FALSE(canvas->stageStatus.hasResolvedMedia);
    EXPECT_FALSE(canvas->stageStatusNotified) << "an immediate push asks for no new frame";

    struct Case {
        bool resolved;
        bool video;
        int type;
        const char* text;
    };
    const Case cases[] = { { false, false, 0, "none" }, { true, false, 1, "image" }, { true, true, 2, "video" } };
    for (const Case& c : cases) {
        FakeStageHost host;
        host.resolved = c.resolved;
        host.video = c.video;
        host.position = 12.5;
        runtime().stageMediaHost = &host;
        runtime().pushStageMediaState(false);
        runtime().stageMediaHost = nullptr;
        EXPECT_EQ(canvas->stageStatus.mediaType, c.type) << c.text;
        EXPECT_EQ(canvas->stageStatus.mediaTypeText, QLatin1String(c.text));
        EXPECT_EQ(canvas->stageStatus.hasVideoMedia, c.video);
        EXPECT_DOUBLE_EQ(canvas->stageStatus.currentSecond, 12.5);
        EXPECT_EQ(canvas->stageStatus.decoderLabel, QStringLiteral("software"));
        EXPECT_TRUE(canvas->stageStatusNotified);
    }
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
