#pragma once

#include <algorithm>
#include <cmath>

// The easings of the intro overlay, the wipe and the banner card. Every easing
// and interpolation clamps its parameter to 0..1 first.
namespace vorlane::video_export::easing {

inline double unit(double t)
{
    return std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
}

inline double easeOutCubic(double t)
{
    const double u = 1.0 - unit(t);
    return 1.0 - u * u * u;
}

inline double easeOutQuart(double t)
{
    const double u = 1.0 - unit(t);
    return 1.0 - u * u * u * u;
}

inline double easeOutQuint(double t)
{
    const double u = 1.0 - unit(t);
    return 1.0 - u * u * u * u * u;
}

inline double easeInQuart(double t)
{
    const double u = unit(t);
    return u * u * u * u;
}

// t²(3 − 2t): the card's staggered build-up and its pop.
inline double smooth(double t)
{
    const double u = unit(t);
    return u * u * (3.0 - 2.0 * u);
}

inline double lerp(double a, double b, double t)
{
    return a + (b - a) * unit(t);
}

} // namespace vorlane::video_export::easing
