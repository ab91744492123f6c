#include "timeline/quick/TimelineQuickLayers.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGOpacityNode>
#include <QSGGeometryNode>
#include <QSGSimpleRectNode>
#include <QSGTransformNode>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;

namespace {

// The probe's node: its texture cache lives and dies with the scene graph on the render thread.
struct ProbeRoot : QSGNode {
    TimelineQuickTextureCache cache;
};

// A bare item that puts the six layers side by side under its node, fed with
// a hand-made scene.
class LayerProbe : public QQuickItem {
public:
    LayerProbe() { setFlag(ItemHasContents); }

    TimelineSceneState scene;
    quint64 bucketStamp = 1;
    std::array<QSGNode*, kTimelineLayerCount> roots {};
    int rebuilds = 0;
    int passes = 0;
    TimelineQuickTextureCache* textures = nullptr; // the current root's
    // Set: the next pass drops the theme textures and counts what is left, then stops.
    bool dropThemeTextures = false;
    qint64 texturesLeft = -1;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* container = old != nullptr ? static_cast<ProbeRoot*>(old) : new ProbeRoot;
        textures = &container->cache;
        textures->setWindow(window());
        TimelineLayerContext context;
        context.window = window();
        context.textures = textures;
        if (dropThemeTextures) {
            dropThemeTextures = false;
            textures->invalidateThemeDependent();
            textures->collectStats(&texturesLeft, nullptr, nullptr, nullptr);
            // The labels' nodes drew the dropped textures: the layers start afresh.
            for (QSGNode*& root : roots) {
                container->removeChildNode(root);
                delete root;
                root = nullptr;
            }
            return container;
        }
        context.bucketStamp = bucketStamp;
        for (int i = 0; i < kTimelineLayerCount; ++i) {
            QSGNode* kept = roots[size_t(i)];
            QSGNode* next = updateTimelineLayer(TimelineLayer(i), kept, scene, context);
            if (next != kept)
                container->appendChildNode(next);
            roots[size_t(i)] = next;
        }
        rebuilds += context.rebuilds;
        ++passes;
        return container;
    }
};

void walk(QSGNode* node, const std::function<void(QSGNode*)>& visit)
{
    if (node == nullptr)
        return;
    visit(node);
    for (QSGNode* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        walk(child, visit);
}

QList<QSGGeometryNode*> geometryNodes(QSGNode* root)
{
    QList<QSGGeometryNode*> out;
    walk(root, [&](QSGNode* n) {
        if (n->type() == QSGNode::GeometryNodeType && dynamic_cast<QSGSimpleRectNode*>(n) == nullptr)
            out.append(static_cast<QSGGeometryNode*>(n));
    });
    return out;
}

QSGTransformNode* scrollTransform(QSGNode* root)
{
    QSGTransformNode* found = nullptr;
    walk(root, [&](QSGNode* n) {
        if (found == nullptr && n->type() == QSGNode::TransformNodeType)
            found = static_cast<QSGTransformNode*>(n);
    });
    return found;
}

QList<QSGSimpleRectNode*> rectNodes(QSGNode* root)
{
    QList<QSGSimpleRectNode*> out;
    walk(root, [&](QSGNode* n) {
        if (auto* rect = dynamic_cast<QSGSimpleRectNode*>(n))
            out.append(rect);
    });
    return out;
}

SceneLine vertical(double x, const QColor& color, double width = 1.0)
{
    return SceneLine { x, 40.0, x, 200.0, color, width };
}

// A 600 x 220 view: header of 30, lanes from x 40, every revision at 1.
TimelineSceneState baseScene()
{
    TimelineSceneState scene;
    scene.viewportSize = QSize(600, 220);
    scene.timelineLeft = 40;
    scene.headerHeight = 30;
    scene.laneAreaHeight = 190;
    scene.headerLeft = 0;
    scene.headerRight = 600;
    scene.headerMarkerLeft = 0;
    scene.headerMarkerRight = 600;
    scene.revisions.fill(1);
    scene.backgrounds = { SceneRect { QRectF(0, 0, 600, 30), QColor(20, 20, 20) },
        SceneRect { QRectF(0, 30, 40, 190), QColor(30, 30, 30) } };
    return scene;
}

class TimelineQuickLayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(600, 220);
        window.setColor(Qt::black);
        probe = new LayerProbe;
        probe->setSize(QSizeF(600, 220));
        probe->setParentItem(window.contentItem());
        probe->scene = baseScene();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        frame();
    }

    QImage frame()
    {
        probe->update();
        return window.grabWindow();
    }

    QSGNode* layer(TimelineLayer kind) const { return probe->roots[size_t(kind)]; }

    QQuickWindow window;
    LayerProbe* probe = nullptr; // owned by the window's content item
};

TEST_F(TimelineQuickLayersTest, GridLinesRunByColourAndEqualStampsKeepTheNodes)
{
    const QColor a(200, 0, 200);
    const QColor aFaint(200, 0, 200, 128); // the same colour, another alpha: another run
    const QColor b(0, 120, 0);
    // Colour order, not x order: a, a, b, a, then a slanted line and two faint ones.
    probe->scene.gridLines = { vertical(300, a), vertical(100, a, 0.5), vertical(200, b), vertical(50, a),
        SceneLine { 60, 40, 120, 200, a, 1.0 }, vertical(400, aFaint), vertical(420, aFaint) };
    probe->scene.revisions[RevisionGridSlot] = 2;
    frame();
    QSGNode* root = layer(TimelineLayer::GridLines);
    const QList<QSGGeometryNode*> nodes = geometryNodes(root);
    // Runs a a | b | a | slanted | faint faint.
    ASSERT_EQ(nodes.size(), 5);
    EXPECT_EQ(nodes[0]->geometry()->vertexCount(), 12);
    const auto* first = static_cast<QSGFlatColorMaterial*>(nodes[0]->material());
    EXPECT_EQ(first->color(), a);
    // A half-pixel line is drawn one pixel wide, centred on its x.
    const QSGGeometry::Point2D* v = nodes[0]->geometry()->vertexDataAsPoint2D();
    EXPECT_FLOAT_EQ(v[6].x, 99.5f);
    EXPECT_FLOAT_EQ(v[7].x, 100.5f);
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[4]->material())->color(), aFaint);

    // Scrolling with equal stamps: the same nodes, a new translation and the lane clip.
    const int rebuilds = probe->rebuilds;
    probe->scene.scrollX = 75.0;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds);
    EXPECT_EQ(geometryNodes(root), nodes);
    EXPECT_EQ(layer(TimelineLayer::GridLines), root);
    EXPECT_FLOAT_EQ(scrollTransform(root)->matrix()(0, 3), -75.0f);
    EXPECT_EQ(static_cast<QSGClipNode*>(root)->clipRect(), QRectF(40, 30, 560, 190));

    // One grid revision more: the grid and grid-lines layers rebuild once each.
    probe->scene.revisions[RevisionGridSlot] = 3;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 2);
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 2);
    // A new bucket stamp rebuilds the scrolled layers, not the fixed grid.
    ++probe->bucketStamp;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 2 + 5);
}

TEST_F(TimelineQuickLayersTest, AForeignNodeInASlotIsReplacedAndANewRootStartsAtZero)
{
    QSGNode* foreign = new QSGNode;
    TimelineSceneState scene = baseScene();
    TimelineLayerContext context;
    QSGNode* root = updateTimelineLayer(TimelineLayer::Grid, foreign, scene, context);
    ASSERT_NE(root, foreign);
    EXPECT_EQ(context.rebuilds, 1);
    EXPECT_NE(timelineLayerStamps(root), (std::array<quint64, 4> {}));
    // Another kind's root counts as foreign too.
    QSGNode* notes = updateTimelineLayer(TimelineLayer::Notes, root, scene, context);
    EXPECT_EQ(context.rebuilds, 2);
    EXPECT_EQ(timelineLayerStamps(nullptr), (std::array<quint64, 4> {}));
    delete notes;
}

// With no texture cache the notes layer draws the firework bars (one node a
// colour, at 55 % opacity) and the touch lines, and nothing of the holds,
// tracks or sprites.
TEST_F(TimelineQuickLayersTest, WithoutATextureCacheTheNotesLayerDrawsBarsAndTouchLinesOnly)
{
    TimelineSceneState scene = baseScene();
    const QColor gold(255, 214, 64);
    const QColor red(255, 40, 40);
    scene.noteRects = { SceneRect { QRectF(100, 40, 30, 6), gold }, SceneRect { QRectF(100, 46, 30, 6), red },
        SceneRect { QRectF(100, 52, 30, 6), gold } };
    scene.holds = { SceneHoldBar { 200, 260, 40, 20, u"hold"_s, 1.0, QColor(0, 0, 255), 4.0 } };
    scene.touch = { SceneLine { 300, 60, 340, 60, QColor(44, 214, 255, 120), 4.0 } };
    scene.tracks = { SceneSprite { QPointF(150, 80), u"slide_track"_s } };
    scene.notes = { SceneSprite { QPointF(200, 50), u"hold"_s } };
    TimelineLayerContext context;
    QSGNode* root = updateTimelineLayer(TimelineLayer::Notes, nullptr, scene, context);
    const QList<QSGGeometryNode*> nodes = geometryNodes(root);
    ASSERT_EQ(nodes.size(), 3) << "two bar colours and the touch line";
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[0]->material())->color(), gold);
    EXPECT_EQ(nodes[0]->geometry()->vertexCount(), 12) << "both gold bars in one node";
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[1]->material())->color(), red);
    EXPECT_EQ(nodes[0]->parent()->type(), QSGNode::OpacityNodeType);
    EXPECT_FLOAT_EQ(static_cast<QSGOpacityNode*>(nodes[0]->parent())->opacity(), 0.55f);
    EXPECT_NE(nodes[2]->parent()->type(), QSGNode::OpacityNodeType);
    delete root;
}

TEST_F(TimelineQuickLayersTest, OverlayMarksAreRewrittenInPlaceEachFrame)
{
    TimelineSceneState& scene = probe->scene;
    scene.scrollX = 100.0;
    scene.playheadLine = SceneMarkerLine { true, 300, 30, 300, 220, QColor(255, 160, 0), 2.0 };
    scene.cursorLine.visible = false;
    scene.cursorMark = SceneMarkerTriangle { true, QPointF(300, 29), QPointF(294, 21), QPointF(306, 21), Qt::white };
    frame();
    QSGNode* root = layer(TimelineLayer::Overlay);
    const QList<QSGSimpleRectNode*> lines = rectNodes(root);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->rect(), QRectF(199, 30, 2, 190)); // view x = 300 - 100
    EXPECT_TRUE(lines[1]->rect().isEmpty());
    const QList<QSGGeometryNode*> marks = geometryNodes(root);

    const int rebuilds = probe->rebuilds;
    for (int step = 1; step <= 3; ++step) {
        scene.revisions[RevisionDynamicSlot] = 1 + step;
        scene.playheadLine.x1 = scene.playheadLine.x2 = 300 + 10 * step;
        frame();
    }
    EXPECT_EQ(probe->rebuilds, rebuilds);
    EXPECT_EQ(rectNodes(root), lines);
    EXPECT_EQ(geometryNodes(root), marks);
    EXPECT_EQ(lines[0]->rect(), QRectF(229, 30, 2, 190));

    // Scrolled left of the lanes, the playhead is clipped away rather than drawn over the lane numbers.
    scene.scrollX = 300.0; // the playhead at view x 30, inside the lane-number column
    const QImage image = frame();
    const double ratio = window.effectiveDevicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPointF(30.5 * ratio, 100 * ratio).toPoint()), QColor(30, 30, 30));
}

TEST_F(TimelineQuickLayersTest, GrabbedFrameShowsGridLineWaveBandPlayheadAndLabel)
{
    TimelineSceneState& scene = probe->scene;
    scene.scrollX = 20.0;
    scene.gridLines = { vertical(120, QColor(200, 0, 200), 2.0) };
    // Columns one pixel wide from content x 200 to 400, spanning y 100..150.
    for (int x = 200; x < 400; ++x)
        scene.waveColumns.append(SceneRect { QRectF(x, 100, 1, 50), QColor(0, 255, 0) });
    scene.playheadLine = SceneMarkerLine { true, 500, 30, 500, 220, QColor(255, 160, 0), 2.0 };
    QFont font;
    font.setPixelSize(14);
    scene.headerLabels = { SceneLabel { u"88"_s, QPointF(240, 6), font, Qt::white, QSizeF(30, 18) } };
    scene.revisions.fill(5);
    const QImage image = frame();
    const double ratio = window.effectiveDevicePixelRatio();
    const auto at = [&](double x, double y) { return image.pixelColor(QPointF(x * ratio, y * ratio).toPoint()); };

    const QColor grid = at(100, 60); // 120 - scroll
    EXPECT_GT(grid.red(), 150);
    EXPECT_GT(grid.blue(), 150);
    const QColor wave = at(280, 125);
    EXPECT_GT(wave.green(), 200);
    EXPECT_LT(wave.red(), 40);
    // Solid to the band's edge, nothing a pixel beyond it.
    EXPECT_GT(at(280, 101).green(), 150);
    EXPECT_LT(at(280, 96).green(), 20);
    const QColor play = at(480, 120);
    EXPECT_GT(play.red(), 200);
    EXPECT_GT(play.green(), 100);
    // Some of the label's glyphs in the header.
    int bright = 0;
    for (int y = 6; y < 26; ++y)
        for (int x = 220; x < 250; ++x)
            bright += at(x, y).red() > 150 ? 1 : 0;
    EXPECT_GT(bright, 10);

    // With the header's right limit left of the label, nothing of it shows.
    scene.headerRight = 200;
    const QImage cut = frame();
    int left = 0;
    for (int y = 6; y < 26; ++y)
        for (int x = 220; x < 250; ++x)
            left += cut.pixelColor(QPointF(x * ratio, y * ratio).toPoint()).red() > 150 ? 1 : 0;
    EXPECT_EQ(left, 0);
}

TEST_F(TimelineQuickLayersTest, LabelTexturesComeFromTheCacheAndGoWithTheTheme)
{
    TimelineSceneState& scene = probe->scene;
    QFont font;
    font.setPixelSize(12);
    scene.headerLabels = { SceneLabel { u"1"_s, QPointF(100, 6), font, Qt::white, QSizeF(20, 16) },
        SceneLabel { u"2"_s, QPointF(160, 6), font, Qt::white, QSizeF(20, 16) },
        SceneLabel { QString(), QPointF(200, 6), font, Qt::white, QSizeF(20, 16) } };
    scene.revisions[RevisionHeaderSlot] = 9;
    frame();
    qint64 count = 0;
    probe->textures->collectStats(&count, nullptr, nullptr, nullptr);
    EXPECT_EQ(count, 2); // the empty label makes none
    probe->dropThemeTextures = true;
    frame();
    EXPECT_EQ(probe->texturesLeft, 0);
}

// The waveform mesh ------------------------------------------------------------------------

struct MeshCase {
    const char* name;
    QList<SceneRect> bars;
    double ratio;
    int vertices; // -1: no mesh
    int indices;
};

QList<SceneRect> bars(std::initializer_list<QRectF> rects, const QColor& color = QColor(0, 255, 0))
{
    QList<SceneRect> out;
    for (const QRectF& r : rects)
        out.append(SceneRect { r, color });
    return out;
}

TEST(TimelineWaveformMesh, PointsSegmentsAndRange)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<MeshCase, 8> cases { {
        { "no bars", {}, 1.0, -1, 0 },
        // Narrower than a pixel: one column point, widened into two points 1 px apart.
        { "one thin bar", bars({ QRectF(10.2, 40, 0.5, 20) }), 1.0, 8, 18 },
        // Two bars 3 px apart: columns 10..14, the gap's columns unset; only segments touching a bar drawn.
        { "gap", bars({ QRectF(10, 40, 1, 20), QRectF(14, 40, 1, 20) }), 1.0, 20, 2 * 18 },
        // Three bars of 10 px without gaps: span mode, 5 points.
        { "wide bars", bars({ QRectF(0, 40, 10, 20), QRectF(10, 40, 10, 20), QRectF(20, 40, 10, 20) }), 1.0, 20,
            4 * 18 },
        // Many bars in a few pixels: still four vertices per pixel column.
        { "dense", bars({ QRectF(0, 40, 0.2, 20), QRectF(0.2, 30, 0.2, 40), QRectF(0.4, 40, 0.2, 20),
                        QRectF(0.6, 40, 0.2, 20), QRectF(1.2, 40, 0.2, 20) }),
            1.0, 8, 18 },
        { "too many columns", bars({ QRectF(0, 40, 1, 20), QRectF(2.0e8, 40, 1, 20) }), 1.0, -1, 0 },
        { "not finite", bars({ QRectF(0, 40, 1, 20), QRectF(nan, 40, 1, 20) }), 1.0, -1, 0 },
        { "infinite", bars({ QRectF(0, 40, std::numeric_limits<double>::infinity(), 20) }), 1.0, -1, 0 },
    } };
    for (const MeshCase& c : cases) {
        std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(c.bars, 50.0, c.ratio));
        if (c.vertices < 0) {
            EXPECT_EQ(node, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(node, nullptr) << c.name;
        const QSGGeometry* g = node->geometry();
        EXPECT_EQ(g->vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(g->indexCount(), c.indices) << c.name;
        EXPECT_EQ(g->indexType(), QSGGeometry::UnsignedIntType) << c.name;
        EXPECT_EQ(g->attributeCount(), 2) << c.name; // position and colour
        EXPECT_TRUE(node->material()->flags() & QSGMaterial::Blending) << c.name;
    }
}

TEST(TimelineWaveformMesh, FeatherIsHalfADevicePixelAndColoursArePremultiplied)
{
    const QList<SceneRect> band = bars({ QRectF(10, 40, 1, 20) }, QColor(0, 200, 0, 128));
    for (const auto& [ratio, feather] : { std::pair { 1.0, 0.5f }, { 2.0, 0.25f }, { 0.5, 0.5f } }) {
        std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(band, 50.0, ratio));
        ASSERT_NE(node, nullptr);
        const auto* v = static_cast<const QSGGeometry::ColoredPoint2D*>(node->geometry()->vertexData());
        EXPECT_FLOAT_EQ(v[0].y, 40.0f - feather) << ratio;
        EXPECT_FLOAT_EQ(v[1].y, 40.0f + feather) << ratio;
        EXPECT_FLOAT_EQ(v[2].y, 60.0f - feather) << ratio;
        EXPECT_FLOAT_EQ(v[3].y, 60.0f + feather) << ratio;
        EXPECT_EQ(v[0].a, 0);
        EXPECT_EQ(v[1].a, 128);
        EXPECT_EQ(v[1].g, 100); // 200 x 128 / 255, premultiplied
        EXPECT_EQ(v[3].a, 0);
    }
    // A bar with an invalid colour between two valid ones takes the colour before it.
    QList<SceneRect> mixed = bars({ QRectF(0, 40, 10, 20), QRectF(10, 40, 10, 20), QRectF(20, 40, 10, 20) });
    mixed[0].color = QColor(255, 0, 0);
    mixed[1].color = QColor();
    std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(mixed, 50.0, 1.0));
    ASSERT_NE(node, nullptr);
    const auto* v = static_cast<const QSGGeometry::ColoredPoint2D*>(node->geometry()->vertexData());
    // Points: left edge, three centres, right edge; the second centre is point 2.
    EXPECT_EQ(v[4 * 2 + 1].r, 255);
    EXPECT_EQ(v[4 * 2 + 1].g, 0);
}

} // namespace
