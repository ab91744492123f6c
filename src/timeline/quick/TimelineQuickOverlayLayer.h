#pragma once

#include "timeline/TimelineSceneState.h"
#include "timeline/quick/TimelineQuickNodes.h"

class QQuickWindow;

namespace vorlane::timeline {

class TimelineQuickTextureCache;

// The overlay's root, four groups in this order: chrome (plain node, view
// coordinates), dots (clip -> transform -> content), lines (clip -> node ->
// playhead, cursor and centre rectangles, view coordinates) and header
// marks (clip -> transform -> content). It remembers what each group was
// last handled with; all 0 in a new root.
class TimelineQuickOverlayRootNode : public TimelineQuickLayerRootNode {
public:
    quint64 chromeGridStamp = 0;
    quint64 dotsNotesStamp = 0;
    quint64 dotsOverlayStamp = 0;
    quint64 linesDynStamp = 0;
    double linesScroll = 0.0;
    quint64 marksHeaderStamp = 0;
    quint64 marksDynStamp = 0;
    quint64 sceneInputStamp = 0;
    quint64 viewportStamp = 0;
};

// What lies over the notes: fills, border lines and lane numbers; the
// marker dots of the findings; the playhead, cursor and centre lines; and
// the header's ticks with the entry and cursor marks. Each group is redone
// only when its own revisions moved. Without a texture cache no dots.
class TimelineQuickOverlayLayer {
public:
    QSGNode* update(QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window,
        TimelineQuickTextureCache* textures) const;
};

} // namespace vorlane::timeline
