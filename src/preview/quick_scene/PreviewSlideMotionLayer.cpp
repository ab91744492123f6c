/*
 * Draws the stars that wait at the start of a slide and then move along its path.
 * buildSlideMotionLayerNode picks the note source and the stage square, has
 * buildSlideMotionPrimitives turn the visible notes into a list of sprites, and hands that list to
 * buildSpriteBatchNode. The list order is the drawing order, so slideLayerOrder decides which star
 * covers another. Positions and angles come from the sampled paths through samplePolyline and
 * interpolateAngleDegrees, which place the same fraction alike on both lists. The layer is rebuilt
 * from the frame state on each call and keeps nothing of its own.
 */
#include "preview/quick_scene/PreviewSlideMotionLayer.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewSlideArrows.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Scale of a star while it travels. The waiting look ends at the same value, so the size does not
// jump when the star starts to move.
constexpr double kTravelScale = 5.0 / 7.0;

// The defaults are the travelling look, which waitingLook also returns for a note without fade.
struct StarLook {
    double opacity = 1.0;
    double scale = kTravelScale;
};

// Fading and growing in while the slide waits; full at once when sudden.
StarLook waitingLook(const PreviewFrameState& state, const TimelineNoteMarker& note, const QImage& star)
{
    if (note.headlessNoFade)
        return {};
    // With note time 1.0 and slide start 2.0, a playhead of 1.5 gives p = 0.5, thus opacity 0.75
    // and a scale halfway between s0 and kTravelScale. The 0.001 floor avoids a division by zero
    // when both times are equal.
    const double p = std::clamp(
        (state.playheadSeconds - note.time) / std::max(note.slideStartTime - note.time, 0.001), 0.0, 1.0);
    const double s0 = starImageScale(state.noteTextures.tap, star);
    return { 0.5 + 0.5 * p, s0 + (kTravelScale - s0) * p };
}

// The caller has checked that the note has at least one segment of sample points. That matters
// after the start, where the segment is read with at().
void appendSlideStar(LayerDrawList& list, const PreviewFrameState& state, const TimelineNoteMarker& note,
    const QImage* image, int effect, const QRectF& stageRect)
{
    const double t = state.playheadSeconds;
    if (t < note.slideStartTime) {
        const QList<QPointF> first = note.slide().segmentSamplePoints().value(0);
        if (first.isEmpty())
            return;
        const QList<double> angles = note.slide().segmentSampleAngles().value(0);
        const double angle = angles.isEmpty() ? 0.0 : angles.first();
        const StarLook look = waitingLook(state, note, *image);
        // Path angles and sprite rotation turn in opposite directions, so an angle of 90 is passed
        // on as 270.
        appendSlideStarSprite(list, image, first.first(), effect, 360.0 - angle, look.scale, look.opacity, stageRect);
        return;
    }
    int segment = 0;
    double progress = 0.0;
    // The number of sampled segments is the limit, which keeps the segment inside the list even
    // when there are more start times than sampled paths.
    slideSegmentAt(note, int(note.slide().segmentSamplePoints().size()), &segment, &progress, t);
    const QList<QPointF>& samples = note.slide().segmentSamplePoints().at(segment);
    if (samples.isEmpty())
        return;
    const QPointF point = samplePolyline(samples, progress);
    const double angle = interpolateAngleDegrees(note.slide().segmentSampleAngles().value(segment), progress);
    appendSlideStarSprite(list, image, point, effect, 360.0 - angle, kTravelScale, 1.0, stageRect);
}

// The lanes share one look and one progress, so the stars leave together and arrive together,
// whatever the length of their lanes.
void appendWifiStars(LayerDrawList& list, const PreviewFrameState& state, const TimelineNoteMarker& note,
    const QImage* image, int effect, const QRectF& stageRect)
{
    const double t = state.playheadSeconds;
    const bool waiting = t < note.slideStartTime;
    StarLook look;
    double progress = 0.0;
    if (waiting) {
        look = waitingLook(state, note, *image);
    } else {
        // The first segment's duration comes first, then the span up to the note's end. If neither
        // exists, d stays negative and progress stays 0, which holds the stars at their lane
        // starts.
        double d = -1.0;
        if (!note.slide().segmentDurations.isEmpty())
            d = note.slide().segmentDurations.first();
        else if (note.endTime > note.slideStartTime)
            d = note.endTime - note.slideStartTime;
        if (d >= 0.0)
            progress = std::clamp((t - note.slideStartTime) / std::max(d, 0.001), 0.0, 1.0);
    }
    for (qsizetype lane = 0; lane < note.slide().laneSamplePoints().size(); ++lane) {
        const QList<QPointF>& samples = note.slide().laneSamplePoints().at(lane);
        if (samples.isEmpty())
            continue;
        const QList<double> angles = note.slide().laneSampleAngles().value(lane);
        const QPointF point = waiting ? samples.first() : samplePolyline(samples, progress);
        const double angle
            = waiting ? (angles.isEmpty() ? 0.0 : angles.first()) : interpolateAngleDegrees(angles, progress);
        appendSlideStarSprite(list, image, point, effect, 360.0 - angle, look.scale, look.opacity, stageRect);
    }
}

} // namespace

// Five points at fraction 0.3 give u = 1.2, a mix of 80% of point 1 and 20% of point 2. Fractions
// outside 0..1 stop at the end points.
QPointF samplePolyline(const QList<QPointF>& points, double fraction)
{
    const qsizetype n = points.size();
    if (n == 0)
        return {};
    if (n == 1 || fraction <= 0.0)
        return points.first();
    if (fraction >= 1.0)
        return points.last();
    const double u = double(n - 1) * fraction;
    const qsizetype i = qsizetype(std::floor(u));
    const qsizetype j = std::min(i + 1, n - 1);
    const double w = u - double(i);
    return points.at(i) * (1.0 - w) + points.at(j) * w;
}

double interpolateAngleDegrees(const QList<double>& angles, double fraction)
{
    const qsizetype n = angles.size();
    if (n == 0)
        return 0.0;
    if (n == 1 || fraction <= 0.0)
        return angles.first();
    if (fraction >= 1.0)
        return angles.last();
    const double u = double(n - 1) * fraction;
    const qsizetype i = qsizetype(std::floor(u));
    const qsizetype j = std::min(i + 1, n - 1);
    // Maps the difference into -180..180. From 350 to 10 it is fmod(200, 360) - 180 = 20, so
    // halfway gives 360 rather than 180. The result is not wrapped back into 0..360, and
    // differences below -540 would leave the range.
    const double d = std::fmod(angles.at(j) - angles.at(i) + 540.0, 360.0) - 180.0;
    return angles.at(i) + d * (u - double(i));
}

void appendSlideStarSprite(LayerDrawList& list, const QImage* image, const QPointF& point, int effect,
    double rotation, double scale, double opacity, const QRectF& stageRect)
{
    if (!image || image->isNull() || opacity <= 0.0 || scale <= 0.0)
        return;
    SpritePrimitive sprite;
    sprite.image = image;
    const QPointF centre = stagePointToPixels(point + QPointF(kStageCenter, kStageCenter), stageRect);
    sprite.centerX = centre.x();
    sprite.centerY = centre.y();
    // Image pixels count as stage units here. On a stage rect half as wide as kStageUnits, a 70
    // pixel image at scale 5/7 becomes 70 * 0.5 * 5/7 = 25 pixels wide.
    const double k = stageRect.width() / kStageUnits * scale;
    sprite.width = std::max(1.0, std::round(image->width() * k));
    sprite.height = std::max(1.0, std::round(image->height() * k));
    sprite.rotationDegrees = rotation;
    sprite.opacity = opacity;
    sprite.effect = effect;
    // Lets the sprite batch cache the texture and place the image in its atlas.
    sprite.cacheable = true;
    list.sprites.append(sprite);
}

// Needs both prepared and active; with either missing, the source covers the full note list. The
// source stores pointers into its arguments, so they must outlive it.
PreviewLayerNoteSource slideLayerSource(
    const PreviewFrameState& state, const PreparedScene* prepared, const PreviewLayerActiveSet* active)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    if (prepared && active) {
        source.spans = &prepared->slideTrackSpans;
        source.activeIndices = &active->activeIndices;
        source.drawRank = &prepared->slideTrackSpans.drawRank;
    }
    return source;
}

// With active spans {5, 2, 9} of ranks 1, 7 and 0, the order is {2, 0, 1}. These are positions for
// layerNoteAt, not span indices.
QList<int> slideLayerOrder(const PreviewFrameState& state, const PreviewLayerNoteSource& source)
{
    // Positions of the note source, in drawing order.
    QList<int> order;
    const int count = layerNoteCount(source);
    if (source.prepared() && source.drawRank && !source.drawRank->isEmpty()) {
        // Positions ordered by their spans' draw rank, as sortSpansByDrawRank orders the spans.
        const QList<int>& spans = *source.activeIndices;
        const QList<int>& rank = *source.drawRank;
        order.reserve(count);
        for (int i = 0; i < count; ++i) {
            // Dropping invalid spans before the sort also protects key, which uses the span index
            // to read the rank.
            if (spans.at(i) >= 0 && spans.at(i) < source.spans->size())
                order.append(i);
        }
        const auto key = [&](int i) {
            const int e = spans.at(i);
            return e < rank.size() ? rank.at(e) : e;
        };
        // The stable sort keeps notes of equal rank in source order, so overlapping stars do not
        // swap between frames.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        return order;
    }
    order.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* note = layerNoteAt(source, i);
        if (note && isSlideOrWifiKind(*note))
            order.append(i);
    }
    sortNoteIndexes(source, order, state.slideEarlierOnTop);
    return order;
}

LayerDrawList buildSlideMotionPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect)
{
    LayerDrawList list;
    const QList<int> order = slideLayerOrder(state, source);
    list.sprites.reserve(layerNoteCount(source) * 8);
    const double t = state.playheadSeconds;
    for (int position : order) {
        const TimelineNoteMarker* found = layerNoteAt(source, position);
        // The prepared order does not look at the note itself, so kind and times are checked here
        // for both kinds of source.
        if (!found || !isSlideOrWifiKind(*found) || found->slideStartTime < found->time)
            continue;
        const TimelineNoteMarker& note = *found;
        const bool wifi = note.kind == u"wifi";
        if (wifi ? note.slide().laneSamplePoints().isEmpty() : note.slide().segmentSamplePoints().isEmpty())
            continue;
        // Both ends are included: a star still shows at exactly the end time, resting on the last
        // sample.
        if (t < note.time || t > note.endTime)
            continue;
        const QImage* image = slideStarImage(state.noteTextures, note, state.mineNotesEnabled);
        if (!image || image->isNull())
            continue;
        const int effect = note.breakBody ? 2 : 0;
        if (wifi)
            appendWifiStars(list, state, note, image, effect, stageRect);
        else
            appendSlideStar(list, state, note, image, effect, stageRect);
    }
    return list;
}

// Takes over the existing node. It may be reused or deleted, so the caller must go on with the
// returned pointer, which is null when there is nothing to draw.
QSGNode* buildSlideMotionLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    const PreviewLayerNoteSource source = slideLayerSource(state, prepared, active);
    const QRectF stageRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const LayerDrawList list = buildSlideMotionPrimitives(state, source, stageRect);
    return buildSpriteBatchNode(existing, list.sprites, window, cache, "slide_motion", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
