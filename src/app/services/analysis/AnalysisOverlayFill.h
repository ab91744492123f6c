#pragma once

#include "app/services/analysis/AnalysisOverlayData.h"
#include "core/chart/analysis/MuriAnalysisResult.h"

namespace vorlane {

// Fills the simulated player's records of an overlay from a playability
// result: every sensor press, every hand action's path, and a judge event for
// each judgement the simulation made outside its window (at a sensor, at a
// slide's end, on an arc's edge or on a wifi fan), and each slide's and
// wifi's judging by the areas its hand reached. Other members are untouched.
void fillAnalysisOverlay(const muri::MuriAnalysisResult& result, AnalysisOverlayData& overlay);

} // namespace vorlane
