/*
 * Computes the strip's geometry from the scene input and converts seconds to content pixels.
 * computeLayout derives the scale of time first, then the displayed range, then the paddings and
 * the content width; maxScroll and layoutSecondToContentX read its result.
 */
#include "timeline/TimelineLayout.h"

#include <algorithm>
#include <cmath>

namespace vorlane::timeline {

namespace {

// The nearest integer, halves away from zero.
qint64 nearest(double value)
{
    return qint64(std::llround(value));
}

} // namespace

TimelineLayout computeLayout(const TimelineSceneInput& input)
{
    TimelineLayout layout;
    layout.viewportSize = input.viewportSize;
    layout.timelineLeft = kTimelineLeft;
    layout.headerHeight = kTimelineHeaderHeight;
    layout.laneCount = kTimelineLaneCount;
    const int w = input.viewportSize.width();
    const int h = input.viewportSize.height();
    layout.laneAreaHeight = std::max(0.0, double(h - kTimelineHeaderHeight));
    layout.laneHeight = layout.laneAreaHeight / kTimelineLaneCount;
    layout.scale = std::max(0.25, std::min(1.0, double(h - kTimelineHeaderHeight) / 180.0));
    // NaN needs its own test, as std::max(NaN, 0.25) returns NaN.
    const double zoom = std::isnan(input.zoomScale) ? 0.25 : std::max(input.zoomScale, 0.25);
    layout.pps = zoom * 120.0;

    const TimelineRenderState& content = input.renderState;
    double duration = std::max({ content.chartEndSecond, content.contentEndSecond, 0.0 });
    if (input.durationSeconds > 0.0 && input.durationSeconds > duration)
        duration = input.durationSeconds;
    if (input.waveform && input.waveform->durationSeconds > 0.0 && input.waveform->durationSeconds > duration)
        duration = input.waveform->durationSeconds;
    layout.displayStart = std::min(-0.5, content.contentStartSecond - 0.5);
    // Caps the span in pixels before the int conversions below.
    duration = std::min(duration, layout.displayStart + kTimelineMaxContentSpan / layout.pps);
    layout.duration = duration;
    layout.displayEnd = std::max(duration + 1.0, layout.displayStart + 1.0);

    // With w = 1000, pps = 60 and displayStart = -0.5, the padding is 500 - (32 + 30) = 438, which
    // puts second 0 at x = 500, the centre.
    const qint64 half = w / 2;
    layout.leadingPad
        = int(std::max<qint64>(0, half - (kTimelineLeft + nearest(-layout.displayStart * layout.pps))));
    const qint64 span
        = qint64(std::trunc(std::max(0.0, layout.displayEnd - layout.displayStart) * layout.pps));
    // Continuing with a duration of 10: 500 + 630 - 690 - 24 = 416, so the width is 1600 and the
    // largest scroll, 600, centres second 10 at x = 1100.
    const qint64 trailing = half + nearest((duration - layout.displayStart) * layout.pps) - span - 24;
    layout.trailingPad = int(std::max<qint64>(0, trailing));
    layout.contentWidth = int(layout.leadingPad + span + kTimelineLeft + layout.trailingPad + 24);
    return layout;
}

int maxScroll(const TimelineLayout& layout)
{
    return std::max(0, layout.contentWidth - layout.viewportSize.width());
}

double layoutSecondToContentX(const TimelineLayout& layout, double second)
{
    return (second - layout.displayStart) * layout.pps + layout.timelineLeft + layout.leadingPad;
}

} // namespace vorlane::timeline
