/*
 * Copies layout and input into the flat frame of a scene and converts between seconds and x
 * positions. The conversions read only the scene's own fields, so sceneFrame fills those first and
 * then derives the visible range from them. View x is content x minus scrollX.
 */
#include "timeline/TimelineSceneState.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace vorlane::timeline {

TimelineSceneState sceneFrame(const TimelineSceneInput& input, const TimelineLayout& layout)
{
    TimelineSceneState scene;
    scene.viewportSize = layout.viewportSize;
    scene.timelineLeft = layout.timelineLeft;
    scene.headerHeight = layout.headerHeight;
    scene.laneAreaHeight = layout.laneAreaHeight;
    scene.laneHeight = layout.laneHeight;
    scene.laneCount = layout.laneCount;
    scene.scrollX = std::max(0.0, input.scrollX);
    const int width = layout.viewportSize.width();
    scene.headerLeft = std::max(0, input.headerLeftLimit);
    // A right limit below 1 stands for the full viewport width; left limits below 0 become 0.
    scene.headerRight = input.headerRightLimit < 1 ? width : input.headerRightLimit;
    scene.headerMarkerLeft = std::max(0, input.headerMarkerLeftLimit);
    scene.headerMarkerRight = input.headerMarkerRightLimit < 1 ? width : input.headerMarkerRightLimit;
    scene.leadingPad = layout.leadingPad;
    scene.trailingPad = layout.trailingPad;
    scene.contentWidth = layout.contentWidth;
    scene.displayStart = layout.displayStart;
    scene.displayEnd = layout.displayEnd;
    scene.pps = layout.pps;
    scene.scale = layout.scale;
    scene.duration = layout.duration;
    // Needs scrollX, timelineLeft, leadingPad, pps and displayStart set above; earlier it would
    // use their defaults.
    scene.visibleStart = viewXToSecond(scene, scene.timelineLeft);
    scene.visibleEnd = viewXToSecond(scene, width);
    scene.revisions = input.revisions;
    const QString skin = input.skinDirectory.trimmed();
    scene.skinDirectory = skin.isEmpty() ? QString() : QDir::cleanPath(skin);
    return scene;
}

double viewXToSecond(const TimelineSceneState& scene, double viewX)
{
    // Written as a negation so that a NaN pps also returns 0 instead of reaching the division.
    if (!(scene.pps > 0.0))
        return 0.0;
    // With scrollX 100, viewX 300, leadingPad 20, timelineLeft 80, pps 100 and displayStart 0 this
    // gives 300 / 100 = 3 seconds.
    return std::max(0.0, (scene.scrollX + viewX - scene.leadingPad - scene.timelineLeft) / scene.pps + scene.displayStart);
}

double secondToContentX(const TimelineSceneState& scene, double second)
{
    return (second - scene.displayStart) * scene.pps + scene.timelineLeft + scene.leadingPad;
}

int secondToContentXRounded(const TimelineSceneState& scene, double second)
{
    // Seconds far past the content (a slide of years) stop at twice its widest.
    const double limit = 2.0 * kTimelineMaxContentSpan;
    // Clamped while still a double, so the rounded value is bounded before it is narrowed to int.
    const double x = std::clamp((second - scene.displayStart) * scene.pps, -limit, limit);
    return scene.leadingPad + int(std::llround(x)) + scene.timelineLeft;
}

} // namespace vorlane::timeline
