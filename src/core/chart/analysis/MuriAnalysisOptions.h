#pragma once

#include <QtGlobal>

namespace vorlane::muri {

// The playability settings handed to every stage of the analysis. The preview
// reads the whole record; the analysis reads wifiNeedC, excludeTouchTargets
// and handRadiusPx only.
struct MuriAnalysisOptions {
    qint32 renderMode = 0; // 0 native, 1 dx style, 2 erase by area
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    bool showSlideJudgeOverlay = true;
    bool showTapJudgeOverlay = false;
    bool showBreakJudgeOverlay = false;
    bool showTouchJudgeOverlay = false;
    bool wifiNeedC = false;
    bool excludeTouchTargets = true;
    qint32 handRadiusPx = 30; // pixels of a 1080-pixel stage, 0..60

    friend bool operator==(const MuriAnalysisOptions&, const MuriAnalysisOptions&) = default;
};

// The hand radius in units of the 540-unit stage.
inline double handRadiusFromOptions(const MuriAnalysisOptions& options)
{
    return double(qBound(0, options.handRadiusPx, 60)) * 540.0 / 1080.0;
}

} // namespace vorlane::muri
