/*
 * Builds the approach guides: rings that grow toward the judge line, end markers for holds, and
 * lines linking notes played together. buildGuidePrimitives walks the notes once, adding rings and
 * markers and collecting the linked notes into groups, then adds the lines after the loop because
 * a group is complete only then. Positions and radii stay in stage units until appendGuideSprite
 * converts them to pixels. The node builder feeds it either the prepared scene's active spans or
 * the full note list.
 */
#include "preview/quick_scene/PreviewGuideLayer.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "export/video_export/LaneUnitVector.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Guides travel between these two radii, in stage units from the centre.
constexpr double kStartRadius = 61.25;
constexpr double kJudgeRadius = 240.0;
// The ring image has this radius at scale 1, so at the judge line it is drawn at 240 / 240.75.
constexpr double kRingBase = 240.75;
const QPointF kCentre(kStageCenter, kStageCenter);

HeadPositionAlpha guideAt(double dt, const HeadFlowTiming& timing)
{
    return headPositionAlpha(dt, timing.appearLead, timing.fadeIn, timing.travel, timing.travelSpeed, kStartRadius,
        kJudgeRadius, timing.direction);
}

void appendGuideSprite(QList<SpritePrimitive>& list, const QImage* image, const QPointF& centre, const QRectF& square,
    double scale, double rotation)
{
    if (!image || image->isNull() || scale <= 0.0)
        return;
    // One image pixel counts as one stage unit: with k = 2, an image 100 pixels wide at scale 0.5
    // comes out 100 pixels wide.
    const double k = square.width() / kStageUnits;
    SpritePrimitive sprite;
    sprite.image = image;
    const QPointF pixel = stagePointToPixels(centre, square);
    sprite.centerX = pixel.x();
    sprite.centerY = pixel.y();
    sprite.width = std::max(1.0, std::round(image->width() * k * scale));
    sprite.height = std::max(1.0, std::round(image->height() * k * scale));
    sprite.rotationDegrees = rotation;
    list.append(sprite);
}

void appendEachLineSprite(QList<SpritePrimitive>& list, const QImage* image, const QRectF& square, double radius,
    double baseRadius, double rotation)
{
    // A baseRadius of zero would divide by zero below.
    if (radius <= 0.0 || baseRadius <= 0.0)
        return;
    appendGuideSprite(
        list, image, kCentre, square, std::clamp(radius, kStartRadius, kJudgeRadius) / baseRadius, rotation);
}

void appendEachLine(QList<SpritePrimitive>& list, const PreviewFrameState& state,
    const QList<const TimelineNoteMarker*>& group, const QRectF& square)
{
    const int n = int(group.size());
    if (n < 2)
        return;
    const TimelineNoteMarker& a = *group[0];
    const TimelineNoteMarker& b = *group[1];
    // h is the shorter gap around the eight positions and selects the image: positions 1 and 7
    // differ by 6, so h = 2. Three or more notes keep 4.
    int h = 4;
    if (n == 2) {
        const int s = std::abs(a.startPosition - b.startPosition);
        h = std::min(s, 8 - s);
    }
    const NoteTextures& set = state.noteTextures;
    const QImage* image = nullptr;
    double base = 0.0;
    switch (h) {
    // Two notes on the same position have nothing to join.
    case 0:
        return;
    case 1:
        image = &set.guideEachLine1;
        // Each line image has its own radius at scale 1, so base must be changed along with the
        // image.
        base = 240.02;
        break;
    case 2:
        image = &set.guideEachLine2;
        base = 239.89;
        break;
    case 3:
        image = &set.guideEachLine3;
        base = 239.65;
        break;
    default:
        h = 4;
        image = &set.guideEachLine4;
        base = 239.92;
        break;
    }
    if (image->isNull())
        return;
    // The first note's time and speed drive the line for the whole group.
    const HeadPositionAlpha at = guideAt(state.playheadSeconds - a.time, headFlowTiming(state.tapFlowSpeed * a.hiSpeed));
    if (at.alpha <= 0.0)
        return;
    double rotation = 0.0;
    if (n < 3 && h != 4) {
        // Takes the shorter way round, then finds the midpoint. From 1 to 7, y = 6 becomes -2 and
        // k = 0 wraps to 8, halfway between them.
        int y = (b.startPosition - a.startPosition) % 8;
        if (y > 4)
            y -= 8;
        else if (y < -4)
            y += 8;
        double k = a.startPosition + 0.5 * y;
        while (k <= 0.0)
            k += 8.0;
        while (k > 8.0)
            k -= 8.0;
        // The unrotated image starts at position 1, which puts its middle at 1 + h / 2; the turn
        // moves that middle onto k.
        rotation = buttonPositionAngleDegrees(k) - buttonPositionAngleDegrees(0.5 * h + 1.0);
    }
    appendEachLineSprite(list, image, square, at.radius, base, rotation);
}

} // namespace

QList<SpritePrimitive> buildGuidePrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& square)
{
    QList<SpritePrimitive> list;
    const int count = layerNoteCount(source);
    // A hold can add two sprites, its ring and its end marker.
    list.reserve(2 * count);
    const double t = state.playheadSeconds;
    const NoteTextures& set = state.noteTextures;
    QHash<int, QList<const TimelineNoteMarker*>> byGroup;
    QHash<qint64, QList<const TimelineNoteMarker*>> byTime;
    // Notes without a group are matched by time in whole microseconds, so 1.5 s becomes key
    // 1500000 and tiny rounding differences do not part them.
    const auto join = [&](const TimelineNoteMarker& note) {
        if (note.groupId >= 0)
            byGroup[note.groupId].append(&note);
        else
            byTime[qint64(std::llround(note.time * 1e6))].append(&note);
    };

    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* found = layerNoteAt(source, i);
        if (!found)
            continue;
        const TimelineNoteMarker& note = *found;
        if (note.kind == u"tap" || note.kind == u"slide" || note.kind == u"wifi") {
            bool each = note.each;
            // Slides and wifis get a guide only for their star head, and whether they join a line
            // follows headEach, not each.
            if (note.kind != u"tap") {
                if (!note.hasStarHead)
                    continue;
                if (source.prepared()) {
                    const int span = source.activeIndices->at(i);
                    const int link = source.spans->link(span);
                    // When the link names another note, this one is skipped, so slides sharing a
                    // link do not stack identical rings or count twice in a line.
                    if (link >= 0 && link != source.spans->noteIndex(span))
                        continue;
                }
                each = note.headEach;
            }
            const HeadPositionAlpha at = guideAt(t - note.time, headFlowTiming(state.tapFlowSpeed * note.hiSpeed));
            // A tap's guide ends at its hit time, whereas a hold's ring stays at the judge radius
            // until its end.
            if (t > note.time || at.alpha <= 0.0)
                continue;
            if (at.radius > 0.0) {
                appendGuideSprite(list, guideRingImage(set, note, state.mineNotesEnabled), kCentre, square,
                    std::clamp(at.radius, kStartRadius, kJudgeRadius) / kRingBase,
                    buttonAngleDegrees(note.startPosition));
            }
            if (each)
                join(note);
        } else if (note.kind == u"hold") {
            if (note.endTime < note.time || t > note.endTime)
                continue;
            const HeadFlowTiming timing = headFlowTiming(state.tapFlowSpeed * std::abs(note.hiSpeed));
            const HeadPositionAlpha at = guideAt(t - note.time, timing);
            if (at.alpha <= 0.0)
                continue;
            if (at.radius > 0.0) {
                appendGuideSprite(list, guideRingImage(set, note, state.mineNotesEnabled), kCentre, square,
                    std::clamp(at.radius, kStartRadius, kJudgeRadius) / kRingBase,
                    buttonAngleDegrees(note.startPosition));
            }
            const double d = t - note.endTime;
            // The end marker sets out travel seconds before the hold ends. With travel 0.5 and
            // travelSpeed 357.5, at 0.25 s before the end it stands at 61.25 + 89.375 = 150.625.
            if (timing.travel > 0.0 && d >= -timing.travel) {
                const double radius = d >= 0.0
                    ? kJudgeRadius
                    : std::clamp(kStartRadius + (timing.travel + d) * timing.travelSpeed, kStartRadius, kJudgeRadius);
                // The marker keeps its size and slides along the lane, unlike the ring, which is
                // centred and scaled.
                appendGuideSprite(list, holdEndGuideImage(set, note, state.mineNotesEnabled),
                    kCentre + radius * vorlane::preview::laneUnitVector(note.startPosition), square, 1.0,
                    buttonAngleDegrees(note.startPosition));
            }
            if (note.each)
                join(note);
        }
    }
    // QHash has no fixed order, so the stacking of lines from different groups must not be relied
    // on.
    for (const auto& group : std::as_const(byGroup))
        appendEachLine(list, state, group, square);
    for (const auto& group : std::as_const(byTime))
        appendEachLine(list, state, group, square);
    return list;
}

QSGNode* buildGuideLayer(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    // Both pointers are set together because the link check in the builder reads spans through
    // activeIndices.
    if (prepared && active) {
        source.spans = &prepared->guideSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF square = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const QList<SpritePrimitive> list = buildGuidePrimitives(state, source, square);
    return buildSpriteBatchNode(existing, list, window, cache, "guide", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
