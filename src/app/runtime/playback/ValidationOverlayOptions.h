#pragma once

namespace vorlane::runtime {

// The playability overlay options the validation host hands to the preview
// runtime and the analysis service.
struct ValidationOverlayOptions {
    int muriRenderMode = 0; // 0 native, 1 dx style, 2 erase by area
    bool showSlideTracks = true;
    bool showJudgeMarkers = false;
    bool showTouchTrail = false;
    bool chartReviewSlideJudgeOverlay = true;
    bool chartReviewTapJudgeOverlay = false;
    bool chartReviewBreakJudgeOverlay = false;
    bool chartReviewTouchJudgeOverlay = false;
    bool wifiNeedC = false;
    bool alwaysOn = true;
    int handRadiusPx = 30; // 0..60
    int tapOnSlideThresholdMs = 200; // 150..250

    friend bool operator==(const ValidationOverlayOptions&, const ValidationOverlayOptions&) = default;
};

} // namespace vorlane::runtime
