/*
 * Computes tab strip geometry from plain numbers and lists, without touching widgets or keeping
 * state. Preferred widths are shrunk to fit the strip, and the widths are then turned into a
 * visual order and x positions, with a dragged tab moved to its target slot. The scroll functions
 * work in content coordinates and keep their results between 0 and the furthest scroll position.
 */
#include "app/ui/tabs/EditorTabGeometry.h"

#include <algorithm>
#include <cmath>

namespace vorlane::editor_tabs {

double preferredTabWidth(double titleAdvance, double iconWidth)
{
    // A title of 100 with an icon of 16 gives 100 + 53 + 22 = 175, unless the minimum is larger.
    double width = titleAdvance + 14 + 9 + 24 + 6;
    if (iconWidth > 0)
        width += iconWidth + 6;
    return std::max(minimumTabWidth, std::ceil(width));
}

TabWidthLayout layoutTabWidths(const QList<double>& preferredWidths, int activeIndex, double stripWidth)
{
    TabWidthLayout layout;
    const qsizetype count = preferredWidths.size();
    const bool hasActive = activeIndex >= 0 && activeIndex < count;
    const double activePreferred = hasActive ? preferredWidths.at(activeIndex) : 0;
    const qsizetype otherCount = hasActive ? count - 1 : count;
    // The strip overflows when the active tab at full width and the others at their minimum still
    // do not fit. The button's width is then taken off the space available.
    layout.overflow = activePreferred + double(otherCount) * minimumTabWidth > stripWidth;
    layout.availableWidth = std::max(0.0, layout.overflow ? stripWidth - overflowButtonWidth : stripWidth);

    double preferredTotal = 0;
    for (double width : preferredWidths)
        preferredTotal += width;
    const double otherPreferred = preferredTotal - activePreferred;
    const double otherMinimum = double(otherCount) * minimumTabWidth;
    const double remaining = layout.availableWidth - activePreferred;
    // The active tab keeps its preferred width, and the others share one scale between minimum (0)
    // and preferred (1). If the minimum were 60, widths 100, 160, 160 with the first active in a
    // strip of 320 give (220 - 120) / (320 - 120) = 0.5, so the others become 110 and the total is
    // 320. The condition also rules out a division by zero.
    if (otherPreferred > otherMinimum)
        layout.inactiveScale = std::clamp((remaining - otherMinimum) / (otherPreferred - otherMinimum), 0.0, 1.0);

    layout.widths.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double preferred = preferredWidths.at(i);
        const double width = hasActive && i == activeIndex
            ? preferred
            : minimumTabWidth + (preferred - minimumTabWidth) * layout.inactiveScale;
        layout.widths.append(width);
        layout.totalWidth += width;
    }
    return layout;
}

TabSlotLayout layoutTabSlots(const QList<double>& widths, int dragStartIndex, int dragTargetIndex, double dragWidth)
{
    TabSlotLayout layout;
    const int count = int(widths.size());
    const bool dragging = dragStartIndex >= 0 && dragStartIndex < count;
    layout.visualOrder.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (!dragging || i != dragStartIndex)
            layout.visualOrder.append(i);
    }
    // The list lacks the dragged tab at this point, so count - 1 is its end and a valid place to
    // insert.
    if (dragging)
        layout.visualOrder.insert(std::clamp(dragTargetIndex, 0, count - 1), dragStartIndex);

    // Positions are indexed by original tab index, not by slot. Widths 50, 60, 70 with tab 0
    // dragged to slot 2 at width 50 give the order 1, 2, 0 and positions 130, 0, 60.
    layout.positions = QList<double>(count, 0.0);
    double x = 0;
    for (int index : std::as_const(layout.visualOrder)) {
        layout.positions[index] = x;
        x += dragging && index == dragStartIndex ? dragWidth : widths.at(index);
    }
    return layout;
}

int dragTargetIndex(const QList<double>& widths, int dragStartIndex, double currentX)
{
    const int count = int(widths.size());
    if (dragStartIndex < 0 || dragStartIndex >= count || count <= 1)
        return dragStartIndex;
    double left = 0;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        if (i == dragStartIndex)
            continue;
        double width = widths.at(i);
        if (width <= 0)
            width = minimumTabWidth;
        // Counts the other tabs whose middle lies left of currentX, laid out as if the dragged one
        // were gone. With widths 100, 80, 60, tab 0 dragged and currentX 90, the middles are 40
        // and 110, so the slot is 1.
        if (currentX > left + width * 0.5)
            ++slot;
        left += width;
    }
    return std::clamp(slot, 0, count - 1);
}

double autoScrollStep(double pointerX, double viewportWidth, double contentX, double contentWidth)
{
    const double maxScroll = std::max(0.0, contentWidth - viewportWidth);
    double delta = 0;
    // The step is a quarter of the depth into the zone, rounded up and at least 2: a depth of 20
    // gives 5, a depth of 4 gives 2.
    if (pointerX < autoScrollZone && contentX > 0)
        delta = -std::max(2.0, std::ceil((autoScrollZone - pointerX) * 0.25));
    else if (pointerX > viewportWidth - autoScrollZone && contentX < maxScroll)
        delta = std::max(2.0, std::ceil((pointerX - (viewportWidth - autoScrollZone)) * 0.25));
    else
        return 0;
    const double next = std::clamp(contentX + delta, 0.0, maxScroll);
    // Returns the distance left after clamping, not a position; a remainder under 0.5 counts as
    // having arrived.
    const double applied = next - contentX;
    return std::abs(applied) < 0.5 ? 0 : applied;
}

double revealScrollTarget(double left, double width, double contentX, double viewWidth, double totalWidth)
{
    const double maxScroll = std::max(0.0, totalWidth - viewWidth);
    double target = contentX;
    // Scrolls only as far as needed. A tab at 300 of width 100, in a view of 200 scrolled to 50,
    // gives 300 + 100 - 200 = 200.
    if (left < contentX)
        target = left;
    else if (left + width > contentX + viewWidth)
        target = left + width - viewWidth;
    return std::clamp(target, 0.0, maxScroll);
}

bool separatorShown(const QList<int>& visualOrder, const QStringList& keys, int liveIndex, const QString& key,
    bool closing, const QString& activeKey, const QString& draggingKey)
{
    if (closing || liveIndex < 0)
        return false;
    // The separator belongs to the gap after this tab in visual order, so the last slot has none,
    // and an active or dragged tab on either side hides it. With four tabs in order and the second
    // active, only the third shows one.
    const qsizetype slot = visualOrder.indexOf(liveIndex);
    if (slot < 0 || slot + 1 >= visualOrder.size())
        return false;
    if (key == activeKey || key == draggingKey)
        return false;
    const int nextIndex = visualOrder.at(slot + 1);
    if (nextIndex < 0 || nextIndex >= keys.size())
        return false;
    const QString& next = keys.at(nextIndex);
    return next != activeKey && next != draggingKey;
}

} // namespace vorlane::editor_tabs
