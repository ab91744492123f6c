#include "preview/runtime/flow/FlowTimingCurves.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Steps of 1/120 s a note needs at the speed, the count everything here is built from.
double approachSteps(double speed)
{
    return 240.0 / std::max(std::abs(speed), 0.0001) + 1.0;
}

double clampedSpeed(double speed)
{
    // NaN takes the slowest speed.
    return std::isnan(speed) ? 1.0 : std::clamp(speed, 1.0, 10.0);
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
    timing.appearLead = 2.0 * a / 120.0;
    timing.fadeIn = a / 120.0;
    timing.travel = a / 120.0;
    timing.travelSpeed = 178.75 / std::max(a / 120.0, 0.0001);
    timing.direction = speed < 0.0 ? -1.0 : 1.0;
    return timing;
}

TouchFlowTiming touchFlowTiming(double speed)
{
    const double total = approachSteps(speed) * 2.0 / 120.0;
    return { total, total / 5.0, total - total / 5.0 };
}

TrackFlowTiming trackFlowTimingClamped(double speed)
{
    return trackFlowTiming(clampedSpeed(speed));
}

HeadFlowTiming headFlowTimingClamped(double speed)
{
    return headFlowTiming(clampedSpeed(speed));
}

TouchFlowTiming touchFlowTimingClamped(double speed)
{
    return touchFlowTiming(clampedSpeed(speed));
}

} // namespace vorlane::preview::scene
