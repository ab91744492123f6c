/*
 * Builds the scene graph nodes for the timeline's backgrounds, grid lines and header from a scene
 * state. Each update reuses the root it returned before and compares the revision stamps kept
 * there with the scene's, rebuilding child nodes only where one differs. The grid lines and header
 * labels sit under a clip and a transform that are set on each update, so scrolling moves existing
 * nodes instead of rebuilding them.
 */
#include "timeline/quick/TimelineQuickGridLayers.h"

#include <QSGTransformNode>

#include <algorithm>

namespace vorlane::timeline {

QRectF timelineLaneArea(const TimelineSceneState& scene)
{
    // A viewport narrower than the left margin gives an empty area instead of a negative width.
    const int w = std::max(0, scene.viewportSize.width() - scene.timelineLeft);
    return QRectF(scene.timelineLeft, scene.headerHeight, w, scene.laneAreaHeight);
}

QSGNode* TimelineQuickGridLayer::update(QSGNode* existing, const TimelineSceneState& scene) const
{
    auto* root = takeLayerRoot<TimelineQuickGridRootNode>(existing);
    const SceneRevisions& r = scene.revisions;
    // The backgrounds don't follow scrollX, so with equal stamps there is nothing to do.
    if (root->gridStamp == r[RevisionGridSlot] && root->viewportStamp == r[RevisionViewportSlot]
        && root->sceneInputStamp == r[RevisionItemSlot])
        return root;
    deleteChildNodes(root);
    for (const SceneRect& rect : scene.backgrounds)
        root->appendChildNode(makeRectNode(rect));
    root->gridStamp = r[RevisionGridSlot];
    root->viewportStamp = r[RevisionViewportSlot];
    root->sceneInputStamp = r[RevisionItemSlot];
    ++root->builds;
    return root;
}

QSGNode* TimelineQuickGridLinesLayer::update(QSGNode* existing, const TimelineSceneState& scene) const
{
    auto* root = takeLayerRoot<TimelineQuickGridLinesRootNode>(existing);
    const TimelineScrolledContent chain = ensureScrolledContent(root);
    // Set before the stamps are compared, because a scroll alone need not change them.
    chain.clip->setClip(timelineLaneArea(scene));
    setScrollTranslation(chain.transform, scene.scrollX);
    const SceneRevisions& r = scene.revisions;
    if (root->gridStamp != r[RevisionGridSlot] || root->viewportStamp != r[RevisionViewportSlot]
        || root->sceneInputStamp != r[RevisionItemSlot]) {
        deleteChildNodes(chain.content);
        TimelineFlatColorBatch batch(chain.content);
        for (const SceneLine& line : scene.gridLines) {
            if (batch.addAxisLine(line))
                continue;
            // A slanted line ends the run and is drawn on its own.
            batch.flush();
            chain.content->appendChildNode(makeLineNode(line));
        }
        // Emits the last run, which no slanted line has ended.
        batch.flush();
        root->gridStamp = r[RevisionGridSlot];
        ++root->builds;
    }
    root->viewportStamp = r[RevisionViewportSlot];
    root->sceneInputStamp = r[RevisionItemSlot];
    return root;
}

QSGNode* TimelineQuickHeaderLayer::update(
    QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window, TimelineQuickTextureCache* textures) const
{
    auto* root = takeLayerRoot<TimelineQuickHeaderRootNode>(existing);
    QSGNode* stripes = root->firstChild();
    TimelineScrolledContent labels;
    // The header root must hold a stripes node followed by a scrolled chain. Any other shape, such
    // as a new root, is cleared and set up again.
    if (stripes != nullptr && isScrolledContent(stripes->nextSibling())) {
        labels = scrolledContentAt(stripes->nextSibling());
    } else {
        deleteChildNodes(root);
        stripes = new QSGNode;
        root->appendChildNode(stripes);
        labels = appendScrolledContent(root);
    }
    const int left = std::max(scene.timelineLeft, scene.headerLeft);
    const int right = std::min(scene.viewportSize.width(), scene.headerRight);
    // The labels are clipped to where the viewport and header ranges overlap; without overlap the
    // width is 0.
    labels.clip->setClip(QRectF(left, 0, std::max(right - left, 0), scene.headerHeight));
    setScrollTranslation(labels.transform, scene.scrollX);

    const SceneRevisions& r = scene.revisions;
    // An item or viewport change rebuilds both parts; otherwise the stripes follow the grid
    // revision and the labels the header revision.
    const bool full = root->sceneInputStamp != r[RevisionItemSlot] || root->viewportStamp != r[RevisionViewportSlot];
    bool built = false;
    if (full || root->gridStamp != r[RevisionGridSlot]) {
        deleteChildNodes(stripes);
        // The stripes hang outside the scrolled chain, so they stay put while the labels move.
        for (const SceneRect& stripe : scene.laneBands)
            stripes->appendChildNode(makeRectNode(stripe));
        root->gridStamp = r[RevisionGridSlot];
        built = true;
    }
    if (full || root->headerStamp != r[RevisionHeaderSlot]) {
        deleteChildNodes(labels.content);
        for (const SceneLabel& label : scene.headerLabels)
            if (QSGNode* node = makeTextNode(window, label, textures))
                labels.content->appendChildNode(node);
        root->headerStamp = r[RevisionHeaderSlot];
        built = true;
    }
    // Stored after both checks, since full depends on the old values.
    root->viewportStamp = r[RevisionViewportSlot];
    root->sceneInputStamp = r[RevisionItemSlot];
    // Counts one build even when stripes and labels were both remade.
    root->builds += built ? 1 : 0;
    return root;
}

} // namespace vorlane::timeline
