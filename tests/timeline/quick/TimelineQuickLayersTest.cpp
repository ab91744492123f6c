#include "timeline/quick/TimelineQuickLayerSet.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include "NodeWalk.h"

#include <QMatrix4x4>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGFlatColorMaterial>
#include <QSGOpacityNode>
#include <QSGGeometryNode>
#include <QSGSimpleRectNode>
#include <QSGTransformNode>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>

using namespace Qt::StringLiterals;
using namespace vorlane::timeline;
using vorlane::test::walkNodes;

namespace {

using Layers = TimelineQuickLayerSet;
using Slot = TimelineLayerSlot;

quint64 builds(const QSGNode* node)
{
    const auto* root = dynamic_cast<const TimelineQuickLayerRootNode*>(node);
    return root != nullptr ? root->builds : 0;
}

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
    std::array<QSGNode*, SlotCount> roots {};
    quint64 rebuilds = 0;
    // Geometries each layer made in the last pass: new nodes, never a reused address.
    std::array<quint64, SlotCount> made {};
    int passes = 0;
    TimelineQuickTextureCache* textures = nullptr; // the current root's
    // A skin folder for the note pictures; empty: none.
    QString skinDirectory;
    // Set: the next pass drops the theme textures and counts what is left, then stops.
    bool dropThemeTextures = false;
    qint64 texturesLeft = -1;
    // Set: run in every pass on the render thread with the cache and a node of
    // its own, emptied before each run.
    std::function<void(TimelineQuickTextureCache&, QSGNode*)> onRender;
    QSGNode* own = nullptr;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override
    {
        auto* container = old != nullptr ? static_cast<ProbeRoot*>(old) : new ProbeRoot;
        textures = &container->cache;
        textures->setWindow(window());
        if (!skinDirectory.isEmpty())
            textures->setSkinDirectory(skinDirectory);
        if (dropThemeTextures) {
            dropThemeTextures = false;
            textures->invalidateThemeDependent();
            textures->collectStats(&texturesLeft, nullptr, nullptr, nullptr);
            // The labels' nodes drew the dropped textures: the layers start afresh.
            for (QSGNode*& root : roots) {
                delete root;
                root = nullptr;
            }
            return container;
        }
        for (int i = 0; i < SlotCount; ++i) {
            QSGNode* kept = roots[size_t(i)];
            const quint64 before = builds(kept);
            const quint64 geometries = timelineGeometryCount();
            QSGNode* next = layers.update(i, kept, scene, window(), textures);
            made[size_t(i)] = timelineGeometryCount() - geometries;
            rebuilds += next == kept ? builds(next) - before : builds(next);
            if (next != kept)
                container->appendChildNode(next);
            roots[size_t(i)] = next;
        }
        if (onRender) {
            if (own == nullptr) {
                own = new QSGNode;
                container->appendChildNode(own);
            }
            while (QSGNode* child = own->firstChild()) {
                own->removeChildNode(child);
                delete child;
            }
            onRender(*textures, own);
        }
        ++passes;
        return container;
    }

private:
    Layers layers;
};

QList<QSGGeometryNode*> geometryNodes(QSGNode* root)
{
    QList<QSGGeometryNode*> out;
    walkNodes(root, [&](QSGNode* n) {
        if (n->type() == QSGNode::GeometryNodeType && dynamic_cast<QSGSimpleRectNode*>(n) == nullptr)
            out.append(static_cast<QSGGeometryNode*>(n));
    });
    return out;
}

QSGTransformNode* scrollTransform(QSGNode* root)
{
    QSGTransformNode* found = nullptr;
    walkNodes(root, [&](QSGNode* n) {
        if (found == nullptr && n->type() == QSGNode::TransformNodeType)
            found = static_cast<QSGTransformNode*>(n);
    });
    return found;
}

QList<QSGSimpleRectNode*> rectNodes(QSGNode* root)
{
    QList<QSGSimpleRectNode*> out;
    walkNodes(root, [&](QSGNode* n) {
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

    QSGNode* layer(Slot slot) const { return probe->roots[size_t(slot)]; }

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
    QSGNode* root = layer(GridLinesSlot);
    const QList<QSGGeometryNode*> nodes = geometryNodes(root);
    // Runs a a | b | a | faint faint; the slanted line is a turned rectangle between them.
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes[0]->geometry()->vertexCount(), 12);
    const auto* first = static_cast<QSGFlatColorMaterial*>(nodes[0]->material());
    EXPECT_EQ(first->color(), a);
    // A half-pixel line is drawn one pixel wide, centred on its x.
    const QSGGeometry::Point2D* v = nodes[0]->geometry()->vertexDataAsPoint2D();
    EXPECT_FLOAT_EQ(v[6].x, 99.5f);
    EXPECT_FLOAT_EQ(v[7].x, 100.5f);
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[3]->material())->color(), aFaint);
    QSGNode* container = scrollTransform(root)->firstChild();
    ASSERT_EQ(container->childCount(), 5);
    QSGNode* slanted = container->childAtIndex(3);
    ASSERT_EQ(slanted->type(), QSGNode::TransformNodeType);
    EXPECT_EQ(rectNodes(slanted).size(), 1);

    // Scrolling with equal stamps: the same nodes, a new translation and the lane clip.
    const quint64 rebuilds = probe->rebuilds;
    probe->scene.scrollX = 75.0;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds);
    EXPECT_EQ(geometryNodes(root), nodes);
    EXPECT_EQ(layer(GridLinesSlot), root);
    EXPECT_FLOAT_EQ(scrollTransform(root)->matrix()(0, 3), -75.0f);
    ASSERT_EQ(root->firstChild()->type(), QSGNode::ClipNodeType);
    EXPECT_EQ(static_cast<QSGClipNode*>(root->firstChild())->clipRect(), QRectF(40, 30, 560, 190));

    // One grid revision more (a new measure-line brightness): the backgrounds,
    // the header's stripes, the grid lines and the overlay's chrome, once each.
    probe->scene.revisions[RevisionGridSlot] = 3;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 4);
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 4);
    // Another scroll bucket raises the grid, wave, header and notes revisions: all six.
    for (const int slot : { RevisionGridSlot, RevisionWaveSlot, RevisionHeaderSlot, RevisionNotesSlot })
        ++probe->scene.revisions[size_t(slot)];
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds + 4 + 6);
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
    QSGNode* root = TimelineQuickNotesLayer().update(nullptr, scene, nullptr, nullptr);
    const QList<QSGGeometryNode*> nodes = geometryNodes(root);
    ASSERT_EQ(nodes.size(), 2) << "two bar colours";
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[0]->material())->color(), gold);
    EXPECT_EQ(nodes[0]->geometry()->vertexCount(), 12) << "both gold bars in one node";
    EXPECT_EQ(static_cast<QSGFlatColorMaterial*>(nodes[1]->material())->color(), red);
    EXPECT_EQ(nodes[0]->parent()->type(), QSGNode::OpacityNodeType);
    EXPECT_FLOAT_EQ(static_cast<QSGOpacityNode*>(nodes[0]->parent())->opacity(), 0.55f);
    const QList<QSGSimpleRectNode*> touch = rectNodes(root);
    ASSERT_EQ(touch.size(), 1) << "the touch line, and no hold's fallback line";
    EXPECT_EQ(touch[0]->rect(), QRectF(300, 58, 40, 4));
    EXPECT_NE(touch[0]->parent()->type(), QSGNode::OpacityNodeType);
    delete root;
}

// The corners of each textured node's quads: one rectangle per node.
QList<QRectF> texturedQuads(QSGNode* root)
{
    QList<QRectF> out;
    for (QSGGeometryNode* node : geometryNodes(root)) {
        const QSGGeometry* g = node->geometry();
        if (g->sizeOfVertex() != int(sizeof(QSGGeometry::TexturedPoint2D)))
            continue;
        const auto* v = g->vertexDataAsTexturedPoint2D();
        for (int q = 0; q + 5 < g->vertexCount(); q += 6)
            out.append(QRectF(QPointF(v[q].x, v[q].y), QPointF(v[q + 5].x, v[q + 5].y)));
    }
    return out;
}

// A skin folder's tap picture (40 x 20) and hold picture of this size.
void writeTapAndHold(const QTemporaryDir& skin, const QSize& holdSize)
{
    QImage tap(40, 20, QImage::Format_ARGB32_Premultiplied);
    tap.fill(QColor(255, 80, 80));
    tap.save(skin.path() + u"/tap.png"_s);
    QImage hold(holdSize, QImage::Format_ARGB32_Premultiplied);
    hold.fill(QColor(0, 0, 255));
    hold.save(skin.path() + u"/hold.png"_s);
}

// A sprite turned by a hair is drawn at its own size, one turned a quarter
// with width and height swapped, both centred on their points; a hold of no
// length draws its two caps and no body.
TEST_F(TimelineQuickLayersTest, SpritesTurnWithTheirRotationAndAHoldOfNoLengthDrawsItsCaps)
{
    QTemporaryDir skin;
    ASSERT_TRUE(skin.isValid());
    writeTapAndHold(skin, QSize(20, 60));
    probe->skinDirectory = skin.path();
    TimelineSceneState& scene = probe->scene;
    scene.notes = { SceneSprite { QPointF(100, 60), u"tap"_s, 1.0, 1e-13 } };
    scene.revisions.fill(2);
    frame();
    const QList<QRectF> flat = texturedQuads(layer(NotesSlot));
    ASSERT_EQ(flat.size(), 1);
    EXPECT_GT(flat[0].width(), flat[0].height()) << "the picture's own shape";
    EXPECT_EQ(flat[0].center(), QPointF(100, 60));

    scene.notes[0].rotation = 90.0;
    scene.revisions.fill(3);
    frame();
    const QList<QRectF> turned = texturedQuads(layer(NotesSlot));
    ASSERT_EQ(turned.size(), 1);
    EXPECT_NEAR(turned[0].width(), flat[0].height(), 1e-3);
    EXPECT_NEAR(turned[0].height(), flat[0].width(), 1e-3);
    EXPECT_NEAR(turned[0].center().x(), 100.0, 1e-3);

    scene.notes.clear();
    scene.holds = { SceneHoldBar { 300, 300, 40, 20, u"hold"_s, 1.0, QColor(0, 0, 255), 4.0 } };
    scene.revisions.fill(4);
    frame();
    const QList<QRectF> caps = texturedQuads(layer(NotesSlot));
    ASSERT_EQ(caps.size(), 2) << "head and tail cap, no body";
    EXPECT_DOUBLE_EQ(caps[0].right(), 300.0);
    EXPECT_DOUBLE_EQ(caps[1].left(), 300.0);
    EXPECT_EQ(rectNodes(layer(NotesSlot)).size(), 0) << "no fallback line";
}

// At a device pixel ratio of 1.5 a sprite's centre and a hold's row snap to
// device pixels; a hold's caps meet its body at its two ends, and without an
// atlas its picture sits centred on both ends whatever its width.
TEST_F(TimelineQuickLayersTest, AtOneAndAHalfDevicePixelsSpritesSnapAndHoldPicturesStayCentred)
{
    QTemporaryDir skin;
    ASSERT_TRUE(skin.isValid());
    writeTapAndHold(skin, QSize(23, 61));
    probe->skinDirectory = skin.path();
    const SceneHoldBar bar { 100, 180, 40, 21, u"hold"_s, 1.0, QColor(0, 0, 255), 4.0 };
    const auto onDevicePixel
        = [](double v, double ratio) { return std::abs(v * ratio - std::round(v * ratio)) < 1e-4; };

    probe->onRender = [](TimelineQuickTextureCache& cache, QSGNode* node) {
        TimelineTextureBatch batch(node);
        addTimelineSprite(batch, cache, SceneSprite { QPointF(10.2, 60.2), u"tap"_s, 1.0, 0.0 }, 1.5);
        batch.flush();
    };
    frame();
    const QList<QRectF> sprite = texturedQuads(probe->own);
    ASSERT_EQ(sprite.size(), 1);
    EXPECT_NEAR(sprite[0].center().x(), 10.0, 1e-4) << "qRound(15.3) / 1.5";
    EXPECT_NEAR(sprite[0].center().y(), 60.0, 1e-4) << "qRound(90.3) / 1.5";

    probe->onRender = [bar](TimelineQuickTextureCache& cache, QSGNode* node) {
        TimelineSingleTextureBatch batch(node, true);
        drawHoldBar(node, batch, bar, &cache, 1.5);
        batch.flush();
    };
    frame();
    const QList<QRectF> parts = texturedQuads(probe->own);
    ASSERT_EQ(parts.size(), 3) << "body, head cap, tail cap";
    EXPECT_NEAR(parts[0].left(), 100.0, 1e-4);
    EXPECT_NEAR(parts[0].right(), 180.0, 1e-4);
    EXPECT_NEAR(parts[1].right(), 100.0, 1e-4);
    EXPECT_NEAR(parts[2].left(), 180.0, 1e-4);
    for (const QRectF& part : parts) {
        EXPECT_NEAR(part.top(), parts[0].top(), 1e-4) << "one row";
        EXPECT_TRUE(onDevicePixel(part.top(), 1.5)) << part.top();
    }
    EXPECT_EQ(rectNodes(probe->own).size(), 0) << "no fallback line with an atlas";

    for (double ratio : { 1.0, 1.5 }) {
        SCOPED_TRACE(ratio);
        probe->onRender = [bar, ratio](TimelineQuickTextureCache& cache, QSGNode* node) {
            TimelineSingleTextureBatch batch(node, true);
            drawHoldBarFallback(node, batch, bar, cache, cache.holdScale(bar.sprite, bar.scale), ratio);
            batch.flush();
        };
        frame();
        const QList<QRectF> pictures = texturedQuads(probe->own);
        ASSERT_EQ(pictures.size(), 2);
        ASSERT_EQ(int(std::lround(pictures[0].width())) % 2, 1) << "an odd width shows the half pixel";
        EXPECT_NEAR(pictures[0].center().x(), 100.0, 1e-4);
        EXPECT_NEAR(pictures[1].center().x(), 180.0, 1e-4);
        EXPECT_TRUE(onDevicePixel(pictures[0].top(), ratio)) << pictures[0].top();
        EXPECT_EQ(rectNodes(probe->own).size(), 1) << "the line through the lane";
    }
    probe->onRender = nullptr;
}

// A hold bar's body is 60/61 as thick as the tap is drawn high at the bar's
// scale, whatever the shape of the hold picture.
TEST_F(TimelineQuickLayersTest, AHoldBarIsSixtySixtyFirstsAsThickAsTheTapIsHigh)
{
    const struct {
        QSize hold;
        double scale;
    } rows[] = {
        { QSize(23, 61), 1.0 }, // 7 px of tap
        { QSize(61, 61), 1.0 },
        { QSize(61, 61), 122.0 / 14 }, // 61 px of tap, so the sixty-first part is a whole pixel
        { QSize(40, 25), 122.0 / 14 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hold.width() << "x" << row.hold.height() << " at " << row.scale);
        QTemporaryDir skin;
        ASSERT_TRUE(skin.isValid());
        writeTapAndHold(skin, row.hold);
        probe->skinDirectory = skin.path();
        const SceneHoldBar bar { 100, 300, 20, 180, u"hold"_s, row.scale, QColor(0, 0, 255), 4.0 };
        probe->onRender = [bar](TimelineQuickTextureCache& cache, QSGNode* node) {
            TimelineTextureBatch tap(node);
            addTimelineSprite(tap, cache, SceneSprite { QPointF(50, 100), u"tap"_s, bar.scale, 0.0 }, 1.0);
            tap.flush();
            TimelineSingleTextureBatch holds(node, true);
            drawHoldBar(node, holds, bar, &cache, 1.0);
            holds.flush();
        };
        frame();
        const QList<QRectF> quads = texturedQuads(probe->own);
        ASSERT_EQ(quads.size(), 4) << "the tap, then the body and the two caps";
        EXPECT_NEAR(quads[1].width(), 200.0, 1e-4) << "the body";
        EXPECT_NEAR(quads[1].height(), quads[0].height() * 60.0 / 61.0, 0.5);
    }
    probe->onRender = nullptr;
}

// The overlay's lines are rewritten in place; a playhead step rebuilds only
// the header marks, leaving the chrome and the dots alone.
TEST_F(TimelineQuickLayersTest, OverlayLinesAreRewrittenInPlaceEachFrame)
{
    TimelineSceneState& scene = probe->scene;
    scene.scrollX = 100.0;
    scene.playheadLine = SceneMarkerLine { true, 300, 30, 300, 220, QColor(255, 160, 0), 2.0 };
    scene.cursorLine.visible = false;
    scene.cursorMark = SceneMarkerTriangle { true, QPointF(300, 29), QPointF(294, 21), QPointF(306, 21), Qt::white };
    scene.frameLines = { SceneLine { 0, 29, 600, 29, QColor(60, 60, 60), 1.0 } };
    scene.revisions.fill(2);
    frame();
    QSGNode* root = layer(OverlaySlot);
    ASSERT_EQ(root->childCount(), 4);
    QSGNode* chrome = root->childAtIndex(0);
    QSGNode* lineGroup = root->childAtIndex(2);
    QSGNode* marks = scrollTransform(root->childAtIndex(3))->firstChild();
    const QList<QSGSimpleRectNode*> lines = rectNodes(lineGroup);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->rect(), QRectF(199, 30, 2, 190)); // view x = 300 - 100
    EXPECT_TRUE(lines[1]->rect().isEmpty()) << "a hidden cursor line keeps its node, empty";
    ASSERT_EQ(marks->childCount(), 1);
    ASSERT_EQ(chrome->childCount(), 1);

    const quint64 rebuilds = probe->rebuilds;
    for (int step = 1; step <= 3; ++step) {
        scene.revisions[RevisionDynamicSlot] = 2 + step;
        scene.playheadLine.x1 = scene.playheadLine.x2 = 300 + 10 * step;
        frame();
        // The cursor mark's triangle again, and nothing of the chrome.
        EXPECT_EQ(probe->made[OverlaySlot], 1u) << step;
    }
    EXPECT_EQ(probe->rebuilds, rebuilds);
    EXPECT_EQ(rectNodes(lineGroup), lines);
    EXPECT_EQ(lines[0]->rect(), QRectF(229, 30, 2, 190));
    EXPECT_EQ(marks->childCount(), 1);
    EXPECT_EQ(chrome->childCount(), 1);

    // A scroll alone moves the playhead's rectangle and the marks' transform.
    scene.scrollX = 120.0;
    frame();
    EXPECT_EQ(lines[0]->rect(), QRectF(209, 30, 2, 190));
    EXPECT_EQ(probe->made[OverlaySlot], 0u);
    EXPECT_FLOAT_EQ(scrollTransform(root->childAtIndex(3))->matrix()(0, 3), -120.0f);

    // Scrolled left of the lanes, the playhead is clipped away rather than drawn over the lane numbers.
    scene.scrollX = 300.0; // the playhead at view x 30, inside the lane-number column
    const QImage image = frame();
    const double ratio = window.effectiveDevicePixelRatio();
    EXPECT_EQ(image.pixelColor(QPointF(30.5 * ratio, 100 * ratio).toPoint()), QColor(30, 30, 30));
}

// The header's triangles are clipped to the band between the marker limits,
// right of the lane-number column and inside the view, so none shows under
// the header's buttons.
TEST_F(TimelineQuickLayersTest, HeaderMarksAreClippedToTheMarkerBand)
{
    TimelineSceneState& scene = probe->scene;
    scene.cursorMark = SceneMarkerTriangle { true, QPointF(300, 29), QPointF(294, 21), QPointF(306, 21), Qt::white };
    scene.revisions.fill(2);
    const struct {
        int left;
        int right;
        QRectF clip;
    } bands[] = {
        { 100, 400, QRectF(100, 0, 300, 30) },
        { 20, 400, QRectF(40, 0, 360, 30) }, // not over the lane numbers
        { 100, 700, QRectF(100, 0, 500, 30) }, // not past the view
        { 450, 400, QRectF(450, 0, 0, 30) },
    };
    for (const auto& band : bands) {
        SCOPED_TRACE(testing::Message() << band.left << ".." << band.right);
        scene.headerMarkerLeft = band.left;
        scene.headerMarkerRight = band.right;
        frame();
        QSGNode* marks = layer(OverlaySlot)->childAtIndex(3);
        ASSERT_EQ(marks->type(), QSGNode::ClipNodeType);
        EXPECT_EQ(static_cast<QSGClipNode*>(marks)->clipRect(), band.clip);
        EXPECT_EQ(scrollTransform(marks)->firstChild()->childCount(), 1) << "the cursor mark under the clip";
    }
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

// Every layer --------------------------------------------------------------------------------

// A scene with something in every list, every revision at `revision`.
TimelineSceneState fullScene(quint64 revision)
{
    TimelineSceneState scene = baseScene();
    QFont font;
    font.setPixelSize(11);
    scene.laneBands = { SceneRect { QRectF(40, 30, 560, 95), QColor(0, 0, 40) },
        SceneRect { QRectF(40, 125, 560, 95), QColor(0, 0, 60) } };
    scene.headerLabels = { SceneLabel { u"12"_s, QPointF(100, 4), font, Qt::white, QSizeF(20, 16) } };
    scene.gridLines = { vertical(100, QColor(200, 0, 200)), vertical(160, QColor(200, 0, 200)) };
    for (int x = 100; x < 140; ++x)
        scene.waveColumns.append(SceneRect { QRectF(x, 100, 1, 40), QColor(0, 255, 0) });
    scene.noteRects = { SceneRect { QRectF(100, 40, 30, 6), QColor(255, 214, 64) } };
    scene.touch = { SceneLine { 300, 60, 340, 60, QColor(44, 214, 255, 120), 4.0 } };
    scene.frameLines = { SceneLine { 0, 29, 600, 29, QColor(60, 60, 60), 1.0 } };
    scene.laneLabels = { SceneLabel { u"1"_s, QPointF(10, 40), font, Qt::white, QSizeF(12, 16) } };
    scene.headerTriangles = { SceneTriangle { QPointF(95, 20), QPointF(105, 20), QPointF(100, 28), Qt::white } };
    scene.muri = { SceneShape { QRectF(120, 50, 8.6, 8.6), 0, QColor(255, 64, 64), QColor(), 0.0, 0.0, 0 } };
    scene.playheadLine = SceneMarkerLine { true, 300, 30, 300, 220, QColor(255, 160, 0), 2.0 };
    scene.revisions.fill(revision);
    return scene;
}

// Each node of a tree, depth first.
QList<QSGNode*> allNodes(QSGNode* root)
{
    QList<QSGNode*> out;
    walkNodes(root, [&](QSGNode* n) { out.append(n); });
    return out;
}

// Each layer replaces null, a plain node and another layer's root with a root
// of its own type, and keeps its own root and every node below it when no
// revision moved.
TEST_F(TimelineQuickLayersTest, EachLayerReplacesAForeignRootAndKeepsItsOwn)
{
    const Layers layers;
    const TimelineSceneState scene = fullScene(3);
    const std::array<std::function<bool(QSGNode*)>, SlotCount> isOwn { {
        [](QSGNode* n) { return dynamic_cast<TimelineQuickGridRootNode*>(n) != nullptr; },
        [](QSGNode* n) { return dynamic_cast<TimelineQuickHeaderRootNode*>(n) != nullptr; },
        [](QSGNode* n) { return dynamic_cast<TimelineQuickGridLinesRootNode*>(n) != nullptr; },
        [](QSGNode* n) { return dynamic_cast<TimelineQuickWaveformRootNode*>(n) != nullptr; },
        [](QSGNode* n) { return dynamic_cast<TimelineQuickNotesRootNode*>(n) != nullptr; },
        [](QSGNode* n) { return dynamic_cast<TimelineQuickOverlayRootNode*>(n) != nullptr; },
    } };
    QQuickWindow* win = &window;
    for (int slot = 0; slot < SlotCount; ++slot) {
        SCOPED_TRACE(slot);
        // The foreign roots: nothing, a plain node, the next layer's root.
        QSGNode* other = layers.update((slot + 1) % SlotCount, nullptr, scene, win, nullptr);
        for (QSGNode* foreign : { static_cast<QSGNode*>(nullptr), new QSGNode, other }) {
            QSGNode* root = layers.update(slot, foreign, scene, win, nullptr);
            ASSERT_NE(root, nullptr);
            EXPECT_TRUE(isOwn[size_t(slot)](root));
            EXPECT_EQ(builds(root), 1u) << "a new root starts from zero stamps";

            const QList<QSGNode*> nodes = allNodes(root);
            EXPECT_EQ(layers.update(slot, root, scene, win, nullptr), root);
            EXPECT_EQ(allNodes(root), nodes);
            EXPECT_EQ(builds(root), 1u);
            delete root;
        }
    }
}

// A new root remembers 0 for every revision: a scene still at 0 builds nothing.
TEST_F(TimelineQuickLayersTest, ANewRootAtRevisionZeroDrawsNoContent)
{
    const TimelineSceneState scene = fullScene(0);
    std::unique_ptr<QSGNode> notes(TimelineQuickNotesLayer().update(nullptr, scene, nullptr, nullptr));
    EXPECT_EQ(builds(notes.get()), 0u);
    EXPECT_EQ(scrollTransform(notes.get())->firstChild()->childCount(), 0);
    std::unique_ptr<QSGNode> grid(TimelineQuickGridLayer().update(nullptr, scene));
    EXPECT_EQ(grid->childCount(), 0);
}

// The node trees the layers build, and what each revision rebuilds.
TEST_F(TimelineQuickLayersTest, TheLayersBuildTheirTreesAndRebuildOnlyWhatMoved)
{
    probe->scene = fullScene(4);
    frame();

    // Grid: one plain rectangle per background, in list order.
    QSGNode* grid = layer(GridSlot);
    ASSERT_EQ(grid->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto* rect = dynamic_cast<QSGSimpleRectNode*>(grid->childAtIndex(i));
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->rect(), probe->scene.backgrounds[i].rect);
        EXPECT_EQ(rect->color(), probe->scene.backgrounds[i].color);
    }

    // Header: stripes, then clip -> transform -> labels in the free band.
    QSGNode* header = layer(HeaderSlot);
    ASSERT_EQ(header->childCount(), 2);
    QSGNode* stripes = header->childAtIndex(0);
    EXPECT_EQ(rectNodes(stripes).size(), 2);
    ASSERT_EQ(header->childAtIndex(1)->type(), QSGNode::ClipNodeType);
    EXPECT_EQ(static_cast<QSGClipNode*>(header->childAtIndex(1))->clipRect(), QRectF(40, 0, 560, 30));
    QSGNode* labels = scrollTransform(header)->firstChild();
    ASSERT_EQ(labels->childCount(), 1);

    // Waveform, grid lines and notes: clip -> transform -> container.
    for (const Slot slot : { GridLinesSlot, WaveformSlot, NotesSlot }) {
        QSGNode* root = layer(slot);
        ASSERT_EQ(root->childCount(), 1) << slot;
        ASSERT_EQ(root->firstChild()->type(), QSGNode::ClipNodeType) << slot;
        EXPECT_EQ(static_cast<QSGClipNode*>(root->firstChild())->clipRect(), QRectF(40, 30, 560, 190)) << slot;
        ASSERT_EQ(root->firstChild()->firstChild()->type(), QSGNode::TransformNodeType) << slot;
    }
    EXPECT_EQ(scrollTransform(layer(WaveformSlot))->firstChild()->childCount(), 1) << "one mesh";

    // Overlay: chrome, dots, lines, marks.
    QSGNode* overlay = layer(OverlaySlot);
    ASSERT_EQ(overlay->childCount(), 4);
    EXPECT_EQ(overlay->childAtIndex(0)->childCount(), 2) << "the border line and the lane label";
    EXPECT_EQ(scrollTransform(overlay->childAtIndex(1))->firstChild()->childCount(), 1) << "one dot node";
    EXPECT_TRUE(probe->textures->contains(u"muri_dot|9|9|#ffff4040"_s)) << "an 8.6-pixel dot rounds to 9";
    EXPECT_EQ(overlay->childAtIndex(2)->firstChild()->childCount(), 3);
    EXPECT_EQ(scrollTransform(overlay->childAtIndex(3))->firstChild()->childCount(), 1) << "the tick";

    // A scroll inside the bucket moves only the transforms and the line rectangles.
    std::array<QList<QSGNode*>, SlotCount> before;
    for (int i = 0; i < SlotCount; ++i)
        before[size_t(i)] = allNodes(probe->roots[size_t(i)]);
    const quint64 rebuilds = probe->rebuilds;
    probe->scene.scrollX = 50.0;
    frame();
    EXPECT_EQ(probe->rebuilds, rebuilds);
    for (int i = 0; i < SlotCount; ++i) {
        EXPECT_EQ(allNodes(probe->roots[size_t(i)]), before[size_t(i)]) << i;
        EXPECT_EQ(probe->made[size_t(i)], 0u) << i;
        walkNodes(probe->roots[size_t(i)], [&](QSGNode* n) {
            if (n->type() == QSGNode::TransformNodeType && n->parent()->type() == QSGNode::ClipNodeType) {
                EXPECT_FLOAT_EQ(static_cast<QSGTransformNode*>(n)->matrix()(0, 3), -50.0f) << i;
            }
        });
    }
    EXPECT_EQ(rectNodes(overlay->childAtIndex(2))[0]->rect(), QRectF(249, 30, 2, 190));

    // Only the grid revision: the two stripes rebuild, the header's label stays.
    ++probe->scene.revisions[RevisionGridSlot];
    frame();
    EXPECT_EQ(probe->made[HeaderSlot], 2u);
    EXPECT_EQ(probe->made[WaveformSlot], 0u);
    EXPECT_EQ(probe->made[NotesSlot], 0u);
    // Only the header revision: the label rebuilds, the stripes stay.
    ++probe->scene.revisions[RevisionHeaderSlot];
    frame();
    EXPECT_EQ(probe->made[HeaderSlot], 1u);
    EXPECT_EQ(labels->childCount(), 1);
    EXPECT_EQ(stripes->childCount(), 2);

    // A header right limit left of the timeline gives an empty label band.
    probe->scene.headerRight = 20;
    frame();
    EXPECT_EQ(static_cast<QSGClipNode*>(header->childAtIndex(1))->clipRect().width(), 0.0);
    // No lane area: the grid lines' clip has no height.
    probe->scene.laneAreaHeight = 0.0;
    frame();
    EXPECT_EQ(static_cast<QSGClipNode*>(layer(GridLinesSlot)->firstChild())->clipRect().height(), 0.0);
}

// Node builders --------------------------------------------------------------------------------

TEST(TimelineQuickNodes, LinesBecomeRectanglesOrTurnedRectangles)
{
    struct Case {
        const char* name;
        SceneLine line;
        QRectF rect; // the rectangle drawn, before any turn
        double degrees; // NaN: no transform
    };
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const std::array<Case, 4> cases { {
        { "vertical, half a pixel wide", SceneLine { 10, 5, 10, 50, Qt::red, 0.5 }, QRectF(9.5, 5, 1, 45), none },
        { "horizontal, drawn from its left end", SceneLine { 40, 8, 10, 8, Qt::red, 3.0 }, QRectF(10, 6.5, 30, 3),
            none },
        { "45 degrees", SceneLine { 0, 0, 10, 10, Qt::red, 2.0 }, QRectF(0, -1, std::sqrt(200.0), 2), 45.0 },
        { "no length", SceneLine { 3, 3, 3, 3, Qt::red, 2.0 }, QRectF(), none },
    } };
    for (const Case& c : cases) {
        std::unique_ptr<QSGNode> node(makeLineNode(c.line));
        QSGNode* drawn = node.get();
        if (!std::isnan(c.degrees)) {
            ASSERT_EQ(node->type(), QSGNode::TransformNodeType) << c.name;
            const QMatrix4x4 m = static_cast<QSGTransformNode*>(node.get())->matrix();
            EXPECT_NEAR(std::atan2(m(1, 0), m(0, 0)) * 180.0 / std::numbers::pi, c.degrees, 1e-4) << c.name;
            drawn = node->firstChild();
        }
        const auto* rect = dynamic_cast<QSGSimpleRectNode*>(drawn);
        if (c.rect.isNull()) {
            EXPECT_EQ(rect, nullptr) << c.name;
            EXPECT_EQ(node->childCount(), 0) << c.name;
            continue;
        }
        ASSERT_NE(rect, nullptr) << c.name;
        EXPECT_NEAR(rect->rect().x(), c.rect.x(), 1e-5) << c.name;
        EXPECT_NEAR(rect->rect().y(), c.rect.y(), 1e-5) << c.name;
        EXPECT_NEAR(rect->rect().width(), c.rect.width(), 1e-5) << c.name;
        EXPECT_NEAR(rect->rect().height(), c.rect.height(), 1e-5) << c.name;
    }
}

TEST(TimelineQuickNodes, FlatColourRunsSplitOnAnyRgbaChange)
{
    QSGNode parent;
    TimelineFlatColorBatch batch(&parent);
    batch.flush();
    EXPECT_EQ(parent.childCount(), 0) << "an empty flush makes nothing";
    batch.addRect(QColor(10, 20, 30), QRectF(0, 0, 4, 4));
    batch.addRect(QColor(10, 20, 30), QRectF(8, 0, 4, 4));
    batch.addRect(QColor(10, 20, 30, 200), QRectF(16, 0, 4, 4)); // only the alpha differs
    batch.addRect(QColor(10, 20, 30, 200), QRectF(24, 0, 0, 4)); // no width: ignored
    // A line of no length is taken, and adds nothing.
    EXPECT_TRUE(batch.addAxisLine(SceneLine { 5, 5, 5, 5, QColor(10, 20, 30, 200), 1.0 }));
    EXPECT_FALSE(batch.addAxisLine(SceneLine { 0, 0, 5, 5, QColor(10, 20, 30, 200), 1.0 }));
    batch.flush();
    ASSERT_EQ(parent.childCount(), 2);
    EXPECT_EQ(static_cast<QSGGeometryNode*>(parent.childAtIndex(0))->geometry()->vertexCount(), 12);
    EXPECT_EQ(static_cast<QSGGeometryNode*>(parent.childAtIndex(1))->geometry()->vertexCount(), 6);
    EXPECT_EQ(batch.rectCount(), 3);
    EXPECT_EQ(batch.nodeCount(), 2);
    batch.addRect(Qt::red, QRectF(0, 0, 1, 1));
    batch.flush();
    EXPECT_EQ(parent.childCount(), 3) << "usable again after a flush";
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

// A scene whose lanes are centred on y 50.
TimelineSceneState waveScene(const QList<SceneRect>& bars)
{
    TimelineSceneState scene;
    scene.headerHeight = 30;
    scene.laneAreaHeight = 40;
    scene.waveColumns = bars;
    return scene;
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
        std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(waveScene(c.bars), c.ratio));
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
        std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(waveScene(band), ratio));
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
    std::unique_ptr<QSGGeometryNode> node(buildWaveformGeometryNode(waveScene(mixed), 1.0));
    ASSERT_NE(node, nullptr);
    const auto* v = static_cast<const QSGGeometry::ColoredPoint2D*>(node->geometry()->vertexData());
    // Points: left edge, three centres, right edge; the second centre is point 2.
    EXPECT_EQ(v[4 * 2 + 1].r, 255);
    EXPECT_EQ(v[4 * 2 + 1].g, 0);
}

} // namespace
