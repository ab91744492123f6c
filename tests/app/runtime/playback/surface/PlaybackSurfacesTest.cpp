/*
 * Drives a real session through the preview and timeline surfaces found in the application
 * services, and checks what a caller reads back. A command enters through a surface and shows up
 * in a later query or in the RuntimeContext, which the tests also write directly to set up a
 * state. The last tests build adapters and a PreviewHost by hand, to tell the answers of the two
 * layers apart. These objects borrow the session's coordinator and context, so they must not
 * outlive it; as locals of the test body they are gone before TearDown resets the session.
 */
#include "app/runtime/Session.h"
#include "app/runtime/document/binding/SessionDocumentHost.h"
#include "app/runtime/playback/PlaybackControl.h"
#include "app/runtime/playback/PlaybackGlue.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/runtime/playback/TimelineSurface.h"
#include "app/runtime/playback/surface/PlaybackPreviewSurfaceAdapter.h"
#include "app/runtime/playback/surface/PlaybackTimelineSurfaceAdapter.h"
#include "app/runtime/playback/surface/PreviewHost.h"
#include "app/runtime/playback/surface/TimelineHost.h"
#include "app/services/ApplicationServices.h"
#include "app/ui/assets/AssetPaths.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "audio/bass/PreviewAudioSettings.h"

#include "support/TestSupport.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/QStringPrinting.h"

#include <limits>
#include <memory>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

// A session with the real validation host: the surfaces reach the coordinator,
// the validation host and the session's ports exactly as the editor's do.
struct SurfaceSessionFixture : ::testing::Test {
    // Declared before the session, which is built on it: members are destroyed in reverse order,
    // so the services outlive the session.
    ApplicationServices services;
    std::unique_ptr<Session> session;

    void SetUp() override
    {
        // An empty preferences document keeps values stored by an earlier test, such as saved
        // audio defaults, out of this session.
        ASSERT_TRUE(app_preferences::writePreferencesDocument(QJsonObject()));
        Session::HostFactories factories;
        factories.validationHost = validationHostBuilder(services);
        session = std::make_unique<Session>(services, std::move(factories));
        // The accessors below dereference these pointers unchecked. A fatal failure here makes
        // gtest skip the test body, so they are not reached with null.
        ASSERT_NE(services.previewSurface, nullptr);
        ASSERT_NE(services.timelineSurface, nullptr);
    }
    void TearDown() override { session.reset(); }

    PreviewSurface& preview() { return *services.previewSurface; }
    TimelineSurface& timeline() { return *services.timelineSurface; }
    RuntimeContext& context() { return session->runtimeContext(); }
};

// Takes the interface, so the same list of neutral answers serves a cleared host and an adapter
// without a coordinator. Neutral is not zero throughout: rate and aspect ratio are 1.0, the hand
// radius is 30 and the tap-on-slide threshold 200.
void expectEmptyPreview(const PreviewSurface& preview)
{
    EXPECT_FALSE(preview.isPlaying());
    EXPECT_EQ(preview.transportState(), 0);
    EXPECT_EQ(preview.positionSecond(), 0.0);
    EXPECT_EQ(preview.durationSecond(), 0.0);
    EXPECT_EQ(preview.lowerBoundSecond(), 0.0);
    EXPECT_EQ(preview.playbackRate(), 1.0);
    EXPECT_TRUE(preview.playbackRateLabel().isEmpty());
    EXPECT_EQ(preview.canvasAspectRatio(), 1.0);
    EXPECT_TRUE(preview.objectStatistics().isEmpty());
    EXPECT_EQ(preview.muriRenderMode(), 0);
    EXPECT_EQ(preview.muriHandRadiusPx(), 30);
    EXPECT_EQ(preview.muriTapOnSlideThresholdMs(), 200);
    EXPECT_TRUE(preview.availableSkinNames().isEmpty());
    EXPECT_TRUE(preview.skinDisplayName(QStringLiteral("skinSD")).isEmpty());
    EXPECT_TRUE(preview.skinRootDirectory().isEmpty());
    EXPECT_TRUE(preview.outlineDirectory().isEmpty());
    EXPECT_TRUE(preview.outlineFileNames().isEmpty());
    EXPECT_TRUE(preview.outlineDisplayName(QStringLiteral("a.png")).isEmpty());
    EXPECT_TRUE(preview.customOutlineFileName().isEmpty());
    EXPECT_TRUE(preview.previewRenderSettings().isEmpty());
    EXPECT_EQ(preview.previewAudioSettings(), PreviewAudioSettings {});
}

} // namespace

TEST_F(SurfaceSessionFixture, RateLabelAndTransportFollowTheCoordinator)
{
    EXPECT_EQ(preview().playbackRateLabel(), QStringLiteral("1x"));
    // The last row lies below the slowest rate: 0.1 is raised to 0.25, and the label shows the
    // raised rate, not the requested one. The other rates pass unchanged and print without
    // trailing zeros.
    const std::pair<double, const char*> rates[]
        = { { 2.0, "2x" }, { 0.25, "0.25x" }, { 1.25, "1.25x" }, { 0.1, "0.25x" } };
    for (const auto& [rate, label] : rates) {
        services.playbackControl->setRate(rate);
        EXPECT_EQ(preview().playbackRateLabel(), QLatin1String(label)) << rate;
        EXPECT_EQ(preview().playbackRate(), rate < 0.25 ? 0.25 : rate);
    }
    EXPECT_FALSE(preview().isPlaying());
    EXPECT_EQ(preview().transportState(), 0);
    EXPECT_EQ(preview().lowerBoundSecond(), 0.0);
}

TEST_F(SurfaceSessionFixture, CanvasAspectRatioIsClampedToOneToThree)
{
    // The value is stored in the context as it stands, so the limits must be applied on reading.
    // Infinity gives 1.0 and not the upper limit 3.0: values that are not finite count as unusable
    // rather than as very wide, which a plain min/max clamp would not do.
    const std::pair<double, double> cases[] = {
        { 0.5, 1.0 },
        { 4.0, 3.0 },
        { 1.78, 1.78 },
        { -2.0, 1.0 },
        { 0.0, 1.0 },
        { std::numeric_limits<double>::quiet_NaN(), 1.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
    };
    for (const auto& [stored, expected] : cases) {
        context().canvasAspectRatio = stored;
        EXPECT_DOUBLE_EQ(preview().canvasAspectRatio(), expected) << stored;
    }
}

TEST_F(SurfaceSessionFixture, PlayabilityOptionsGoThroughTheValidationHost)
{
    ASSERT_EQ(preview().muriRenderMode(), 0);
    QList<int> cycle;
    // Cycling steps downwards and wraps: from 0 to 2, then 1, then back to 0.
    for (int i = 0; i < 3; ++i) {
        preview().cycleMuriRenderMode();
        cycle << preview().muriRenderMode();
    }
    EXPECT_EQ(cycle, (QList<int> { 2, 1, 0 }));
    // An out-of-range mode must not upset the cycle. After 7 the next step gives 1, just as it
    // does from mode 2.
    preview().setMuriRenderMode(7);
    preview().cycleMuriRenderMode();
    EXPECT_EQ(preview().muriRenderMode(), 1);

    // The radius is held within 0 to 60, so 99 becomes 60 and -5 becomes 0. The threshold is held
    // within 150 to 250, so 100 becomes 150 and 900 becomes 250.
    preview().setMuriHandRadiusPx(99);
    EXPECT_EQ(preview().muriHandRadiusPx(), 60);
    preview().setMuriHandRadiusPx(-5);
    EXPECT_EQ(preview().muriHandRadiusPx(), 0);
    preview().setMuriTapOnSlideThresholdMs(100);
    EXPECT_EQ(preview().muriTapOnSlideThresholdMs(), 150);
    preview().setMuriTapOnSlideThresholdMs(900);
    EXPECT_EQ(preview().muriTapOnSlideThresholdMs(), 250);
    // The limited value, not the requested 900, is what lands in the shared context.
    EXPECT_EQ(context().overlay.tapOnSlideThresholdMs, 250);
}

TEST_F(SurfaceSessionFixture, SkinsOutlinesAndRenderValuesReachTheSession)
{
    QTemporaryDir assets;
    ASSERT_TRUE(assets.isValid());
    // The override stays in force beyond this test until it is cleared on the last line. The one
    // ASSERT therefore stands before it: a fatal failure after this point would leave later tests
    // looking at a deleted directory.
    ui::setAssetDirectoryOverride(assets.path());
    for (const char* file : { "tap.png", "hold.png", "star.png" })
        test::writeFileBytes(assets.filePath(QStringLiteral("skin/neon/") + QLatin1String(file)), "x");
    // Lacks hold.png and star.png, so this folder must not be listed as a skin.
    test::writeFileBytes(assets.filePath(QStringLiteral("skin/broken/tap.png")), "x");
    for (const char* file : { "B.png", "a.png", "c.PNG", "readme.txt" })
        test::writeFileBytes(assets.filePath(QStringLiteral("background/outlines/") + QLatin1String(file)), "x");

    EXPECT_EQ(preview().availableSkinNames(), QStringList { QStringLiteral("neon") });
    EXPECT_EQ(preview().skinDisplayName(QStringLiteral(" neon ")), QStringLiteral("neon"));
    EXPECT_EQ(preview().skinRootDirectory(), assets.filePath(QStringLiteral("skin")));
    EXPECT_EQ(QFileInfo(preview().previewSkinDirectory()).fileName(), QStringLiteral("neon"))
        << "the only valid skin stands in for the default";
    EXPECT_EQ(preview().outlineFileNames(),
        (QStringList { QStringLiteral("a.png"), QStringLiteral("B.png"), QStringLiteral("c.PNG") }));

    // The text is trimmed and cut down to its file name, and choosing a custom file ends the
    // following of the default outline. The path need not exist for the name to be kept.
    preview().setCustomOutlineFile(QStringLiteral("  /somewhere/else/ring.png "), false);
    EXPECT_EQ(preview().customOutlineFileName(), QStringLiteral("ring.png"));
    EXPECT_FALSE(context().outlineFollowsDefault);
    // A built-in variant and a custom file exclude each other, so choosing variant 2 must empty
    // the custom name set above.
    preview().setOutlineVariant(2, true, false);
    EXPECT_TRUE(preview().customOutlineFileName().isEmpty());
    EXPECT_EQ(services.previewAppearance.outlineVariant, 2);

    preview().applyPreviewRenderSetting(QStringLiteral("brightnessOuter"), 35);
    // The map carries more than what was applied: the step sizes 5 and 0.25 are present although
    // nothing here set them.
    const QVariantMap values = preview().previewRenderSettings();
    EXPECT_EQ(values.value(QStringLiteral("brightnessOuter")).toInt(), 35);
    EXPECT_EQ(values.value(QStringLiteral("layoutSquareScaleStep")).toInt(), 5);
    EXPECT_EQ(values.value(QStringLiteral("flowSpeedStep")).toDouble(), 0.25);
    ui::setAssetDirectoryOverride(QString());
}

TEST_F(SurfaceSessionFixture, AudioLevelsAndShutdown)
{
    PreviewAudioSettings levels;
    levels.tap_volume = 0.9;
    levels.tap_restore_volume = 0.9;
    preview().setPreviewAudioSettings(levels);
    EXPECT_EQ(preview().previewAudioSettings().tap_volume, 0.9);
    preview().saveAudioSettingsAsDefault();
    // Moves the live level away from the saved 0.9, so that the restore has a visible effect.
    levels.tap_volume = 0.1;
    preview().setPreviewAudioSettings(levels);
    preview().restoreDefaultAudioSettings();
    EXPECT_EQ(preview().previewAudioSettings().tap_volume, 0.9);

    // A preview shut down mid-play: its present and pacing state and its
    // transaction go back to idle, so nothing late of it counts afterwards.
    RuntimeContext& c = context();
    // Each field gets a value that differs from its idle one; otherwise a field that shutdown
    // forgot would still pass the checks below.
    c.clock.playing = true;
    c.clock.transportState = 2;
    c.clock.startPending = true;
    c.clock.lateVideoPending = true;
    c.activeTransaction = 5;
    c.awaitingFrame = true;
    c.presentRequestMs = 40;
    c.presentRequestNs = 40000000;
    c.gateQueued = true;
    c.lastGateTickNs = 30000000;
    c.lastPacingDiagMs = 20;
    c.lastPresentDiagMs = 20;
    c.lastTickWallNs = 30000000;
    c.lastTickSecond = 3.0;
    c.lookaheadBaseSecond = 3.0;
    c.lookaheadAppliedSecond = 3.02;
    c.lookaheadActive = true;
    c.lookaheadStamp = 8;
    c.timelineSyncMs = 25;
    c.timelinePredictNs = 25000000;
    preview().shutdownPreview();
    EXPECT_FALSE(c.clock.playing);
    // Shutdown ends in state 1, not in the 0 that a fresh session reports. Both count as not
    // playing.
    EXPECT_EQ(preview().transportState(), 1);
    EXPECT_FALSE(c.clock.startPending);
    EXPECT_FALSE(c.clock.lateVideoPending);
    EXPECT_FALSE(preview().isPlaying());
    EXPECT_EQ(c.activeTransaction, 0u);
    EXPECT_FALSE(c.awaitingFrame);
    EXPECT_FALSE(c.gateQueued);
    EXPECT_FALSE(c.lookaheadActive);
    // The idle mark is -1 rather than 0. Pairing each value with its name lets a failure in the
    // loop tell which field kept its old value; the marks counted in seconds are fractional and
    // are compared separately below.
    const std::pair<const char*, qint64> marks[] = {
        { "presentRequestMs", c.presentRequestMs },
        { "presentRequestNs", c.presentRequestNs },
        { "lastGateTickNs", c.lastGateTickNs },
        { "lastPacingDiagMs", c.lastPacingDiagMs },
        { "lastPresentDiagMs", c.lastPresentDiagMs },
        { "lastTickWallNs", c.lastTickWallNs },
        { "lookaheadStamp", c.lookaheadStamp },
        { "timelineSyncMs", c.timelineSyncMs },
        { "timelinePredictNs", c.timelinePredictNs },
    };
    for (const auto& [name, value] : marks)
        EXPECT_EQ(value, -1) << name;
    EXPECT_EQ(c.lastTickSecond, -1.0);
    EXPECT_EQ(c.lookaheadBaseSecond, -1.0);
    EXPECT_EQ(c.lookaheadAppliedSecond, -1.0);
}

TEST_F(SurfaceSessionFixture, TimelineTokensAreCheckedAgainstTheWorkspaceRevision)
{
    session->setQuickShellActive(true); // any tab may then be chosen
    const TimelineCommandToken earlier = timeline().issueCommandToken();
    const TimelineCommandToken later = timeline().issueCommandToken();
    // Using the later token first overtakes the earlier one, so the second call is dropped and the
    // tab stays on validation.
    timeline().selectBottomPanelTab(later, QStringLiteral("validation"));
    timeline().selectBottomPanelTab(earlier, QStringLiteral("muri"));
    EXPECT_EQ(timeline().bottomPanelTabId(), QStringLiteral("validation")) << "the earlier token went stale";

    const TimelineCommandToken beforeEdit = timeline().issueCommandToken();
    // Only the signal is sent; the workspace itself is not edited. The session takes the announced
    // revision as the new owner of tokens, and adding 5 makes sure it differs from the one under
    // which beforeEdit was issued.
    emit services.workspace.changed(services.workspace.state().revision + 5);
    timeline().selectBottomPanelTab(beforeEdit, QStringLiteral("muri"));
    EXPECT_EQ(timeline().bottomPanelTabId(), QStringLiteral("validation"));
    // The overload without a token is not held to the revision, and the id is matched after
    // trimming and without regard to case.
    timeline().selectBottomPanelTab(QStringLiteral(" MURI "));
    EXPECT_EQ(timeline().bottomPanelTabId(), QStringLiteral("muri"));

    // A token drawn in the same expression is the newest one and belongs to the current revision,
    // so it passes.
    timeline().followPreviewToggled(timeline().issueCommandToken(), false);
    EXPECT_FALSE(context().followPreview);
}

TEST_F(SurfaceSessionFixture, TimelineTabQueriesFollowTheAvailableTabs)
{
    EXPECT_FALSE(timeline().hasBottomPanelTabs());
    // Tabs are switched by index, and 2 is the muri tab. One available tab is enough for
    // hasBottomPanelTabs, while the other two queries stay false.
    session->setBottomPanelTabAvailable(2, true);
    EXPECT_TRUE(timeline().hasBottomPanelTabs());
    EXPECT_TRUE(timeline().isMuriTabAvailable());
    EXPECT_FALSE(timeline().isTimelineTabAvailable());
    EXPECT_FALSE(timeline().isValidationTabAvailable());
    EXPECT_FALSE(timeline().ignoreMuriIssuePrompts()) << "no chart preference loaded";
    ASSERT_NE(timeline().stateBridge(), nullptr) << "the session's timeline bridge";
    EXPECT_EQ(timeline().stateBridge(), context().timeline.bridge->asObject());
}

TEST_F(SurfaceSessionFixture, TornDownHostsAnswerTheirEmptyValues)
{
    PlaybackCoordinator* coordinator = session->playbackCoordinator();
    PlaybackPreviewSurfaceAdapter adapter(
        { coordinator, nullptr, session.get(), session.get(), &context(), &services.workspace });
    PreviewHost host(&adapter, coordinator, coordinator);
    // These values differ from the neutral ones, so the checks after clear() show that the host
    // has stopped reading the context, not that the context happened to hold defaults.
    context().canvasAspectRatio = 2.0;
    context().overlay.handRadiusPx = 45;
    context().audioSettings.track_volume = 0.5;
    services.playbackControl->setRate(1.5);
    EXPECT_EQ(host.canvasAspectRatio(), 2.0);
    EXPECT_EQ(host.muriHandRadiusPx(), 45);
    EXPECT_EQ(host.playbackRate(), 1.5);
    EXPECT_EQ(host.previewAudioSettings().track_volume, 0.5);

    host.clear();
    expectEmptyPreview(host);
    // On a live surface shutdownPreview clears this flag, as the shutdown test shows, so its
    // survival proves that the call went nowhere. It is put back by hand for the transport check
    // further down.
    context().clock.playing = true;
    host.shutdownPreview();
    EXPECT_TRUE(context().clock.playing) << "a cleared host forwards nothing";
    context().clock.playing = false;

    // The context is still passed and still holds ratio 2.0 and radius 45, yet the neutral answers
    // are expected: without a coordinator the adapter does not fall back on the context.
    PlaybackPreviewSurfaceAdapter withoutCoordinator(
        { nullptr, nullptr, session.get(), session.get(), &context(), &services.workspace });
    expectEmptyPreview(withoutCoordinator);

    // A revoked coordinator answers the neutral transport values.
    PreviewHost live(&adapter, coordinator, coordinator);
    // Revoking leaves the pointers in place, so host and adapter still call the coordinator. The
    // rate of 1.5 set earlier must no longer show through either of them.
    coordinator->revokeBinding();
    EXPECT_EQ(live.playbackRate(), 1.0);
    EXPECT_EQ(adapter.playbackRate(), 1.0);
    EXPECT_EQ(live.transportState(), 0);
}

TEST_F(SurfaceSessionFixture, TheAdapterCountsARunningIntroAsPlayingTheHostDoesNot)
{
    PlaybackCoordinator* coordinator = session->playbackCoordinator();
    PlaybackPreviewSurfaceAdapter adapter(
        { coordinator, nullptr, session.get(), session.get(), &context(), &services.workspace });
    PreviewHost host(&adapter, coordinator, coordinator);
    EXPECT_FALSE(adapter.isPlaying());
    // The intro runs before the transport does. The adapter counts the countdown or the overlay,
    // either one alone, as playing, which is why the countdown is cleared before the overlay flag
    // is tried.
    context().introCountdownActive = true;
    EXPECT_TRUE(adapter.isPlaying());
    EXPECT_FALSE(host.isPlaying()) << "the host reads the transport state only";
    context().introCountdownActive = false;
    context().introOverlayShown = true;
    EXPECT_TRUE(adapter.isPlaying());
    // The overlay flag is still set here, so the false answer comes from the lost binding.
    coordinator->revokeBinding();
    EXPECT_FALSE(adapter.isPlaying()) << "an unbound coordinator plays nothing";
    context().introOverlayShown = false;
}

TEST_F(SurfaceSessionFixture, TimelineAdapterIgnoresTokensAndAnswersEmptyWithoutCoordinator)
{
    PlaybackTimelineSurfaceAdapter adapter({ session->playbackCoordinator(), &context(), nullptr });
    // Issuing and checking tokens is the work of the host in front. The adapter hands out the null
    // token and carries out a command that comes with one.
    EXPECT_TRUE(adapter.issueCommandToken().isNull());
    adapter.followPreviewToggled(TimelineCommandToken {}, false);
    EXPECT_FALSE(context().followPreview) << "the adapter does not check tokens";

    // Shares the context with the first adapter and differs in its missing coordinator, so the
    // opposite answers below come from that alone.
    PlaybackTimelineSurfaceAdapter empty({ nullptr, &context(), nullptr });
    session->setBottomPanelTabAvailable(0, true);
    EXPECT_TRUE(adapter.isTimelineTabAvailable());
    EXPECT_FALSE(empty.isTimelineTabAvailable());
    EXPECT_FALSE(empty.hasBottomPanelTabs());
    EXPECT_TRUE(empty.bottomPanelTabId().isEmpty());
    // The flag is already false from the first adapter, so asking for true is what would reveal a
    // command getting through.
    empty.followPreviewToggled(true);
    EXPECT_FALSE(context().followPreview);
}
