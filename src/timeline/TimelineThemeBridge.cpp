/*
 * Routes each property setter through one index-based function that stores the colour, publishes
 * the whole array and emits the signal of that one property.
 */
#include "timeline/TimelineThemeBridge.h"

namespace vorlane::ui {

TimelineThemeBridge::TimelineThemeBridge(QObject* parent)
    : QObject(parent)
{
}

void TimelineThemeBridge::setColor(int index, const QColor& color)
{
    // An equal colour ends here, so repeated assignments neither publish nor notify.
    if (m_colors[index] == color)
        return;
    m_colors[index] = color;
    // Published before the signal, so a slot that repaints at once already finds the new palette.
    timeline::publishTimelineThemePalette(m_colors);
    // The case numbers must match the indices the header's accessors pass; a mismatch would notify
    // the wrong property.
    switch (index) {
    case 0:
        emit windowColorChanged();
        break;
    case 1:
        emit headerColorChanged();
        break;
    case 2:
        emit sidebarColorChanged();
        break;
    case 3:
        emit baseColorChanged();
        break;
    case 4:
        emit borderColorChanged();
        break;
    case 5:
        emit axisColorChanged();
        break;
    case 6:
        emit gridMajorColorChanged();
        break;
    case 7:
        emit gridSubdivisionColorChanged();
        break;
    case 8:
        emit gridMinorColorChanged();
        break;
    case 9:
        emit laneEvenColorChanged();
        break;
    case 10:
        emit laneOddColorChanged();
        break;
    case 11:
        emit labelColorChanged();
        break;
    case 12:
        emit textSecondaryColorChanged();
        break;
    case 13:
        emit waveStrokeColorChanged();
        break;
    default:
        break;
    }
}

} // namespace vorlane::ui
