#pragma once

#include "timeline/TimelineSceneState.h"
#include "timeline/quick/TimelineQuickNodes.h"

class QQuickWindow;
class QSGGeometryNode;

namespace vorlane::timeline {

// The waveform's root: clip -> transform -> container of at most one mesh
// node, and what the mesh was built from (all 0 in a new root).
class TimelineQuickWaveformRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 waveStamp = 0;
    quint64 viewportStamp = 0;
    quint64 sceneInputStamp = 0;
    double devicePixelRatio = 0.0;
};

// The track's waveform across the lanes: the scene's wave rectangles as one
// vertex-coloured mesh, cut to the lane area and moved by the scroll.
class TimelineQuickWaveformLayer {
public:
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window) const;
};

// The scene's wave rectangles as one mesh: four vertices per point, solid
// between the bars' tops and bottoms and fading out over half a device
// pixel above and below, around the lanes' vertical centre. Null without
// bars, or when they cover no sane range of pixel columns.
QSGGeometryNode* buildWaveformGeometryNode(const TimelineSceneState& scene, double devicePixelRatio);

} // namespace vorlane::timeline
