#pragma once

#include <QPointF>

// The geometry of the darovu wipe on its inner 123-frame clock: two base
// plates meeting on the diagonal, two purple and two white plates that
// overshoot and settle, a hold and a slide band, and a chip in the middle.
// Positions are offsets of the 1920 × 1080 images from the origin.
namespace vorlane::video_export {

struct DarovuChip {
    double rotation = 0.0; // degrees, about the centre (960, 540)
    double scale = 4.5;
    double opacity = 0.0;

    friend bool operator==(const DarovuChip&, const DarovuChip&) = default;
};

class DarovuWipe {
public:
    static constexpr int kInnerFrames = 123;
    static constexpr int kPurpleEnterFrames = 42;
    static constexpr int kWhiteEnterFrames = 41;

    // The inner frame: (frame − cycle start) × 123 / span + enter trim; −1 when
    // no cycle runs (a negative cycle start). A span of 0 or less counts as 123.
    static double innerFrame(int frame, int cycleStartFrame, int enterTrimFrames, int cycleSpanFrames);

    // 1 while the base plates are off screen, 0 while they close the frame.
    static double baseFactor(double lf);
    // The top-left base image's offset; the bottom-right one sits at its negation.
    static QPointF baseOffset(double lf);
    // The top-left purple (enter length 42) or white (41) image's offset; the
    // bottom-right one sits at its negation.
    static QPointF plateOffset(double lf, int enterFrames);
    // The hold band's offset; the slide band sits at its negation.
    static QPointF holdOffset(double lf);
    static double holdOpacity(double lf);
    // `running` false: no cycle (rotation 0, scale 4.5, transparent).
    static DarovuChip chip(bool running, double lf);
};

} // namespace vorlane::video_export
