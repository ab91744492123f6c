#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace vorlane::ui {

// The available areas (screens less task bars and docks) that a pet window is
// placed on, in the application's screen order, with the primary one's index.
struct PetScreenAreas {
    QList<QRect> available;
    int primary = 0;

    // The application's screens now.
    static PetScreenAreas current();
};

// Window placement of the desktop pet: an 8-pixel margin inside the available
// area, snapping to a margin line within 24 pixels of it.
namespace pet_placement {

inline constexpr int kMargin = 8;
inline constexpr int kSnapDistance = 24;

// The index of the area that overlaps `rect` most (the first on a tie); while
// none overlaps, the one whose centre is nearest to the rectangle's. -1 without areas.
int screenForRect(const PetScreenAreas& screens, const QRect& rect);

// `position` of a window of `size` pulled onto its area and snapped to its
// margin lines; unchanged without areas. A window larger than the area keeps
// the top or left margin.
QPoint correctedPosition(const PetScreenAreas& screens, QPoint position, QSize size);

// The first place of a window of `size`: the remembered position if any,
// otherwise the lower right of the area holding most of `anchor`; corrected.
QPoint initialPosition(
    const PetScreenAreas& screens, QSize size, const QRect& anchor, std::optional<QPoint> remembered);

} // namespace pet_placement

} // namespace vorlane::ui
