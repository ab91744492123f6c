#pragma once

#include <QPointF>

#include <cmath>

namespace vorlane::preview {

// Unit vector of button 1..8 at (button - 1) x 45 - 67.5 degrees in screen axes
// (y down; button 1 lies up and to the right of the centre); (0, 0) otherwise.
inline QPointF laneUnitVector(int button)
{
    if (button < 1 || button > 8)
        return { 0.0, 0.0 };
    const double radians = (double(button - 1) * 45.0 - 67.5) * 0.017453292519943295;
    return { std::cos(radians), std::sin(radians) };
}

} // namespace vorlane::preview
