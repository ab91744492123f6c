/*
 * Picks the HUD's time for a frame, reads the progress statistics at that time, and recognises the
 * warm-up firework by its marker values.
 */
#include "preview/runtime/frame/PreviewFrameState.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::preview::scene {

namespace {

bool fuzzyEqual(double a, double b)
{
    // The tolerance is relative to the smaller magnitude: about 0.000001 at 1000000, and none at
    // 0, which equals only itself.
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

double hudSeconds(const PreviewFrameState& state)
{
    return std::isfinite(state.hudPlayheadOverride) ? state.hudPlayheadOverride : state.playheadSeconds;
}

void refreshProgressStats(PreviewFrameState& state)
{
    state.progressStats = state.progressStatsCache ? state.progressStatsCache->statsAt(hudSeconds(state))
                                                   : PreviewProgressStats {};
}

bool isTouchFirework(const TimelineNoteMarker& note)
{
    return note.firework && note.kind == "touch"_L1 && fuzzyEqual(note.touchX, -1000000.0)
        && fuzzyEqual(note.touchY, -1000000.0);
}

} // namespace vorlane::preview::scene
