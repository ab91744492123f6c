/*
 * Builds sprite batches for a shown window on Qt's null graphics backend and inspects the
 * resulting scene graph nodes without looking at rendered pixels. The fixture waits for a first
 * frame, then creates the texture cache; a test passes sprite lists through build(), which starts
 * a cache frame and hands the previous root back for reuse. Checks then read the child batches,
 * their vertices and materials, and the cache's statistics for that frame. Node pointers taken
 * before a build should not be used after it. The stage placement test at the end needs neither
 * window nor cache.
 */
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewSpriteBatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QQuickWindow>
#include <QSGTexture>
#include <QSignalSpy>

#include <cmath>
#include <memory>

using namespace vorlane::preview::scene;

namespace {

QImage solid(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The pen is centred on the mean radius and as wide as the band: inner 80 and outer 96 give a 16
// pixel stroke at radius 88. The fill comes first because a new QImage has undefined pixels.
QImage ring(int side, double inner, double outer)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, outer - inner));
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), (inner + outer) / 2.0, (inner + outer) / 2.0);
    return image;
}

// Holds the image by pointer, so the image has to stay alive while the list is built.
SpritePrimitive sprite(const QImage* image, double x, double y, double w, double h)
{
    SpritePrimitive s;
    s.image = image;
    s.centerX = x;
    s.centerY = y;
    s.width = w;
    s.height = h;
    return s;
}

// The cast is unchecked and relies on the root's direct children all being batch nodes. A null
// root gives an empty list.
QList<PreviewQuickSpriteBatchNode*> batches(QSGNode* root)
{
    QList<PreviewQuickSpriteBatchNode*> out;
    for (QSGNode* child = root ? root->firstChild() : nullptr; child; child = child->nextSibling())
        out.append(static_cast<PreviewQuickSpriteBatchNode*>(child));
    return out;
}

// Reads the node's own vertex memory, unchecked, so the geometry must use the SpriteVertex layout.
// Fetch it again after a build, which may reallocate or rewrite it.
const SpriteVertex* vertices(PreviewQuickSpriteBatchNode* node)
{
    return static_cast<const SpriteVertex*>(node->geometry()->vertexData());
}

class SpriteBatchTest : public ::testing::Test {
protected:
    // Both settings must be in place before the first window exists, because Qt Quick picks its
    // render loop and graphics API then. The basic loop renders on the GUI thread, so tests can
    // touch nodes and textures directly.
    static void SetUpTestSuite()
    {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    }

    // The spy is connected before show(), and its count is checked before waiting, because the
    // first swap may happen during show() itself. A swapped frame means the scene graph is
    // initialised, which creating textures depends on.
    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(64, 64);
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->show();
        ASSERT_TRUE(swapped.count() > 0 || swapped.wait(vorlane::test::loadScaledMs(10000)));
        cache = std::make_unique<PreviewSceneTextureCache>(window.get());
    }

    // The order matters: batch materials point at textures from the cache, and the cache was
    // created for the window, so nodes go first and the window last.
    void TearDown() override
    {
        delete root;
        cache.reset();
        window.reset();
    }

    // The old root goes in and the result replaces it, so the fixture holds just the current tree,
    // or null when nothing is visible. Starting a cache frame first makes the statistics cover
    // this build alone.
    PreviewQuickSpriteBatchRootNode* build(const QList<SpritePrimitive>& list, const char* layer = "head", double t = 0)
    {
        cache->beginFrame();
        root = buildSpriteBatchNode(root, list, window.get(), cache.get(), layer, t);
        return root;
    }

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<PreviewSceneTextureCache> cache;
    // Owned by the fixture between builds and deleted in TearDown; deleting null there is
    // harmless.
    PreviewQuickSpriteBatchRootNode* root = nullptr;
};

} // namespace

TEST_F(SpriteBatchTest, RunsFollowTexturesInListOrder)
{
    const QImage a = solid(8, 8, 0xffff0000);
    const QImage b = solid(8, 8, 0xff0000ff);
    ASSERT_NE(build({ sprite(&a, 10, 10, 4, 4), sprite(&a, 20, 10, 4, 4) }), nullptr);
    ASSERT_EQ(batches(root).size(), 1);
    EXPECT_EQ(root->firstChild()->childCount(), 0);
    // Two quads use 12 vertices; 96 is the allocated capacity, room for 16 quads.
    EXPECT_EQ(batches(root)[0]->spriteGeometry->vertexCount(), 96);

    // The two sprites that share an image are not merged across the one between them, since that
    // would change which sprite covers which. The result is three batches, the first and last with
    // the same texture.
    PreviewQuickSpriteBatchRootNode* same = build({ sprite(&a, 1, 1, 2, 2), sprite(&b, 2, 2, 2, 2), sprite(&a, 3, 3, 2, 2) });
    ASSERT_NE(same, nullptr);
    const auto three = batches(root);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0]->spriteMaterial->texture, three[2]->spriteMaterial->texture);
    EXPECT_NE(three[0]->spriteMaterial->texture, three[1]->spriteMaterial->texture);
    const auto stats = cache->statsSnapshot();
    EXPECT_EQ(stats.spritesDrawn, 3);
    EXPECT_EQ(stats.spriteBatches, 3);
    ASSERT_EQ(stats.layers.size(), 1);
    EXPECT_EQ(stats.layers[0].name, QStringLiteral("head"));
    // Counts the vertices in use, 3 sprites of 6, not the allocated capacity.
    EXPECT_EQ(stats.layers[0].vertices, 18);

    // Invisible sprites are left out; a list of only those gives no node.
    SpritePrimitive transparent = sprite(&a, 1, 1, 2, 2);
    transparent.opacity = 0;
    const QImage nothing;
    // One sprite for each reason to be left out: zero opacity, a null image, zero width and a null
    // pointer.
    EXPECT_EQ(build({ transparent, sprite(&nothing, 1, 1, 2, 2), sprite(&a, 1, 1, 0, 2), sprite(nullptr, 1, 1, 2, 2) }),
        nullptr);
    root = nullptr;
    EXPECT_EQ(build({}), nullptr);
}

TEST_F(SpriteBatchTest, QuadCornersAndCopies)
{
    const QImage a = solid(8, 8, 0xffffffff);
    SpritePrimitive flat = sprite(&a, 100, 50, 20, 10);
    // So close to zero that the corners must come out as those of an unrotated quad.
    flat.rotationDegrees = 1e-13;
    SpritePrimitive turned = sprite(&a, 100, 50, 20, 10);
    turned.rotationDegrees = 90;
    ASSERT_NE(build({ flat, turned, turned }), nullptr);
    // A sprite takes six consecutive vertices, so the flat one starts at 0, the turned one at 6
    // and its duplicate at 12. The image is opaque, so no margin is trimmed from the corners.
    const SpriteVertex* v = vertices(batches(root)[0]);
    EXPECT_FLOAT_EQ(v[0].x, 90.0f); // top-left, unrotated
    EXPECT_FLOAT_EQ(v[0].y, 45.0f);
    EXPECT_FLOAT_EQ(v[4].x, 110.0f); // bottom-right
    EXPECT_FLOAT_EQ(v[4].y, 55.0f);
    // Clockwise quarter turn: the top-left corner goes to (cx + h/2, cy - w/2).
    EXPECT_NEAR(v[6].x, 105.0f, 1e-4);
    EXPECT_NEAR(v[6].y, 40.0f, 1e-4);
    for (int k = 0; k < 6; ++k) {
        // Exact equality, not a tolerance: equal sprites in a row must give identical vertices.
        EXPECT_EQ(v[12 + k].x, v[6 + k].x);
        EXPECT_EQ(v[12 + k].u, v[6 + k].u);
    }
    EXPECT_EQ(cache->statsSnapshot().spritesDrawn, 3) << "a copied sprite still counts";
}

TEST_F(SpriteBatchTest, GuideRingsUseTrimmedMeshes)
{
    const QImage ringImage = ring(200, 80, 96);
    const QImage empty = solid(64, 64, 0x00000000);
    const QImage disc = solid(64, 64, 0xffffffff);
    ASSERT_NE(build({ sprite(&ringImage, 100, 100, 200, 200) }, "guide"), nullptr);
    // More than one quad shows that a mesh replaced it, and 192 vertices cap that mesh at 32
    // quads.
    const int meshVertices = batches(root)[0]->usedVertices;
    EXPECT_GT(meshVertices, 6);
    EXPECT_LE(meshVertices, 192);
    EXPECT_EQ(meshVertices % 6, 0);

    // The same image small enough draws as a quad; other layers never use meshes.
    build({ sprite(&ringImage, 100, 100, 40, 40) }, "guide");
    EXPECT_EQ(batches(root)[0]->usedVertices, 6);
    build({ sprite(&ringImage, 100, 100, 200, 200) }, "head");
    EXPECT_EQ(batches(root)[0]->usedVertices, 6);
    // A solid disc keeps the quad; a transparent image draws nothing.
    build({ sprite(&disc, 100, 100, 64, 64) }, "guide");
    EXPECT_EQ(batches(root)[0]->usedVertices, 6);
    build({ sprite(&empty, 100, 100, 64, 64), sprite(&disc, 10, 10, 64, 64) }, "guide");
    ASSERT_EQ(batches(root).size(), 2);
    // The transparent image still has a batch of its own, ahead of the disc's, but with no
    // vertices in use.
    EXPECT_EQ(batches(root)[0]->usedVertices, 0);
}

// A cached image's transparent margins stay out of its quad, with texture
// coordinates where the whole quad has them; a transient image keeps the quad.
TEST_F(SpriteBatchTest, CachedSpritesLeaveTheirTransparentMarginsOut)
{
    QImage framed(100, 50, QImage::Format_ARGB32_Premultiplied);
    framed.fill(Qt::transparent);
    // The temporary painter is destroyed at the end of the statement, which ends painting before
    // the image is used. Visible texels now span columns 30 to 70 and rows 10 to 40.
    QPainter(&framed).fillRect(QRect(30, 10, 40, 30), Qt::white);
    const QImage clear = solid(16, 16, 0x00000000);

    // Covers natural size, a fourfold reduction, an enlargement with rotation, and a transient
    // image that must keep its full quad.
    const struct {
        double width; // drawn size of the 100 × 50 image
        double rotation;
        bool cacheable;
    } cases[] = { { 100, 0, true }, { 25, 0, true }, { 250, 30, true }, { 100, 0, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        SCOPED_TRACE(c.cacheable);
        SpritePrimitive s = sprite(&framed, 200, 100, c.width, c.width / 2);
        s.rotationDegrees = c.rotation;
        s.cacheable = c.cacheable;
        ASSERT_NE(build({ s }), nullptr);
        PreviewQuickSpriteBatchNode* node = batches(root)[0];
        const SpriteVertex* v = vertices(node);
        // The texture may be part of a larger one, so expected coordinates are fractions of its
        // sub-rectangle, not of 0 to 1.
        const QRectF whole = node->spriteMaterial->texture->normalizedTextureSubRect();
        // The reach of the footprint's taps: 2.5 texels and a quarter of √2 per texel of scale.
        const double reach = c.cacheable ? 2.5 + 0.25 * std::sqrt(2.0) * (100.0 / c.width) : 0.0;
        const double left = c.cacheable ? (30 - reach) / 100 : 0.0;
        const double right = c.cacheable ? (70 + reach) / 100 : 1.0;
        const double top = c.cacheable ? (10 - reach) / 50 : 0.0;
        const double bottom = c.cacheable ? (40 + reach) / 50 : 1.0;
        const double a = c.rotation * M_PI / 180.0;
        // Turns a fraction of the whole image into a scene position, rotating about the centre of
        // the full image. Trimming must not move that centre, or the visible part would shift.
        const auto place = [&](double fx, double fy) {
            const double dx = (fx - 0.5) * c.width;
            const double dy = (fy - 0.5) * c.width / 2;
            return QPointF(200 + dx * std::cos(a) - dy * std::sin(a), 100 + dx * std::sin(a) + dy * std::cos(a));
        };
        // Vertex order of the two triangles: top-left, top-right, bottom-left, then top-right,
        // bottom-right, bottom-left.
        const double fx[] = { left, right, left, right, right, left };
        const double fy[] = { top, top, bottom, top, bottom, bottom };
        for (int k = 0; k < 6; ++k) {
            EXPECT_NEAR(v[k].x, place(fx[k], fy[k]).x(), 1e-3) << k;
            EXPECT_NEAR(v[k].y, place(fx[k], fy[k]).y(), 1e-3) << k;
            EXPECT_NEAR(v[k].u, whole.left() + whole.width() * fx[k], 1e-6) << k;
            EXPECT_NEAR(v[k].v, whole.top() + whole.height() * fy[k], 1e-6) << k;
        }
    }

    // Visible texels at an edge keep that edge; an image with none keeps no area.
    QImage edged(100, 50, QImage::Format_ARGB32_Premultiplied);
    edged.fill(Qt::transparent);
    QPainter(&edged).fillRect(QRect(0, 20, 10, 10), Qt::white);
    build({ sprite(&edged, 200, 100, 100, 50), sprite(&clear, 10, 10, 16, 16) });
    const SpriteVertex* v = vertices(batches(root)[0]);
    EXPECT_FLOAT_EQ(v[0].x, 150.0f) << "the left edge as it was";
    // The right side is trimmed to the visible 10 texels plus the reach at scale 1, about 162.85.
    EXPECT_NEAR(v[1].x, 150.0 + 10 + 2.5 + 0.25 * std::sqrt(2.0), 1e-3);
    const SpriteVertex* none = vertices(batches(root)[1]);
    // All corners fall together in x and y, so the quad covers nothing while its sprite stays in
    // the batch. This differs from the guide layer, where an empty image leaves no vertices in
    // use.
    EXPECT_EQ(none[0].x, none[1].x);
    EXPECT_EQ(none[0].y, none[2].y);
    EXPECT_EQ(cache->statsSnapshot().spritesDrawn, 2) << "both still count";
}

TEST_F(SpriteBatchTest, CapacityGrowsAtOnceAndShrinksLate)
{
    const QImage a = solid(4, 4, 0xffffffff);
    // 100 vertices is not a whole number of quads; use 17 sprites (102 vertices).
    QList<SpritePrimitive> many;
    for (int i = 0; i < 17; ++i)
        many.append(sprite(&a, i * 3, 0, 2, 2));
    build(many);
    // 17 quads need 102 vertices, just over 96, so the capacity goes to 192 in this very build.
    EXPECT_EQ(batches(root)[0]->allocatedVertices, 192);
    QList<SpritePrimitive> few = many.mid(0, 7); // 42 vertices
    // 42 vertices would fit into 96, but the larger buffer is kept for 59 small builds in a row
    // and gives way on the 60th, so a briefly shorter list causes no reallocation.
    for (int frame = 1; frame <= 59; ++frame) {
        build(few);
        ASSERT_EQ(batches(root)[0]->allocatedVertices, 192) << frame;
    }
    build(few);
    EXPECT_EQ(batches(root)[0]->allocatedVertices, 96);
    // Vertices past the need are zero: their triangles cover nothing.
    const SpriteVertex* v = vertices(batches(root)[0]);
    // Vertex 42 is the first after the seven quads in use and 95 the last one allocated.
    EXPECT_EQ(v[42].x, 0.0f);
    EXPECT_EQ(v[95].y, 0.0f);
}

TEST_F(SpriteBatchTest, WaveUniformsFollowThePlayhead)
{
    const QImage a = solid(4, 4, 0xffffffff);
    // The expected values fit sin(12.5 t): π/25 gives sin(π/2) = 1, and 3π/25 gives sin(3π/2) =
    // -1. The second time also separates the wave from its absolute value.
    build({ sprite(&a, 1, 1, 2, 2) }, "head", M_PI / 25.0);
    EXPECT_NEAR(batches(root)[0]->spriteMaterial->wave, 1.0, 1e-12);
    build({ sprite(&a, 1, 1, 2, 2) }, "head", 3 * M_PI / 25.0);
    EXPECT_NEAR(batches(root)[0]->spriteMaterial->wave, -1.0, 1e-12);
    EXPECT_NEAR(batches(root)[0]->spriteMaterial->absWave, 1.0, 1e-12);
}

TEST(SpritePrimitive, FromStagePlacement)
{
    const QImage image = solid(100, 50, 0xffffffff);
    const QRectF square(0, 0, 1080, 1080); // 2 pixels per stage unit
    struct Placement {
        double x, y, width, rotationDegrees;
    };
    // Positions and width double, and the height follows the image's 2:1 shape: 100 wide gives 50
    // high. The rotation changes sign, 30 becoming -30.
    const SpritePrimitive s = makeSpritePrimitive(&image, QRectF(), Placement { 270, 135, 50, 30 }, square, 0.5, 1.0);
    EXPECT_EQ(s.image, &image);
    EXPECT_DOUBLE_EQ(s.centerX, 540);
    EXPECT_DOUBLE_EQ(s.centerY, 270);
    EXPECT_DOUBLE_EQ(s.width, 100);
    EXPECT_DOUBLE_EQ(s.height, 50);
    EXPECT_DOUBLE_EQ(s.rotationDegrees, -30);
    EXPECT_DOUBLE_EQ(s.opacity, 0.5);
    EXPECT_FALSE(s.sourceRect.isValid()) << "the invalid rectangle is copied as given";

    // With a valid source rectangle the shape comes from that part: 10 × 40 makes a width of 10
    // into a height of 40, where the whole image would give 5.
    const SpritePrimitive part
        = makeSpritePrimitive(&image, QRectF(0, 0, 10, 40), Placement { 0, 0, 5, 0 }, square, 1.0, 0.0);
    EXPECT_DOUBLE_EQ(part.width, 10); // scale 0 counts as 1
    EXPECT_DOUBLE_EQ(part.height, 40);
    // A width of 0.01 is 0.02 pixels and its height 0.01; both are raised to one pixel. A width of
    // exactly 0 is instead treated as nothing to draw, as the cases below show.
    const SpritePrimitive tiny = makeSpritePrimitive(&image, QRectF(), Placement { 0, 0, 0.01, 0 }, square, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(tiny.width, 1);
    EXPECT_DOUBLE_EQ(tiny.height, 1);

    const QImage none;
    // A null image marks a primitive with nothing to draw, and the batch builder leaves such
    // sprites out. The causes here are an opacity of 0.001, zero width, a null image and a null
    // pointer.
    for (const SpritePrimitive& empty : {
             makeSpritePrimitive(&image, QRectF(), Placement { 0, 0, 50, 0 }, square, 0.001, 1.0),
             makeSpritePrimitive(&image, QRectF(), Placement { 0, 0, 0, 0 }, square, 1.0, 1.0),
             makeSpritePrimitive(&none, QRectF(), Placement { 0, 0, 50, 0 }, square, 1.0, 1.0),
             makeSpritePrimitive(nullptr, QRectF(), Placement { 0, 0, 50, 0 }, square, 1.0, 1.0),
         })
        EXPECT_EQ(empty.image, nullptr);
}
