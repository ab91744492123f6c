#pragma once

// Timing windows of the notes that fly in on the preview stage, from the flow
// speed settings (1 to 10, times a note's hi-speed factor). Pure functions.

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

} // namespace vorlane::preview::scene
