#pragma once

#include <QString>

// The active tab's arch in the workspace tab strip: one open SVG contour that
// is cut out of the strip's band, closed into the active fill and spliced into
// the separator line along the strip's bottom, so the three always coincide.
namespace vorlane::editor_tabs {

struct TabContourInput {
    // The active tab's sides in strip coordinates (after scrolling).
    double activeLeft = 0;
    double activeRight = 0;
    // The tab touches an end of the strip: that side moves one device pixel
    // outward, beyond the clip.
    bool atLeftEdge = false;
    bool atRightEdge = false;
    // 0 = no arch (sunk into the separator line), 1 = full height.
    double presence = 0;
    // The foot radii as animated; the shape limits them further.
    double leftCurve = 0;
    double rightCurve = 0;
    // One device pixel.
    double outlineWidth = 1;
    double barHeight = 34;
    double stripWidth = 0;
};

struct TabContourShape {
    // Centre line of the separator: its stroke ends at the strip's bottom.
    double separatorY = 0;
    double topY = 0;
    double availableHeight = 0;
    double leftEdge = 0;
    double rightEdge = 0;
    double leftCurve = 0;
    double rightCurve = 0;
    // Presence above 0.005 and a positive width.
    bool visible = false;
    // The open arch from the separator line up and over the tab and down again.
    QString contour;
    // The arch closed along the strip's bottom; empty while not visible.
    QString fill;
    // The strip rectangle with the fill as a hole (odd-even rule).
    QString band;
    // The line across the strip, running along the arch while it shows.
    QString separator;
};

TabContourShape tabContourShape(const TabContourInput& input);

// `value` in the shortest decimal form that reads back to it, integers
// without a point: how the contour's numbers are written.
QString svgNumber(double value);

} // namespace vorlane::editor_tabs
