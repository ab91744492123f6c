/*
 * Draws what lies above the notes as four sibling groups under one root. An update first recovers
 * the groups from the existing tree, or builds an empty set when the shape does not match, then
 * sets clips and scroll, and then compares revision stamps group by group. Chrome, dots and marks
 * are deleted and recreated when stale, while the three line rectangles stay and are only
 * adjusted. Item and viewport revisions count for all groups, so their stamps are written last.
 */
#include "timeline/quick/TimelineQuickOverlayLayer.h"

#include "timeline/quick/TimelineQuickGridLayers.h"
#include "timeline/quick/TimelineQuickTextureCache.h"

#include <QSGSimpleRectNode>
#include <QSGTransformNode>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::timeline {

namespace {

// Pointers into the tree for the length of one update; the tree owns the nodes. The order in lines
// is the child order that buildGroups creates and update indexes by number.
struct OverlayGroups {
    QSGNode* chrome = nullptr;
    TimelineScrolledContent dots;
    TimelineRectClipNode* lineClip = nullptr;
    std::array<QSGSimpleRectNode*, 3> lines {}; // playhead, cursor, centre
    TimelineScrolledContent marks;
};

// The line group: a clip holding a node whose first three children are rectangles.
bool isLineGroup(QSGNode* node)
{
    if (dynamic_cast<TimelineRectClipNode*>(node) == nullptr || node->firstChild() == nullptr)
        return false;
    QSGNode* rect = node->firstChild()->firstChild();
    // With fewer than three children rect becomes null; a dynamic_cast of null gives null, so the
    // loop returns before it asks for another sibling.
    for (int i = 0; i < 3; ++i, rect = rect->nextSibling())
        if (dynamic_cast<QSGSimpleRectNode*>(rect) == nullptr)
            return false;
    return true;
}

// The four groups of a valid tree; false when the tree is not one.
bool findGroups(QSGNode* root, OverlayGroups& groups)
{
    QSGNode* chrome = root->firstChild();
    if (chrome == nullptr)
        return false;
    QSGNode* dots = chrome->nextSibling();
    QSGNode* lines = dots != nullptr ? dots->nextSibling() : nullptr;
    QSGNode* marks = lines != nullptr ? lines->nextSibling() : nullptr;
    if (!isScrolledContent(dots) || !isLineGroup(lines) || !isScrolledContent(marks))
        return false;
    // Filled only after all checks have passed, so a false result leaves groups untouched. The
    // static casts below rest on isLineGroup.
    groups.chrome = chrome;
    groups.dots = scrolledContentAt(dots);
    groups.lineClip = static_cast<TimelineRectClipNode*>(lines);
    QSGNode* rect = lines->firstChild()->firstChild();
    for (QSGSimpleRectNode*& line : groups.lines) {
        line = static_cast<QSGSimpleRectNode*>(rect);
        rect = rect->nextSibling();
    }
    groups.marks = scrolledContentAt(marks);
    return true;
}

// The append order is both the paint order and the sibling order findGroups expects, so the two
// functions have to change together. The lines start empty and transparent and show nothing until
// placeLine sets them.
OverlayGroups buildGroups(QSGNode* root)
{
    deleteChildNodes(root);
    OverlayGroups groups;
    groups.chrome = new QSGNode;
    root->appendChildNode(groups.chrome);
    groups.dots = appendScrolledContent(root);
    groups.lineClip = new TimelineRectClipNode;
    auto* holder = new QSGNode;
    for (QSGSimpleRectNode*& line : groups.lines) {
        line = new QSGSimpleRectNode(QRectF(), Qt::transparent);
        holder->appendChildNode(line);
    }
    groups.lineClip->appendChildNode(holder);
    root->appendChildNode(groups.lineClip);
    groups.marks = appendScrolledContent(root);
    return groups;
}

// Centres the line on x, in view coordinates. With x 100, width 0.5, y1 200 and y2 40 the
// rectangle is 1 wide from 99.5 and 160 high from 40. A hidden line keeps its node with an empty
// rectangle, because isLineGroup needs all three. Values are set only when they differ, so an
// unchanged line leaves its node alone.
void placeLine(QSGSimpleRectNode* node, const SceneMarkerLine& line, double x)
{
    if (!line.visible) {
        if (!node->rect().isEmpty())
            node->setRect(QRectF());
        return;
    }
    const double w = std::max(1.0, line.width);
    const QRectF rect(x - w / 2.0, std::min(line.y1, line.y2), w, std::abs(line.y2 - line.y1));
    if (node->rect() != rect)
        node->setRect(rect);
    if (node->color() != line.color)
        node->setColor(line.color);
}

// Marker dots from the cache, one picture per size and fill colour.
void buildDots(QSGNode* content, const QList<SceneShape>& muri, TimelineQuickTextureCache& textures)
{
    TimelineSingleTextureBatch batch(content, false);
    // The picture is passed as an argument, so it would be drawn for each dot even when the cache
    // already holds the key; this map limits that to once per key and build.
    QHash<QString, QSGTexture*> made;
    for (const SceneShape& shape : muri) {
        const QString key = u"muri_dot|%1|%2|%3"_s.arg(qRound(shape.rect.width()))
                                .arg(qRound(shape.rect.height()))
                                .arg(shape.fill.name(QColor::HexArgb));
        auto it = made.find(key);
        if (it == made.end())
            it = made.insert(key, textures.textureForImage(key, renderMarkerShapeImage(shape)));
        batch.addFullQuad(*it, shape.rect);
    }
    batch.flush();
}

SceneTriangle triangleOf(const SceneMarkerTriangle& mark)
{
    return SceneTriangle { mark.topLeft, mark.topRight, mark.apex, mark.color };
}

} // namespace

QSGNode* TimelineQuickOverlayLayer::update(
    QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window, TimelineQuickTextureCache* textures) const
{
    auto* root = takeLayerRoot<TimelineQuickOverlayRootNode>(existing);
    OverlayGroups groups;
    const bool rebuilt = !findGroups(root, groups);
    if (rebuilt)
        groups = buildGroups(root);

    // Clips and scroll, every update.
    const QRectF lanes = timelineLaneArea(scene);
    groups.dots.clip->setClip(lanes);
    groups.lineClip->setClip(lanes);
    const int left = std::max(scene.timelineLeft, scene.headerMarkerLeft);
    const int right = std::min(scene.viewportSize.width(), scene.headerMarkerRight);
    // With left 300 and right 200 the width becomes 0 rather than -100.
    groups.marks.clip->setClip(QRectF(left, 0, std::max(0, right - left), scene.headerHeight));
    setScrollTranslation(groups.dots.transform, scene.scrollX);
    setScrollTranslation(groups.marks.transform, scene.scrollX);

    const SceneRevisions& r = scene.revisions;
    const bool shared
        = rebuilt || root->sceneInputStamp != r[RevisionItemSlot] || root->viewportStamp != r[RevisionViewportSlot];
    bool built = false;
    if (shared || root->chromeGridStamp != r[RevisionGridSlot]) {
        deleteChildNodes(groups.chrome);
        for (const SceneRect& fill : scene.overlayFills)
            groups.chrome->appendChildNode(makeRectNode(fill));
        for (const SceneLine& line : scene.frameLines)
            groups.chrome->appendChildNode(makeLineNode(line));
        for (const SceneLabel& label : scene.laneLabels)
            if (QSGNode* node = makeTextNode(window, label, textures))
                groups.chrome->appendChildNode(node);
        root->chromeGridStamp = r[RevisionGridSlot];
        built = true;
    }
    if (shared || root->dotsNotesStamp != r[RevisionNotesSlot] || root->dotsOverlayStamp != r[RevisionOverlaySlot]) {
        deleteChildNodes(groups.dots.content);
        if (textures != nullptr)
            buildDots(groups.dots.content, scene.muri, *textures);
        root->dotsNotesStamp = r[RevisionNotesSlot];
        root->dotsOverlayStamp = r[RevisionOverlaySlot];
        built = true;
    }
    if (shared || root->linesScroll != scene.scrollX || root->linesDynStamp != r[RevisionDynamicSlot]) {
        // These lines lie outside the scrolled chains, so the scroll is subtracted here: x1 1500
        // at scroll 1200 lands at 300. The centre line is taken as a view coordinate and does not
        // move with the scroll.
        placeLine(groups.lines[0], scene.playheadLine, scene.playheadLine.x1 - scene.scrollX);
        placeLine(groups.lines[1], scene.cursorLine, scene.cursorLine.x1 - scene.scrollX);
        placeLine(groups.lines[2], scene.centerLine, scene.centerLine.x1);
        root->linesScroll = scene.scrollX;
        root->linesDynStamp = r[RevisionDynamicSlot];
    }
    // Lines and marks each keep their own copy of the dynamic revision; with one shared stamp the
    // block above would mark it as handled before this test.
    if (shared || root->marksHeaderStamp != r[RevisionHeaderSlot] || root->marksDynStamp != r[RevisionDynamicSlot]) {
        QSGNode* content = groups.marks.content;
        deleteChildNodes(content);
        for (const SceneTriangle& tick : scene.headerTriangles)
            content->appendChildNode(makeTriangleNode(tick));
        if (scene.playbackStartMark.visible)
            content->appendChildNode(makeTriangleNode(triangleOf(scene.playbackStartMark)));
        if (scene.cursorMark.visible)
            content->appendChildNode(makeTriangleNode(triangleOf(scene.cursorMark)));
        root->marksHeaderStamp = r[RevisionHeaderSlot];
        root->marksDynStamp = r[RevisionDynamicSlot];
    }
    root->sceneInputStamp = r[RevisionItemSlot];
    root->viewportStamp = r[RevisionViewportSlot];
    // Chrome and dots redone in the same update count as one build.
    root->builds += built ? 1 : 0;
    return root;
}

} // namespace vorlane::timeline
