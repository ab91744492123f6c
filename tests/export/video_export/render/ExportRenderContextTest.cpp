// The export render context on a private X screen with Mesa's llvmpipe: the
// built-in skin, a background video made by ffmpeg, the real sessions.
#include "RenderFixtures.h"

#include "../ExportTestLogs.h"
#include "app/entry/WindowlessMode.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/SimaiParser.h"
#include "export/video_export/render/ExportIntroOverlay.h"
#include "export/video_export/render/ExportQuickBackgroundItem.h"
#include "export/video_export/render/ExportQuickScene.h"
#include "export/video_export/render/ExportRenderContext.h"
#include "export/video_export/render/PreviewQuickExportSession.h"
#include "preview/quick_scene/PreviewQuickHudLayer.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "support/AudioFixtures.h"
#include "support/QStringPrinting.h"
#include "support/ScopedEnv.h"
#include "support/TestSupport.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vorlane;
using namespace vorlane::video_export;

namespace {

// At 120 beats a minute each comma of a {4} section lasts 0.5 s: taps at 0, 0.5, 1.0 and 1.5 s,
// then a hold from 2.0 to 2.5 s, which ends inside the 3 s task.
const QString kChart = u"(120){4}1,3,5,7,1h[4:1],E"_s;

// Each test gets a fresh fixture, so changes to task and files in dir do not leak into the next
// one. Tests edit task first and then call load or start, which hand it to the context.
class ExportRenderContextTest : public ::testing::Test {
protected:
    // The graphics API is a process-wide choice that Qt Quick wants before the first window
    // exists, so it is made once for the suite. It is also why a request for d3d11 ends in a
    // fallback here.
    static void SetUpTestSuite()
    {
        app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        logging::LogSwitches::exportDebugOutput = true;
    }
    // The intro is off by default, so tests that look at the fade or the overlay switch it on
    // themselves before loading.
    void SetUp() override
    {
        ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
        task.skinDirectory = QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD");
        task.notes = SimaiParser::parseForTimeline(kChart).notes;
        task.durationSeconds = 3.0;
        task.fullRangeExport = true;
        task.intro.enabled = false;
    }
    // A 2 s 160 x 90 clip, red on the left half and blue on the right.
    QString clip()
    {
        // The file is made at the first call and reused by later calls in the same test. The box
        // is 80 of the 160 pixels wide, which puts the edge between red and blue in the middle.
        const QString file = dir.filePath(u"bg.mp4"_s);
        if (!QFile::exists(file)) {
            QString error;
            EXPECT_TRUE(test::runFfmpeg(
                { u"-f"_s, u"lavfi"_s, u"-i"_s,
                    u"color=c=blue:s=160x90:r=10:d=2,drawbox=x=0:y=0:w=80:h=90:color=red:t=fill"_s, u"-c:v"_s,
                    u"libx264"_s, u"-preset"_s, u"ultrafast"_s, u"-pix_fmt"_s, u"yuv420p"_s, file },
                &error))
                << error.toStdString();
        }
        return file;
    }
    // Hands the reason back even when the load succeeds, so a caller's old text is replaced.
    bool load(ExportRenderContext& context, const QString& media, QSize size, QString* error = nullptr)
    {
        QString failure;
        const bool ok = context.loadSceneInputs(task, media, task.notes, {}, size, &failure);
        if (error)
            *error = failure;
        return ok;
    }
    // Inputs are loaded before the renderer is initialised. The function returns void because the
    // ASSERT macros need that; a failed one leaves this function, not the test that called it.
    void start(ExportRenderContext& context, const QString& media, QSize size)
    {
        QString error;
        ASSERT_TRUE(load(context, media, size, &error)) << error.toStdString();
        ASSERT_TRUE(context.initializeRenderer(QSurfaceFormat(), nullptr, &error)) << error.toStdString();
    }

    QTemporaryDir dir;
    VideoExportTask task;
};

} // namespace

TEST_F(ExportRenderContextTest, BackendChoiceAndTexts)
{
    // Both d3d11 and auto try Direct3D first and log one fallback, since the process runs on
    // OpenGL. Asking for opengl goes there directly and logs none.
    const struct {
        const char* variable;
        int fallbackEvents;
    } cases[] = { { "opengl", 0 }, { "d3d11", 1 }, { "auto", 1 } };
    for (const auto& c : cases) {
        test::ExportLogTails logs;
        // The variable is set before the context is constructed and put back at the end of the
        // pass, so one case does not affect the next.
        test::ScopedEnv env("VORLANE_EXPORT_RENDER_BACKEND", QByteArray(c.variable));
        ExportRenderContext context;
        // Before initialisation no backend is active, and the name says so; the OpenGL name
        // appears after start.
        EXPECT_EQ(context.backendName(), u"cpu_fallback"_s);
        start(context, QString(), QSize(64, 48));
        EXPECT_TRUE(context.isRendererInitialized());
        EXPECT_TRUE(context.hasCoreSkinAssets());
        EXPECT_EQ(context.activeBackend(), ExportRenderBackendKind::OpenGL);
        const QStringList events = logs.exportLog.lines(u"[export/render_backend_fallback]"_s);
        // The count is asserted, not just expected, because events[0] is read next.
        ASSERT_EQ(events.size(), c.fallbackEvents) << c.variable;
        if (c.fallbackEvents == 1) {
            EXPECT_EQ(events[0],
                u"[export/render_backend_fallback] fallback_from=d3d11_qrhi fallback_to=opengl "
                u"reason=process_graphics_api_not_d3d11"_s);
        }
        EXPECT_EQ(context.backendName(), u"opengl_qquick_rendercontrol"_s);
        EXPECT_EQ(context.apiName(), u"OpenGL"_s);
        EXPECT_EQ(context.adapterLuidText(), u"(gl)"_s);
        EXPECT_EQ(context.renderTargetFormatName(), u"GL_RGBA8"_s);
        EXPECT_FALSE(context.rendererDescription().isEmpty());
    }
}

TEST_F(ExportRenderContextTest, SceneInputsAndSetters)
{
    // Both values lie above their ranges on purpose: loading has to clamp 12.0 to 10.0 and 0.97 to
    // 0.95, as the setters do.
    task.tapFlowSpeed = 12.0;
    task.layoutSquareScale = 0.97;
    task.difficultyLabel = u"MASTER 13+"_s;
    ExportRenderContext context;
    QString error;
    ASSERT_TRUE(load(context, clip(), QSize(320, 180), &error)) << error.toStdString();
    // A reference to the live state, so the getters further down see each setter's effect without
    // fetching it again.
    const preview::scene::PreviewFrameState& state = context.workingState();
    EXPECT_EQ(state.notes, task.notes);
    ASSERT_NE(state.progressStatsCache, nullptr);
    EXPECT_EQ(state.revision, 1u);
    EXPECT_EQ(state.tapFlowSpeed, 10.0);
    EXPECT_DOUBLE_EQ(state.layoutSquareScale, 0.95);
    EXPECT_EQ(state.chartDifficulty, u"MASTER 13+"_s);
    EXPECT_EQ(state.stageMediaType, 2);
    EXPECT_FALSE(state.noteTextures.tap.isNull());
    EXPECT_FALSE(state.showDebugInfo);

    // The rows run in order on one context. A plain clamp would let NaN through, so it has its own
    // result: the firework brightness goes from 1.2 to 0.5, which shows that NaN selects a default
    // and does not keep the last value.
    const struct {
        std::function<void()> set;
        std::function<double()> get;
        double expected;
    } setters[] = {
        { [&] { context.setFireworkBrightness(2.0); }, [&] { return state.fireworkBrightness; }, 1.2 },
        { [&] { context.setFireworkBrightness(std::nan("")); }, [&] { return state.fireworkBrightness; }, 0.5 },
        { [&] { context.setTapFlowSpeed(0.5); }, [&] { return state.tapFlowSpeed; }, 1.0 },
        { [&] { context.setTouchFlowSpeed(11.0); }, [&] { return state.touchFlowSpeed; }, 10.0 },
        { [&] { context.setBrightnessInner(-0.1); }, [&] { return state.brightnessInner; }, 0.0 },
        { [&] { context.setBrightnessOuter(std::nan("")); }, [&] { return state.brightnessOuter; }, 0.0 },
        { [&] { context.setBrightnessOuter(1.5); }, [&] { return state.brightnessOuter; }, 1.0 },
        { [&] { context.setLayoutSquareScale(0.4); }, [&] { return state.layoutSquareScale; }, 0.5 },
    };
    for (const auto& s : setters) {
        s.set();
        EXPECT_DOUBLE_EQ(s.get(), s.expected);
    }
    context.setTimelineNotes(task.notes.mid(0, 2));
    // Loading left the revision at 1 and the eight setter calls above did not move it; replacing
    // the notes raises it to 2.
    EXPECT_EQ(state.revision, 2u);
    EXPECT_EQ(state.notes.size(), 2);

    // Refused inputs: a text file named bg.mp4, a skin folder without a skin.
    test::writeFileBytes(dir.filePath(u"text.mp4"_s), "not a video\n");
    // The same context takes both refusals. The media flag set by the first has to be cleared by
    // the second, otherwise a skin failure would still look like a background failure.
    ExportRenderContext refused;
    EXPECT_FALSE(load(refused, dir.filePath(u"text.mp4"_s), QSize(64, 64), &error));
    // The background is named with the kind of its failure, apart from the skin's.
    EXPECT_TRUE(error.startsWith(
        u"background=%1 reason=unrecognized error=open export video: "_s.arg(dir.filePath(u"text.mp4"_s))))
        << error.toStdString();
    EXPECT_TRUE(refused.stageMediaFailed());
    task.skinDirectory = dir.filePath(u"no-skin"_s);
    EXPECT_FALSE(load(refused, QString(), QSize(64, 64), &error));
    EXPECT_EQ(error, u"failed to load Quick export skin assets"_s);
    EXPECT_FALSE(refused.stageMediaFailed());
}

TEST_F(ExportRenderContextTest, StageMediaFadeAndPvSamples)
{
    task.intro.enabled = true;
    {
        ExportRenderContext context;
        start(context, clip(), QSize(160, 90));
        // The opacity is the chart second plus 1, held between 0 and 1: at -0.5 it is 0.5, and
        // from 0 on it stays at 1.
        const struct {
            double second, opacity;
        } fades[] = { { -2.0, 0.0 }, { -1.0, 0.0 }, { -0.5, 0.5 }, { 0.0, 1.0 }, { 1.5, 1.0 } };
        for (const auto& f : fades) {
            EXPECT_FALSE(context.renderFrame(QSize(160, 90), false, false, f.second, std::nan("")).isNull());
            EXPECT_DOUBLE_EQ(context.lastStageMediaOpacity(), f.opacity) << f.second;
        }
    }
    task.intro.pvPreview = true;
    task.intro.pvPreviewStartSeconds = 12.5;
    ExportRenderContext context;
    start(context, clip(), QSize(160, 90));
    // During the preview the video follows the intro's clock: start 12.5 plus intro second 2.0
    // gives 14.5, although the chart stands at -8. The fade is left out too, since by the chart
    // second the opacity would be 0. The clip lasts 2 s, so the check is on the requested position
    // and not on the picture.
    context.setIntroOverlayState(120, true, 2.0);
    EXPECT_FALSE(context.renderFrame(QSize(160, 90), false, false, -8.0, std::nan("")).isNull());
    EXPECT_DOUBLE_EQ(context.lastStageMediaSeconds(), 14.5);
    EXPECT_DOUBLE_EQ(context.lastStageMediaOpacity(), 1.0);
    // From frame 510 the preview is over, though the overlay is still on, and the video position
    // follows the chart second again.
    context.setIntroOverlayState(510, true, 8.5);
    context.renderFrame(QSize(160, 90), false, false, -2.5, std::nan(""));
    EXPECT_DOUBLE_EQ(context.lastStageMediaSeconds(), -2.5);
    // A negative start second counts as 0.
    task.intro.pvPreviewStartSeconds = -3.0;
    // The changed task goes to a new context. Unclamped, the start of -3 plus intro second 1.0
    // would give -2.0 and not 1.0.
    ExportRenderContext early;
    start(early, clip(), QSize(160, 90));
    early.setIntroOverlayState(60, true, 1.0);
    early.renderFrame(QSize(160, 90), false, false, -9.0, std::nan(""));
    EXPECT_DOUBLE_EQ(early.lastStageMediaSeconds(), 1.0);
}

// The stage draws every layer but its background, which the background item
// draws under it at the fading opacity: in the second before the chart starts
// the video shows at half strength over black, not at full under the stage.
TEST_F(ExportRenderContextTest, TheStageLeavesItsBackgroundToTheItemThatFadesIn)
{
    task.intro.enabled = true;
    ExportRenderContext context;
    start(context, clip(), QSize(160, 90));
    const ExportQuickScene& scene = context.openGlSession().scene();
    // 0xFFFE is the low sixteen bits without bit 0, and the background item's mask is just bit 0.
    // The two masks share no bit, so the background is not drawn twice.
    EXPECT_EQ(scene.sceneRoot()->layerMask(), 0xFFFE);
    EXPECT_EQ(scene.hud()->layerMask(), 0xFFFE);
    EXPECT_EQ(scene.backgroundItem()->sceneRoot()->layerMask(), 1);

    // The stage is a centred square at most 90 pixels wide, so it starts no further left than x =
    // 35. The sample at x = 4 therefore shows the video's red half with no stage over it.
    const auto redLeftOfTheStage = [&](double second) {
        const QImage frame = context.renderFrame(QSize(160, 90), false, false, second, std::nan(""));
        EXPECT_FALSE(frame.isNull());
        EXPECT_TRUE(scene.backgroundItem()->isVisible()) << "under the shown stage too";
        return frame.pixelColor(4, 45).red();
    };
    const int full = redLeftOfTheStage(1.5);
    // The full value is measured because the brightness settings dim the video. It has to be well
    // above zero to leave room for the half-strength check: with 61, half is about 30 and the
    // limit 45. A second, unfaded background would push the value past that limit.
    ASSERT_GT(full, 60);
    EXPECT_EQ(redLeftOfTheStage(-1.0), 0) << "nothing but the item's black";
    const int half = redLeftOfTheStage(-0.5);
    EXPECT_GT(half, 4);
    EXPECT_LT(half, full * 3 / 4);
}

TEST_F(ExportRenderContextTest, AsynchronousFramesAndTheLookOfAFrame)
{
    ExportRenderContext context;
    start(context, clip(), QSize(1920, 1080));
    QString error;
    ASSERT_TRUE(context.asyncReadbackAvailable(&error)) << error.toStdString();
    // A frame comes back two calls after it was drawn: the third call returns the first frame and
    // the fourth the second, which leaves two in flight for the drain below.
    QList<bool> readiness;
    for (int call = 0; call < 4; ++call) {
        QImage image;
        bool ready = false;
        ASSERT_TRUE(context.renderFrameAsync(
            QSize(320, 180), true, false, &image, &ready, false, &error, 0.5 * call, std::nan("")))
            << error.toStdString();
        readiness << ready;
    }
    EXPECT_EQ(readiness, QList<bool>({ false, false, true, true }));
    EXPECT_GT(context.lastTotalNs(), 0);
    // The sixth argument asks for a drain, which draws nothing new. Two calls empty the readback;
    // the third still succeeds but reports nothing ready, so callers must look at ready and not
    // just at the return value.
    for (const bool expected : { true, true, false }) {
        QImage image;
        bool ready = false;
        EXPECT_TRUE(context.renderFrameAsync(QSize(320, 180), true, false, &image, &ready, true, &error, 0, 0));
        EXPECT_EQ(ready, expected);
    }

    // A frame at 1920 x 1080 over the background video, for the eye.
    const QImage frame = renderExportFrame(&context, QSize(1920, 1080), true, false, 1.0, std::nan(""));
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    frame.save(test::renderPictureFolder() + u"/context-1920x1080-video.png"_s);
    // The picture covers the frame: red left of the stage, blue right of it (dimmed by the brightness).
    const QColor left = frame.pixelColor(40, 540);
    const QColor right = frame.pixelColor(1880, 540);
    EXPECT_GT(left.red(), left.blue());
    EXPECT_GT(right.blue(), right.red());
}

TEST_F(ExportRenderContextTest, IntroSetUpAndACopiedContext)
{
    task.intro.enabled = true;
    task.intro.title = u"Context Title"_s;
    task.intro.pvPreview = true;
    task.intro.pvPreviewStartSeconds = 0.5;
    ExportRenderContext context;
    start(context, clip(), QSize(480, 270));
    QString error;
    ASSERT_TRUE(context.setupIntroOverlay(task.intro, true, &error)) << error.toStdString();
    // The root is fetched after setupIntroOverlay, and the pointer is then used to follow the
    // overlay through the state changes below.
    QQuickItem* intro = context.openGlSession().scene().intro().root();
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->property("bannerTrack").toMap().value(u"title"_s).toString(), u"Context Title"_s);
    EXPECT_EQ(intro->property("logoImage").toUrl(), QUrl(u"qrc:/icons/app-original.png"_s));
    EXPECT_FALSE(intro->property("bannerTemplateData").toMap().isEmpty());

    // While the PV intro holds, the chart under it is hidden; from frame 510 it shows.
    context.setIntroOverlayState(120, true, 2.0);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->property("frame").toInt(), 120);
    EXPECT_FALSE(context.openGlSession().scene().sceneRoot()->isVisible());
    context.setIntroOverlayState(510, true, 8.5);
    EXPECT_TRUE(context.openGlSession().scene().sceneRoot()->isVisible());
    // This also clears the way for the comparison below: setupIntroOverlay is not called on the
    // copy, so the overlay has to be off here for the two frames to match.
    context.setIntroOverlayState(600, false, 10.0);
    EXPECT_FALSE(intro->isVisible());

    // A copy draws the same frame as the context it copied, notes included.
    ExportRenderContext copy;
    ASSERT_TRUE(copy.copySceneInputsFrom(context, &error)) << error.toStdString();
    EXPECT_EQ(copy.workingState().notes, context.workingState().notes);
    // The copy takes its inputs from the other context in place of loadSceneInputs, but it still
    // needs a backend of its own before it can draw.
    ASSERT_TRUE(copy.initializeActiveBackend(QSurfaceFormat(), nullptr, &error)) << error.toStdString();
    const QImage ours = context.renderFrame(QSize(480, 270), true, false, 1.25, std::nan(""));
    const QImage theirs = copy.renderFrame(QSize(480, 270), true, false, 1.25, std::nan(""));
    // Comparing two empty images would prove nothing, so a real frame is required first.
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(test::differingPixels(ours, theirs, 2), 0);
}

// The intro card shows the chart's jacket: a built-in picture by its resource
// URL, a file by its file URL, and nothing left of an earlier one when the
// chart has none.
TEST_F(ExportRenderContextTest, TheIntroTakesTheJacketAsAResourceOrAFile)
{
    task.intro.enabled = true;
    task.intro.title = u"Jacket"_s;
    const QString file = dir.filePath(u"jacket.png"_s);
    QImage picture(32, 32, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(file));
    ExportRenderContext context;
    start(context, QString(), QSize(480, 270));
    const QUrl logo(u"qrc:/icons/app-original.png"_s);
    // The order matters. The blank path comes after the file, so a jacket left over from the
    // earlier pass would show up. The first row's jacket is the same picture as the logo, so
    // backgroundImage is what tells a jacket from the fallback there. The spaces around the file
    // path must be trimmed before the URL is built.
    const struct {
        QString jacket;
        QUrl url;
        QUrl shown; // the card's picture: the jacket, else the logo
    } cases[] = {
        { u":/icons/app-original.png"_s, QUrl(u"qrc:/icons/app-original.png"_s), logo },
        { u"  "_s + file + u" "_s, QUrl::fromLocalFile(file), QUrl::fromLocalFile(file) },
        { u" "_s, QUrl(), logo },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jacket.toStdString());
        task.intro.jacketPath = c.jacket;
        QString error;
        ASSERT_TRUE(context.setupIntroOverlay(task.intro, false, &error)) << error.toStdString();
        QQuickItem* intro = context.openGlSession().scene().intro().root();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->property("backgroundImage").toUrl().toString(), c.url.toString());
        // Found by its objectName, so renaming that object in the scene breaks this lookup.
        QObject* card = intro->findChild<QObject*>(u"bannerJacket"_s);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->property("source").toUrl().toString(), c.shown.toString());
        // The status is read right after the set-up with no event loop turn between, so the
        // picture has to be loaded by the time setupIntroOverlay returns.
        EXPECT_EQ(card->property("status").toInt(), 1) << "the picture loads";
    }
}
