#pragma once

#include "timeline/TimelineSceneState.h"
#include "timeline/quick/TimelineQuickNodes.h"

class QQuickWindow;

namespace vorlane::timeline {

class TimelineQuickTextureCache;

// One sprite of tracks or notes into the batch: the turned bounding box of its
// logical size, centred on its centre snapped to device pixels at `ratio`.
void addTimelineSprite(
    TimelineTextureBatch& batch, TimelineQuickTextureCache& textures, const SceneSprite& sprite, double ratio);

// The notes' root: clip -> transform -> content, and the revisions the
// content was built from (all 0 in a new root).
class TimelineQuickNotesRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 notesStamp = 0;
    quint64 viewportStamp = 0;
    quint64 sceneInputStamp = 0;
};

// Firework bars, slide tracks, hold bars, touch-hold lines and note sprites,
// bottom to top, in content coordinates cut to the lane area and moved by
// the scroll. Without a texture cache only the bars and the touch lines.
class TimelineQuickNotesLayer {
public:
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window,
        TimelineQuickTextureCache* textures) const;
};

} // namespace vorlane::timeline
