#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Geometry of the workspace tab strip: tab widths, the slot layout while a tab
// is dragged, the drop target, edge auto-scroll and the reveal of the active
// tab. All lengths are logical pixels; a tab index is an index into the
// strip's open editors.
namespace vorlane::editor_tabs {

inline constexpr double minimumTabWidth = 80;
inline constexpr double overflowButtonWidth = 30;
// The band at each end of the viewport where a dragged tab scrolls it.
inline constexpr double autoScrollZone = 32;

// The width a tab needs for its whole title: the label's advance, margins of
// 14 and 9, the close button (24) and its spacing (6), and the swatch or icon
// with its spacing when `iconWidth` > 0; never below the minimum.
double preferredTabWidth(double titleAdvance, double iconWidth);

struct TabWidthLayout {
    // Even the narrowest layout (the active tab whole, the others at the
    // minimum) is wider than the strip: the overflow button shows.
    bool overflow = false;
    // The width left to the tabs: the strip less the overflow button.
    double availableWidth = 0;
    // The share of its excess over the minimum that each inactive tab keeps.
    double inactiveScale = 1;
    QList<double> widths;
    double totalWidth = 0;
};

// The active tab (`activeIndex`, -1 for none) keeps its preferred width; the
// others shrink by one common factor towards the minimum.
TabWidthLayout layoutTabWidths(const QList<double>& preferredWidths, int activeIndex, double stripWidth);

struct TabSlotLayout {
    // Tab indexes in display order.
    QList<int> visualOrder;
    // The x of each tab's slot, indexed like the tabs.
    QList<double> positions;
};

// Without a drag (`dragStartIndex` outside the tabs) the tabs follow each
// other in order; during one the dragged tab is shown at `dragTargetIndex`
// (clamped) and its slot is `dragWidth` wide.
TabSlotLayout layoutTabSlots(const QList<double>& widths, int dragStartIndex, int dragTargetIndex, double dragWidth);

// The index the dragged tab would take with its left edge at `currentX`: the
// number of other tabs whose midpoint, in the row packed without it, lies
// strictly left of that edge. A missing or zero width counts as the minimum.
// Without a drag or with one tab, `dragStartIndex` itself.
int dragTargetIndex(const QList<double>& widths, int dragStartIndex, double currentX);

// The scroll of one auto-scroll tick for a pointer at `pointerX` in viewport
// coordinates: a quarter of its depth into an edge zone, rounded up, at least
// 2 px, clamped to the scroll range. 0 when the pointer is outside the zones,
// the view is at that limit, or the step would be below half a pixel.
double autoScrollStep(double pointerX, double viewportWidth, double contentX, double contentWidth);

// The scroll position that shows the slot [left, left + width] whole with the
// least movement; a slot wider than the view aligns the edge it came from.
double revealScrollTarget(double left, double width, double contentX, double viewWidth, double totalWidth);

// Whether the tab at `liveIndex` draws the separator at its right edge: only
// between two tabs that are both neither active nor dragged.
bool separatorShown(const QList<int>& visualOrder, const QStringList& keys, int liveIndex, const QString& key,
    bool closing, const QString& activeKey, const QString& draggingKey);

} // namespace vorlane::editor_tabs
