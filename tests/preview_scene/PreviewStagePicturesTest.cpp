// The stage's own shaders drawn offscreen with Mesa's OpenGL: the background
// over external media, the sprite effects, and the modern firework with its
// post-process and its material alone, read pixel by pixel or compared with the
// reference pictures in data/stage_pictures.
#include "preview/quick_scene/PreviewFireworkFrame.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewModernFirework.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"
#include "preview/quick_scene/PreviewStageBackgroundLayer.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include "NoteLayerFixtures.h"
#include "SpriteListItem.h"
#include "support/ReferencePictures.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSGGeometryNode>
#include <QSGSimpleRectNode>
#include <QSGSimpleTextureNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

using namespace vorlane::preview::scene;
using vorlane::preview::scene::fixtures::SpriteListItem;
using vorlane::test::OffscreenQuickScene;
using vorlane::test::ReferencePictures;

namespace {

// The function-local static is built on the first call and then shared by the tests that compare
// pictures. The folder is the source directory from a macro joined at compile time to a literal,
// so the macro has to be a string literal itself.
const ReferencePictures& pictures()
{
    static const ReferencePictures folder(QStringLiteral(VORLANE_TEST_SOURCE_DIR "/data/stage_pictures"));
    return folder;
}

// Reads the stored 32 bits with no bounds check and no format conversion: the image must have a
// 32-bit format and x and y must lie inside it. In a premultiplied image the colours come back
// premultiplied, so expected values for half covering pixels have to be premultiplied too.
QRgb at(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// The largest difference of the four channels, not their sum: (100, 150, 200) against (102, 149,
// 200) is 2. Alpha counts as well, and against 0 the result is the pixel's largest channel, which
// is 0 just for a fully transparent black pixel.
int distance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
        std::abs(qAlpha(a) - qAlpha(b)) });
}

::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 2)
{
    // The tolerance is inclusive: a difference of exactly 2 still passes by default.
    if (distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    // Both pixels are printed in hexadecimal, alpha first, then red, green and blue.
    return ::testing::AssertionFailure() << std::hex << "pixel " << actual << ", expected " << expected;
}

// Rounds to the nearest value and returns an opaque colour whatever alpha came in: (220, 40, 40)
// at 0.25 gives (55, 10, 10). The factor should stay within 0 to 1, since qRgb keeps just the low
// eight bits: 220 at 1.5 is 330 and would wrap to 74.
QRgb scaled(QRgb colour, double factor)
{
    return qRgb(int(std::lround(qRed(colour) * factor)), int(std::lround(qGreen(colour) * factor)),
        int(std::lround(qBlue(colour) * factor)));
}

// Shows an image over its whole box, as the stage media item below the stage does.
class PictureItem : public QQuickItem {
public:
    // The parent must not be null, as its size is read here. The size is taken once, so a later
    // resize of the parent is not followed.
    PictureItem(QQuickItem* parent, QImage picture)
        : QQuickItem(parent)
        , m_picture(std::move(picture))
    {
        // Without this flag Qt Quick does not call updatePaintNode and the item stays invisible.
        setFlag(ItemHasContents, true);
        setSize(parent->size());
    }

protected:
    // The texture is made on the first pass and kept with the node, so a picture changed
    // afterwards would not reach the screen; the rectangle is set again at every pass.
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* node = static_cast<QSGSimpleTextureNode*>(old);
        if (!node) {
            node = new QSGSimpleTextureNode;
            node->setTexture(window()->createTextureFromImage(m_picture));
            // The node deletes the texture with itself, so nothing else may delete it.
            node->setOwnsTexture(true);
        }
        node->setRect(boundingRect());
        return node;
    }

private:
    QImage m_picture;
};

// The stage item over the whole scene with a frame state of its own.
struct Stage {
    // The stage item is handed the scene's content item as its parent and takes its size from it
    // once. Stage has no destructor that deletes the item; a test that wants a second stage alone
    // in the scene has to delete the first item itself.
    explicit Stage(OffscreenQuickScene& scene)
        : item(new PreviewQuickSceneRoot(scene.contentItem()))
        , m_scene(scene)
    {
        item->setSize(scene.contentItem()->size());
        item->setBackgroundColor(QColor(0x19, 0x1a, 0x1b));
    }
    QImage render(const PreviewFrameState& frame)
    {
        // The item is given a pointer, so the frame is first copied into the member, which lives
        // as long as the Stage. That lets callers pass a temporary. The address is the same at
        // each call and says nothing about a change, hence the explicit update().
        state = frame;
        item->setFrameState(&state);
        item->update();
        return m_scene.render();
    }

    PreviewQuickSceneRoot* item;
    PreviewFrameState state;

private:
    // A reference, so the scene has to outlive the stage; the tests declare the scene first.
    OffscreenQuickScene& m_scene;
};

} // namespace

// While the stage media item shows the media, the stage leaves its own media
// out, keeps the fill transparent and dims what lies below by the brightness
// settings; with the item not showing anything the stage is the bare one.
TEST(StagePictures, ExternalMediaBelowIsDimmedNotCovered)
{
    OffscreenQuickScene scene(QSize(300, 200));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    const QRgb red = qRgb(220, 40, 40);
    const QRgb blue = qRgb(40, 60, 220);
    // A new QImage has undefined pixels. The two rectangles together cover all 300 x 200 of them,
    // red in columns 0 to 99 and blue in the rest.
    QImage media(300, 200, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&media);
        painter.fillRect(QRect(0, 0, 100, 200), QColor(red));
        painter.fillRect(QRect(100, 0, 200, 200), QColor(blue));
    }
    // Created before the stage, because siblings of equal z are painted in the order they were
    // added: this one has to lie below.
    new PictureItem(scene.contentItem(), media);
    Stage stage(scene);
    stage.item->setLayerMask(1); // the background layer alone
    QImage green(64, 64, QImage::Format_ARGB32_Premultiplied);
    green.fill(qRgb(30, 200, 30));
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0; // the play circle: radius 100 around (150, 100)
    // The green image is given although the external media is active, so that green showing
    // through would reveal the stage drawing its own media.
    frame.stageBackgroundImage = green;
    frame.stageBackgroundSource = 1;
    frame.externalStageMediaActive = true;
    frame.brightnessOuter = 0.5;
    frame.brightnessInner = 0.25;
    QImage shot = stage.render(frame);
    ASSERT_FALSE(shot.isNull());
    // The samples pair each colour with each side of the circle. (10, 100) is 140 from the centre
    // and outside, (70, 100) is 80 away and inside, both over red; (290, 10) and the centre do the
    // same over blue. Red dimmed by 0.5 is (110, 20, 20), by 0.25 it is (55, 10, 10).
    EXPECT_TRUE(near(at(shot, 10, 100), scaled(red, 0.5), 3)) << "outside the circle";
    EXPECT_TRUE(near(at(shot, 290, 10), scaled(blue, 0.5), 3)) << "corner";
    EXPECT_TRUE(near(at(shot, 70, 100), scaled(red, 0.25), 3)) << "inside the circle";
    EXPECT_TRUE(near(at(shot, 150, 100), scaled(blue, 0.25), 3)) << "centre";

    // The source stays 1 while the external media is off, so neither medium is drawn. The picture
    // item is still there below, which makes this also a check that the fill is opaque again and
    // hides it.
    frame.externalStageMediaActive = false;
    shot = stage.render(frame);
    EXPECT_TRUE(near(at(shot, 10, 100), qRgb(0x19, 0x1a, 0x1b))) << "the background colour outside";
    EXPECT_TRUE(near(at(shot, 150, 100), qRgb(0, 0, 0))) << "a black disc";

    // The stage's own media when it draws the background itself.
    frame.stageBackgroundSource = 0;
    shot = stage.render(frame);
    // Green returns with the inner brightness: (30, 200, 30) at 0.25 is (8, 50, 8), as 7.5 rounds
    // up.
    EXPECT_TRUE(near(at(shot, 150, 100), scaled(qRgb(30, 200, 30), 0.25), 3));
}

// The node level of the same switch: the media texture node and the named
// media texture go, the statistics count no media, the fill is transparent.
TEST(StagePictures, ExternalMediaReleasesTheStagesOwnMedia)
{
    OffscreenQuickScene scene(QSize(200, 200));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    ASSERT_FALSE(scene.render().isNull()); // the scene graph is up, its context current here
    PreviewSceneTextureCache cache(scene.window());
    PreviewStageBackgroundLayer layer;
    PreviewFrameState frame;
    QImage video(32, 18, QImage::Format_ARGB32_Premultiplied);
    video.fill(qRgb(90, 90, 200));
    frame.stageVideoFrame = video;
    frame.stageVideoFrameKey = 77;
    frame.stageVideoFrameSource = std::make_shared<int>(1); // as from a decoded video frame
    frame.brightnessOuter = 0.6;
    frame.brightnessInner = 0.6;
    // Lists the direct children alone, in the order they are drawn; deeper nodes are not visited.
    const auto children = [](QSGNode* root) {
        QList<QSGNode*> out;
        for (QSGNode* child = root->firstChild(); child; child = child->nextSibling())
            out.append(child);
        return out;
    };
    const auto textureNodes = [&](QSGNode* root) {
        const QList<QSGNode*> nodes = children(root);
        return std::count_if(
            nodes.begin(), nodes.end(), [](QSGNode* n) { return dynamic_cast<QSGSimpleTextureNode*>(n) != nullptr; });
    };
    // A null old node asks for a new root, which the unique_ptr then owns. The later build gets
    // the same pointer back as its old node.
    std::unique_ptr<QSGNode> root(layer.build(nullptr, frame, QSize(200, 200), scene.window(), &cache, Qt::gray));
    ASSERT_TRUE(root);
    EXPECT_EQ(layer.cachedMediaKey(), 77);
    EXPECT_NE(cache.namedTexture(QStringLiteral("stage_background_media")), nullptr);
    EXPECT_EQ(textureNodes(root.get()), 1);
    EXPECT_EQ(cache.statsSnapshot().stageBackground.mediaFrames, 1);
    EXPECT_EQ(cache.statsSnapshot().stageBackground.videoFrames, 1);

    frame.stageBackgroundSource = 1;
    frame.externalStageMediaActive = true;
    // The update must return the very same root: the unique_ptr keeps owning that pointer, and a
    // replaced node would leave it with the wrong one.
    EXPECT_EQ(layer.build(root.get(), frame, QSize(200, 200), scene.window(), &cache, Qt::gray), root.get());
    EXPECT_EQ(layer.cachedMediaKey(), 0);
    EXPECT_EQ(cache.namedTexture(QStringLiteral("stage_background_media")), nullptr) << "released";
    EXPECT_EQ(textureNodes(root.get()), 0);
    // The fill is expected as the first child, that is, the lowest thing the layer draws. Its node
    // stays in the tree and turns transparent instead of being removed.
    auto* fill = dynamic_cast<QSGSimpleRectNode*>(root->firstChild());
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color().alpha(), 0);
    // After the second build the media count is expected to be 0 and not still 1, so the figures
    // describe the latest build and are no running total.
    const auto stats = cache.statsSnapshot().stageBackground;
    EXPECT_EQ(stats.mediaFrames, 0);
    EXPECT_EQ(stats.videoFrames, 0) << "the stage media item's video is not the stage's";
    EXPECT_EQ(stats.dimFrames, 1);
    // The nodes go first, while the layer, the cache and the window they were built with still
    // exist.
    root.reset();
}

// Effect 2 (break) brightens by up to 1.6 and flattens the contrast to 0.45 as
// the wave peaks, effect 1 (held) pulses up to 1.45 on either peak, effect 0
// only clamps; all on the unpremultiplied colour.
TEST(StagePictures, SpriteEffectsFollowTheWave)
{
    OffscreenQuickScene scene(QSize(120, 40));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    QImage flat(16, 16, QImage::Format_ARGB32_Premultiplied);
    flat.fill(qRgb(100, 150, 200));
    QImage half(16, 16, QImage::Format_ARGB32_Premultiplied);
    // QImage::fill stores the value as it is, so for a premultiplied format it has to be
    // premultiplied first: (100, 150, 200) at alpha 128 is stored as about (50, 75, 100).
    half.fill(qPremultiply(qRgba(100, 150, 200, 128)));
    auto* list = new SpriteListItem(scene.contentItem());
    const QImage* images[] = { &flat, &flat, &flat, &half };
    for (int k = 0; k < 4; ++k) {
        SpritePrimitive s;
        s.image = images[k];
        // Four sprites 20 wide at centres 15, 45, 75 and 105 leave gaps of 10 pixels, so a sample
        // at a centre cannot pick up a neighbour. The effects run 0, 1, 2, 2; the last sprite
        // repeats effect 2 with the half covering image.
        s.centerX = 15 + 30 * k;
        s.centerY = 20;
        s.width = 20;
        s.height = 20;
        s.effect = std::min(k, 2);
        list->sprites.append(s);
    }
    // The expected value of one channel: gain first, then contrast around the middle 0.5, then the
    // clamp. For 100 with gain 1.6 and contrast 0.45: 0.392 x 1.6 = 0.627, its distance 0.127 from
    // the middle shrinks to 0.057, and 0.557 x 255 rounds to 142. Swapping gain and contrast would
    // give another result.
    const auto channel = [](int value, double gain, double contrast) {
        const double c = 0.5 + (value / 255.0 * gain - 0.5) * contrast;
        return int(std::lround(std::clamp(c, 0.0, 1.0) * 255.0));
    };
    const auto colour = [&](double gain, double contrast) {
        return qRgb(channel(100, gain, contrast), channel(150, gain, contrast), channel(200, gain, contrast));
    };
    const struct {
        const char* wave;
        // With 12.5 x playhead the three cases reach pi/2, 3 pi/2 and 0, so the wave is 1, -1 and
        // 0.
        double playhead; // sin(12.5 x playhead) is the wave
        QRgb plain, pulse, breakNote;
    } cases[] = {
        { "peak", std::numbers::pi / 25.0, qRgb(100, 150, 200), colour(1.45, 1.0), colour(1.6, 0.45) },
        { "trough", 3.0 * std::numbers::pi / 25.0, qRgb(100, 150, 200), colour(1.45, 1.0), colour(0.95, 1.0) },
        { "rest", 0.0, qRgb(100, 150, 200), colour(0.95, 1.0), colour(0.95, 1.0) },
    };
    // Pins the helper itself to fixed numbers, so that a slip in the formula above cannot quietly
    // move the expectations along with it.
    EXPECT_EQ(colour(1.6, 0.45), qRgb(142, 178, 214));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wave);
        list->playhead = c.playhead;
        list->update();
        const QImage shot = scene.render();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(near(at(shot, 15, 20), c.plain)) << "effect 0";
        EXPECT_TRUE(near(at(shot, 45, 20), c.pulse)) << "effect 1";
        EXPECT_TRUE(near(at(shot, 75, 20), c.breakNote)) << "effect 2";
        // Half covering: the effect works on the straight colour, then the alpha applies.
        const QRgb straight = c.breakNote;
        // The window is transparent here, so the shot keeps the sprite's alpha and the expected
        // pixel is premultiplied. At the peak (142, 178, 214) becomes (71, 89, 107) with alpha
        // 128; the integer division truncates, which the tolerance of 2 absorbs.
        EXPECT_TRUE(near(at(shot, 105, 20),
            qRgba(qRed(straight) * 128 / 255, qGreen(straight) * 128 / 255, qBlue(straight) * 128 / 255, 128)))
            << "effect 2, half covering";
    }
}

namespace {

// A modern firework on a 300 x 300 stage: a touch firework on B2 at 10 s.
PreviewFrameState modernFirework(double fireworkSeconds, double playhead)
{
    // Both arguments are seconds on the same timeline; their difference is the age of the
    // firework, so 10.0 and 10.3 show it 0.3 s in.
    PreviewFrameState frame;
    frame.layoutSquareScale = 1.0;
    frame.fireworkStyle = 1;
    TimelineNoteMarker note = fixtures::touch("B2", fireworkSeconds);
    note.firework = true;
    frame.notes = { note };
    frame.revision = 1;
    frame.playheadSeconds = playhead;
    return frame;
}

// Measures from the pixel's centre, hence the 0.5. The stage centre (150, 150) falls on the corner
// between four pixels, and each of these is 0.707 away.
double discDistance(int x, int y)
{
    return std::hypot(x + 0.5 - 150.0, y + 0.5 - 150.0);
}

} // namespace

// The whole modern firework through its post-process: rays, core and stars
// 0.3 s in; the same firework drawn again, also by a fresh stage, is the same
// picture, and one at another second differs.
TEST(StagePictures, ModernFireworkIsThePictureOfItsSecond)
{
    OffscreenQuickScene scene(QSize(300, 300));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::black);
    Stage stage(scene);
    stage.item->setLayerMask(1 << 4); // the firework alone
    const QImage first = stage.render(modernFirework(10.0, 10.3));
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(pictures().matches(first, QStringLiteral("modern_firework_0_3s")));
    // The same 0.3 s into the firework as the first picture, so the two differ through the
    // firework's own second and not through its age.
    const QImage other = stage.render(modernFirework(20.0, 20.3));
    EXPECT_TRUE(other != first) << "another second turns the star field elsewhere";
    // Drawn after the other firework on the same stage, which shows that nothing of that one is
    // left behind. The comparison is exact, without a tolerance.
    EXPECT_TRUE(stage.render(modernFirework(10.0, 10.3)) == first);
    // Removes the first stage so that the fresh one is alone in the scene. The pointer in stage
    // dangles from here on: stage.render must not be called again.
    delete stage.item;
    Stage fresh(scene);
    fresh.item->setLayerMask(1 << 4);
    EXPECT_TRUE(fresh.render(modernFirework(10.0, 10.3)) == first) << "a new stage, the same picture";
    EXPECT_TRUE(pictures().matches(fresh.render(modernFirework(10.0, 10.6)), QStringLiteral("modern_firework_0_6s")))
        << "the star field late in the firework";
}

// Under smooth brightness the composite fades the firework out from the
// ring radius ((1 + 490/540) / 2 of the stage radius) to the stage's rim.
TEST(StagePictures, ModernFireworkFadesAtTheRimUnderSmoothBrightness)
{
    OffscreenQuickScene scene(QSize(300, 300));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    // The window colour is left alone in this test, since the band check reads the firework's own
    // alpha; over an opaque black window that alpha would be 255 everywhere.
    Stage stage(scene);
    stage.item->setLayerMask(1 << 4);
    PreviewFrameState frame = modernFirework(10.0, 10.15);
    frame.outlineInnerRatio = 490.0 / 540.0;
    const QImage sharp = stage.render(frame);
    frame.smoothBrightness = true;
    const QImage faded = stage.render(frame);
    ASSERT_FALSE(sharp.isNull());
    ASSERT_FALSE(faded.isNull());
    const double R = 150.0;
    // c is 143.06 for R = 150, so the whole fade happens within the outermost 7 pixels.
    const double c = R * (1.0 + 490.0 / 540.0) / 2.0;
    int inside = 0;
    int band = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) {
            const double d = discDistance(x, y);
            const QRgb s = at(sharp, x, y);
            const QRgb f = at(faded, x, y);
            // Pixels within 2 inside or 1 outside of c, and those in the last pixel before the
            // rim, are left unjudged, as rounding and filtering matter most there.
            if (d < c - 2.0) {
                EXPECT_LE(distance(s, f), 1) << x << "," << y;
                // Counts pixels that clearly show something; two empty pictures would otherwise
                // agree everywhere and pass.
                inside += qAlpha(s) > 40 ? 1 : 0;
            } else if (d > c + 1.0 && d < R - 1.0 && qAlpha(s) > 60) {
                // The expected fade is a smoothstep from 1 at c to 0 at R. At d = 146.5, t is
                // 0.496 and keep is 0.506, so an alpha of 200 should come out near 101.
                const double t = std::clamp((d - c) / (R - c), 0.0, 1.0);
                const double keep = 1.0 - t * t * (3.0 - 2.0 * t);
                EXPECT_NEAR(qAlpha(f), qAlpha(s) * keep, 4.0) << x << "," << y;
                // Only pixels with enough alpha in the sharp picture are counted, so the check
                // after the loops proves that the fade was really measured.
                ++band;
            }
        }
    }
    EXPECT_GT(inside, 500) << "the firework shows inside";
    EXPECT_GT(band, 30) << "and reaches the band";
}

// The values the modern node is given: the star phase seeded from the
// firework's second, the colour ball's aspect and source rectangle, and the
// pass layers sized in device pixels.
TEST(StagePictures, ModernFireworkNodeValues)
{
    // A quad of 101.5 x 51.25 inside the stage: full layers of its size in
    // device pixels rounded up, half layers of half that rounded up.
    const struct {
        // The sizes come from the quad times the ratio. At 1.0, 101.5 x 51.25 gives 102 x 52 and,
        // halved, 51 x 26; at 2.0, 203 x 102.5 gives 203 x 103 and 102 x 52. The corner quad spans
        // -50 to 50, of which 0 to 50 lies on the stage.
        qreal ratio;
        QSize full;
        QSize half;
        QSize corner; // a quad of 100 x 100 half outside the stage on both axes
    } ratios[] = {
        { 1.0, QSize(102, 52), QSize(51, 26), QSize(50, 50) },
        { 2.0, QSize(203, 103), QSize(102, 52), QSize(100, 100) },
    };
    for (const auto& r : ratios) {
        SCOPED_TRACE(r.ratio);
        OffscreenQuickScene scene(QSize(100, 100), r.ratio);
        ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
        // The scene has to be drawn once so that its window has a running scene graph before the
        // post-process is created on it.
        ASSERT_FALSE(scene.render().isNull());
        PreviewModernFireworkPostProcess post(scene.window());
        // The left edge at 10.3 must not widen the layer. At ratio 2 the quad spans 20.6 to 223.6
        // and touches 204 device columns, yet 203 are expected: the size follows the width and not
        // the columns touched.
        post.update(QRectF(10.3, 20.0, 101.5, 51.25), QRectF(0, 0, 300, 300), {}, 150.0, 1.0, 0.0);
        EXPECT_EQ(post.fullLayerSize(), r.full);
        EXPECT_EQ(post.halfLayerSize(), r.half);
        // The same object is updated again, so this also checks that existing layers shrink from
        // the earlier size.
        post.update(QRectF(-50, -50, 100, 100), QRectF(0, 0, 300, 300), {}, 150.0, 1.0, 0.0);
        EXPECT_EQ(post.fullLayerSize(), r.corner) << "the part inside the stage";
    }

    OffscreenQuickScene scene(QSize(100, 100));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    ASSERT_FALSE(scene.render().isNull());
    PreviewSceneTextureCache cache(scene.window());
    // One layer state and one cache serve all the builds below, as they would from frame to frame;
    // the checks therefore cover reuse as well as first creation.
    ModernFireworkLayerState layerState;
    PreviewFrameState state = modernFirework(10.0, 10.2);
    PreviewLayerNoteSource source;
    // The source points at the notes inside state, so state has to stay alive and its notes
    // unchanged while source is in use.
    source.notes = &state.notes;
    const PreviewFireworkFrame base = computeFireworkFrame(state, source, QRectF(0, 0, 300, 300));
    ASSERT_TRUE(base.active);

    // Repeats the seeding step by step: the hash of the second, cut to 32 bits, seeds a generator
    // whose first number is stretched to the range 0 to 4096. The explicit hash seed 0 matters, as
    // a seed that varies from run to run would give a different star field each time.
    const auto phaseOf = [](double second) {
        QRandomGenerator generator(quint32(qHash(second, 0)));
        return float(generator.generateDouble() * 4096.0);
    };
    std::unique_ptr<QSGNode> root(buildModernFireworkNode(nullptr, state, base, scene.window(), &cache, &layerState));
    auto* modern = dynamic_cast<ModernFireworkRootNode*>(root.get());
    ASSERT_NE(modern, nullptr);
    EXPECT_EQ(modern->firework->randomPhase, phaseOf(10.0));
    // A copy of the base frame with the second alone changed, so a new phase can have no other
    // cause.
    PreviewFireworkFrame later = base;
    later.fireworkSeconds = 20.0;
    buildModernFireworkNode(root.get(), state, later, scene.window(), &cache, &layerState);
    EXPECT_EQ(modern->firework->randomPhase, phaseOf(20.0));
    EXPECT_NE(phaseOf(20.0), phaseOf(10.0));
    // Going back must give the first phase again: it depends on the second, not on how many
    // fireworks came before.
    buildModernFireworkNode(root.get(), state, base, scene.window(), &cache, &layerState);
    EXPECT_EQ(modern->firework->randomPhase, phaseOf(10.0)) << "the first firework again";

    const auto image = [](int w, int h) {
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        out.fill(qRgba(200, 100, 50, 255));
        return out;
    };
    const QImage square = image(64, 64);
    const QImage wide = image(64, 32);
    const QImage long_ = image(200, 100);
    const struct {
        const char* what;
        // Null means that there is no picture; the rectangle is then ignored and the material must
        // not use the texture ball.
        const QImage* ball;
        QRectF rect;
        // Height over width of the part that is used: 24 / 48 is 0.5, and the whole 64 x 32
        // picture gives 0.5 too. The flat rectangle would give 1 / 200 = 0.005 and is held at
        // 0.01.
        float aspect;
        // The rectangle as fractions of the picture, x and width by its width, y and height by its
        // height: in the 200 x 100 picture, y = 40 becomes 0.4. An empty rectangle, also one empty
        // in just one direction, stands for the whole picture.
        QRectF normalised;
    } balls[] = {
        { "no ball image", nullptr, QRectF(4, 8, 48, 24), 1.0f, QRectF(0, 0, 1, 1) },
        { "no rectangle", &wide, QRectF(), 0.5f, QRectF(0, 0, 1, 1) },
        { "a zero-wide rectangle", &square, QRectF(8, 8, 0, 40), 1.0f, QRectF(0, 0, 1, 1) },
        { "a rectangle", &square, QRectF(4, 8, 48, 24), 0.5f, QRectF(4 / 64.0, 8 / 64.0, 48 / 64.0, 24 / 64.0) },
        { "a flat rectangle", &long_, QRectF(0, 40, 200, 1), 0.01f, QRectF(0, 0.4, 1, 0.01) },
    };
    for (const auto& b : balls) {
        SCOPED_TRACE(b.what);
        PreviewFireworkFrame frame = base;
        frame.colorBallImage = b.ball;
        frame.colorBallRect = b.rect;
        // An update in place: the same root has to come back, or modern would point into a node
        // that is no longer the one in use.
        ASSERT_EQ(buildModernFireworkNode(root.get(), state, frame, scene.window(), &cache, &layerState), root.get());
        // Fetched anew through the node for each case, so the loop does not rely on the material
        // object staying the same.
        const ModernFireworkMaterial& m = *modern->firework->material;
        EXPECT_FLOAT_EQ(m.sourceAspect, b.aspect);
        EXPECT_NEAR(m.sourceRect.x(), b.normalised.x(), 1e-9);
        EXPECT_NEAR(m.sourceRect.y(), b.normalised.y(), 1e-9);
        EXPECT_NEAR(m.sourceRect.width(), b.normalised.width(), 1e-9);
        EXPECT_NEAR(m.sourceRect.height(), b.normalised.height(), 1e-9);
        EXPECT_EQ(m.useTextureBall, b.ball != nullptr);
    }
    root.reset();
}

namespace {

// What a test sets of the modern firework's material; the glow fields follow
// the elapsed time.
struct ModernValues {
    // Half of the 160 pixel scene the shader tests use, so one unit of the shader's radii is one
    // pixel. The other defaults leave the radii and alphas of the parts at 0 and the flags clear:
    // a look shows just what it switches on.
    float quadRadius = 80.0f;
    float clipRadius = 64.0f;
    float outerRadius = 0.0f;
    float fireworkAlpha = 0.0f;
    // At 1.0 the boost that lifts the stars and the wash is already partly on; it runs from 0.8 to
    // 1.2 for the stars.
    float fireworkBrightness = 1.0f;
    float rotationDegrees = 0.0f;
    float colorBallRadius = 0.0f;
    float colorBallBigRadius = 0.0f;
    float colorBallAlpha = 0.0f;
    float colorBallBigAlpha = 0.0f;
    float fallbackColorBallRadius = 0.0f;
    float fallbackColorBallAlpha = 0.0f;
    int renderFlags = 0;
    float elapsed = 0.2f;
    float haloRadius = 0.0f;
    float patternDiameter = 0.0f;
    float patternPhase = 0.0f;
    bool useTextureBall = false;
};

// The material over one quad of 2 Q x 2 Q pixels with textures of our own: no
// post-process, so the pixels are the shader's.
struct ModernLook {
    // Both pictures may stay null; the item then puts a small transparent one in their place, so
    // the material still has its textures.
    ModernValues values;
    QImage stars; // the star layer's picture over the quad
    QImage ball; // the colour ball, plain and mipmapped
};

void apply(const ModernValues& v, ModernFireworkMaterial& m)
{
    m.quadRadius = v.quadRadius;
    m.clipRadius = v.clipRadius;
    m.outerRadius = v.outerRadius;
    m.fireworkAlpha = v.fireworkAlpha;
    m.fireworkBrightness = v.fireworkBrightness;
    m.rotationDegrees = v.rotationDegrees;
    m.colorBallRadius = v.colorBallRadius;
    m.colorBallBigRadius = v.colorBallBigRadius;
    m.colorBallAlpha = v.colorBallAlpha;
    m.colorBallBigAlpha = v.colorBallBigAlpha;
    m.fallbackColorBallRadius = v.fallbackColorBallRadius;
    m.fallbackColorBallAlpha = v.fallbackColorBallAlpha;
    m.renderFlags = float(v.renderFlags);
    m.elapsed = v.elapsed;
    // Computed from the same elapsed time as the field above, so the two cannot drift apart in a
    // test.
    m.glowFields = computeModernFireworkGlowFields(v.elapsed);
    m.haloRadius = v.haloRadius;
    m.patternDiameter = v.patternDiameter;
    m.patternPhase = v.patternPhase;
    m.useTextureBall = v.useTextureBall;
    // The ball picture used here is square and used whole, which makes the aspect 1 and the
    // rectangle the full unit square.
    m.sourceAspect = 1.0f;
    m.sourceRect = QRectF(0, 0, 1, 1);
    m.starsUvTransform = { 0.0f, 0.0f, 1.0f, 1.0f };
}

// Draws the current look with a bare geometry node. Callers change look and then call update(), as
// drawLook does; the change shows at the next render.
class ModernMaterialItem : public QQuickItem {
public:
    explicit ModernMaterialItem(QQuickItem* parent)
        : QQuickItem(parent)
    {
        setFlag(ItemHasContents, true);
        setSize(parent->size());
    }
    ModernLook look;

protected:
    class Holder : public QSGNode {
    public:
        ~Holder() override
        {
            // The order matters: the quad goes first, since its material points at the textures.
            // Left to the base class, whose destructor runs after this body, the quad would
            // outlive them. Detaching it beforehand keeps the base class from finding it again.
            removeAllChildNodes();
            delete quad;
            qDeleteAll(textures);
        }
        QSGGeometryNode* quad = nullptr;
        QList<QSGTexture*> textures;
    };

    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        // Nothing is reused from pass to pass: the old holder goes with its textures and a new one
        // is built from the look. Deleting the null of the first pass does nothing.
        delete old;
        auto* holder = new Holder;
        static const QSGGeometry::Attribute attributes[] = {
            QSGGeometry::Attribute::createWithAttributeType(
                0, 2, QSGGeometry::FloatType, QSGGeometry::PositionAttribute),
            QSGGeometry::Attribute::createWithAttributeType(
                1, 2, QSGGeometry::FloatType, QSGGeometry::TexCoordAttribute),
        };
        // Two attributes in 16 bytes per vertex: two floats of position and two of texture
        // coordinates.
        static const QSGGeometry::AttributeSet set = { 2, 16, attributes };
        auto* geometry = new QSGGeometry(set, 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        const auto w = float(width());
        const auto h = float(height());
        // x, y, u, v for top left, top right, bottom left and bottom right, the order a triangle
        // strip needs to fill the rectangle. The 16 floats are exactly the four vertices of 16
        // bytes.
        const float strip[16] = { 0, 0, 0, 0, w, 0, 1, 0, 0, h, 0, 1, w, h, 1, 1 };
        std::memcpy(geometry->vertexData(), strip, sizeof(strip));
        auto* material = new ModernFireworkMaterial;
        apply(look.values, *material);
        // Makes a texture and leaves it with the holder, which frees it; the material just keeps
        // the pointer.
        const auto texture = [&](const QImage& image, bool mipmapped) {
            QSGTexture* t = window()->createTextureFromImage(
                image, mipmapped ? QQuickWindow::TextureHasMipmaps : QQuickWindow::CreateTextureOptions());
            t->setFiltering(QSGTexture::Linear);
            if (mipmapped)
                t->setMipmapFiltering(QSGTexture::Linear);
            t->setHorizontalWrapMode(QSGTexture::ClampToEdge);
            t->setVerticalWrapMode(QSGTexture::ClampToEdge);
            holder->textures.append(t);
            return t;
        };
        QImage none(4, 4, QImage::Format_ARGB32_Premultiplied);
        none.fill(Qt::transparent);
        material->starsSource = texture(look.stars.isNull() ? none : look.stars, false);
        // The same ball twice: a plain texture here and a mipmapped one for the big ball below.
        material->source = texture(look.ball.isNull() ? none : look.ball, false);
        material->colorBallBigSource = texture(look.ball.isNull() ? none : look.ball, true);
        holder->quad = new QSGGeometryNode;
        holder->quad->setGeometry(geometry);
        holder->quad->setMaterial(material);
        // Geometry and material go with the quad, which is why the holder deletes the quad and its
        // textures but neither of these two.
        holder->quad->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
        holder->appendChildNode(holder->quad);
        return holder;
    }
};

ModernLook rays(float brightness)
{
    ModernLook look;
    look.values.renderFlags = ModernFireworkFlag::RaysAndGlow;
    look.values.fireworkAlpha = 1.0f;
    look.values.outerRadius = 60.0f;
    look.values.rotationDegrees = 10.0f;
    look.values.fireworkBrightness = brightness;
    look.values.elapsed = 0.25f;
    return look;
}

// The wash alone: rays shrunk to nothing and the core retired.
ModernLook wash(float brightness)
{
    // Starts from the rays because the wash hangs on the same flag; clearing that flag would
    // remove the wash as well.
    ModernLook look = rays(brightness);
    look.values.outerRadius = 0.001f;
    look.values.elapsed = 0.92f;
    return look;
}

// A soft ball painted like the built-in colour ball, small.
QImage colourBall()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius of 0.92 x 32 leaves about 2.5 transparent pixels at each side, so a lookup clamped
    // to the edge finds nothing to smear outwards.
    QRadialGradient gradient(QPointF(32, 32), 29.44);
    gradient.setColorAt(0, QColor(255, 245, 130, 255));
    gradient.setColorAt(0.33, QColor(255, 72, 210, 235));
    gradient.setColorAt(0.62, QColor(83, 185, 255, 215));
    gradient.setColorAt(1, QColor(255, 238, 96, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(32, 32), 29.44, 29.44);
    return image;
}

// Two soft dots where the star layer has stars.
QImage starLayer()
{
    // As large as the scene, so one texel falls on one pixel. The dots differ in size and lie off
    // the centre on either side, which makes a flipped or turned lookup visible.
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 230, 210, 230));
    painter.drawEllipse(QPointF(50, 60), 6, 6);
    painter.drawEllipse(QPointF(110, 95), 4, 4);
    return image;
}

// No flag is set: the star layer is drawn without one, unlike the rays and the balls.
ModernLook starsOnly(float brightness)
{
    ModernLook look;
    look.stars = starLayer();
    look.values.fireworkBrightness = brightness;
    return look;
}

// Leaves the look on the item, so successive calls replace one another entirely and a test may mix
// looks in any order.
QImage drawLook(OffscreenQuickScene& scene, ModernMaterialItem& item, const ModernLook& look)
{
    item.look = look;
    item.update();
    return scene.render();
}

} // namespace

// Each part the firework shader paints, alone or with its neighbours, against
// its picture.
TEST(StagePictures, ModernFireworkShaderParts)
{
    OffscreenQuickScene scene(QSize(160, 160));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    scene.window()->setColor(Qt::black); // the wash adds light where nothing covers
    auto* item = new ModernMaterialItem(scene.contentItem());
    const struct {
        const char* name;
        // A function and not a finished look, so the pictures a look needs are painted when its
        // turn comes.
        std::function<ModernLook()> look;
    } parts[] = {
        // Fifteen turned sectors of the cycling colours, the core glow and its light rays, the wash.
        { "rays_core_wash", [] { return rays(1.0f); } },
        { "rays_dot_pattern",
            [] {
                ModernLook look = rays(1.0f);
                look.values.patternDiameter = 24.0f;
                look.values.patternPhase = 0.4f;
                return look;
            } },
        { "rays_brightness_1_2", [] { return rays(1.2f); } },
        { "rays_brightness_0_8", [] { return rays(0.8f); } },
        { "wash_late", [] { return wash(1.0f); } },
        // The balls with flag 1 clear: no rays, wash or core.
        { "halo_and_big_ball",
            [] {
                ModernLook look;
                look.values.renderFlags = ModernFireworkFlag::BigColorBall;
                look.values.haloRadius = 56.0f;
                look.values.colorBallBigRadius = 44.0f;
                look.values.colorBallBigAlpha = 0.9f;
                look.values.elapsed = 0.1f;
                return look;
            } },
        { "small_ball",
            [] {
                ModernLook look;
                look.values.renderFlags = ModernFireworkFlag::SmallColorBall;
                look.values.colorBallRadius = 36.0f;
                look.values.colorBallAlpha = 1.0f;
                look.values.elapsed = 0.1f;
                return look;
            } },
        { "fallback_ball",
            [] {
                ModernLook look;
                look.values.renderFlags = ModernFireworkFlag::FallbackBall;
                look.values.fallbackColorBallRadius = 56.0f;
                look.values.fallbackColorBallAlpha = 1.0f;
                return look;
            } },
        { "texture_balls",
            [] {
                ModernLook look;
                look.ball = colourBall();
                look.values.useTextureBall = true;
                look.values.renderFlags = ModernFireworkFlag::BigColorBall | ModernFireworkFlag::SmallColorBall
                    | ModernFireworkFlag::TextureBall;
                look.values.haloRadius = 56.0f;
                look.values.colorBallBigRadius = 44.0f;
                look.values.colorBallBigAlpha = 0.9f;
                look.values.colorBallRadius = 30.0f;
                look.values.colorBallAlpha = 1.0f;
                look.values.elapsed = 0.1f; // the halo still shows
                return look;
            } },
        { "stars", [] { return starsOnly(1.0f); } },
    };
    for (const auto& part : parts) {
        SCOPED_TRACE(part.name);
        const QImage shot = drawLook(scene, *item, part.look());
        ASSERT_FALSE(shot.isNull());
        // The row's name is part of the file name, as in modern_shader_stars; renaming a row means
        // renaming its reference picture.
        EXPECT_TRUE(pictures().matches(shot, QStringLiteral("modern_shader_") + QLatin1String(part.name)));
    }
}

// The edge rules of the shader, read from pixels.
TEST(StagePictures, ModernFireworkShaderEdges)
{
    OffscreenQuickScene scene(QSize(160, 160));
    ASSERT_TRUE(scene.isReady()) << scene.error().toStdString();
    auto* item = new ModernMaterialItem(scene.contentItem());
    // The largest channel value found at or beyond a radius from the centre of the 160 x 160
    // scene. The window is left transparent in this test, so 0 means that nothing at all was drawn
    // there.
    const auto largest = [](const QImage& image, double fromRadius) {
        int out = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (std::hypot(x + 0.5 - 80.0, y + 0.5 - 80.0) >= fromRadius)
                    out = std::max(out, distance(at(image, x, y), 0));
            }
        }
        return out;
    };

    // Flag 32 draws nothing, whatever else is asked.
    ModernLook everything = rays(1.0f);
    everything.stars = starLayer();
    everything.values.renderFlags = ModernFireworkFlag::RaysAndGlow | ModernFireworkFlag::BigColorBall
        | ModernFireworkFlag::SmallColorBall | ModernFireworkFlag::FallbackBall;
    everything.values.haloRadius = 56.0f;
    everything.values.colorBallBigRadius = 44.0f;
    everything.values.colorBallBigAlpha = 0.9f;
    everything.values.colorBallRadius = 30.0f;
    everything.values.colorBallAlpha = 1.0f;
    everything.values.fallbackColorBallRadius = 50.0f;
    everything.values.fallbackColorBallAlpha = 1.0f;
    // First shows that this look draws something; the zero after the flag is added would prove
    // nothing otherwise.
    EXPECT_GT(largest(drawLook(scene, *item, everything), 0.0), 100);
    everything.values.renderFlags |= ModernFireworkFlag::DrawNothing;
    EXPECT_EQ(largest(drawLook(scene, *item, everything), 0.0), 0);

    // The wash needs a brightness above 0.5; its boost is full from 1.2 on.
    EXPECT_EQ(largest(drawLook(scene, *item, wash(0.5f)), 3.0), 0) << "no wash at 0.5";
    EXPECT_GT(largest(drawLook(scene, *item, wash(0.8f)), 3.0), 0) << "some at 0.8";
    const QImage full = drawLook(scene, *item, wash(1.2f));
    EXPECT_TRUE(drawLook(scene, *item, wash(1.5f)) == full) << "nothing more above 1.2";
    // Guards the equality above: without it, a shader that ignored the brightness would pass as
    // well.
    EXPECT_FALSE(drawLook(scene, *item, wash(1.0f)) == full);
    // The stars depend on the brightness through the boost alone: none at 0.8 and below.
    const QImage plainStars = drawLook(scene, *item, starsOnly(0.8f));
    EXPECT_TRUE(drawLook(scene, *item, starsOnly(0.3f)) == plainStars);
    EXPECT_FALSE(drawLook(scene, *item, starsOnly(1.0f)) == plainStars);
    // The same cap for the stars: 2.0 and 1.2 must give identical pictures, so the boost stops
    // growing at 1.2.
    EXPECT_TRUE(drawLook(scene, *item, starsOnly(2.0f)) == drawLook(scene, *item, starsOnly(1.2f)));

    // Beyond 1.06 R the picture keeps 58 % of its value: the fallback ball with a
    // stage radius of 40, against the same ball with a stage far larger.
    ModernLook ball;
    ball.values.renderFlags = ModernFireworkFlag::FallbackBall;
    // Nearly the whole quad of radius 80, so there is enough of the ball beyond the stage radius
    // of 40 to measure.
    ball.values.fallbackColorBallRadius = 78.0f;
    ball.values.fallbackColorBallAlpha = 1.0f;
    // With 400 the edge would begin near 392, while the farthest corner of the quad is about 113
    // away: this picture is free of the edge rule.
    ball.values.clipRadius = 400.0f;
    const QImage open = drawLook(scene, *item, ball);
    ball.values.clipRadius = 40.0f;
    const QImage edged = drawLook(scene, *item, ball);
    int beyond = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double r = std::hypot(x + 0.5 - 80.0, y + 0.5 - 80.0);
            const QRgb o = at(open, x, y);
            const QRgb e = at(edged, x, y);
            // Within 38.2 nothing may change; from 43.4 on the reduced value is checked. The
            // transition between the two is not judged.
            if (r < 0.98 * 40.0 - 1.0) {
                EXPECT_LE(distance(o, e), 1) << x << "," << y;
            } else if (r > 1.06 * 40.0 + 1.0 && r < 70.0 && qAlpha(o) > 100) {
                // Alpha and red are scaled alike, as the picture is premultiplied: an alpha of 200
                // becomes 116. The radius below 70 and the alpha above 100 keep the ball's faint
                // rim out, where rounding would weigh more.
                EXPECT_NEAR(qAlpha(e), 0.58 * qAlpha(o), 2.0) << x << "," << y;
                EXPECT_NEAR(qRed(e), 0.58 * qRed(o), 2.0) << x << "," << y;
                ++beyond;
            }
        }
    }
    // The ring between 43.4 and 70 holds roughly 9,500 pixels, so the limit fails when the ball is
    // missing or far too faint to be compared.
    EXPECT_GT(beyond, 1000);
}
