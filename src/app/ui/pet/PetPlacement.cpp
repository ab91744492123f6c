/*
 * Chooses a screen area for a window and fits the window into it. Both placement functions end in
 * the same path: screenForRect picks the area, then placeOnAxis treats x and y separately. The
 * functions work on the areas passed in; PetScreenAreas::current alone asks the application for
 * its screens.
 */
#include "app/ui/pet/PetPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vorlane::ui {

PetScreenAreas PetScreenAreas::current()
{
    PetScreenAreas areas;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens)
        areas.available.append(screen->availableGeometry());
    // indexOf gives -1 when the primary screen is not listed; the index then falls back to 0.
    areas.primary = std::max(0, int(screens.indexOf(QGuiApplication::primaryScreen())));
    return areas;
}

namespace pet_placement {

namespace {

// The margin lines of one axis: snap to a line within the snap distance,
// otherwise clamp between them.
int placeOnAxis(int value, int first, int last, int extent)
{
    const int low = first + kMargin;
    // QRect's right and bottom are the last pixels inside, hence kMargin - 1. For an area 0 to
    // 1919 and extent 220, low is 8 and high is 1919 - 220 - 7 = 1692, which leaves pixels 1912 to
    // 1919 free. The maximum keeps high from falling below low, which std::clamp requires.
    const int high = std::max(low, last - extent - (kMargin - 1));
    if (std::abs(qint64(value) - low) <= kSnapDistance)
        return low;
    if (std::abs(qint64(value) - high) <= kSnapDistance)
        return high;
    return std::clamp(value, low, high);
}

} // namespace

int screenForRect(const PetScreenAreas& screens, const QRect& rect)
{
    const QPoint centre = rect.center();
    qint64 bestArea = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    int choice = -1;
    for (int i = 0; i < screens.available.size(); ++i) {
        const QRect& area = screens.available[i];
        const QRect overlap = area & rect;
        const qint64 overlapArea = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (overlapArea > bestArea) {
            bestArea = overlapArea;
            choice = i;
        }
        // Distance counts only until some area overlaps; a later overlap replaces a choice made by
        // distance. Squared distances suffice for comparing.
        if (bestArea == 0) {
            const QPoint middle = area.center();
            const qint64 dx = qint64(centre.x()) - middle.x();
            const qint64 dy = qint64(centre.y()) - middle.y();
            const qint64 distance = dx * dx + dy * dy;
            if (distance < bestDistance) {
                bestDistance = distance;
                choice = i;
            }
        }
    }
    if (choice < 0 && !screens.available.isEmpty())
        choice = std::clamp(screens.primary, 0, int(screens.available.size()) - 1);
    return choice;
}

QPoint correctedPosition(const PetScreenAreas& screens, QPoint position, QSize size)
{
    const int index = screenForRect(screens, QRect(position, size));
    if (index < 0)
        return position;
    const QRect& area = screens.available[index];
    return QPoint(placeOnAxis(position.x(), area.left(), area.right(), size.width()),
        placeOnAxis(position.y(), area.top(), area.bottom(), size.height()));
}

QPoint initialPosition(
    const PetScreenAreas& screens, QSize size, const QRect& anchor, std::optional<QPoint> remembered)
{
    if (remembered)
        return correctedPosition(screens, *remembered, size);
    const int index = screenForRect(screens, anchor);
    const QRect area = index < 0 ? QRect() : screens.available[index];
    // For an area of 1920 by 1040 at the origin and a 220-pixel square window this offers (1651,
    // 747), which lies beyond the snap distance and stays.
    return correctedPosition(
        screens, QPoint(area.right() - 48 - size.width(), area.bottom() - 72 - size.height()), size);
}

} // namespace pet_placement

} // namespace vorlane::ui
