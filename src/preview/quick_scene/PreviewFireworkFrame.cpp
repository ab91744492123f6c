/*
 * Finds the firework burning at the playhead and computes its drawing parameters.
 * computeFireworkFrame scans the chart notes and then the warm-up notes, keeps the latest one
 * still inside its time window, and splits by style: the standard style needs little more than a
 * seed, a time and a brightness, while the modern style reads its radii and alphas from the curve
 * tables through fillModern. No state is kept between calls. A modern frame may point at an image
 * inside the frame state, so it must not outlive that state.
 */
#include "preview/quick_scene/PreviewFireworkFrame.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHashFunctions>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

using Table = QList<FireworkTablePoint>;

// Multiples of the stage radius over the eased time; the burst overshoots to 1.06 at 0.245 and
// stays there.
const Table& outerRadiusTable()
{
    static const Table table { { 0, 0.02 }, { 0.07, 0.36 }, { 0.115, 0.72 }, { 0.16, 0.93 }, { 0.2, 1.0 },
        { 0.245, 1.06 }, { 1.1, 1.06 } };
    return table;
}

// Climbs to 0.9 at 0.265, then falls to 0 at 1.1, the end of the modern window.
const Table& fireworkAlphaTable()
{
    static const Table table { { 0, 0 }, { 0.07, 0.12 }, { 0.115, 0.48 }, { 0.165, 0.76 }, { 0.215, 0.88 },
        { 0.265, 0.9 }, { 0.78, 0.86 }, { 0.85, 0.76 }, { 0.93, 0.56 }, { 0.985, 0.36 }, { 1.025, 0.19 },
        { 1.065, 0.07 }, { 1.1, 0 } };
    return table;
}

const Table& haloRadiusTable()
{
    static const Table table { { 0, 0.44 }, { 0.1, 0.46 }, { 0.233, 0.49 }, { 0.3, 0.505 }, { 0.4, 0.515 },
        { 0.6, 0.523 }, { 0.733, 0.529 }, { 0.867, 0.532 }, { 0.95, 0.533 } };
    return table;
}

// The starting -0.5 cancels the half radius fillModern adds for the mask, so the hole stays shut
// until 0.795. It ends at 1.1 + 0.5 = 1.6 radii, beyond the burst's outer 1.06.
const Table& holeRadiusTable()
{
    static const Table table { { 0, -0.5 }, { 0.795, -0.5 }, { 0.835, -0.24 }, { 0.88, 0.06 }, { 0.925, 0.26 },
        { 0.965, 0.5 }, { 1.005, 0.72 }, { 1.045, 0.98 }, { 1.08, 1.1 } };
    return table;
}

const Table& colorBallBigScaleTable()
{
    static const Table table { { 0, 0.44 }, { 0.1, 0.474 }, { 0.2, 0.503 }, { 0.35, 0.538 }, { 0.53, 0.565 },
        { 0.71, 0.584 }, { 0.9, 0.598 }, { 1.05, 0.605 } };
    return table;
}

// Not monotonic: the flash drops to 0.14 at 0.125, swells again to 0.25 at 0.528 and then dies
// away.
const Table& colorBallBigAlphaTable()
{
    static const Table table { { 0, 0.95 }, { 0.02, 0.7 }, { 0.065, 0.26 }, { 0.125, 0.14 }, { 0.328, 0.18 },
        { 0.528, 0.25 }, { 0.71, 0.08 }, { 0.9, 0.025 }, { 1.05, 0 } };
    return table;
}

const Table& colorBallSmallScaleTable()
{
    static const Table table { { 0, 0 }, { 0.037, 0.16 }, { 0.1, 0.25 }, { 0.16, 0.28 }, { 0.24, 0.3 },
        { 0.35, 0.32 } };
    return table;
}

// Reaches 0 at 0.35, which is what ends the small ball, as its scale table stays at 0.32 from
// there on.
const Table& colorBallSmallAlphaTable()
{
    static const Table table { { 0, 0.9 }, { 0.042, 0.9 }, { 0.1, 0.38 }, { 0.142, 0.13 }, { 0.237, 0.028 },
        { 0.35, 0 } };
    return table;
}

// A position of (0, 0) is rejected as unset; the stage centre lies at (kStageCenter,
// kStageCenter), so centre touches pass.
bool isFireworkCandidate(const TimelineNoteMarker& note)
{
    return note.firework && (note.kind == u"touch" || note.kind == u"touch_hold")
        && (std::abs(note.touchX) > 1e-12 || std::abs(note.touchY) > 1e-12);
}

void fillModern(PreviewFireworkFrame& frame, const PreviewFrameState& state, double e)
{
    // Runs slightly ahead of real time in the middle and meets it at both ends: 0.55 s becomes
    // 0.5775, while 0 and 1.1 are unchanged. The colour balls below use the unwarped e.
    const double g = e + 0.1 * e * (1.0 - e / 1.1);
    const double r = frame.stageRadius;
    frame.animationSeconds = g;
    frame.progress = std::clamp(g / 1.1, 0.0, 1.0);
    frame.rotationDegrees = 35.0 * e;
    frame.brightness = state.fireworkBrightness;
    frame.outerRadiusScale = interpolateFireworkTable(outerRadiusTable(), g);
    frame.fireworkAlpha = interpolateFireworkTable(fireworkAlphaTable(), g);
    const double halo = interpolateFireworkTable(haloRadiusTable(), g);
    const double hole = interpolateFireworkTable(holeRadiusTable(), g);
    frame.colorBallBigScale = interpolateFireworkTable(colorBallBigScaleTable(), e);
    frame.colorBallBigAlpha = interpolateFireworkTable(colorBallBigAlphaTable(), e);
    frame.colorBallSmallScale = interpolateFireworkTable(colorBallSmallScaleTable(), e);
    frame.colorBallSmallAlpha = interpolateFireworkTable(colorBallSmallAlphaTable(), e);
    frame.outerRadius = frame.outerRadiusScale * r;
    frame.holeRadius = hole * r;
    frame.holeMaskRadius = r / 2.0 + frame.holeRadius;
    frame.colorBallSmallRadius = frame.colorBallSmallScale * r;
    frame.colorBallBigRadius = frame.colorBallBigScale * r;
    frame.haloRadius = halo * r;
    frame.fallbackColorBallRadius = std::max(frame.colorBallBigScale, frame.colorBallSmallScale) * r;
    frame.fallbackColorBallAlpha = std::max(frame.colorBallBigAlpha, frame.colorBallSmallAlpha);
    const QImage& ball = state.effectTextures.modernColorBall.image;
    const bool hasBall = !ball.isNull();
    // Borrowed from the state, not copied.
    frame.colorBallImage = hasBall ? &ball : nullptr;
    frame.colorBallRect = state.effectTextures.modernColorBall.alphaBounds;
    frame.fireworkVisible = frame.outerRadiusScale > 0.001 && frame.fireworkAlpha > 0.001;
    // A ball is skipped when its diameter is one pixel or less.
    frame.drawColorBallSmall = hasBall && frame.colorBallSmallScale > 0.001 && frame.colorBallSmallAlpha > 0.001
        && 2.0 * frame.colorBallSmallRadius > 1.0;
    frame.drawColorBallBig = hasBall && frame.colorBallBigScale > 0.001 && frame.colorBallBigAlpha > 0.001
        && 2.0 * frame.colorBallBigRadius > 1.0;
    // Without a ball image one substitute stands for both balls, using the larger radius and the
    // larger alpha.
    frame.drawFallbackColorBall = !hasBall && (frame.colorBallSmallScale > 0.001 || frame.colorBallBigScale > 0.001);
    frame.active = frame.fireworkVisible || frame.drawColorBallSmall || frame.drawColorBallBig
        || (frame.drawFallbackColorBall && frame.fallbackColorBallAlpha > 0.001);
}

} // namespace

double interpolateFireworkTable(const QList<FireworkTablePoint>& points, double x)
{
    if (points.isEmpty())
        return 0.0;
    if (x <= points.first().first)
        return points.first().second;
    if (x >= points.last().first)
        return points.last().second;
    for (qsizetype i = 1; i < points.size(); ++i) {
        // Finds the first point at or beyond x and blends from the one before. In the outer radius
        // table 0.0925 lies halfway between 0.07 and 0.115, giving 0.54.
        const auto& [x1, y1] = points.at(i);
        if (x1 < x)
            continue;
        const auto& [x0, y0] = points.at(i - 1);
        // Two points at practically the same x would divide by zero, so the later value is taken.
        if (x1 - x0 < 1e-12)
            return y1;
        return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
    return points.last().second;
}

quint32 standardFireworkSeed(double fireworkSeconds, double stageX, double stageY)
{
    // The same note gives the same seed on every frame, so its pattern holds still; the fixed hash
    // seed 0 keeps Qt's per-process seed out of it.
    size_t h = 0;
    for (const double value : { fireworkSeconds, stageX, stageY })
        h ^= ::qHash(value, 0) + 0x9e3779b9 + (h << 6) + (h >> 2);
    const auto wide = quint64(h);
    // Folds the upper half in so that a 64-bit hash does not lose those bits.
    return quint32(wide ^ (wide >> 32));
}

double standardFireworkBrightness(double brightness)
{
    const double b = std::clamp(brightness, 0.5, 1.2);
    // The two slopes meet at 0.85 for an input of 1.0; 0.8 gives 0.71 and 1.2 gives 1.0.
    return b <= 1.0 ? 0.5 + 0.7 * (b - 0.5) : 0.85 + 0.75 * (b - 1.0);
}

PreviewFireworkFrame computeFireworkFrame(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& playArea)
{
    const bool standard = state.fireworkStyle == 0;
    const double window = standard ? 1.5 : 1.1;
    const double t0 = state.playheadSeconds;
    const TimelineNoteMarker* chosen = nullptr;
    double chosenTime = 0.0;
    const auto consider = [&](const TimelineNoteMarker* note) {
        if (!note || !isFireworkCandidate(*note))
            return;
        // A touch bursts when hit, a touch hold when released.
        const double t = note->kind == u"touch" ? note->time : note->endTime;
        if (t < 0.0 && !isTouchFirework(*note))
            return;
        const double age = t0 - t;
        if (age < 0.0 || age > window)
            return;
        // On equal times the later candidate wins, so a warm-up note beats a chart note.
        if (!chosen || t >= chosenTime) {
            chosen = note;
            chosenTime = t;
        }
    };
    const int count = layerNoteCount(source);
    for (int i = 0; i < count; ++i)
        consider(layerNoteAt(source, i));
    // The warm-up's seed comes after the chart's notes.
    for (const TimelineNoteMarker& seed : state.warmupNotes)
        consider(&seed);
    PreviewFireworkFrame frame;
    if (!chosen)
        return frame;
    frame.stageCenter = stagePointToPixels(QPointF(kStageCenter, kStageCenter), playArea);
    frame.stageRadius = std::max(1.0, stageLengthToPixels(playArea, kStageCenter));
    frame.fireworkSeconds = chosenTime;
    const double e = std::clamp(t0 - chosenTime, 0.0, window);
    frame.warmUp = isTouchFirework(*chosen);
    frame.center = frame.warmUp ? frame.stageCenter : stagePointToPixels(QPointF(chosen->touchX, chosen->touchY), playArea);
    if (standard) {
        frame.active = true;
        frame.animationSeconds = e;
        frame.seed = standardFireworkSeed(chosenTime, chosen->touchX, chosen->touchY);
        frame.brightness = standardFireworkBrightness(state.fireworkBrightness);
        return frame;
    }
    fillModern(frame, state, e);
    // At exactly 1.1 s every modern alpha has reached 0; a blank frame is returned rather than one
    // with leftover values.
    if (!frame.active)
        return PreviewFireworkFrame();
    return frame;
}

} // namespace vorlane::preview::scene
