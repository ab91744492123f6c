#pragma once

#include "timeline/quick/TimelineQuickGridLayers.h"
#include "timeline/quick/TimelineQuickNotesLayer.h"
#include "timeline/quick/TimelineQuickOverlayLayer.h"
#include "timeline/quick/TimelineQuickWaveformLayer.h"

class QQuickWindow;
class QSGNode;

namespace vorlane::timeline {

class TimelineQuickTextureCache;
struct TimelineSceneState;

// The paint pass's slots, in drawing order.
enum TimelineLayerSlot : int { GridSlot = 0, HeaderSlot, GridLinesSlot, WaveformSlot, NotesSlot, OverlaySlot, SlotCount };

// The six stateless layers: each slot's update with the arguments its layer takes.
struct TimelineQuickLayerSet {
    TimelineQuickGridLayer grid;
    TimelineQuickHeaderLayer header;
    TimelineQuickGridLinesLayer gridLines;
    TimelineQuickWaveformLayer waveform;
    TimelineQuickNotesLayer notes;
    TimelineQuickOverlayLayer overlay;

    QSGNode* update(int slot, QSGNode* existing, const TimelineSceneState& scene, QQuickWindow* window,
        TimelineQuickTextureCache* textures) const;
};

} // namespace vorlane::timeline
