/*
 * Checks how a playback session and its runtime deal with the canvas, stage media host, timeline
 * bridge and audio runtime attached to them. A test creates fakes, attaches them through the
 * session, changes a setting or runtime field, and then reads what the fakes recorded: call texts,
 * a stage status, an outline, a reload request. Runtime state is often written directly to reach
 * one branch, so table-driven tests set their inputs again for each row. Work that the session
 * defers needs QCoreApplication::processEvents() before its result can be checked. PreviewOutline
 * adds a temporary asset directory and a canvas that is already attached.
 */
#include "CoordinatorFixture.h"
#include "RecordingPorts.h"

#include "app/runtime/playback/TimelineSurface.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ShellNotifications.h"
#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>

#include <functional>

using namespace vorlane;
using namespace vorlane::runtime;

namespace {

using RuntimeObjects = CoordinatorFixture;

// Looks at the pointers from both ends: the runtime's own fields and the two surfaces found in
// services. Both must go to null together once an object is destroyed.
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

    // No detach call comes first, so destruction alone has to clear the pointers. The host stays
    // alive to show that losing its neighbours does not drop it as well.
    delete canvas;
    delete bridge;
    EXPECT_EQ(runtime().previewRuntime, nullptr);
    EXPECT_EQ(runtime().timeline.bridge, nullptr);
    EXPECT_EQ(services.previewSurface->previewRuntime(), nullptr);
    EXPECT_EQ(services.timelineSurface->stateBridge(), nullptr);
    EXPECT_EQ(services.previewSurface->stageMediaHost(), host) << "only the objects that went are forgotten";

    // A bare nullptr carries no type to deduce the template parameter from, so the host type is
    // spelled out. Attaching null is the explicit way to detach.
    session->attachStageMediaHost<FakeStageHost>(nullptr);
    EXPECT_EQ(services.previewSurface->stageMediaHost(), nullptr);
}

// Compares the status a canvas receives with the state of the host at the moment of the push. The
// flag passed to pushStageMediaState decides whether the canvas is also notified: true leaves
// stageStatusNotified false, false sets it.
TEST_F(RuntimeObjects, PushedStageStateReadsTheHostAndIsNoneWithoutOne)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);

    // The field is cleared directly, with the canvas still attached, so the push has a receiver
    // but no source. It must still overwrite the status with the "none" values, including a frame
    // age of -1 and not 0.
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
    // The type follows from two flags: unresolved gives 0 "none", resolved without video gives 1
    // "image", resolved with video gives 2 "video". The position is passed on in all three rows,
    // so even the unresolved host reports 12.5.
    const Case cases[] = { { false, false, 0, "none" }, { true, false, 1, "image" }, { true, true, 2, "video" } };
    for (const Case& c : cases) {
        FakeStageHost host;
        host.resolved = c.resolved;
        host.video = c.video;
        host.position = 12.5;
        runtime().stageMediaHost = &host;
        runtime().pushStageMediaState(false);
        // The host lives on the stack of this iteration, so the runtime must let go of it before
        // the closing brace. The checks below read the canvas's status and no longer need the
        // host.
        runtime().stageMediaHost = nullptr;
        EXPECT_EQ(canvas->stageStatus.mediaType, c.type) << c.text;
        EXPECT_EQ(canvas->stageStatus.mediaTypeText, QLatin1String(c.text));
        EXPECT_EQ(canvas->stageStatus.hasVideoMedia, c.video);
        EXPECT_DOUBLE_EQ(canvas->stageStatus.currentSecond, 12.5);
        EXPECT_EQ(canvas->stageStatus.decoderLabel, QStringLiteral("software"));
        EXPECT_TRUE(canvas->stageStatusNotified);
    }
}

// The settings must arrive through the attach call itself; nothing else is called on the session
// between attaching an object and reading its recorded calls.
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
    // Set before the attach, because the levels are applied during it. Comparing the whole
    // filtered list also proves that applyLevels was called exactly once, with 0.45.
    runtime().audioSettings.answer_volume = 0.45;
    session->attachAudioRuntime(audio);
    EXPECT_EQ(audio->calls.filter(QStringLiteral("applyLevels")), QStringList { QStringLiteral("applyLevels 0.45") });
}

// Follows one reload request through its life: issued, kept through completions that do not match,
// ended by a failure, issued again and completed. sfxReloadRequestId holds the pending sequence
// and is 0 when nothing is pending.
TEST_F(RuntimeObjects, OnlyTheCompletionOfThePendingAssetReloadMarksTheSoundsPrepared)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);

    runtime().prepareSfxRuntimeOnDemand();
    runtime().prepareSfxRuntimeOnDemand();
    // The trailing space in the searched text keeps reloadAssetsWithLevels calls out of the count.
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssets ")), 1) << "one reload while one is pending";
    const FakeAudioRuntime::Completion reload = audio->lastIssued(5);
    ASSERT_NE(reload.sequence, 0u);

    FakeAudioRuntime::Completion older = reload;
    // Despite the variable's name the sequence lies ahead of the pending one: a pending 3 would be
    // answered with 10. A completion has to match the request exactly, so a higher number is
    // refused too.
    older.sequence = reload.sequence + 7;
    audio->deliver(older);
    FakeAudioRuntime::Completion otherGeneration = reload;
    // Here the sequence is right and just the generation differs, which shows that a matching
    // sequence alone is not enough.
    otherGeneration.assetGeneration = reload.assetGeneration + 1;
    audio->deliver(otherGeneration);
    // Drains the event queue before the negative checks. Without it they could pass merely because
    // a queued completion had not been handled yet.
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().sfxAssetsLoaded);
    EXPECT_EQ(runtime().sfxReloadRequestId, reload.sequence) << "stale completions leave the request pending";

    FakeAudioRuntime::Completion failed = reload;
    failed.ok = false;
    audio->deliver(failed);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runtime().sfxAssetsLoaded);
    EXPECT_EQ(runtime().sfxReloadRequestId, 0u) << "a failed reload ends the request";

    // The failure reset the request id to 0, so this call may issue a second reload. Its
    // completion is fetched anew, since the earlier one carries the sequence of the request that
    // ended.
    runtime().prepareSfxRuntimeOnDemand();
    audio->deliver(audio->lastIssued(5));
    QCoreApplication::processEvents();
    EXPECT_TRUE(runtime().sfxAssetsLoaded);
    // Nothing is pending now, so the loaded flag is what stops this call. The total of 2 is the
    // first reload plus the one after the failure.
    runtime().prepareSfxRuntimeOnDemand();
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssets ")), 2) << "prepared sounds are not reloaded";
}

TEST_F(RuntimeObjects, AWarmedChartPreloadsItsSoundsUnlessTheyAreLoadedLoadingOrHeard)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    // The first row meets every condition for a preload, and each later row breaks a single one. A
    // failing row therefore points at the condition that was ignored.
    const struct {
        const char* what;
        bool published;
        bool loaded;
        quint64 pending;
        const char* warmedChart;
        int reloads;
    } cases[] = {
        { "a warmed current chart", false, false, 0, "/c/maidata.txt", 1 },
        { "the runtime already reported a device", true, false, 0, "/c/maidata.txt", 0 },
        { "the sounds are loaded", false, true, 0, "/c/maidata.txt", 0 },
        { "a reload is under way", false, false, 9, "/c/maidata.txt", 0 },
        { "the warm-up was of another chart", false, false, 0, "/d/maidata.txt", 0 },
    };
    for (const auto& c : cases) {
        audio->calls.clear();
        audio->publishedSnapshot = c.published;
        runtime().chartFilePath = QStringLiteral("/c/maidata.txt");
        // Differs from the warmed track on purpose. The expected call names /c/track.mp3, so the
        // preload must use the warmed path, and a differing current track does not hold it back.
        runtime().trackPath = QStringLiteral("/c/other.mp3");
        runtime().warmedChartPath = QLatin1String(c.warmedChart);
        runtime().warmedTrackPath = QStringLiteral("/c/track.mp3");
        runtime().warmedSfxDirectory = QStringLiteral("/sounds");
        runtime().sfxAssetsLoaded = c.loaded;
        // Also wipes the id left by the first row's preload, which would otherwise block the rows
        // after it and hide what they test.
        runtime().sfxReloadRequestId = c.pending;
        runtime().preloadWarmedSfxAssets();
        EXPECT_EQ(audio->count(QStringLiteral("reloadAssets /c/maidata.txt|/c/track.mp3|/sounds")), c.reloads)
            << c.what;
        if (c.reloads == 1) {
            EXPECT_NE(runtime().sfxReloadRequestId, 0u) << "the preload is the pending reload";
        }
    }
}

// Covers three ways a position can change: applied while paused (handed over at once), a paused
// seek (handed over once, later) and applied while playing (not handed over here).
TEST_F(RuntimeObjects, APausedPositionHandsTheStageStateOverWithoutAskingForAFrame)
{
    openChart();
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    auto* host = new FakeStageHost(session.get());
    session->attachStageMediaHost(host);
    // The attach's own deferred apply hands a state over too; let it run first.
    QCoreApplication::processEvents();
    // The host says 7.25 while the call below passes 7.0. The status must show 7.25, which proves
    // that it is read from the host and not copied from the argument.
    host->position = 7.25;
    canvas->stageStatusPushes = 0;
    coordinator->applyQtPreviewPosition(false, 7.0);
    EXPECT_GE(canvas->stageStatusPushes, 1);
    EXPECT_FALSE(canvas->stageStatusNotified);
    EXPECT_DOUBLE_EQ(canvas->stageStatus.currentSecond, 7.25);

    canvas->stageStatusPushes = 0;
    coordinator->seek(9.0);
    // Zero directly after the seek and one after the events have run: the push is deferred, so the
    // steps of a seek do not each send a state of their own.
    EXPECT_EQ(canvas->stageStatusPushes, 0) << "a paused seek hands the stage state over once, after its burst";
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->stageStatusPushes, 1);

    clock().playing = true;
    canvas->stageStatusPushes = 0;
    coordinator->applyQtPreviewPosition(true, 3.0);
    EXPECT_EQ(canvas->stageStatusPushes, 0) << "a playing stage reports through its own signals";
    clock().playing = false;
}

TEST_F(RuntimeObjects, ANewJudgeEffectStyleReachesTheLivePreview)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    // A value that neither call below sets, so the check for 1 cannot pass on something the attach
    // left behind.
    canvas->judgeEffectStyle = -1;
    ASSERT_TRUE(services.previewAppearance.setJudgeEffectStyle(1));
    EXPECT_EQ(canvas->judgeEffectStyle, 1);
    ASSERT_TRUE(services.previewAppearance.setJudgeEffectStyle(0));
    EXPECT_EQ(canvas->judgeEffectStyle, 0);
}

// Sends settings by key and checks three results per row: the setter call the canvas gets, whether
// the change signal fires, and, after the loop, the values kept in the runtime.
TEST_F(RuntimeObjects, EachRenderSettingReachesTheLivePreviewAsStoredAndUnchangedOnesStopEarly)
{
    auto* canvas = new FakeCanvas(session.get());
    session->attachPreviewCanvas(canvas);
    QSignalSpy changed(&services.shell, &ShellNotifications::previewRenderSettingsChanged);
    struct Row {
        const char* key;
        QVariant value;
        const char* call; // what the preview is told; empty: nothing of its own
        bool applied;
    };
    // Order matters, because a repeated row relies on the one before it having stored the same
    // value. Brightness arrives in percent, so 35 becomes 0.35, and 140 would be 1.4 but is capped
    // at 1. Firework brightness 150 stops at 1.2 and touch speed 12 at 10. Tap speed 3.13 lands on
    // 3.25, scale 73 on 0.75, and firework style 7 falls back to 0. These adjusted values still
    // count as applied.
    const Row rows[] = {
        { "brightnessOuter", 35, "setBrightnessOuter 0.35", true },
        { "brightnessInner", 140, "setBrightnessInner 1", true },
        { "layoutSquareScale", 73, "setLayoutSquareScale 0.75", true },
        { "scaleMode", 2, "setScaleMode 2", true },
        { "scaleMode", 2, "", false },
        { "fireworkStyle", 7, "setFireworkStyle 0", true },
        { "fireworkBrightness", 150, "setFireworkBrightness 1.2", true },
        { "smoothBrightness", true, "setSmoothBrightness 1", true },
        { "showTimestamp", false, "setShowTimestamp 0", true },
        { "showDebugInfo", true, "setShowDebugInfo 1", true },
        { "tapFlowSpeed", 3.13, "setTapFlowSpeed 3.25", true },
        { "touchFlowSpeed", 12, "setTouchFlowSpeed 10", true },
        { "slideEarlierOnTop", false, "setSlideEarlierOnTop 0", true },
        { "slideEarlierOnTop", false, "", false },
        { "centerDisplay", 4, "setCenterDisplayMode 4", true },
        { "centerDisplay", 4, "", false },
        { "tapJudgeTextDistance", 2, "setTapJudgeTextDistance 2", true },
        { "tapJudgeTextDistance", 2, "", false },
        { "forceLabeledJudgeLineWhenPaused", false, "", true },
        { "touchPadAuthoringShortcut", false, "", true },
        { "judgeEffectBreak", true, "", true },
        { "judgeEffectBreak", true, "", false },
        { "judgeEffectTouch", true, "", true },
        { "tapjudgetextdistance", 1, "", false },
    };
    // Matched as prefixes: setBrightness covers the outer and inner setter, setFirework the style
    // and brightness. Other calls the canvas records are left out of the comparison, so a new
    // setting with its own setter needs an entry here.
    const QStringList valueSetters { QStringLiteral("setBrightness"), QStringLiteral("setLayoutSquareScale"),
        QStringLiteral("setScaleMode"), QStringLiteral("setFirework"), QStringLiteral("setSmoothBrightness"),
        QStringLiteral("setShowTimestamp"), QStringLiteral("setShowDebugInfo"), QStringLiteral("setTapFlowSpeed"),
        QStringLiteral("setTouchFlowSpeed"), QStringLiteral("setSlideEarlierOnTop"),
        QStringLiteral("setCenterDisplayMode"), QStringLiteral("setTapJudgeTextDistance") };
    const auto valueCalls = [&] {
        QStringList out;
        for (const QString& call : canvas->calls) {
            for (const QString& setter : valueSetters) {
                if (call.startsWith(setter)) {
                    out << call;
                    break;
                }
            }
        }
        return out;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        canvas->calls.clear();
        changed.clear();
        session->applyPreviewRenderSetting(QString::fromLatin1(row.key), row.value);
        EXPECT_EQ(changed.size(), row.applied ? 1 : 0);
        const QStringList told = valueCalls();
        // Tests the first character, so an empty string means that no value setter may have been
        // called. Such a row can still be applied: judgeEffectBreak changes an overlay flag and
        // fires the signal without a setter call.
        if (*row.call)
            EXPECT_EQ(told, QStringList { QString::fromLatin1(row.call) });
        else
            EXPECT_TRUE(told.isEmpty()) << told.join(u' ').toStdString();
    }
    EXPECT_FALSE(runtime().forceLabeledJudgeLineWhenPaused);
    EXPECT_FALSE(runtime().touchPadAuthoringShortcut);
    EXPECT_TRUE(runtime().overlay.chartReviewBreakJudgeOverlay);
    EXPECT_TRUE(runtime().overlay.chartReviewTouchJudgeOverlay);
    // The last row sent 1 under an all-lowercase key, so the 2 stored earlier must survive.
    EXPECT_EQ(services.previewAppearance.tapJudgeTextDistance, 2) << "keys are compared exactly";
}

// The setter's return value tells whether the name changed. A reload needs both a changed name and
// a ready audio runtime.
TEST_F(RuntimeObjects, ANewIntroSoundReloadsTheSoundsOfAReadyRuntime)
{
    auto* audio = new FakeAudioRuntime(session.get());
    session->attachAudioRuntime(audio);
    audio->ready = false;
    ASSERT_TRUE(services.previewAppearance.setIntroSound(QStringLiteral("intro_a.wav")));
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssetsWithLevels")), 0) << "a runtime that is not ready loads later";
    audio->ready = true;
    ASSERT_TRUE(services.previewAppearance.setIntroSound(QStringLiteral("intro_b.wav")));
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssetsWithLevels")), 1);
    // Setting the same name again returns false and must not cost another reload, so the count
    // stays at 1.
    EXPECT_FALSE(services.previewAppearance.setIntroSound(QStringLiteral("intro_b.wav")));
    EXPECT_EQ(audio->count(QStringLiteral("reloadAssetsWithLevels")), 1);
}

// Counts matching lines in the real log file. A line is due when a stage media host newly presents
// inline, not on every sync of the composite surface.
TEST_F(RuntimeObjects, TheInlinePresentationIsLoggedOncePerStageMediaHost)
{
    // The switch is shared by the whole process, so exchange() keeps the old value for the restore
    // at the end.
    const bool audioSwitch = logging::LogSwitches::audioDebugOutput.exchange(true);
    const QString line = QStringLiteral("[audio/preview/stage_media] action=presentation_mode mode=inline");
    // The channel's file exists once its first line is written.
    const auto written = [&line] {
        // Log lines are written asynchronously and must be flushed before the file is read. EXPECT
        // is used because a fatal gtest assertion cannot stand in a lambda that returns a value. A
        // file that does not open counts as 0.
        EXPECT_TRUE(logging::flushAsyncLog(2000));
        QFile file(logging::channelLogPath(logging::LogChannel::Audio));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).count(line) : 0;
    };
    // The file may already hold such lines, so later checks compare against this count and not
    // against fixed totals.
    const qsizetype before = written();
    runtime().runtimeDebugOutput = true;
    session->attachPreviewCanvas(new FakeCanvas(session.get()));
    session->attachStageMediaHost(new FakeStageHost(session.get()));
    ASSERT_NE(runtime().compositeSurface, nullptr);
    // Already false here, so the attach has used up the pending change by itself. That is why the
    // extra sync below has nothing to log.
    EXPECT_FALSE(runtime().presentationModeChangePending);
    EXPECT_EQ(written(), before + 1);

    runtime().syncCompositeSurface();
    EXPECT_EQ(written(), before + 1) << "a sync without a new presentation logs nothing";

    session->attachStageMediaHost(new FakeStageHost(session.get()));
    EXPECT_EQ(written(), before + 2) << "a new stage media host presents inline again";

    // With the output off the change must still be consumed, otherwise clearing the flag would
    // depend on logging. The line count stays at two above the start.
    runtime().runtimeDebugOutput = false;
    session->attachStageMediaHost(new FakeStageHost(session.get()));
    EXPECT_FALSE(runtime().presentationModeChangePending) << "the flag clears without the debug output too";
    EXPECT_EQ(written(), before + 2);
    logging::LogSwitches::audioDebugOutput.store(audioSwitch);
}

// The preview's judge-line outline and touch-pad authoring, as the session
// hands them to a canvas.
struct PreviewOutline : CoordinatorFixture {
    FakeCanvas* canvas = nullptr;
    QTemporaryDir assets;

    void SetUp() override
    {
        // The base fixture comes first because the canvas below needs its session. The asset
        // directory is in place before the canvas is attached, so outline lookups find it from the
        // start.
        CoordinatorFixture::SetUp();
        ASSERT_TRUE(assets.isValid());
        // The content is just the three letters "png", not a picture. The outline tests depend on
        // the file's name and presence, not on decoding it.
        test::writeFileBytes(assets.filePath(QStringLiteral("background/outlines/ring.png")), "png");
        ui::setAssetDirectoryOverride(assets.path());
        canvas = new FakeCanvas(session.get());
        session->attachPreviewCanvas(canvas);
    }
    void TearDown() override
    {
        // The override is set through a free function and not through the session, so it has to be
        // undone by hand. Otherwise it would keep naming a temporary directory that is removed
        // with this fixture.
        ui::setAssetDirectoryOverride(QString());
        CoordinatorFixture::TearDown();
    }

    // The editor shows difficulty 5 and offers touch-pad authoring there.
    void offerTouchPadAuthoring()
    {
        services.editorSync.setEditorReadiness(5, 1, true);
        services.editorSync.setEditorContext(5, 1, 0, 0, true, false, 1, 1, false);
        // A precondition for the refusal cases: if authoring were not on offer here, a later "off"
        // would prove nothing.
        ASSERT_TRUE(services.editorSync.touchPadAuthoringAvailable());
    }
};

// Variant 3 is the labelled area and 0 the chosen outline. While paused and outside an export
// preview, the labelled area shows when exactly one of forceLabeled and held is true, so holding
// the key inverts the setting. Playing or an export preview gives the chosen outline even when the
// labelled area is forced.
TEST_F(PreviewOutline, HiddenStageMediaShowsTheLabelledJudgeAreaAndVisibleMediaTheChosenOutline)
{
    services.previewAppearance.outlineVariant = 0;
    // Cleaned so that it matches the reported path as text.
    const QString ring = QDir::cleanPath(assets.filePath(QStringLiteral("background/outlines/ring.png")));
    const struct {
        const char* name;
        bool forceLabeled;
        bool held;
        bool playing;
        bool exportPreview;
        QString customImage;
        int variant;
        bool imageMode;
    } cases[] = {
        { "labelled area forced, paused", true, false, false, false, QStringLiteral("ring.png"), 3, true },
        { "labelled area forced, key held", true, true, false, false, QStringLiteral("ring.png"), 0, false },
        { "chosen outline, paused", false, false, false, false, QStringLiteral("ring.png"), 0, false },
        { "chosen outline, key held", false, true, false, false, QStringLiteral("ring.png"), 3, true },
        { "labelled area forced, playing", true, false, true, false, QStringLiteral("ring.png"), 0, false },
        { "labelled area forced, export preview", true, false, false, true, QStringLiteral("ring.png"), 0, false },
        { "labelled area forced, no custom image", true, false, false, false, QString(), 3, false },
        { "labelled area forced, missing image", true, false, false, false, QStringLiteral("gone.png"), 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runtime().forceLabeledJudgeLineWhenPaused = c.forceLabeled;
        runtime().previewHoldKeyDown = c.held;
        clock().playing = c.playing;
        runtime().exportPreviewActive = c.exportPreview;
        runtime().customOutlineFileName = c.customImage;
        // Emptied per row, so the assertion after the refresh proves that a new outline was pushed
        // and not left over from the row before.
        canvas->outline.reset();
        session->refreshOutlineAndTouchPad();
        ASSERT_TRUE(canvas->outline);
        EXPECT_EQ(canvas->outline->variant, c.variant);
        // Image mode needs both the labelled area and an existing custom image. With the key held
        // in the second row the variant is 0 and the mode is off.
        EXPECT_EQ(canvas->outline->imageMode, c.imageMode);
        // The path is filled whenever the file exists, even if image mode is off. An empty name
        // and the missing gone.png both give an empty path.
        EXPECT_EQ(canvas->outline->imagePath, c.customImage == QStringLiteral("ring.png") ? ring : QString());
    }
    clock().playing = false;
}

TEST_F(PreviewOutline, TouchPadAuthoringNeedsTheEditorsOfferAndNoExportPreviewModalOrPopup)
{
    // Declared outside the table so that a window opened by a row's lambda is still up when the
    // refresh looks for it.
    std::unique_ptr<QWindow> window;
    const struct {
        const char* name;
        std::function<void(PreviewOutline&)> refuse;
    } cases[] = {
        { "the editor offers no authoring",
            [](PreviewOutline& f) { f.services.editorSync.setEditorReadiness(5, 1, false); } },
        { "the export preview drives the stage", [](PreviewOutline& f) { f.runtime().exportPreviewActive = true; } },
        { "a modal window is up",
            [&window](PreviewOutline&) {
                window = std::make_unique<QWindow>();
                // Set before show(), since Qt ignores a change of modality while the window is
                // visible.
                window->setModality(Qt::ApplicationModal);
                window->show();
                ASSERT_NE(QGuiApplication::modalWindow(), nullptr);
            } },
        { "a popup is shown",
            [&window](PreviewOutline&) {
                window = std::make_unique<QWindow>();
                window->setFlags(Qt::Popup);
                window->show();
                ASSERT_TRUE(window->isVisible());
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated per row because the first row withdraws the offer. Each refusal has to start
        // from a hold that is really active, or the checks after it would pass without testing
        // anything.
        offerTouchPadAuthoring();
        emit services.editorSync.touchPadControlHoldChanged(true);
        ASSERT_TRUE(runtime().touchPadHoldActive);
        ASSERT_EQ(canvas->touchPadAuthoring, true) << "allowed: the hold turns authoring on";

        c.refuse(*this);
        // The refresh has to notice the refusal by itself: the control key is still held, as no
        // release has been signalled yet.
        session->refreshOutlineAndTouchPad();
        EXPECT_EQ(canvas->touchPadAuthoring, false);
        EXPECT_FALSE(runtime().touchPadHoldActive) << "the hold is cleared";

        // Closes the window, ends the export preview and releases the hold, so the next row is
        // refused for its own reason alone.
        window.reset();
        runtime().exportPreviewActive = false;
        emit services.editorSync.touchPadControlHoldChanged(false);
    }
}

} // namespace
