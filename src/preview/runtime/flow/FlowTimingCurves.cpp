/*
 * Turns a flow speed into time windows, and a time relative to a note into an alpha, radius, size
 * or progress. The timing functions all derive from one step count, so track, head and touch
 * windows shrink together as the speed rises. Their results are meant as arguments of the curves
 * below, which keep no state and settle their boundary cases before dividing.
 */
#include "preview/runtime/flow/FlowTimingCurves.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Steps of 1/120 s a note needs at the speed, the count everything here is built from.
double approachSteps(double speed)
{
    // Speed 7.5 gives 240 / 7.5 + 1 = 33 steps, or 0.275 s.
    return 240.0 / std::max(std::abs(speed), 0.0001) + 1.0;
}

double clampedSpeed(double speed)
{
    // NaN takes the slowest speed.
    return std::isnan(speed) ? 1.0 : std::clamp(speed, 1.0, 10.0);
}

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

} // namespace

TrackFlowTiming trackFlowTiming(double speed)
{
    return { (approachSteps(speed) + 2.0) / 120.0, 0.05 };
}

HeadFlowTiming headFlowTiming(double speed)
{
    const double a = approachSteps(speed);
    HeadFlowTiming timing;
    // At speed 7.5 the lead is 0.55 s, split into 0.275 s of fade and 0.275 s of travel at 650
    // units per second.
    timing.appearLead = 2.0 * a / 120.0;
    timing.fadeIn = a / 120.0;
    timing.travel = a / 120.0;
    timing.travelSpeed = 178.75 / std::max(a / 120.0, 0.0001);
    timing.direction = speed < 0.0 ? -1.0 : 1.0;
    return timing;
}

TouchFlowTiming touchFlowTiming(double speed)
{
    // At speed 7.5 the total is 0.55 s: 0.11 s of fade-in, then 0.44 s of shrinking.
    const double total = approachSteps(speed) * 2.0 / 120.0;
    return { total, total / 5.0, total - total / 5.0 };
}

TrackFlowTiming trackFlowTimingClamped(double speed)
{
    return trackFlowTiming(clampedSpeed(speed));
}

HeadFlowTiming headFlowTimingClamped(double speed)
{
    // A negative speed becomes 1 here, so the direction is 1 for every input.
    return headFlowTiming(clampedSpeed(speed));
}

TouchFlowTiming touchFlowTimingClamped(double speed)
{
    return touchFlowTiming(clampedSpeed(speed));
}

double fadeEnvelope(double t, double total, double fadeInEnd, double holdEnd, double fadeOutEnd)
{
    // Tested first, so nothing shows after total even when fadeOutEnd lies later.
    if (t < 0.0 || t > total)
        return 0.0;
    if (t < fadeInEnd)
        return clamp01(t / std::max(fadeInEnd, 0.001));
    if (t <= holdEnd)
        return 1.0;
    if (t >= fadeOutEnd)
        return 0.0;
    return clamp01(1.0 - (t - holdEnd) / std::max(fadeOutEnd - holdEnd, 0.001));
}

double pulseAlpha(double t, double period, double activeUntil, double floor)
{
    if (t < 0.0 || t >= activeUntil || period <= 0.0)
        return 1.0;
    // With period 1.2 and floor 0.4, t = 0.05 gives r = 1/24, v = 0.5 and an alpha of 0.7.
    const double r = std::fmod(t, period) / period;
    double v = 1.0;
    if (r < 1.0 / 12.0)
        v = 12.0 * r;
    else if (r >= 11.0 / 12.0)
        v = 12.0 * (1.0 - r);
    v = clamp01(v);
    const double f = clamp01(floor);
    return v * (1.0 - f) + f;
}

double lerpOverDuration(double t, double from, double to, double duration)
{
    // Tested before the duration, so a zero duration still gives from at t = 0 and jumps to the
    // end value right after.
    if (t <= 0.0)
        return from;
    if (duration <= 0.0 || t >= duration)
        return to;
    return from + (to - from) * t / duration;
}

double trackHitFlashAlpha(double hitTime, double now)
{
    if (hitTime < 0.0)
        return 0.0;
    const double dt = now - hitTime;
    if (dt < 0.0 || dt > 0.14)
        return 0.0;
    return std::clamp(0.45 * (1.0 - dt / 0.14), 0.0, 0.45);
}

double trackAppearProgress(double noteTime, double now, double lead, double settle)
{
    // For noteTime 10, lead 0.3 and settle 0.05 the ramp runs from 9.7 to 9.95, and 9.825 gives
    // 0.5. If settle is not below lead, the result goes straight from -1 to 1.
    const double appear = noteTime - lead;
    const double shown = noteTime - settle;
    if (now < appear)
        return -1.0;
    if (now >= shown)
        return 1.0;
    return clamp01((now - appear) / std::max(shown - appear, 0.001));
}

HeadPositionAlpha headPositionAlpha(double t, double appearLead, double fadeIn, double travel, double travelSpeed,
    double startRadius, double judgeRadius, double direction)
{
    const double start = direction < 0.0 ? 2.0 * judgeRadius - startRadius : startRadius;
    if (appearLead <= 0.0 || t <= -appearLead)
        return { start, 0.0 };
    if (t < -travel)
        return { start, clamp01((t + appearLead) / std::max(fadeIn, 0.001)) };
    if (t >= 0.0)
        return { judgeRadius, 1.0 };
    // With radii 61.25 and 240, travel 0.275 and speed 650, t = -0.1 gives 175 outward and 305
    // inward, mirrored about the judge ring. The outward case needs startRadius no greater than
    // judgeRadius, as std::clamp requires ordered bounds.
    if (direction >= 0.0)
        return { std::clamp((t + travel) * travelSpeed + startRadius, startRadius, judgeRadius), 1.0 };
    return { std::max(std::min(2.0 * judgeRadius - startRadius, judgeRadius - t * travelSpeed), judgeRadius), 1.0 };
}

double touchHoldShrink(double t, double startSize, double endSize, double total, double fadeIn, double shrink)
{
    if (t >= 0.0)
        return endSize;
    const double range = std::max(startSize - endSize, 0.0);
    const double elapsed = std::max(std::min(total, t + total), 0.0);
    // With total 0.55, fadeIn 0.11 and shrink 0.44, t = -0.22 gives elapsed 0.33 and progress 0.5.
    const double progress = elapsed <= fadeIn ? 0.0 : clamp01((elapsed - fadeIn) / std::max(shrink, 0.001));
    if (range <= 0.0)
        return startSize;
    // Flat at first, then easing into the end size at progress 1.
    const double e = std::clamp(0.42 - std::exp(3.2 * progress - 4.05), 0.0, 0.4);
    // At progress 0 the clamp holds e at 0.4, giving startSize; at 1 it holds e at 0, giving
    // endSize. Halfway, sizes 100 and 60 give about 93.4.
    return startSize - (1.0 - e / 0.4) * range;
}

double touchAppearProgress(double t, double total, double fadeIn)
{
    if (t >= 0.0)
        return 1.0;
    return clamp01(std::max(std::min(total, t + total), 0.0) / std::max(fadeIn, 0.001));
}

double linearMap(double x, double offset, double scale)
{
    return x * scale + offset;
}

} // namespace vorlane::preview::scene
