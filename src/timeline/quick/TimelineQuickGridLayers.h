#pragma once

#include "timeline/TimelineSceneState.h"
#include "timeline/quick/TimelineQuickNodes.h"

class QQuickWindow;

namespace vorlane::timeline {

class TimelineQuickTextureCache;

// The grid's root: one rectangle node per background, and the stamps they
// were built from (all 0 in a new root).
class TimelineQuickGridRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 gridStamp = 0;
    quint64 viewportStamp = 0;
    quint64 sceneInputStamp = 0;
};

// The grid lines' root: clip -> transform -> container of the line nodes.
class TimelineQuickGridLinesRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 gridStamp = 0;
    quint64 viewportStamp = 0;
    quint64 sceneInputStamp = 0;
};

// The header's root: child 0 a container of the lane stripes (view
// coordinates), child 1 clip -> transform -> container of the line-number labels.
class TimelineQuickHeaderRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 gridStamp = 0;
    quint64 headerStamp = 0;
    quint64 viewportStamp = 0;
    quint64 sceneInputStamp = 0;
};

// The backgrounds of the header band, the lane-number column and the lane
// area, in view coordinates, never clipped or scrolled.
class TimelineQuickGridLayer {
public:
    // Returns the root to keep: `existing` when it is this layer's, else a
    // new root (a foreign `existing` is deleted).
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene) const;
};

// The lane stripes and the line-number labels; labels scroll with the
// content and are cut to the header band the controls leave free. Takes the
// texture cache for the labels' pictures (Qt 6.4 has no public text node).
class TimelineQuickHeaderLayer {
public:
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window,
        TimelineQuickTextureCache* textures) const;
};

// Beat and measure lines in content coordinates, cut to the lane area and
// moved by the scroll; runs of one colour share a node.
class TimelineQuickGridLinesLayer {
public:
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene) const;
};

// The lane area of a scene: (timeline left, header height, the width right
// of it, the lanes' height).
QRectF timelineLaneArea(const TimelineSceneState& scene);

} // namespace vorlane::timeline
