#pragma once

// Timing windows of the notes that fly in on the preview stage, from the flow
// speed settings (1 to 10, times a note's hi-speed factor), and the curves that
// turn seconds relative to a judge time into positions, alphas and sizes.
// Pure functions; no divisor here ever reaches zero.

namespace vorlane::preview::scene {

// A slide track shows from lead seconds before its note time, fully from settle seconds before it.
struct TrackFlowTiming {
    double lead = 0.0;
    double settle = 0.0;
};

// A note head shows appearLead seconds before its judge time, fades in for
// fadeIn seconds, then travels to the judge ring for travel seconds.
struct HeadFlowTiming {
    double appearLead = 0.0;
    double fadeIn = 0.0;
    double travel = 0.0;
    double travelSpeed = 0.0; // radius units per second
    double direction = 1.0; // -1 for a negative speed
};

// A touch shows total seconds before its judge time.
struct TouchFlowTiming {
    double total = 0.0;
    double fadeIn = 0.0;
    double shrink = 0.0;
};

// These take the magnitude of the speed; 0 counts as 0.0001.
TrackFlowTiming trackFlowTiming(double speed);
HeadFlowTiming headFlowTiming(double speed);
TouchFlowTiming touchFlowTiming(double speed);

// The same with the speed clamped to 1..10 first.
TrackFlowTiming trackFlowTimingClamped(double speed);
HeadFlowTiming headFlowTimingClamped(double speed);
TouchFlowTiming touchFlowTimingClamped(double speed);

// A head's radius on the 540-unit stage and its alpha.
struct HeadPositionAlpha {
    double radius = 0.0;
    double alpha = 0.0;
};

// Alpha 0..1 of an element shown for total seconds from t = 0: it fades in until
// fadeInEnd, stays at 1 until holdEnd and is gone at fadeOutEnd.
double fadeEnvelope(double t, double total, double fadeInEnd, double holdEnd, double fadeOutEnd);
// A pulse that ramps over the first and last twelfth of each period, never below
// floor (clamped to 0..1); 1 outside 0 <= t < activeUntil or for a period not above 0.
double pulseAlpha(double t, double period, double activeUntil, double floor);
// from at t <= 0, to from t = duration on, linear in between.
double lerpOverDuration(double t, double from, double to, double duration);
// 0.45 fading to 0 over the 0.14 s after hitTime; 0 for a negative hitTime.
double trackHitFlashAlpha(double hitTime, double now);
// -1 before the track shows, else 0..1 reaching 1 settle seconds before noteTime.
double trackAppearProgress(double noteTime, double now, double lead, double settle);
// t is the playhead minus the judge time; a negative direction moves the head
// inward from beyond the judge ring.
HeadPositionAlpha headPositionAlpha(double t, double appearLead, double fadeIn, double travel, double travelSpeed,
    double startRadius, double judgeRadius, double direction);
// The border size of a touch hold shrinking from startSize to endSize by the judge time.
double touchHoldShrink(double t, double startSize, double endSize, double total, double fadeIn, double shrink);
// 0..1 over the fade-in of a touch that shows total seconds before its judge time.
double touchAppearProgress(double t, double total, double fadeIn);
double linearMap(double x, double offset, double scale);

} // namespace vorlane::preview::scene
