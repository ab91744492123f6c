/*
 * Routes a slot number to the matching layer's update with just the arguments that layer takes,
 * and hands back the node it returns.
 */
#include "timeline/quick/TimelineQuickLayerSet.h"

namespace vorlane::timeline {

QSGNode* TimelineQuickLayerSet::update(int slot, QSGNode* existing, const TimelineSceneState& scene,
    QQuickWindow* window, TimelineQuickTextureCache* textures) const
{
    switch (slot) {
    case GridSlot:
        return grid.update(existing, scene);
    case HeaderSlot:
        return header.update(existing, scene, window, textures);
    case GridLinesSlot:
        return gridLines.update(existing, scene);
    case WaveformSlot:
        return waveform.update(existing, scene, window);
    case NotesSlot:
        return notes.update(existing, scene, window, textures);
    // OverlaySlot lands here, and so does a number outside the enum.
    default:
        return overlay.update(existing, scene, window, textures);
    }
}

} // namespace vorlane::timeline
