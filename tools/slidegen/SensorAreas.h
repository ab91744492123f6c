#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>

namespace vorlane::slidegen {

// The touch-sensor layout of the stage. The ring of 16 wedges alternates
// button wedges (centred on a button: A outside, B inside) and gap wedges
// (centred between two buttons: D outside, E inside); C is the centre disc.
// Outer and inner areas of one wedge overlap in a band, as the panel's
// sensors do, so a path can enter both at once.
enum class AreaRing { A, B, C, D, E };

struct SensorArea {
    AreaRing ring = AreaRing::C;
    int number = 0; // 1..8; 0 for C

    QString name() const;
    // A representative point of the area, used to order areas entered together.
    QPointF centre() const;
    int index() const; // 0..32, for bit sets
    static SensorArea fromIndex(int index);
    bool operator==(const SensorArea&) const = default;
};

constexpr int kSensorAreaCount = 33;
using AreaSet = std::uint64_t;

// Every area that contains p.
AreaSet areasAt(QPointF p);

// Half-width in degrees of the gap wedge at radius r.
double gapHalfWidth(double r);

namespace layout {
constexpr double kCentreRadius = 60.0;
constexpr double kInnerFrom = 60.0; // B starts at the centre disc
constexpr double kInnerTo = 185.0; // B ends well inside the outer band's reach
constexpr double kOuterFrom = 125.0; // A reaches down to here
constexpr double kGapOuterFrom = 165.0; // D stays near the ring
constexpr double kGapInnerFrom = 160.0; // E sits between the B and D areas
constexpr double kGapInnerTo = 205.0;
} // namespace layout

} // namespace vorlane::slidegen
