// The OpenGL export session on a private X screen with Mesa's llvmpipe: real
// stage items, the built-in skin, notes from a chart, the real intro overlay.
#include "RenderFixtures.h"

#include "app/entry/WindowlessMode.h"
#include "common/Logging.h"
#include "export/video_export/LaneUnitVector.h"
#include "export/video_export/render/ExportQuickBackgroundItem.h"
#include "export/video_export/render/PreviewQuickD3D11ExportSession.h"
#include "export/video_export/render/PreviewQuickExportSession.h"
#include "preview/quick_scene/PreviewQuickHudLayer.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "support/LogTail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QPointer>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Drives the export session the way an export does: size, initialise, frame state, layer mask,
// then a playhead and a readback for each picture. Most tests share a fixture whose start()
// prepares its session and whose at() draws one playhead; tests about the state before
// initialising or about particular frame sizes build their own. Results are judged by comparing
// pictures with each other, by probing single pixels and by matching exact log and error texts, so
// rewording a message breaks tests here. The pixel-pack tests depend on step order, since a frame
// comes back two calls after it was drawn. Several tests call the session from a second thread to
// reach the paths where its context cannot be made current. The last test stands outside the
// fixture and checks how the Direct3D 11 session refuses to start.
Q_IMPORT_QML_PLUGIN(Vorlane_CompatPlugin)
Q_IMPORT_QML_PLUGIN(Vorlane_IntroPlugin)

using namespace Qt::StringLiterals;
using namespace vorlane::video_export;
using vorlane::preview::scene::PreviewFrameState;

namespace {

// At 120 beats a minute with four steps to the bar each comma advances 0.5 s, so the taps fall at
// 0, 0.5, 1.0 and 1.5 s on lanes 1, 3, 5 and 7.
const QString kFourTaps = u"(120){4}1,3,5,7,E"_s;
const QUrl kIntro(u"qrc:/intro/qml/IntroOverlay.qml"_s);

// GoogleTest builds a new fixture object for each test, so the session member begins uninitialised
// every time and a test must call start() before at().
class ExportSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The scene graph's backend and graphics API are process-wide and Qt wants them chosen
        // before the first QQuickWindow exists, hence once per suite rather than in start().
        vorlane::app::entry::useRhiSceneGraph();
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        // The tests below look for lines of the export log channel; the switch stays on for the
        // rest of the process.
        vorlane::logging::LogSwitches::exportDebugOutput = true;
    }

    // An initialised session at the size with the chart's frame state.
    void start(QSize size, const QString& chart = kFourTaps)
    {
        // ASSERT_TRUE only compiles in a function returning void, so this helper prepares the
        // member session instead of handing one back.
        QString error;
        session.setFrameSize(size);
        ASSERT_TRUE(session.initialize(QSurfaceFormat(), nullptr, &error)) << qPrintable(error);
        session.setFrameState(vorlane::test::chartFrameState(chart));
        // 0xFFFE clears only the lowest bit. A test that needs the stage's own background has to
        // set the mask again after start().
        session.setFrameRevision(0xFFFE); // the export's stage: every layer but the background
    }

    QImage at(double playhead)
    {
        // The first switch shows the timestamp and the second the object statistics, so pictures
        // from at() carry the timestamp and differ between playheads even where no note moves.
        session.setPlayhead(true, false, playhead, std::numeric_limits<double>::quiet_NaN());
        QString error;
        const QImage image = session.readbackDirect(&error);
        // EXPECT rather than ASSERT because the function returns a value; on failure the caller
        // gets a null image and goes on.
        EXPECT_FALSE(image.isNull()) << qPrintable(error);
        // The deep copy owns its pixels, so a picture can be kept and compared after later
        // readbacks.
        return image.copy();
    }

    PreviewQuickExportSession session;
};

TEST_F(ExportSessionTest, InitialisesOnceAndRefusesFramesBeforeIt)
{
    // A session of its own, because the checks need one that has never been initialised.
    PreviewQuickExportSession idle;
    QString error;
    EXPECT_TRUE(idle.readbackDirect(&error).isNull());
    EXPECT_EQ(error, u"Quick export session is not initialized"_s);
    QImage image;
    // Starts as true so that the check below proves the failing call wrote false, instead of
    // merely leaving the flag alone.
    bool ready = true;
    EXPECT_FALSE(idle.renderWithPboReadback(&image, &ready, false, &error));
    EXPECT_FALSE(ready);
    EXPECT_EQ(error, u"Quick export session is not initialized"_s);
    EXPECT_FALSE(idle.loadIntroOverlay(kIntro, &error));
    EXPECT_EQ(error, u"export session not initialized before intro setup"_s);

    // Opened before initialise(), whose single renderer line is counted below; a second line would
    // mean the repeated call did the work again.
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
    // An empty size is raised to 1 × 1, which still gives a frame that can be drawn and read.
    idle.setFrameSize(QSize(0, 0));
    EXPECT_EQ(idle.frameSize(), QSize(1, 1));
    ASSERT_TRUE(idle.initialize(QSurfaceFormat(), nullptr, &error)) << qPrintable(error);
    // Kept so that the pointer can be compared after the second initialise(): a rebuilt window
    // would show as a different address.
    QQuickWindow* window = idle.window();
    EXPECT_TRUE(idle.initialize(QSurfaceFormat(), nullptr, &error));
    EXPECT_EQ(idle.window(), window) << "a second initialise changes nothing";
    EXPECT_EQ(idle.window()->color(), QColor(Qt::transparent));
    EXPECT_TRUE(idle.glRendererText().contains(u"llvmpipe"_s)) << qPrintable(idle.glRendererText());
    const QStringList lines = log.lines(u"rhi_api=OpenGL"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(u"gl_renderer=\"%1\""_s.arg(idle.glRendererText())));
    EXPECT_TRUE(lines.first().endsWith(u"note=renderer_string_only_adapter_not_guaranteed"_s));

    // A 1 × 1 frame renders; with the stage hidden nothing covered stays transparent.
    const QImage pixel = idle.readbackDirect(&error);
    ASSERT_EQ(pixel.size(), QSize(1, 1)) << qPrintable(error);
    idle.setSceneVisible(false);
    EXPECT_EQ(idle.readbackDirect(&error).pixelColor(0, 0), QColor(Qt::transparent));
    idle.setSceneVisible(true);
    // Asked on the calling thread after several renders: each call has to release the context
    // again, or it would stay current for whatever runs next on this thread.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr) << "the context is current only inside a call";

    // The revision reaches both items as their layer mask.
    idle.setFrameRevision(7);
    // Sent to the stage root and the display alike, so one call switches layers in both.
    EXPECT_EQ(idle.scene().sceneRoot()->frameRevision(), 7u);
    EXPECT_EQ(idle.scene().hud()->frameRevision(), 7u);

    // The scene: stage root under the content item; background −1, stage 0, HUD 1.
    const ExportQuickScene& scene = idle.scene();
    EXPECT_EQ(scene.stageRoot()->parentItem(), window->contentItem());
    EXPECT_EQ(scene.backgroundItem()->z(), -1);
    EXPECT_FALSE(scene.backgroundItem()->isVisible()) << "until a picture is set";
    EXPECT_EQ(scene.sceneRoot()->z(), 0);
    EXPECT_EQ(scene.hud()->z(), 1);
    EXPECT_EQ(scene.hud()->textColor(), QColor(Qt::white));
    EXPECT_EQ(scene.hud()->shadowColor(), QColor(0, 0, 0, 190));
}

TEST_F(ExportSessionTest, DrawsTheStageWithItsBackgroundAndNotes)
{
    const QDir pictures(vorlane::test::renderPictureFolder());
    // The whole sequence runs with a new session per size, so nothing set for the small frame can
    // help the larger one.
    for (const QSize size : { QSize(64, 48), QSize(320, 240) }) {
        SCOPED_TRACE(size.width());
        PreviewQuickExportSession fresh;
        QString error;
        fresh.setFrameSize(size);
        ASSERT_TRUE(fresh.initialize(QSurfaceFormat(), nullptr, &error)) << qPrintable(error);
        PreviewFrameState state = vorlane::test::chartFrameState(kFourTaps);
        // Unlike start(), no layer mask is set here, so the stage also draws its own background;
        // the corner colour below depends on that.
        fresh.setFrameState(state);
        const QImage plain = fresh.readbackDirect(&error);
        ASSERT_EQ(plain.size(), size) << qPrintable(error);
        EXPECT_EQ(plain.pixelColor(1, 1), QColor(0x19, 0x1A, 0x1B)) << "the stage's own background";

        // A still picture as stage background shows under the stage.
        QImage still(200, 100, QImage::Format_RGB32);
        still.fill(QColor(220, 30, 30));
        fresh.setStageBackground(still, true, false, 1.0);
        ExportQuickBackgroundItem* item = fresh.scene().backgroundItem();
        EXPECT_TRUE(item->isVisible()) << "under the shown stage too";
        // Equal cache keys mean that the frame state shares the caller's image data and holds no
        // converted copy.
        EXPECT_EQ(fresh.scene().frameState().stageStillImage.cacheKey(), still.cacheKey());
        const QImage backed = fresh.readbackDirect(&error).copy();
        const QColor corner = backed.pixelColor(1, 1);
        // The plain corner is (25, 26, 27) and fails both checks: 25 is not above 60, nor above 3
        // × 27 = 81. The picture's red to blue ratio is 220 to 30, about 7, so the limit of 3
        // leaves room for dimming.
        EXPECT_GT(corner.red(), 60);
        EXPECT_GT(corner.red(), 3 * corner.blue()) << qPrintable(corner.name());
        EXPECT_EQ(corner.alpha(), 255);
        // A stage that draws its own background layer (every bit of the mask) covers the item.
        item->setVisible(false);
        // Hiding the item by hand changes no byte, which shows that the picture in the corner
        // comes from the stage's own layer and not from the item behind it.
        EXPECT_TRUE(fresh.readbackDirect(&error) == backed);
        // Changing the stage's visibility also sets the item's, so the hidden flag forced above
        // does not survive this call.
        fresh.setSceneVisible(false);
        EXPECT_TRUE(item->isVisible()) << "a hidden stage leaves it to show";
        fresh.setSceneVisible(true);
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(backed.save(pictures.filePath(u"stage_still_%1.png"_s.arg(size.width()))));
    }

    // A tap on lane 3 at its judge time sits on the judge ring along lane 3's vector.
    start(QSize(320, 240), u"(120){4},3,,,E"_s);
    // This is a copy that still contains the note. The loop below moves it from 0.5 s to 20.5 s,
    // too far ahead to appear at the same playhead.
    PreviewFrameState empty = session.scene().frameState();
    const QImage withTap = at(0.5);
    // The same chart with the tap far ahead: every other layer stays as it was.
    for (TimelineNoteMarker& note : empty.notes)
        note.time += 20.0;
    // The new state must be in place before at() draws again; both pictures use playhead 0.5, so
    // the timestamp is identical and drops out of the comparison.
    session.setFrameState(empty);
    const QImage withoutTap = at(0.5);
    // The stage is laid out in a square inside the 320 × 240 frame; the expected point needs that
    // square to turn stage units into pixels.
    const QRectF square = vorlane::preview::scene::layoutSquareRect(
        vorlane::preview::scene::frameRectForSize(QSizeF(320, 240)), empty.layoutSquareScale);
    // In stage units the centre is (270, 270) and the judge ring has radius 240, so the lane's
    // unit vector times 240 gives the spot on the ring.
    const QPointF expected = vorlane::preview::scene::stagePointToPixels(
        QPointF(270, 270) + 240.0 * vorlane::preview::laneUnitVector(3), square);
    // Away from the middle, where the stage marks what is coming next.
    const QPointF found = vorlane::test::centreOfChange(withTap, withoutTap, square.center(), square.width() / 4);
    // The centre of the changed pixels is an average over the drawn note, not an exact anchor, so
    // up to 6 pixels of distance are accepted.
    EXPECT_LT(std::hypot(found.x() - expected.x(), found.y() - expected.y()), 6.0)
        << found.x() << "," << found.y() << " expected " << expected.x() << "," << expected.y();
}

TEST_F(ExportSessionTest, PlayheadsChangeThePictureAndTheSamePlayheadRepeatsIt)
{
    start(QSize(320, 240));
    const QImage first = at(0.2);
    const ExportStageTimings& timings = session.stageTimings();
    // Checked before the next at() draws another frame. The readback time is measured separately
    // and is not part of the total, which is the exact sum of polish, sync and render.
    EXPECT_GT(timings.renderNs, 0);
    EXPECT_GT(timings.readbackNs, 0);
    EXPECT_EQ(timings.totalNs, timings.polishNs + timings.syncNs + timings.renderNs);
    const QImage second = at(0.9);
    // 0.2 is drawn again after 0.9, so anything carried over from the frame in between would show
    // up as a differing pixel.
    const QImage again = at(0.2);
    EXPECT_GT(vorlane::test::differingPixels(first, second), 20);
    EXPECT_EQ(vorlane::test::differingPixels(first, again), 0);
    EXPECT_TRUE(first.save(QDir(vorlane::test::renderPictureFolder()).filePath(u"stage_320.png"_s)));
    // The size is changed on a running session; the next frame comes out at the new size without
    // another initialise().
    session.setFrameSize(QSize(1920, 1080));
    EXPECT_TRUE(at(0.9).save(QDir(vorlane::test::renderPictureFolder()).filePath(u"stage_1920.png"_s)));
}

TEST_F(ExportSessionTest, TheHeadsUpDisplayIsLeftOutWhileItHasNothingToShow)
{
    start(QSize(320, 240));
    PreviewQuickHudLayer* hud = session.scene().hud();
    const QImage withTimestamp = at(0.5);
    EXPECT_TRUE(hud->isVisible());
    // With both switches off the display has nothing to draw, and setPlayhead() itself hides the
    // item, before any frame is rendered.
    session.setPlayhead(false, false, 0.5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(hud->isVisible()) << "every switch off";
    QString error;
    const QImage bare = session.readbackDirect(&error).copy();
    ASSERT_FALSE(bare.isNull()) << qPrintable(error);
    EXPECT_GT(vorlane::test::differingPixels(withTimestamp, bare), 20) << "the timestamp is gone";
    // Drawn anyway, the empty display changes no pixel.
    hud->setVisible(true);
    EXPECT_TRUE(session.readbackDirect(&error) == bare);
    // The statistics switch alone is enough to bring the item back, although the timestamp stays
    // off.
    session.setPlayhead(false, true, 0.5, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(hud->isVisible()) << "object statistics on";
    session.setSceneVisible(false);
    EXPECT_FALSE(hud->isVisible()) << "a hidden stage hides it";
    // Showing the stage again restores the display only because the statistics switch is still on
    // from the call above.
    session.setSceneVisible(true);
    EXPECT_TRUE(hud->isVisible());
}

TEST_F(ExportSessionTest, EveryFrameStartsTransparentWhateverTheLastOneDrew)
{
    start(QSize(64, 48));
    // Must follow start(), which sets a mask without the background. An opaque first frame is
    // needed here, since leftovers of a mostly transparent one could go unnoticed.
    session.setFrameRevision(0xFFFF); // every layer, the stage's opaque background too
    const QImage drawn = at(0.5);
    EXPECT_EQ(drawn.pixelColor(1, 1).alpha(), 255) << "the stage's opaque background";
    session.setSceneVisible(false);
    QString error;
    const QImage empty = session.readbackDirect(&error).copy();
    ASSERT_EQ(empty.size(), QSize(64, 48)) << qPrintable(error);
    // Built in the same size and format as the readback, because QImage counts images of different
    // formats as unequal even when the colours agree.
    QImage transparent(empty.size(), empty.format());
    transparent.fill(Qt::transparent);
    EXPECT_TRUE(empty == transparent) << "nothing of the last frame is left";
}

TEST_F(ExportSessionTest, TheHeadsUpDisplaysTextPatchesGiveTheFullLayersPixels)
{
    // Every group on, at a 1:1 scale and at a third of it; playheads where only the timestamp moves.
    for (const QSize size : { QSize(1920, 1080), QSize(640, 360) }) {
        SCOPED_TRACE(size.width());
        PreviewQuickExportSession fresh;
        QString error;
        fresh.setFrameSize(size);
        ASSERT_TRUE(fresh.initialize(QSurfaceFormat(), nullptr, &error)) << qPrintable(error);
        PreviewFrameState state = vorlane::test::chartFrameState(kFourTaps);
        state.showDebugInfo = true;
        state.showChartInfoHud = true;
        state.chartTitle = u"Patch Title"_s;
        state.chartArtist = u"Artist"_s;
        state.chartDifficulty = u"Master 12+"_s;
        state.chartDesigner = u"Designer"_s;
        fresh.setFrameState(state);
        PreviewQuickHudLayer* hud = fresh.scene().hud();
        // Patches are on by default, so the comparison below covers what an export uses without
        // setting anything.
        ASSERT_TRUE(hud->textPatches());
        for (const double playhead : { 0.25, 0.75 }) {
            fresh.setPlayhead(true, true, playhead, std::numeric_limits<double>::quiet_NaN());
            // Switched on again for each playhead, because the pass before ended with the full
            // layer.
            hud->setTextPatches(true);
            const QImage patched = fresh.readbackDirect(&error).copy();
            ASSERT_FALSE(patched.isNull()) << qPrintable(error);
            qint64 covered = 0;
            int shown = 0;
            for (const QQuickItem* patch : hud->childItems()) {
                // Hidden children take no part in either the count or the area.
                if (!patch->isVisible())
                    continue;
                ++shown;
                covered += qint64(patch->width() * patch->height());
                // A patch at a fractional position would be resampled when drawn, and its text
                // could no longer match the full layer pixel for pixel.
                EXPECT_EQ(patch->position(), patch->position().toPoint()) << "whole pixels";
            }
            EXPECT_EQ(shown, 4) << "debug block, timestamp, chart information, object statistics";
            // For 1920 × 1080 the limit is 518400 pixels and for 640 × 360 it is 57600. Patches as
            // large as the frame would pass the picture comparison, so the area is checked apart.
            EXPECT_LT(covered, qint64(size.width()) * size.height() / 4) << "only the text is painted";
            hud->setTextPatches(false);
            const QImage whole = fresh.readbackDirect(&error).copy();
            EXPECT_EQ(vorlane::test::differingPixels(patched, whole, 0), 0) << playhead;
            // 0x7FFF clears the highest bit, which takes the text away; the full mask is put back
            // right after the readback so that the next playhead starts complete.
            hud->setLayerMask(0x7FFF);
            const QImage bare = fresh.readbackDirect(&error).copy();
            hud->setLayerMask(0xFFFF);
            // Guards the equality above: two pictures without any text would also be equal.
            EXPECT_GT(vorlane::test::differingPixels(patched, bare), 500) << "the text is there";
            if (playhead == 0.75 && size.width() == 1920) {
                EXPECT_TRUE(patched.save(QDir(vorlane::test::renderPictureFolder()).filePath(u"hud_patches_1920.png"_s)));
            }
        }
    }
}

TEST_F(ExportSessionTest, PixelPackReadbackReturnsEachFrameTwoStepsLaterWithTheDirectBytes)
{
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
    start(QSize(320, 240));
    const QList<double> playheads { 0.1, 0.4, 0.7, 1.0, 1.3 };
    QList<QImage> direct;
    // The reference pictures are taken first, through the direct path and with the same playheads,
    // to be compared in order with the overlapped ones.
    for (const double p : playheads)
        direct.append(at(p));

    QString error;
    ASSERT_TRUE(session.probePboCapability(&error)) << qPrintable(error);
    const QStringList probe = log.lines(u"pbo_capability_probe"_s);
    ASSERT_EQ(probe.size(), 1);
    EXPECT_TRUE(probe.first().contains(u"smoke=pass result=enable reason=ok"_s)) << qPrintable(probe.first());
    EXPECT_TRUE(session.probePboCapability(&error));
    EXPECT_EQ(log.lines(u"pbo_capability_probe"_s).size(), 1) << "probed once";

    QList<QImage> overlapped;
    // Frames 0, 1 and 2 come back at steps 2, 3 and 4, which leaves frames 3 and 4 in flight when
    // the loop ends.
    for (int step = 0; step < playheads.size(); ++step) {
        session.setPlayhead(true, false, playheads.at(step), std::numeric_limits<double>::quiet_NaN());
        QImage image;
        bool ready = false;
        ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error)) << qPrintable(error);
        EXPECT_EQ(ready, step >= 2) << step;
        if (ready)
            overlapped.append(image.copy());
    }
    for (int drain = 0; drain < 3; ++drain) {
        QImage image;
        bool ready = false;
        // The true argument asks for a drain: no playhead is set and waiting frames are only
        // collected. The first two calls deliver frames 3 and 4, and the third succeeds with
        // nothing ready.
        ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, true, &error)) << qPrintable(error);
        EXPECT_EQ(ready, drain < 2) << "drain " << drain;
        if (ready)
            overlapped.append(image.copy());
    }
    // Three frames from the steps plus two from the drain make the five of the direct run; a lost
    // or doubled frame fails here before the bytes are compared.
    ASSERT_EQ(overlapped.size(), direct.size());
    for (int i = 0; i < direct.size(); ++i)
        EXPECT_TRUE(overlapped.at(i) == direct.at(i)) << "frame " << i;

    // Reset drops the buffers; the next steps start the timeline again.
    session.resetPboReadback();
    QImage image;
    bool ready = true;
    // Ready was set to true beforehand, so the false below shows that the call reports an empty
    // pipeline again, as at step 0.
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error));
    EXPECT_FALSE(ready);
}

TEST_F(ExportSessionTest, PixelPackDrainWithNothingInFlightAndAResetOffItsThread)
{
    start(QSize(64, 48));
    QString error;
    QImage image;
    bool ready = true;
    // The return value and the ready flag mean different things: true says that nothing failed,
    // ready says whether the image holds a frame.
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, true, &error)) << qPrintable(error);
    EXPECT_FALSE(ready) << "nothing was drawn yet";
    EXPECT_TRUE(image.isNull());

    // Leaves one frame in flight, so that the reset below has a buffer to give up.
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error)) << qPrintable(error);
    EXPECT_FALSE(ready);
    // Where the context cannot be made current the buffers are only forgotten.
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
    // The context belongs to the test's thread, so it cannot be made current here and the buffers
    // cannot be deleted through OpenGL.
    std::thread other([this] { session.resetPboReadback(); });
    other.join();
    const QStringList lines = log.lines(u"pbo_cleanup_deferred"_s);
    ASSERT_EQ(lines.size(), 1);
    // The whole text is compared, so its fields and their order are fixed by this line.
    EXPECT_EQ(lines.first(), u"pbo_cleanup_deferred] trigger=reset makeCurrent=0 skipExplicitDelete=1"_s);
    // The frame drawn before the reset is dropped with its buffer; the timeline starts again.
    ready = true;
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, true, &error)) << qPrintable(error);
    EXPECT_FALSE(ready);
}

// The probe says why pixel-pack readback is unavailable, once per session:
// before the session has a context, and where its context cannot be made current.
TEST_F(ExportSessionTest, TheProbeNamesWhyPixelPackReadbackIsUnavailableAndKeepsTheAnswer)
{
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
    QString error;
    PreviewQuickExportSession bare;
    EXPECT_FALSE(bare.probePboCapability(&error));
    EXPECT_EQ(error, u"Quick export OpenGL context is unavailable"_s);
    // Emptied so that the second call has to supply the reason again, rather than the text being
    // left from the first.
    error.clear();
    EXPECT_FALSE(bare.probePboCapability(&error));
    EXPECT_EQ(error, u"Quick export OpenGL context is unavailable"_s) << "the cached reason";
    QImage image;
    bool ready = true;
    EXPECT_FALSE(bare.renderWithPboReadback(&image, &ready, false, &error));
    EXPECT_FALSE(ready);

    start(QSize(64, 48));
    // The very first probe of this session is made off its thread, which fixes the failing answer;
    // join() comes before error is read, as the thread writes to it.
    std::thread other([this, &error] { EXPECT_FALSE(session.probePboCapability(&error)); });
    other.join();
    EXPECT_EQ(error, u"failed to make Quick export context current for PBO detection"_s);
    // The answer holds for the session, also on its own thread.
    EXPECT_FALSE(session.probePboCapability(&error));
    EXPECT_FALSE(session.renderWithPboReadback(&image, &ready, false, &error));
    EXPECT_EQ(error, u"failed to make Quick export context current for PBO detection"_s);

    const QStringList lines = log.lines(u"pbo_capability_probe"_s);
    // One line for each of the two sessions, although both were probed twice and then asked to
    // render: later calls use the stored answer and log nothing.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"version=unknown extra=0 pixelPack=0 mapRange=0 mapProc=0 extPbo=0 extMapRange=0 "
                                  u"smoke=skipped result=disable reason=context_unavailable"_s))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"smoke=skipped result=disable reason=makeCurrent_failed"_s))
        << lines[1].toStdString();
}

// A context of OpenGL 2.1 without the pixel-buffer extension has no pixel-pack
// readback: Mesa is told to offer only that, in a child run of this test,
// since it reads the override once per process.
TEST_F(ExportSessionTest, AnOpenGl21ContextWithoutPixelBuffersIsFoundByTheProbe)
{
    // The same test body serves as parent and child; the variable tells the child to do the checks
    // instead of starting another process.
    if (qEnvironmentVariableIsSet("VORLANE_TEST_GL21_CHILD")) {
        const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
        start(QSize(64, 48));
        // Proves that the override took effect. Without it a failure of the probe could have some
        // other cause.
        ASSERT_EQ(session.context()->format().version(), qMakePair(2, 1));
        QString error;
        EXPECT_FALSE(session.probePboCapability(&error));
        EXPECT_EQ(error, u"OpenGL context does not expose pixel pack buffer support"_s);
        const QStringList lines = log.lines(u"pbo_capability_probe"_s);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(u"version=2.1 extra=1 pixelPack=0 "_s)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(u"extPbo=0 "_s)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(
            u"smoke=skipped result=disable reason=OpenGL context does not expose pixel pack buffer support"_s))
            << lines[0].toStdString();
        // The stage still draws, read back directly.
        EXPECT_FALSE(at(0.5).isNull());
        // Keeps the child from going on to the parent's part, where it would start a further
        // child, and so on.
        return;
    }
    QProcess child;
    // Begins with the parent's environment, so that settings such as the X display reach the child
    // too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VORLANE_TEST_GL21_CHILD"_s, u"1"_s);
    env.insert(u"MESA_GL_VERSION_OVERRIDE"_s, u"2.1"_s);
    // The leading minus tells Mesa to withhold the extension; both overrides must be set before
    // the child's first context is created.
    env.insert(u"MESA_EXTENSION_OVERRIDE"_s, u"-GL_ARB_pixel_buffer_object"_s);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter repeats this test's name and has to be changed together with it.
    child.start(QCoreApplication::applicationFilePath(),
        { u"--gtest_filter=ExportSessionTest.AnOpenGl21ContextWithoutPixelBuffersIsFoundByTheProbe"_s });
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    // The exit code is not enough: a filter that matches nothing also exits with 0, but then the
    // summary says 0 tests.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
}

// A conversion that fails on the readback's thread is reported by the step
// that collects it; after a reset the readback works again.
TEST_F(ExportSessionTest, AFailedConversionIsReportedByTheNextStep)
{
    start(QSize(64, 48));
    // Atomic because the test's thread writes it while the conversion reads it on the readback's
    // thread.
    std::atomic<bool> failing { true };
    session.setReadbackConversion(
        [this, &failing](const uchar* source, qsizetype stride, QSize size, QImage* image, QString* error) {
            // With the flag down the call goes to the session's own conversion, so the recovery
            // below yields real images.
            if (!failing.load()) 
                return session.convertReadbackToImage(source, stride, size, image, error);
            *error = u"conversion refused"_s;
            return false;
        });
    QString error;
    QImage image;
    bool ready = true;
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error)) << qPrintable(error);
    EXPECT_FALSE(ready);
    // This step hands the first frame to the conversion; the next collects its failure.
    ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error)) << qPrintable(error);
    EXPECT_FALSE(ready);
    // The third step is the first that has a result to collect, so the failure surfaces here, two
    // calls after the frame was drawn, with the conversion's own text as the error.
    EXPECT_FALSE(session.renderWithPboReadback(&image, &ready, false, &error));
    EXPECT_EQ(error, u"conversion refused"_s);
    EXPECT_FALSE(ready);
    EXPECT_TRUE(image.isNull());

    failing = false;
    session.resetPboReadback();
    error.clear();
    int frames = 0;
    // Three steps are the fewest that return a frame: after the reset the first two only fill the
    // pipeline and the third delivers, which makes the count exactly 1.
    for (int step = 0; step < 3; ++step) {
        ASSERT_TRUE(session.renderWithPboReadback(&image, &ready, false, &error)) << qPrintable(error);
        frames += ready ? 1 : 0;
    }
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(image.size(), QSize(64, 48));
}

TEST_F(ExportSessionTest, TeardownWhereTheContextCannotBeCurrentOnlyForgets)
{
    start(QSize(64, 48));
    // A QPointer turns null when its object is deleted, so it can tell afterwards whether the
    // teardown destroyed the window.
    QPointer<QQuickWindow> window = session.window();
    const vorlane::test::LogTail log(vorlane::logging::LogChannel::Export);
    std::thread other([this] {
        session.invalidate();
        // The second call must find nothing left to do; the single log line below shows that it
        // stays silent.
        session.invalidate();
    });
    other.join();
    const QStringList lines = log.lines(u"trigger=invalidate"_s);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(),
        u"trigger=invalidate makeCurrent=0 hasContext=1 hasSurface=1 hasFramebuffer=1 hasQuickWindow=1 "
        "hasRenderControl=1 skipExplicitGlCleanup=1"_s);
    // The session counts as uninitialised even though the window still exists.
    EXPECT_FALSE(session.isInitialized());
    EXPECT_FALSE(window.isNull()) << "nothing was deleted";
}

TEST_F(ExportSessionTest, IntroOverlayIsLaidOutOverTheStageAndFollowsItsFrames)
{
    start(QSize(1080, 1080));
    QString error;
    ASSERT_TRUE(session.loadIntroOverlay(kIntro, &error)) << qPrintable(error);
    const ExportQuickScene& scene = session.scene();
    QQuickItem* intro = scene.intro().root();
    ASSERT_NE(intro, nullptr);
    // As a child of the stage root with z 2 the intro lies above the display at 1, the stage at 0
    // and the background at −1.
    EXPECT_EQ(intro->parentItem(), scene.stageRoot());
    EXPECT_EQ(intro->z(), 2);
    EXPECT_FALSE(intro->isVisible());

    struct Case {
        QSize size;
        double scale;
        QPointF position;
    };
    const Case cases[] = {
        { QSize(1080, 1080), 1.0, QPointF(-420, 0) },
        { QSize(1920, 1080), 1.0, QPointF(0, 0) },
        { QSize(3840, 2160), 2.0, QPointF(960, 540) },
    };
    for (const Case& c : cases) {
        session.setFrameSize(c.size);
        // The item keeps its 1920 × 1080 size, is scaled by height / 1080 and centred. 3840 × 2160
        // gives scale 2 at ((3840 − 1920) / 2, (2160 − 1080) / 2) = (960, 540), since scaling is
        // about the centre; a square frame gives x = (1080 − 1920) / 2 = −420 and cuts off both
        // sides.
        EXPECT_DOUBLE_EQ(intro->scale(), c.scale) << c.size.width();
        EXPECT_EQ(intro->position(), c.position) << c.size.width();
        EXPECT_EQ(intro->transformOrigin(), QQuickItem::Center);
        EXPECT_EQ(intro->size(), QSizeF(1920, 1080));
    }

    // A second load keeps the root; properties may be set again.
    QVariantMap banner { { u"title"_s, u"First"_s }, { u"difficulty"_s, u"MASTER"_s }, { u"level"_s, u"13+"_s } };
    const QVariantMap style { { u"pvPreviewMode"_s, false }, { u"cardShadowEnabled"_s, true } };
    session.setIntroOverlayProperties(banner, {}, QUrl(), QUrl(u"qrc:/icons/app-original.png"_s), style);
    ASSERT_TRUE(session.loadIntroOverlay(kIntro, &error));
    // The same pointer as before: loading again does not replace the item, so references to it
    // stay valid.
    EXPECT_EQ(scene.intro().root(), intro);
    banner.insert(u"title"_s, u"Second"_s);
    session.setIntroOverlayProperties(banner, {}, QUrl(), QUrl(), style);
    EXPECT_EQ(intro->property("bannerTrack").toMap().value(u"title"_s).toString(), u"Second"_s);
    EXPECT_TRUE(intro->property("cardShadowEnabled").toBool());
    // An unset property may read as null, invalid or an empty map depending on how the QML
    // declares it, and each of these is accepted.
    EXPECT_TRUE(intro->property("bannerTemplateData").isNull() || !intro->property("bannerTemplateData").isValid()
        || intro->property("bannerTemplateData").toMap().isEmpty())
        << "an empty template is not set";

    session.setIntroOverlayFrame(20, true);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->property("frame").toInt(), 20);
    // Frame 30 is passed along with false to show that the number is ignored while hiding.
    session.setIntroOverlayFrame(30, false);
    EXPECT_FALSE(intro->isVisible());
    EXPECT_EQ(intro->property("frame").toInt(), 20) << "a hidden intro keeps its frame";

    // The intro over the stage, as the export shows it, with the shipped template.
    QFile templateFile(u":/intro/templates/darovu_banner.json"_s);
    ASSERT_TRUE(templateFile.open(QIODevice::ReadOnly));
    const QVariantMap bannerTemplate = QJsonDocument::fromJson(templateFile.readAll()).object().toVariantMap();
    banner = { { u"title"_s, u"Glass Orbit"_s }, { u"artist"_s, u"Lumen Field"_s }, { u"designer"_s, u"Kestrel"_s },
        { u"level"_s, u"13+"_s }, { u"difficulty"_s, u"MASTER"_s }, { u"bpm"_s, u"182"_s }, { u"mode"_s, u"DX"_s } };
    // Now the template is not empty, and the check after it shows that the property does get set
    // in that case.
    session.setIntroOverlayProperties(banner, bannerTemplate, QUrl(), QUrl(u"qrc:/icons/app-original.png"_s), style);
    EXPECT_FALSE(intro->property("bannerTemplateData").toMap().isEmpty());
    // The loop over sizes ended at 3840 × 2160; this returns to the 1:1 size, where (960, 540) is
    // the middle of the frame.
    session.setFrameSize(QSize(1920, 1080));
    const QDir pictures(vorlane::test::renderPictureFolder());
    for (const int frame : { 40, 120, 330 }) {
        session.setIntroOverlayFrame(frame, true);
        const QImage image = at(0.4);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(pictures.filePath(u"intro_%1.png"_s.arg(frame))));
        if (frame == 120) {
            // The mask from start() leaves out the stage's background, so the opaque middle does
            // not come from that layer.
            EXPECT_EQ(image.pixelColor(960, 540).alpha(), 255);
        }
    }
}

TEST_F(ExportSessionTest, ABrokenIntroFileIsReportedAndTheStageStillRenders)
{
    start(QSize(64, 48));
    QTemporaryDir dir;
    const QString broken = dir.filePath(u"Broken.qml"_s);
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The binding has no value and the braces stay open, so the QML cannot be compiled.
    file.write("import QtQuick\nItem { width: \n");
    file.close();
    QString error;
    EXPECT_FALSE(session.loadIntroOverlay(QUrl::fromLocalFile(broken), &error));
    EXPECT_TRUE(error.startsWith(u"intro QML load failed: "_s)) << qPrintable(error);
    const QString plain = dir.filePath(u"Plain.qml"_s);
    QFile object(plain);
    ASSERT_TRUE(object.open(QIODevice::WriteOnly));
    // Valid QML that loads without error, but its root is a plain object and cannot be placed in
    // the scene, which takes a different failure path.
    object.write("import QtQml\nQtObject {}\n");
    object.close();
    EXPECT_FALSE(session.loadIntroOverlay(QUrl::fromLocalFile(plain), &error));
    EXPECT_EQ(error, u"intro QML root is not a QQuickItem"_s);
    // A refused file leaves no half-built intro behind, so the frame below is drawn as if none had
    // been asked for.
    EXPECT_EQ(session.scene().intro().root(), nullptr);
    EXPECT_FALSE(at(0.5).isNull());
}

TEST_F(ExportSessionTest, BackgroundItemDrawsTheBackgroundPartAlone)
{
    start(QSize(64, 48));
    PreviewFrameState source = session.scene().frameState();
    // The values differ from what the item is later expected to hold, so the checks can tell a
    // value passed through from one replaced by the item.
    source.brightnessOuter = 0.3;
    source.brightnessInner = 0.1;
    source.scaleMode = 2;
    source.centerDisplayMode = 3;
    session.setFrameState(source);

    // Hidden stage, nothing set: the item's own stage on "#1F2833".
    session.setStageBackground(QImage(), true, false, 1.0);
    session.setSceneVisible(false);
    QString error;
    QImage image = session.readbackDirect(&error);
    ASSERT_FALSE(image.isNull()) << qPrintable(error);
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0x1F, 0x28, 0x33));
    ExportQuickBackgroundItem* item = session.scene().backgroundItem();
    EXPECT_EQ(item->sceneRoot()->backgroundColor(), QColor(0x1F, 0x28, 0x33));
    EXPECT_DOUBLE_EQ(item->frameState().brightnessOuter, 0.3);
    EXPECT_EQ(item->frameState().scaleMode, 2);
    // Brightness and scale mode are taken over from the source state, while the centre display of
    // 3 is replaced by 0, as it does not belong to the background.
    EXPECT_EQ(item->frameState().centerDisplayMode, 0);
    EXPECT_TRUE(item->frameState().notes.isEmpty()) << "the notes stay out";

    // Opacity 0: only the black rectangle.
    session.setStageBackground(QImage(), true, false, 0.0);
    image = session.readbackDirect(&error);
    // A corner and the middle of the 64 × 48 frame are both probed, so a stage still visible
    // inside its circle would be noticed.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(32, 24), QColor(0, 0, 0));

    // PV preview: full brightness in scale mode 0, black behind stage media.
    QImage video(32, 32, QImage::Format_RGB32);
    video.fill(QColor(20, 200, 40));
    // PV preview replaces the source's 0.3, 0.1 and scale mode 2 with 1.0, 1.0 and 0, although the
    // source state itself was not set again.
    session.setStageBackground(video, false, true, 1.0);
    EXPECT_DOUBLE_EQ(item->frameState().brightnessOuter, 1.0);
    EXPECT_DOUBLE_EQ(item->frameState().brightnessInner, 1.0);
    EXPECT_EQ(item->frameState().scaleMode, 0);
    EXPECT_EQ(item->frameState().stageVideoFrame.cacheKey(), video.cacheKey());
    EXPECT_EQ(item->sceneRoot()->backgroundColor(), QColor(Qt::black));
    image = session.readbackDirect(&error);
    // The video's green is 200, so the limit of 150 allows some loss in drawing but no strong
    // dimming.
    EXPECT_GT(image.pixelColor(32, 24).green(), 150) << "the video at full brightness";

    // Resizing the item has to resize the stage it contains, which would otherwise keep filling
    // the old area.
    item->setSize(QSizeF(1080, 1920));
    EXPECT_EQ(item->sceneRoot()->size(), QSizeF(1080, 1920));
}

TEST(D3D11ExportSession, CannotInitialiseWithoutDirect3D11AndSendsExportsToOpenGl)
{
    // This test does not use the fixture, so its suite setup may not have run; the API is chosen
    // here for the test to work alone.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    PreviewQuickD3D11ExportSession session;
    QString error;
    EXPECT_FALSE(session.initialize(&error));
    // The 3 is the numeric value of OpenGL in Qt's GraphicsApi enumeration. The text gives the
    // reason for the refusal.
    EXPECT_EQ(error, u"process Qt Quick graphics API is not Direct3D11 (api=3)"_s);
    EXPECT_FALSE(session.isInitialized());
    QImage image;
    bool ready = true;
    // After the failed initialise() each entry point returns its own error and no frame, and the
    // ready flag is written as false.
    EXPECT_FALSE(session.renderWithStagingRing(&image, &ready, false, &error));
    EXPECT_FALSE(ready);
    EXPECT_EQ(error, u"D3D11 staging ring is not initialized"_s);
    EXPECT_FALSE(session.isStagingRingReady(&error));
    EXPECT_EQ(error, u"D3D11 staging ring is not initialized"_s);
    EXPECT_TRUE(session.readbackStagingSync(&error).isNull());
    EXPECT_EQ(error, u"D3D11 Quick export session is not initialized"_s);
    EXPECT_TRUE(session.adapterName().isEmpty());
    EXPECT_TRUE(session.adapterLuidText().isEmpty());
    // The same lower bound of 1 × 1 as in the OpenGL session, applied even though this one never
    // started.
    session.setFrameSize(QSize(0, 0));
    EXPECT_EQ(session.frameSize(), QSize(1, 1));
}

} // namespace
