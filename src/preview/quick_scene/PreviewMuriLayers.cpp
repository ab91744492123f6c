/*
 * Turns the simulated hand paths and pad presses of the analysis overlay into circle primitives,
 * and hands those to buildCircleEntryNodes to become scene graph nodes. Both layers take a list of
 * candidate indexes, drop those out of range or not active at the playhead, and convert stage
 * units to pixels through one layout square. Hand paths are drawn either as one disc at the
 * current position or, in render mode 1, as a fading trail sampled at fixed ticks. Pad presses are
 * counted per area, and their draw order lives in a cache that the pad layer keeps between frames.
 */
#include "preview/quick_scene/PreviewMuriLayers.h"

#include "core/chart/analysis/SlideJudgePaths.h"
#include "core/chart/analysis/StageGeometry.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSlideMotionLayer.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vorlane::preview::scene {

namespace {

// The trail is sampled on whole ticks of this rate, not relative to the playhead, so the discs
// stay put on the path while the playhead moves. The 0.2 s trail spans 36 ticks.
constexpr double kTicksPerSecond = 180.0;
constexpr double kTrailSeconds = 0.2;

// Position at a given time, assuming progress runs evenly from start to end: a trail from 1.0 to
// 3.0 s asked at 1.5 s gives progress 0.25. Times outside the trail clamp to its ends, and a trail
// without duration uses progress 0. The path must not be empty; both callers skip such trails
// first.
QPointF trailPoint(const vorlane::muri::MuriHandPathRow& trail, double at)
{
    const QList<QPointF>& path = trail.points();
    if (path.size() == 1)
        return path.first();
    const double span = trail.end - trail.start;
    const double progress = span > 0.0 ? std::clamp((at - trail.start) / span, 0.0, 1.0) : 0.0;
    return samplePolyline(path, progress);
}

QList<ShapePrimitive> plainTrailPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items)
{
    QList<ShapePrimitive> shapes;
    shapes.reserve(items.size());
    const double p = state.playheadSeconds;
    const auto& trails = state.analysisOverlay.touchTrails;
    for (int index : items) {
        if (index < 0 || index >= trails.size())
            continue;
        const vorlane::muri::MuriHandPathRow& trail = trails[index];
        // The 1e-6 s slack keeps a trail whose edge falls exactly on the playhead from dropping
        // out through rounding.
        if (trail.start > p + 1e-6 || trail.end + 1e-6 < p || trail.points().isEmpty())
            continue;
        ShapePrimitive shape;
        shape.center = stagePointToPixels(trailPoint(trail, p), layoutRect);
        shape.radiusX = shape.radiusY = std::max(stageLengthToPixels(layoutRect, trail.radius()), 2.0);
        const bool wifi = trail.kind() == u"wifi";
        shape.fillColor = wifi ? QColor(75, 218, 255, 60) : QColor(255, 112, 84, 64);
        shape.strokeColor = wifi ? QColor(150, 240, 255, 220) : QColor(255, 182, 120, 220);
        // The outline is 8 percent of the radius but at least 2 pixels: a radius of 50 gives 4, a
        // radius of 10 gives 2.
        shape.strokeWidth = std::max(0.08 * shape.radiusX, 2.0);
        shapes.append(shape);
    }
    return shapes;
}

// A trail that can show inside the window, with its lifetime in whole ticks. The pointer refers
// into the frame state's trail list, so a candidate must not outlive the call.
struct TrailCandidate {
    int number = 0;
    const vorlane::muri::MuriHandPathRow* trail = nullptr;
    qint64 startTick = 0;
    qint64 endTick = 0;
};

QList<ShapePrimitive> dxTrailPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items)
{
    QList<ShapePrimitive> shapes;
    const double p = state.playheadSeconds;
    const auto& trails = state.analysisOverlay.touchTrails;
    QList<TrailCandidate> candidates;
    for (int index : items) {
        if (index < 0 || index >= trails.size())
            continue;
        const vorlane::muri::MuriHandPathRow& trail = trails[index];
        // A trail that has already ended stays a candidate for another 0.2 s, because its older
        // samples are still fading out.
        if (trail.end + 1e-6 < p - kTrailSeconds || trail.start > p + 1e-6 || trail.points().isEmpty())
            continue;
        // Rounds inwards to ticks inside the trail's lifetime, with slack so that a start at
        // exactly 1.0 s remains tick 180.
        const qint64 start = std::max<qint64>(0, qint64(std::ceil((trail.start - 1e-6) * kTicksPerSecond)));
        // A trail too short to contain a tick still gets one: from 1.001 to 1.004 s the start
        // rounds up to 181 and the end down to 180, and the maximum makes both 181.
        const qint64 end = std::max(start, qint64(std::floor((trail.end + 1e-6) * kTicksPerSecond)));
        candidates.append({ int(candidates.size()), &trail, start, end });
    }
    if (candidates.isEmpty())
        return shapes;
    const qint64 first = std::max<qint64>(0, qint64(std::floor((p - kTrailSeconds) * kTicksPerSecond)));
    const qint64 last = std::max(first, qint64(std::floor(p * kTicksPerSecond + 1e-6)));
    shapes.reserve(int((last - first + 1) * std::max<qsizetype>(candidates.size(), 1)));

    // Candidates enter in start-tick order and leave in end-tick order (ties by number).
    QList<int> byStart(candidates.size());
    std::iota(byStart.begin(), byStart.end(), 0);
    QList<int> byEnd = byStart;
    std::stable_sort(byStart.begin(), byStart.end(),
        [&](int a, int b) { return candidates[a].startTick < candidates[b].startTick; });
    std::stable_sort(
        byEnd.begin(), byEnd.end(), [&](int a, int b) { return candidates[a].endTick < candidates[b].endTick; });
    QList<int> activeNumbers;
    int nextStart = 0;
    int nextEnd = 0;
    // Walks the ticks from oldest to newest with one cursor in each order, so each candidate is
    // entered and removed once instead of being tested at every tick. Newer discs are appended
    // later.
    for (qint64 m = first; m <= last; ++m) {
        // Removal comes before entry. For a candidate that ended before the first tick this
        // removes nothing, as it was never entered.
        while (nextEnd < byEnd.size() && candidates[byEnd[nextEnd]].endTick < m) {
            activeNumbers.removeOne(byEnd[nextEnd]);
            ++nextEnd;
        }
        while (nextStart < byStart.size() && candidates[byStart[nextStart]].startTick <= m) {
            const int number = byStart[nextStart++];
            // Without this test a candidate that ended before the window would enter after its
            // removal step had passed and stay active to the last tick.
            if (candidates[number].endTick < m)
                continue;
            // The list stays sorted by candidate number, so discs of one tick are appended in the
            // order of the incoming items, whatever order the trails started in.
            const auto at = std::lower_bound(activeNumbers.begin(), activeNumbers.end(), number);
            if (at == activeNumbers.end() || *at != number)
                activeNumbers.insert(at, number);
        }
        if (activeNumbers.isEmpty())
            continue;
        const double tickTime = double(m) / kTicksPerSecond;
        const double age = p - tickTime;
        // Rounding the first tick down can reach just past the window: at 1.001 s it is tick 144,
        // 0.201 s old, and is dropped here. The slack on the last tick can likewise give a
        // slightly negative age.
        if (age < 0.0 || age > kTrailSeconds)
            continue;
        const double f = std::min(age / kTrailSeconds, 1.0);
        // Opacity falls linearly with age: a sample 0.1 s old has f = 0.5 and alpha 128.
        const int alpha = std::clamp(int(std::round((1.0 - f) * 255.0)), 0, 255);
        // The colour depends on how many trails are active at this tick, not at the playhead, and
        // not on whether their discs touch.
        QColor colour = activeNumbers.size() < 3 ? QColor(255, 255, 255) : QColor(224, 108, 117);
        colour.setAlpha(alpha);
        for (int number : std::as_const(activeNumbers)) {
            const vorlane::muri::MuriHandPathRow& trail = *candidates[number].trail;
            const bool slide = trail.kind() == u"slide" || trail.kind() == u"wifi";
            // Slide and wifi discs also shrink with age, down to half their radius at the oldest
            // sample; other kinds keep their size.
            const double r = slide ? (1.0 - f / 2.0) * trail.radius() : trail.radius();
            ShapePrimitive shape;
            shape.center = stagePointToPixels(trailPoint(trail, tickTime), layoutRect);
            shape.radiusX = shape.radiusY = std::max(stageLengthToPixels(layoutRect, r), 1.0);
            shape.fillColor = colour;
            shapes.append(shape);
        }
    }
    return shapes;
}

// 0 for a name that is no sensor area: it has no place on the stage.
double padRadius(const QString& name)
{
    return vorlane::simai::isTouchAreaName(name) ? vorlane::muri::judgeAreaRadius(name) : 0.0;
}

// Both layers take their square from here, so hand discs and pads line up on the same stage.
QRectF layoutOf(const PreviewFrameState& state, const QSize& renderSize)
{
    return layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
}

} // namespace

QList<ShapePrimitive> buildMuriActionPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items)
{
    if (!state.validationOverlayOptions.showTouchTrail || items.isEmpty())
        return {};
    if (state.validationOverlayOptions.muriRenderMode == 1)
        return dxTrailPrimitives(state, layoutRect, items);
    return plainTrailPrimitives(state, layoutRect, items);
}

QSGNode* buildMuriActionLayerNode(QSGNode* existing, const PreviewFrameState& state, const QList<int>& items,
    const QSize& renderSize, QQuickWindow*, PreviewSceneTextureCache*)
{
    return buildCircleEntryNodes(existing, buildMuriActionPrimitives(state, layoutOf(state, renderSize), items));
}

// A press count of -1 can't equal a list size, so the next build with lit areas works out a new
// order.
void MuriPadDrawOrder::clear()
{
    activeAreas.clear();
    drawOrder.clear();
    padPressCount = -1;
}

QList<ShapePrimitive> buildMuriPadPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items, MuriPadDrawOrder& cache)
{
    QList<ShapePrimitive> shapes;
    if (!state.validationOverlayOptions.showJudgeMarkers) {
        cache.clear();
        return shapes;
    }
    const double p = state.playheadSeconds;
    const auto& presses = state.analysisOverlay.padPresses;
    QHash<QString, int> counts;
    // Areas in the order of their first active press; together with the total press count this
    // list is the cache key.
    QList<QString> areas;
    for (int index : items) {
        if (index < 0 || index >= presses.size())
            continue;
        const vorlane::muri::MuriTimingRow& press = presses[index];
        if (!(press.start <= p + 1e-6 && p <= press.end + 1e-6))
            continue;
        const QString& area = press.area();
        auto it = counts.find(area);
        if (it == counts.end()) {
            counts.insert(area, 1);
            areas.append(area);
        } else {
            ++*it;
        }
    }
    if (areas.isEmpty())
        return shapes;
    // The same areas met in a different order also count as a change.
    if (cache.padPressCount != presses.size() || cache.activeAreas != areas) {
        // A set iterates in arbitrary order, so the result is kept and reused rather than taken
        // anew for each frame.
        const QSet<QString> set(areas.cbegin(), areas.cend());
        cache.drawOrder = QList<QString>(set.cbegin(), set.cend());
        cache.padPressCount = presses.size();
        cache.activeAreas = areas;
    }
    const bool dx = state.validationOverlayOptions.muriRenderMode == 1;
    shapes.reserve(areas.size());
    for (const QString& name : std::as_const(cache.drawOrder)) {
        const double radius = padRadius(name);
        if (radius <= 0.0)
            continue;
        const int n = counts.value(name);
        ShapePrimitive shape;
        shape.center = stagePointToPixels(vorlane::simai::touchAreaCenter(name), layoutRect);
        shape.radiusX = shape.radiusY = std::max(stageLengthToPixels(layoutRect, radius), 2.0);
        if (dx) {
            shape.fillColor = QColor(255, 255, 0, 255);
        } else {
            // One press gives a fill alpha of 136 and three give 188; from four on it stays at
            // 200. The outline alpha goes from 188 for one press to its limit of 255 at five.
            shape.fillColor = QColor(255, 225, 84, std::min(200, 110 + 26 * n));
            shape.strokeColor = QColor(255, 248, 187, std::min(255, 170 + 18 * n));
            shape.strokeWidth = std::max(0.08 * shape.radiusX, 2.0);
        }
        shapes.append(shape);
    }
    return shapes;
}

// A member rather than a free function because the draw order has to survive from one frame to the
// next.
QSGNode* PreviewMuriPadLayer::build(QSGNode* existing, const PreviewFrameState& state, const QList<int>& items,
    const QSize& renderSize, QQuickWindow*, PreviewSceneTextureCache*)
{
    return buildCircleEntryNodes(
        existing, buildMuriPadPrimitives(state, layoutOf(state, renderSize), items, drawOrder));
}

} // namespace vorlane::preview::scene
