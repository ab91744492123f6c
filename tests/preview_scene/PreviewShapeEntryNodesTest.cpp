// Disc, ring and arc entries: node reuse by position and the vertices written.
#include "preview/quick_scene/PreviewSceneTextureCache.h"
#include "preview/quick_scene/PreviewShapeEntryNodes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSGClipNode>
#include <QSGSimpleTextureNode>
#include <QSignalSpy>

#include <cmath>
#include <memory>

using namespace vorlane::preview::scene;

namespace {

// The invalid default stroke colour and zero width mean no ring. y is fixed at 50, so tests tell
// discs apart by x.
ShapePrimitive disc(double x, double r, QColor fill, QColor stroke = QColor(), double width = 0.0)
{
    ShapePrimitive s;
    s.center = QPointF(x, 50);
    s.radiusX = r;
    s.radiusY = r;
    s.fillColor = fill;
    s.strokeColor = stroke;
    s.strokeWidth = width;
    return s;
}

QList<QSGNode*> children(QSGNode* node)
{
    QList<QSGNode*> out;
    for (QSGNode* child = node ? node->firstChild() : nullptr; child; child = child->nextSibling())
        out.append(child);
    return out;
}

QPointF vertex(QSGGeometryNode* node, int i)
{
    // Valid only for geometry laid out as plain 2D points; the floats are widened, so the tests
    // use values a float holds exactly.
    const auto* v = node->geometry()->vertexDataAsPoint2D();
    return { v[i].x, v[i].y };
}

} // namespace

TEST(ShapeEntryNodes, CirclesReusePositionsAndSkipInvisibles)
{
    // With nothing visible to draw no container is made, so callers must accept a null result.
    EXPECT_EQ(buildCircleEntryNodes(nullptr, {}), nullptr);
    EXPECT_EQ(buildCircleEntryNodes(nullptr, { disc(10, 0.001, Qt::red), disc(10, 5, Qt::transparent) }), nullptr)
        << "a radius of 0.001 and a transparent disc without ring are invisible";

    std::unique_ptr<QSGNode> container(
        buildCircleEntryNodes(nullptr, { disc(10, 5, Qt::red), disc(20, 0, Qt::red), disc(30, 5, Qt::blue) }));
    ASSERT_TRUE(container);
    QList<QSGNode*> entries = children(container.get());
    ASSERT_EQ(entries.size(), 2) << "an invisible primitive takes no position";
    auto* second = dynamic_cast<PreviewQuickCircleEntryNode*>(entries[1]);
    ASSERT_TRUE(second && second->fillNode);
    EXPECT_EQ(second->strokeNode, nullptr);
    // A disc is 48 separate triangles of 3 vertices. Each starts at the centre, so vertex 0 is
    // (30, 50), and vertex 1 is the first rim point at 30 + 5 = 35.
    EXPECT_EQ(second->fillNode->geometry()->vertexCount(), 144);
    EXPECT_EQ(vertex(second->fillNode, 0), QPointF(30, 50));
    EXPECT_EQ(vertex(second->fillNode, 1), QPointF(35, 50));

    // The same count rebuilds in place; a shorter list drops the surplus.
    EXPECT_EQ(buildCircleEntryNodes(container.get(), { disc(11, 5, Qt::red), disc(31, 5, Qt::blue) }), container.get());
    // The node pointers must be the same, not just their number; `second` is read again after the
    // rebuild and would dangle if entries were recreated.
    EXPECT_EQ(children(container.get()), entries);
    EXPECT_EQ(vertex(second->fillNode, 0), QPointF(31, 50));
    buildCircleEntryNodes(container.get(), { disc(11, 5, Qt::red) });
    EXPECT_EQ(children(container.get()).size(), 1);
    EXPECT_EQ(children(container.get())[0], entries[0]);

    // A node of another class at a reused position is replaced in place.
    auto* stranger = new QSGNode;
    // Prepending shifts the real entry to position 1. The rebuild has to replace the stranger at
    // position 0 and leave two entries, not three.
    container->prependChildNode(stranger);
    buildCircleEntryNodes(container.get(), { disc(11, 5, Qt::red), disc(31, 5, Qt::blue) });
    entries = children(container.get());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_NE(dynamic_cast<PreviewQuickCircleEntryNode*>(entries[0]), nullptr);
    EXPECT_NE(dynamic_cast<PreviewQuickCircleEntryNode*>(entries[1]), nullptr);
}

TEST(ShapeEntryNodes, RingsSitOverTheirDiscs)
{
    std::unique_ptr<QSGNode> container(buildCircleEntryNodes(nullptr, { disc(50, 10, Qt::transparent, Qt::white, 4) }));
    ASSERT_TRUE(container);
    auto* entry = dynamic_cast<PreviewQuickCircleEntryNode*>(container->firstChild());
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->fillNode, nullptr) << "a transparent fill has no node";
    ASSERT_TRUE(entry->strokeNode);
    // A ring needs two triangles for each of the 48 steps: 48 * 6 = 288 vertices. The stroke is
    // centred on the radius, half of its width on either side.
    EXPECT_EQ(entry->strokeNode->geometry()->vertexCount(), 288);
    EXPECT_EQ(vertex(entry->strokeNode, 0), QPointF(62, 50)) << "outer radius 10 + 2";
    EXPECT_EQ(vertex(entry->strokeNode, 2), QPointF(58, 50)) << "inner radius 10 - 2";

    buildCircleEntryNodes(container.get(), { disc(50, 10, Qt::red, Qt::white, 4) });
    ASSERT_TRUE(entry->fillNode);
    // Later siblings are painted on top. The fill node is created after the ring here, so it has
    // to be put in front of it and not appended, or it would hide the ring's inner half.
    EXPECT_EQ(entry->firstChild(), entry->fillNode) << "the disc goes below the ring";
    EXPECT_EQ(entry->lastChild(), entry->strokeNode);

    // A ring at least twice the radius wide covers the whole disc.
    buildCircleEntryNodes(container.get(), { disc(50, 10, Qt::transparent, Qt::white, 25) });
    EXPECT_EQ(entry->fillNode, nullptr);
    // Half the width, 12.5, exceeds the radius of 10. The inner radius stops at 0 instead of
    // turning negative, so the inner vertex lands on the centre.
    EXPECT_EQ(vertex(entry->strokeNode, 2), QPointF(50, 50));
}

// Arc entries draw a texture, so unlike the discs above they need a window with a running scene
// graph and a cache.
class ArcEntryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("QSG_RENDER_LOOP", "basic");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Null);
    }

    void SetUp() override
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(64, 64);
        // Connected before show(), since the first swap may happen before the wait starts.
        QSignalSpy swapped(window.get(), &QQuickWindow::frameSwapped);
        window->show();
        ASSERT_TRUE(swapped.count() > 0 || swapped.wait(vorlane::test::loadScaledMs(10000)));
        cache = std::make_unique<PreviewSceneTextureCache>(window.get());
        image = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
    }

    ArcImagePrimitive arc(double start, double span) const
    {
        ArcImagePrimitive a;
        // The primitive only points at the fixture's image, which therefore has to live until the
        // nodes are built.
        a.image = &image;
        a.center = QPointF(100, 100);
        a.width = 40;
        a.height = 20;
        a.startAngleDegrees = start;
        a.spanAngleDegrees = span;
        a.opacity = 0.5;
        return a;
    }

    // Members are destroyed in reverse order, so the cache and its textures go before the window
    // they were made for.
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<PreviewSceneTextureCache> cache;
    QImage image;
};

TEST_F(ArcEntryTest, SectorsClipTheImage)
{
    EXPECT_EQ(buildArcEntryNodes(nullptr, { arc(90, -90) }, window.get(), nullptr), nullptr) << "no cache";
    // A span of 1e-13 counts as empty too, so the check uses a tolerance and not a comparison with
    // zero.
    EXPECT_EQ(buildArcEntryNodes(nullptr, { arc(90, 0), arc(90, 1e-13) }, window.get(), cache.get()), nullptr)
        << "an empty sector is dropped";

    std::unique_ptr<QSGNode> container(
        buildArcEntryNodes(nullptr, { arc(90, 0), arc(90, -90) }, window.get(), cache.get()));
    ASSERT_TRUE(container);
    ASSERT_EQ(container->childCount(), 1);
    auto* entry = dynamic_cast<PreviewQuickArcEntryNode*>(container->firstChild());
    ASSERT_TRUE(entry);
    EXPECT_DOUBLE_EQ(entry->opacity(), 0.5);
    // Marked as not rectangular, the clip follows the sector's triangles. The rectangle is still
    // set to the image's bounds, 100 - 20 and 100 - 10 for the corner.
    EXPECT_FALSE(entry->clipNode->isRectangular());
    EXPECT_EQ(entry->clipNode->clipRect(), QRectF(80, 90, 40, 20));
    EXPECT_EQ(entry->textureNode->rect(), QRectF(80, 90, 40, 20));
    // The cache owns the texture and may share it between nodes; a node that deleted it would
    // leave the cache with a dangling pointer.
    EXPECT_FALSE(entry->textureNode->ownsTexture());
    EXPECT_NE(entry->textureNode->texture(), nullptr);
    // From 12 o'clock clockwise to 3 o'clock.
    const auto* v = entry->clipGeometry->vertexDataAsPoint2D();
    // Again 48 triangles, with vertices 3i, 3i + 1 and 3i + 2 being the centre, the start and the
    // end of step i. Angles are counter-clockwise from 3 o'clock, so the negative span runs
    // clockwise. Step 24 starts at 90 - 24 * 90 / 48 = 45 degrees.
    EXPECT_EQ(entry->clipGeometry->vertexCount(), 144);
    EXPECT_EQ(QPointF(v[0].x, v[0].y), QPointF(100, 100));
    EXPECT_NEAR(v[1].x, 100, 1e-4);
    EXPECT_NEAR(v[1].y, 90, 1e-4);
    EXPECT_NEAR(v[3 * 47 + 2].x, 120, 1e-4);
    EXPECT_NEAR(v[3 * 47 + 2].y, 100, 1e-4);
    EXPECT_NEAR(v[3 * 24 + 1].x, 100 + 20 * std::cos(M_PI / 4), 1e-4) << "half way: 1:30";
    EXPECT_NEAR(v[3 * 24 + 1].y, 100 - 10 * std::sin(M_PI / 4), 1e-4);

    // Reused in place; the full turn covers the ellipse.
    EXPECT_EQ(buildArcEntryNodes(container.get(), { arc(90, -360) }, window.get(), cache.get()), container.get());
    EXPECT_EQ(container->firstChild(), entry);
    // `v` was fetched before the rebuild and is still valid because the vertices are rewritten in
    // the same buffer. Step 24 now starts at 90 - 180 = -90 degrees, so y = 100 + 10.
    EXPECT_NEAR(v[3 * 24 + 1].y, 110, 1e-4) << "half a turn: 6 o'clock";
}
