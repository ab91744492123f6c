// The stage drawn by a real window: Xvfb, Mesa's software OpenGL, the OpenGL
// graphics backend, pixels read back with grabWindow.
#include "preview/quick_scene/PreviewCenterDisplay.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"
#include "app/ui/assets/AssetPaths.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/runtime/assets/PreviewSceneAssetLoader.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include "BuiltInSkin.h"
#include "NextFrame.h"
#include "SpriteListItem.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>
#include <QtGui/private/qshader_p.h>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSGSimpleTextureNode>
#include <QSignalSpy>

#include <atomic>
#include <functional>
#include <cmath>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>
Q_IMPORT_QML_PLUGIN(Vorlane_PreviewPlugin)

using vorlane::preview::scene::PreviewFrameState;
using vorlane::preview::scene::fixtures::SpriteListItem;
using vorlane::preview::scene::fixtures::builtInSkin;

namespace {

constexpr QRgb kBackground = 0xff191a1b;

int channelDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 3)
{
    if (channelDistance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel " << std::hex << (actual & 0xffffff) << " expected "
                                         << (expected & 0xffffff);
}

QRgb scaled(QRgb colour, double factor)
{
    return qRgb(int(std::lround(qRed(colour) * factor)), int(std::lround(qGreen(colour) * factor)),
        int(std::lround(qBlue(colour) * factor)));
}

// Counts scene-graph warnings about samplers left without a texture, from any thread.
class UnboundSamplerWarnings {
public:
    UnboundSamplerWarnings() { s_previous = qInstallMessageHandler(&UnboundSamplerWarnings::handle); }
    ~UnboundSamplerWarnings() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count.load(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("No QSGTexture provided")))
            ++s_count;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::atomic<int> s_count { 0 };
};

// A view that loads the runtime's stage view from its resource, so the module
// is imported from QML, and hands the stage a frame state.
class StageView {
public:
    explicit StageView(const QSize& size)
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setSource(QUrl(QStringLiteral("qrc:/preview/runtime/qml/PreviewRuntimeView.qml")));
        view.resize(size);
        view.show();
        stage = view.rootObject() ? view.rootObject()->findChild<PreviewQuickSceneRoot*>() : nullptr;
    }

    bool ready() const { return view.status() == QQuickView::Ready && stage != nullptr; }

    // The frame after the state was handed over; null, failing the test, when none came.
    QImage render(const PreviewFrameState& frame)
    {
        state = frame;
        stage->setFrameState(&state);
        if (!vorlane::test::drawNextFrame(*stage)) {
            ADD_FAILURE() << "no frame was drawn";
            return {};
        }
        return view.grabWindow().convertToFormat(QImage::Format_RGB32);
    }

    QQuickView view;
    PreviewQuickSceneRoot* stage = nullptr;
    PreviewFrameState state;
};

// Left quarter red, the rest blue, twice as wide as high.
QImage twoToneImage()
{
    QImage image(1000, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 250, 500), QColor(220, 40, 40));
    painter.fillRect(QRect(250, 0, 750, 500), QColor(40, 60, 220));
    return image;
}

// A transparent square with one opaque ring near its rim, like a skin outline.
QImage ringOutline()
{
    QImage image(540, 540, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 230, 90), 20));
    painter.drawEllipse(QPointF(270, 270), 245, 245);
    return image;
}

// Fails the test for two shots of different sizes (a frame that never came is null).
bool sameSize(const QImage& a, const QImage& b)
{
    if (a.size() == b.size())
        return true;
    ADD_FAILURE() << "shots of " << a.width() << "x" << a.height() << " and " << b.width() << "x" << b.height();
    return false;
}

// The largest channel difference over two shots of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    int out = 0;
    if (!sameSize(a, b))
        return out;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            out = std::max(out, channelDistance(a.pixel(x, y), b.pixel(x, y)));
    }
    return out;
}

// An image drawn as one plain texture quad, as the stage's outline once was.
class PlainImageItem : public QQuickItem {
public:
    explicit PlainImageItem(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
    }

    QImage image;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        delete old;
        auto* node = new QSGSimpleTextureNode;
        node->setTexture(window()->createTextureFromImage(image));
        node->setOwnsTexture(true);
        node->setRect(boundingRect());
        node->setFiltering(QSGTexture::Linear);
        return node;
    }
};

// A custom outline: a ring broken into arcs, a bright dot inside and a faint
// wedge reaching out of the square's corner.
QImage patchyOutline()
{
    QImage image(700, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 200, 40, 230), 14));
    for (int k = 0; k < 6; ++k)
        painter.drawArc(QRectF(20, 20, 660, 660), k * 60 * 16, 35 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QPointF(250, 420), 6, 6);
    painter.setBrush(QColor(80, 160, 255, 40));
    painter.drawPolygon(QPolygonF({ QPointF(700, 700), QPointF(560, 700), QPointF(700, 560) }));
    return image;
}

} // namespace

class StageRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL); }
};

TEST_F(StageRenderTest, BackgroundDiscAndOutline)
{
    StageView stage(QSize(480, 360));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    QImage shot = stage.render(frame);
    ASSERT_FALSE(shot.isNull());
    // Square 360 x 360 at x 60; disc of radius 180 around (240, 180).
    EXPECT_TRUE(near(shot.pixel(20, 180), kBackground)) << "outside the square";
    EXPECT_TRUE(near(shot.pixel(65, 5), kBackground)) << "square corner, outside the disc";
    EXPECT_TRUE(near(shot.pixel(240, 180), qRgb(0, 0, 0))) << "centre";
    EXPECT_TRUE(near(shot.pixel(240, 10), qRgb(0, 0, 0))) << "just inside the rim";

    // The outline lands on the play square: its ring at 245 of 540 units.
    frame.outlineImage = ringOutline();
    shot = stage.render(frame);
    const double k = 360.0 / 540.0;
    EXPECT_TRUE(near(shot.pixel(240 + int(245 * k), 180), qRgb(40, 230, 90), 12)) << "ring, right";
    EXPECT_TRUE(near(shot.pixel(240, 180 - int(245 * k)), qRgb(40, 230, 90), 12)) << "ring, top";
    EXPECT_TRUE(near(shot.pixel(240, 180), qRgb(0, 0, 0)));

    // Mask 1: the background alone.
    stage.stage->setLayerMask(1);
    shot = stage.render(frame);
    EXPECT_TRUE(near(shot.pixel(240 + int(245 * k), 180), qRgb(0, 0, 0))) << "no outline";
    EXPECT_TRUE(near(shot.pixel(20, 180), kBackground));
}

// The outline is drawn only on the cells that hold visible texels; the frame
// stays what one texture quad over the play square gives, minified and magnified.
TEST_F(StageRenderTest, OutlineDrawsWhatOneQuadWouldDraw)
{
    for (const QSize size : { QSize(480, 360), QSize(760, 760) }) {
        for (const QImage& outline : { ringOutline(), patchyOutline() }) {
            SCOPED_TRACE(size.width());
            SCOPED_TRACE(outline.width());
            StageView stage(size);
            ASSERT_TRUE(stage.ready());
            PreviewFrameState frame;
            frame.layoutSquareScale = 0.9;
            frame.outlineImage = outline;
            stage.stage->setLayerMask(0b11); // background and outline
            const QImage drawn = stage.render(frame);
            ASSERT_FALSE(drawn.isNull());
            frame.outlineImage = QImage();
            EXPECT_GT(largestDifference(drawn, stage.render(frame)), 30) << "the outline shows";
            frame.outlineImage = outline;

            stage.stage->setLayerMask(0b01);
            PlainImageItem plain(stage.view.rootObject());
            plain.image = outline;
            const QRectF square = vorlane::preview::scene::layoutSquareRect(
                vorlane::preview::scene::frameRectForSize(QSizeF(size)), frame.layoutSquareScale);
            plain.setPosition(square.topLeft());
            plain.setSize(square.size());
            plain.setZ(1.5);
            const QImage reference = stage.render(frame);
            ASSERT_FALSE(reference.isNull());
            EXPECT_LE(largestDifference(drawn, reference), 1);
        }
    }
}

// Where the inside is fully dark, a flat disc stands for the dim inside the
// circle and the dim shader runs on the band outside only: the same frame as
// the shader over the whole area, at just short of full darkness.
TEST_F(StageRenderTest, SolidDiscMatchesTheDimItStandsFor)
{
    StageView stage(QSize(600, 400));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame;
    frame.stageBackgroundImage = twoToneImage();
    frame.layoutSquareScale = 0.95;
    frame.outlineInnerRatio = 0.86;
    for (const double outer : { 1.0, 0.4 }) {
        for (const bool smooth : { false, true }) {
            SCOPED_TRACE(outer);
            SCOPED_TRACE(smooth);
            frame.brightnessOuter = outer;
            frame.smoothBrightness = smooth;
            frame.brightnessInner = 0.0;
            const QImage solid = stage.render(frame);
            ASSERT_FALSE(solid.isNull());
            frame.brightnessInner = 1e-7;
            const QImage shaded = stage.render(frame);
            ASSERT_FALSE(shaded.isNull());
            EXPECT_LE(largestDifference(solid, shaded), 1);
            EXPECT_TRUE(near(solid.pixel(300, 200), qRgb(0, 0, 0), 0));
            // Up to the rim, or to where the soft band towards the outer darkness starts.
            EXPECT_TRUE(near(solid.pixel(300, smooth ? 30 : 12), qRgb(0, 0, 0), 0));
        }
    }

    // Without media the disc covers the background fill, which a transparent
    // stage colour leaves out: the view's own colour below then shows the same.
    PreviewFrameState plain;
    plain.layoutSquareScale = 0.95;
    const QImage filled = stage.render(plain);
    stage.stage->setBackgroundColor(Qt::transparent);
    const QImage unfilled = stage.render(plain);
    EXPECT_TRUE(filled == unfilled);
    EXPECT_TRUE(near(unfilled.pixel(5, 5), kBackground, 0));
    EXPECT_TRUE(near(unfilled.pixel(300, 200), qRgb(0, 0, 0), 0));
}

TEST_F(StageRenderTest, MediaBrightnessPerScaleMode)
{
    StageView stage(QSize(600, 400));
    ASSERT_TRUE(stage.ready());
    const QRgb red = qRgb(220, 40, 40);
    const QRgb blue = qRgb(40, 60, 220);
    PreviewFrameState frame;
    frame.stageBackgroundImage = twoToneImage();
    frame.brightnessOuter = 0.5;
    frame.brightnessInner = 0.25;
    frame.layoutSquareScale = 0.95; // disc radius 190 around (300, 200)
    const double outer = 0.5;
    const double inner = 0.25;
    const struct {
        int mode;
        QPoint point;
        QRgb expected;
        const char* what;
    } cases[] = {
        // Cover: 800 x 400 from x -100.
        { 0, QPoint(20, 200), scaled(red, outer), "cover, left edge, outside the disc" },
        { 0, QPoint(130, 200), scaled(blue, inner), "cover, inside the disc" },
        { 0, QPoint(590, 10), scaled(blue, outer), "cover, corner" },
        // Fit: 600 x 300 from y 50; black above.
        { 1, QPoint(20, 20), qRgb(0, 0, 0), "fit, above the image" },
        { 1, QPoint(20, 200), scaled(red, outer), "fit, outside the disc" },
        { 1, QPoint(300, 200), scaled(blue, inner), "fit, centre" },
        // Square fit: 400 x 200 at (100, 100).
        { 2, QPoint(50, 200), qRgb(0, 0, 0), "square fit, beside the square" },
        { 2, QPoint(130, 200), scaled(red, inner), "square fit, inside the disc" },
        // Inner circle fit: cover outside, the whole image fitted into the play square inside.
        { 3, QPoint(20, 200), scaled(red, outer), "circle fit, outside the disc" },
        { 3, QPoint(130, 200), scaled(red, inner), "circle fit, inside the disc" },
        { 3, QPoint(300, 60), scaled(blue, inner), "circle fit, cover shows above the fitted image" },
    };
    for (const auto& c : cases) {
        frame.scaleMode = c.mode;
        const QImage shot = stage.render(frame);
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(near(shot.pixel(c.point), c.expected, 4)) << c.what;
    }

    // Full brightness: the image as it is.
    frame.scaleMode = 0;
    frame.brightnessOuter = 1.0;
    frame.brightnessInner = 1.0;
    const QImage bright = stage.render(frame);
    EXPECT_TRUE(near(bright.pixel(130, 200), blue));
    EXPECT_TRUE(near(bright.pixel(20, 200), red));

    // Only the disc darkened: the dim then covers the play square alone, and
    // the frame, its rim included, matches a dim over the whole frame whose
    // outer darkness is too faint to show.
    frame.brightnessInner = 0.25;
    const QImage discOnly = stage.render(frame);
    EXPECT_TRUE(near(discOnly.pixel(20, 200), red)) << "outside the disc as it is";
    EXPECT_TRUE(near(discOnly.pixel(300, 200), scaled(blue, inner), 4)) << "inside the disc";
    frame.brightnessOuter = 1.0 - 2e-6;
    const QImage wholeFrame = stage.render(frame);
    EXPECT_TRUE(discOnly == wholeFrame);
}

TEST_F(StageRenderTest, CentreDisplayShowsItsReadout)
{
    StageView stage(QSize(400, 400));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    QImage shot = stage.render(frame);
    const QRect middle(100, 150, 200, 100);
    const auto colouredPixels = [&](const QImage& image) {
        int count = 0;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x)
                count += channelDistance(image.pixel(x, y), qRgb(0, 0, 0)) > 40 ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(colouredPixels(shot), 0) << "mode 0 shows nothing";

    frame.centerDisplayMode = 5;
    frame.progressStats.dxScore = 1234;
    shot = stage.render(frame);
    EXPECT_GT(colouredPixels(shot), 200);
    // The fill colour of the DX score shows inside its glyphs.
    bool green = false;
    for (int y = middle.top(); y <= middle.bottom() && !green; ++y) {
        for (int x = middle.left(); x <= middle.right() && !green; ++x)
            green = channelDistance(shot.pixel(x, y), qRgb(63, 176, 63)) <= 12;
    }
    EXPECT_TRUE(green);
}

// A tap of the built-in skin shows only inside the box the flow curves put it
// in, at a few playheads up to its judge time, and nowhere after.
TEST_F(StageRenderTest, TapFollowsItsFlowCurve)
{
    vorlane::ui::setAssetDirectoryOverride(QStringLiteral(VORLANE_BUILT_ASSETS));
    const auto skin = vorlane::preview::runtime::PreviewSceneAssetLoader::load(
        QStringLiteral(VORLANE_BUILT_ASSETS "/skin/skinSD"), vorlane::preview::runtime::PreviewOutlineVariant::Line, 1,
        QString(), vorlane::preview::runtime::PreviewOutlineImageMode::Plain);
    ASSERT_FALSE(skin.noteTextures.tap.isNull());

    StageView stage(QSize(540, 540));
    ASSERT_TRUE(stage.ready());
    stage.stage->setLayerMask(0xffff & ~(1 << 5)); // no guide rings
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0; // one pixel per stage unit
    frame.noteTextures = skin.noteTextures;
    TimelineNoteMarker tap;
    tap.kind = QStringLiteral("tap");
    tap.time = 10.0;
    tap.startPosition = 3;
    tap.endPosition = 3;
    frame.notes = { tap };
    frame.revision = 1;

    const auto timing = vorlane::preview::scene::headFlowTiming(frame.tapFlowSpeed);
    const QPointF lane = vorlane::preview::laneUnitVector(3);
    const double half = frame.noteTextures.tap.width() * 0.5 / 2.0 + 2.0;
    for (const double t : { 9.6, 9.8, 9.9, 10.0 }) {
        frame.playheadSeconds = t;
        const QImage shot = stage.render(frame);
        ASSERT_FALSE(shot.isNull());
        const auto at = vorlane::preview::scene::headPositionAlpha(t - 10.0, timing.appearLead, timing.fadeIn,
            timing.travel, timing.travelSpeed, 61.25, 240.0, timing.direction);
        const QPointF centre = QPointF(270, 270) + at.radius * lane;
        const double extent = half * std::max(at.alpha, 0.05);
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < shot.height(); y += 2) {
            for (int x = 0; x < shot.width(); x += 2) {
                if (std::hypot(x - 270.0, y - 270.0) > 262.0)
                    continue; // the disc's rim
                if (channelDistance(shot.pixel(x, y), qRgb(0, 0, 0)) <= 40)
                    continue;
                const bool inBox = std::abs(x - centre.x()) <= extent + 2 && std::abs(y - centre.y()) <= extent + 2;
                (inBox ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 0) << "t=" << t;
        EXPECT_EQ(outside, 0) << "t=" << t;
    }
    frame.playheadSeconds = 10.05;
    const QImage after = stage.render(frame);
    int lit = 0;
    for (int y = 0; y < after.height(); y += 2) {
        for (int x = 0; x < after.width(); x += 2) {
            if (std::hypot(x - 270.0, y - 270.0) <= 262.0 && channelDistance(after.pixel(x, y), qRgb(0, 0, 0)) > 40)
                ++lit;
        }
    }
    EXPECT_EQ(lit, 0) << "gone after its judge time";
}

namespace {

// The built-in skin's note images, as the running program loads them.
vorlane::preview::runtime::PreviewNoteTextureSet builtInNotes()
{
    return builtInSkin().noteTextures;
}

// Pixels that differ between two shots, inside a region.
struct Changes {
    int count = 0;
    QRect box;
};

template <typename Region>
Changes changedPixels(const QImage& a, const QImage& b, Region inRegion)
{
    Changes out;
    if (!sameSize(a, b))
        return out;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!inRegion(x, y) || channelDistance(a.pixel(x, y), b.pixel(x, y)) <= 24)
                continue;
            ++out.count;
            out.box |= QRect(x, y, 1, 1);
        }
    }
    return out;
}

Changes changedPixels(const QImage& a, const QImage& b)
{
    return changedPixels(a, b, [](int, int) { return true; });
}

PreviewFrameState noteFrame(const TimelineNoteMarker& note)
{
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    frame.noteTextures = builtInNotes();
    frame.notes = { note };
    frame.revision = 1;
    return frame;
}

// The firework of a touch on `area` at 10 s in a style, drawn alone with the
// built skin's effects over the stage square at full scale.
PreviewFrameState fireworkFrame(const char* area, int style)
{
    TimelineNoteMarker firework;
    firework.kind = QStringLiteral("touch");
    firework.firework = true;
    firework.time = 10.0;
    firework.touchArea = QString::fromLatin1(area);
    const QPointF centre = vorlane::preview::scene::touchPadCenter(firework.touchArea);
    firework.touchX = centre.x();
    firework.touchY = centre.y();
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    frame.fireworkStyle = style;
    frame.effectTextures = builtInSkin().effectTextures;
    frame.notes = { firework };
    frame.revision = 1;
    return frame;
}

// A slide from (-200, 0) to (200, 0) relative to the centre with ten single-arrow
// groups on its way, due at 10, moving from 10.5 to 11.5.
TimelineNoteMarker straightSlide()
{
    TimelineNoteMarker n;
    n.kind = QStringLiteral("slide");
    n.time = 10.0;
    n.slideStartTime = 10.5;
    n.endTime = 11.5;
    n.startPosition = 7;
    n.endPosition = 3;
    n.editSlide().segmentStartTimes = { 10.5 };
    n.editSlide().segmentDurations = { 1.0 };
    n.editSlide().editShape().segmentSamplePoints = { { QPointF(-200, 0), QPointF(0, 0), QPointF(200, 0) } };
    n.editSlide().editShape().segmentSampleAngles = { { 90.0, 90.0, 90.0 } };
    QList<QList<QPointF>> groups;
    QList<QList<double>> rotations;
    for (int k = 0; k < 10; ++k) {
        groups.append(QList<QPointF> { QPointF(-180.0 + 40.0 * k, 0.0) });
        rotations.append(QList<double> { 90.0 });
    }
    n.editSlide().editShape().segmentArrowPoints = { groups };
    n.editSlide().editShape().segmentArrowRotations = { rotations };
    return n;
}

} // namespace

// A slide star waits at its path start and then runs along it; its track
// loses the arrows the star has passed.
TEST_F(StageRenderTest, SlideStarAndTrack)
{
    StageView stage(QSize(540, 540));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame = noteFrame(straightSlide());
    ASSERT_FALSE(frame.noteTextures.star.isNull());
    ASSERT_FALSE(frame.noteTextures.slide.isNull());

    stage.stage->setLayerMask(1 << 7); // the stars alone
    frame.playheadSeconds = 5.0;
    const QImage empty = stage.render(frame);
    ASSERT_FALSE(empty.isNull());
    frame.playheadSeconds = 10.3;
    Changes waiting = changedPixels(empty, stage.render(frame));
    ASSERT_GT(waiting.count, 0);
    // A five-pointed star's box is not centred on its image: compare the two boxes.
    EXPECT_NEAR(waiting.box.center().x(), 70, 8) << "at the path start";
    EXPECT_NEAR(waiting.box.center().y(), 270, 3);
    frame.playheadSeconds = 11.0;
    Changes moving = changedPixels(empty, stage.render(frame));
    ASSERT_GT(moving.count, 0);
    EXPECT_NEAR(moving.box.center().x() - waiting.box.center().x(), 200, 1) << "half way along the path";
    EXPECT_NEAR(moving.box.center().y(), waiting.box.center().y(), 1);
    EXPECT_LE(moving.box.width(), 100);

    stage.stage->setLayerMask(1 << 6); // the track alone
    frame.playheadSeconds = 5.0;
    const QImage none = stage.render(frame);
    frame.playheadSeconds = 10.3;
    const QImage whole = stage.render(frame);
    const auto left = [](int x, int) { return x < 262; };
    const auto right = [](int x, int) { return x > 278; };
    EXPECT_GT(changedPixels(none, whole, left).count, 0);
    EXPECT_GT(changedPixels(none, whole, right).count, 0);
    frame.playheadSeconds = 11.0; // five of ten arrows passed
    const QImage half = stage.render(frame);
    EXPECT_EQ(changedPixels(none, half, left).count, 0) << "the passed arrows are gone";
    EXPECT_EQ(changedPixels(whole, half, right).count, 0) << "the rest stay";
}

// A touch's pieces close in on their sensor.
TEST_F(StageRenderTest, TouchConvergesOnItsSensor)
{
    StageView stage(QSize(540, 540));
    ASSERT_TRUE(stage.ready());
    TimelineNoteMarker touch;
    touch.kind = QStringLiteral("touch");
    touch.time = 10.0;
    touch.touchArea = QStringLiteral("B3");
    const QPointF centre = vorlane::preview::scene::touchPadCenter(touch.touchArea);
    touch.touchX = centre.x();
    touch.touchY = centre.y();
    PreviewFrameState frame = noteFrame(touch);
    stage.stage->setLayerMask(1 << 11);
    frame.playheadSeconds = 5.0;
    const QImage empty = stage.render(frame);
    frame.playheadSeconds = 9.6;
    const Changes early = changedPixels(empty, stage.render(frame));
    frame.playheadSeconds = 9.99;
    const Changes late = changedPixels(empty, stage.render(frame));
    ASSERT_GT(early.count, 0);
    ASSERT_GT(late.count, 0);
    for (const Changes& c : { early, late }) {
        EXPECT_NEAR(c.box.center().x(), centre.x(), 2.5);
        EXPECT_NEAR(c.box.center().y(), centre.y(), 2.5);
    }
    EXPECT_LT(late.box.width(), early.box.width() - 10) << "closer in";
}

// Half way through a touch hold its ring covers the right half, clockwise from the top.
TEST_F(StageRenderTest, TouchHoldRingFillsClockwise)
{
    StageView stage(QSize(540, 540));
    ASSERT_TRUE(stage.ready());
    TimelineNoteMarker hold;
    hold.kind = QStringLiteral("touch_hold");
    hold.time = 10.0;
    hold.endTime = 12.0;
    hold.touchArea = QStringLiteral("C");
    hold.touchX = 270.0;
    hold.touchY = 270.0;
    PreviewFrameState frame = noteFrame(hold);
    ASSERT_FALSE(frame.noteTextures.touchHoldBorder.isNull());
    stage.stage->setLayerMask(1 << 12);
    frame.playheadSeconds = 10.0001; // held, the ring barely started
    const QImage start = stage.render(frame);
    frame.playheadSeconds = 11.0;
    const QImage half = stage.render(frame);
    const Changes rightHalf = changedPixels(start, half, [](int x, int) { return x > 272; });
    const Changes leftHalf = changedPixels(start, half, [](int x, int) { return x < 268; });
    EXPECT_GT(rightHalf.count, 50);
    EXPECT_EQ(leftHalf.count, 0);
    EXPECT_GT(rightHalf.box.bottom(), 290) << "down to 6 o'clock";
    EXPECT_LT(rightHalf.box.top(), 250) << "from 12 o'clock";
}

// A standard firework shows colour inside the stage circle only, only within
// its window; the warm-up firework changes no pixel.
TEST_F(StageRenderTest, FireworksStayInsideTheStage)
{
  const UnboundSamplerWarnings unbound;
  for (const int style : { 0, 1 }) {
    SCOPED_TRACE(style == 0 ? "standard" : "modern");
    StageView stage(QSize(600, 540));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame = fireworkFrame("B2", style);
    ASSERT_TRUE(frame.effectTextures.standardFirework.effect) << "the emitter file loads";
    TimelineNoteMarker firework = frame.notes.first();
    stage.stage->setLayerMask(1 << 4);
    frame.playheadSeconds = 5.0;
    const QImage before = stage.render(frame);
    ASSERT_FALSE(before.isNull());

    // The stage square is 540 wide and centred: its circle has radius 270 around (300, 270).
    const auto inside = [](int x, int y) { return std::hypot(x - 300.0, y - 270.0) < 268.0; };
    const auto outside = [](int x, int y) { return std::hypot(x - 300.0, y - 270.0) > 272.0; };
    for (const double t : { 10.25, 10.6 }) {
        frame.playheadSeconds = t;
        const QImage shot = stage.render(frame);
        EXPECT_GT(changedPixels(before, shot, inside).count, 200) << "t=" << t;
        EXPECT_EQ(changedPixels(before, shot, outside).count, 0) << "t=" << t;
    }
    frame.playheadSeconds = style == 0 ? 11.6 : 11.2;
    EXPECT_EQ(changedPixels(before, stage.render(frame)).count, 0) << "over after its window";
    frame.playheadSeconds = 9.99;
    EXPECT_EQ(changedPixels(before, stage.render(frame)).count, 0) << "not before its time";

    // The runtime's warm-up note: drawn, but invisibly.
    firework.time = -0.15;
    firework.touchX = -1000000.0;
    firework.touchY = -1000000.0;
    frame.notes = { firework };
    frame.revision = 2;
    frame.playheadSeconds = 0.0;
    EXPECT_EQ(changedPixels(before, stage.render(frame)).count, 0);
    EXPECT_TRUE(stage.stage->layerPresence()[2]) << "the firework layer built its node";
  }
  EXPECT_EQ(unbound.count(), 0) << "every sampler of the firework passes had a texture bound";
}

namespace {

// The firework layer alone, drawn before the frame's firework goes off.
QImage fireworkLayerBefore(StageView& stage, PreviewFrameState& frame)
{
    stage.stage->setLayerMask(1 << 4);
    frame.playheadSeconds = 5.0;
    return stage.render(frame);
}

// The largest channel difference a shot shows against another inside a
// region, and the sum of all of them there.
struct Lift {
    int peak = 0;
    double sum = 0.0;
};

Lift liftOver(const QImage& base, const QImage& shot, const std::function<bool(double radius)>& inRegion)
{
    Lift out;
    if (!sameSize(base, shot))
        return out;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (!inRegion(std::hypot(x - 300.0, y - 270.0)))
                continue;
            const int d = channelDistance(base.pixel(x, y), shot.pixel(x, y));
            out.peak = std::max(out.peak, d);
            out.sum += d;
        }
    }
    return out;
}

} // namespace

// The firework brightness setting reaches the standard style's composite: the
// brightest pixel of the burst loses about what the setting takes away.
TEST_F(StageRenderTest, StandardFireworkFollowsTheBrightnessSetting)
{
    StageView stage(QSize(600, 540));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame = fireworkFrame("B2", 0);
    const QImage before = fireworkLayerBefore(stage, frame);
    const auto peakAt = [&](double brightness) {
        frame.fireworkBrightness = brightness;
        frame.playheadSeconds = 10.25;
        return liftOver(before, stage.render(frame), [](double r) { return r < 268.0; }).peak;
    };
    const int full = peakAt(1.0); // composited at 0.85
    const int dim = peakAt(0.4); // at the lowest, 0.5
    EXPECT_GT(full, 150);
    EXPECT_LT(dim, full * 0.7) << "full " << full << ", dim " << dim;
    EXPECT_GT(dim, full * 0.45) << "full " << full << ", dim " << dim;
}

// With smooth brightness on, the burst fades toward the rim from
// max(R, 1) x (1 + ratio) / 2, the ratio held to 0.82..0.98; inside that
// radius nothing changes, and with it off nothing fades.
TEST_F(StageRenderTest, StandardFireworkFadesTowardTheRimOnlyWithSmoothBrightness)
{
    StageView stage(QSize(600, 540));
    ASSERT_TRUE(stage.ready());
    PreviewFrameState frame = fireworkFrame("A1", 0);
    const QImage before = fireworkLayerBefore(stage, frame);
    frame.playheadSeconds = 10.25;
    const QImage sharp = stage.render(frame);
    const struct {
        double ratio;
        double fadeFrom; // 270 x (1 + the held ratio) / 2
    } cases[] = { { 490.0 / 540.0, 257.5 }, { 0.5, 245.7 }, { 1.0, 267.3 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratio);
        frame.outlineInnerRatio = c.ratio;
        frame.smoothBrightness = false;
        EXPECT_LE(largestDifference(stage.render(frame), sharp), 2) << "off, the ratio plays no part";
        frame.smoothBrightness = true;
        const QImage faded = stage.render(frame);
        const auto inside = [&](double r) { return r < c.fadeFrom - 2.0; };
        const auto rim = [&](double r) { return r > c.fadeFrom + 1.0 && r < 269.5; };
        EXPECT_LE(liftOver(sharp, faded, inside).peak, 2) << "no fade inside the fade radius";
        const double kept = liftOver(before, faded, rim).sum;
        const double lit = liftOver(before, sharp, rim).sum;
        EXPECT_GT(lit, 1000.0) << "the burst reaches the rim";
        EXPECT_LT(kept, lit * 0.8) << "faded " << kept << " of " << lit;
    }
}

// Every firework shader is baked into the program and loads.
TEST(FireworkShaders, BakedShadersLoad)
{
    for (const char* name : { "PreviewStandardFirework.vert", "PreviewStandardFireworkSprite.frag",
             "PreviewStandardFireworkRainbow.frag", "PreviewStandardFireworkOutput.frag",
             "PreviewModernFireworkMaterial.vert", "PreviewModernFireworkMaterial.frag", "PreviewModernFireworkPost.vert",
             "PreviewModernFireworkStar.frag", "PreviewModernFireworkPost.frag" }) {
        QFile file(QStringLiteral(":/src/preview/quick_scene/shaders/%1.qsb").arg(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QShader shader = QShader::fromSerialized(file.readAll());
        EXPECT_TRUE(shader.isValid()) << name;
        EXPECT_FALSE(shader.availableShaders().isEmpty()) << name;
    }
}

// A cached sprite's quad leaves its transparent margins out: the pixels stay
// those of the whole quad, which a transient copy of the image still draws.
TEST_F(StageRenderTest, TrimmedSpritesDrawWhatTheirWholeQuadsDraw)
{
    const vorlane::preview::runtime::PreviewNoteTextureSet notes = builtInNotes();
    ASSERT_FALSE(notes.tap.isNull());
    QImage framed(120, 80, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    {
        QPainter painter(&framed);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(250, 120, 30));
        painter.setPen(QPen(Qt::white, 3));
        painter.drawEllipse(QRectF(35, 20, 40, 30));
    }
    StageView stage(QSize(400, 300));
    ASSERT_TRUE(stage.ready());
    stage.stage->setLayerMask(1); // the background alone below
    SpriteListItem list(stage.view.rootObject());
    list.setSize(QSizeF(400, 300));
    list.setZ(1.5);
    const struct {
        const QImage* image;
        double x;
        double y;
        double width;
        double rotation;
    } placed[] = {
        { &framed, 80, 80, 120, 0 }, { &framed, 250, 70, 40, 15 }, { &framed, 300, 200, 260, -40 },
        { &notes.tap, 120, 220, 60, 0 }, { &notes.tap, 200, 150, 170, 72 },
    };
    const auto shot = [&](bool cacheable) {
        list.sprites.clear();
        for (const auto& p : placed) {
            vorlane::preview::scene::SpritePrimitive s;
            s.image = p.image;
            s.centerX = p.x;
            s.centerY = p.y;
            s.width = p.width;
            s.height = p.width * p.image->height() / p.image->width();
            s.rotationDegrees = p.rotation;
            s.opacity = 0.9;
            s.cacheable = cacheable;
            list.sprites.append(s);
        }
        list.update();
        return stage.render(PreviewFrameState());
    };
    const QImage whole = shot(false);
    const QImage trimmed = shot(true);
    ASSERT_FALSE(whole.isNull());
    ASSERT_FALSE(trimmed.isNull());
    EXPECT_LE(largestDifference(trimmed, whole), 2);
    list.sprites.clear();
    list.update();
    EXPECT_GT(largestDifference(whole, stage.render(PreviewFrameState())), 100) << "the sprites show";
}
