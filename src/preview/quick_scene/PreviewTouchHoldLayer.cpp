/*
 * Draws hold notes placed on the stage: corner pieces close in before the start time, then a ring
 * fills until the end time. buildTouchHoldPrimitives() turns the playhead and the notes into plain
 * lists of sprites and arcs, keeping no state between frames; buildTouchHoldLayerNode() feeds
 * those lists to two containers under one root. The lists point at images inside
 * state.noteTextures, so they are valid only as long as that state.
 */
#include "preview/quick_scene/PreviewTouchHoldLayer.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <array>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

// Offsets of a corner piece along each axis, in stage units. The diagonal distance is larger by
// the square root of 2: about 11.3 at the near end.
constexpr double kPieceFar = 22.15929203539823;
constexpr double kPieceNear = 8.0;

struct HoldImages {
    const QImage* point = nullptr;
    const QImage* ring = nullptr;
    std::array<const QImage*, 4> corners {};
};

const QImage* orNull(const QImage& image)
{
    // Returns the argument's own address, so the image must outlive the pointer; a temporary must
    // not be passed.
    return image.isNull() ? nullptr : &image;
}

// All six images or none.
bool chooseImages(const NoteTextures& set, const TimelineNoteMarker& note, bool useMine, HoldImages* out)
{
    // The order is mine, break, each, plain, and a missing variant falls through: a note that is
    // both mine and break gets the break image if there is no mine one. Point, ring and corners
    // are chosen separately, so one note may mix variants. Only the point has an each variant.
    const bool mine = useMine && note.mine;
    if (mine && !set.touchPointMine.isNull())
        out->point = &set.touchPointMine;
    else if (note.isBreak && !set.touchPointBreak.isNull())
        out->point = &set.touchPointBreak;
    else if (note.each && !set.touchPointEach.isNull())
        out->point = &set.touchPointEach;
    else
        out->point = orNull(set.touchPoint);

    if (mine && !set.touchHoldBorderMine.isNull())
        out->ring = &set.touchHoldBorderMine;
    else if (note.isBreak && !set.touchHoldBorderBreak.isNull())
        out->ring = &set.touchHoldBorderBreak;
    else
        out->ring = orNull(set.touchHoldBorder);

    const std::array<const QImage*, 4> mineCorners
        = { &set.touchHold0Mine, &set.touchHold1Mine, &set.touchHold2Mine, &set.touchHold3Mine };
    const std::array<const QImage*, 4> breakCorners
        = { &set.touchHold0Break, &set.touchHold1Break, &set.touchHold2Break, &set.touchHold3Break };
    const std::array<const QImage*, 4> plainCorners
        = { &set.touchHold0, &set.touchHold1, &set.touchHold2, &set.touchHold3 };
    for (int k = 0; k < 4; ++k) {
        if (mine && !mineCorners[k]->isNull())
            out->corners[k] = mineCorners[k];
        else if (note.isBreak && !breakCorners[k]->isNull())
            out->corners[k] = breakCorners[k];
        else
            out->corners[k] = orNull(*plainCorners[k]);
    }
    // A null can come only from the plain fallback. On failure out may be partly filled, so the
    // caller must drop it.
    if (!out->point || !out->ring)
        return false;
    for (const QImage* corner : out->corners) {
        if (!corner)
            return false;
    }
    return true;
}

} // namespace

PreviewQuickTouchHoldRootNode::PreviewQuickTouchHoldRootNode()
    : arcContainer(new QSGNode)
    , spriteContainer(new QSGNode)
{
    // The root deletes both containers along with itself, as nodes are owned by their parent by
    // default.
    appendChildNode(arcContainer);
    appendChildNode(spriteContainer);
}

PreviewQuickTouchHoldRootNode::~PreviewQuickTouchHoldRootNode() = default;

TouchHoldPrimitives buildTouchHoldPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect)
{
    TouchHoldPrimitives out;
    const int count = layerNoteCount(source);
    const double s = stageRect.width() / kStageUnits;
    std::array<QList<SpritePrimitive>, 4> pieces;
    QList<SpritePrimitive> points;
    // Corner k sits at offset (dx, dy) x u, turned by its angle.
    static constexpr std::array<std::array<double, 3>, 4> kCorners
        = { { { 1, -1, -135 }, { 1, 1, -45 }, { -1, 1, 45 }, { -1, -1, 135 } } };
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* found = layerNoteAt(source, i);
        if (!found || found->kind != u"touch_hold")
            continue;
        const TimelineNoteMarker& note = *found;
        if (std::abs(note.touchX) <= 1e-12 && std::abs(note.touchY) <= 1e-12)
            continue;
        if (note.endTime < note.time)
            continue;
        const TouchFlowTiming timing = touchFlowTiming(state.touchFlowSpeed * std::abs(note.hiSpeed));
        const double d = state.playheadSeconds - note.time;
        // The minimum avoids dividing by zero for a hold whose start and end are equal.
        const double length = std::max(note.endTime - note.time, 0.001);
        // Both ends are exclusive: with a total of 0.5, a note from 10 to 12 is drawn for
        // playheads between 9.5 and 12.
        if (!(-timing.total < d && d < length))
            continue;
        HoldImages images;
        if (!chooseImages(state.noteTextures, note, state.mineNotesEnabled, &images))
            continue;
        const QPointF c = stagePointToPixels(QPointF(note.touchX, note.touchY), stageRect);
        double opacity = 1.0;
        double r = kPieceNear;
        // From the start time on, the pieces stay closed at kPieceNear with full opacity.
        if (d < 0.0) {
            opacity = touchAppearProgress(d, timing.total, timing.fadeIn);
            r = touchHoldShrink(d, kPieceFar, kPieceNear, timing.total, timing.fadeIn, timing.shrink);
        }
        const double u = stageLengthToPixels(stageRect, r);
        if (opacity > 0.0) {
            const int effect = note.isBreak ? 2 : 0;
            for (int k = 0; k < 4; ++k) {
                const QPointF offset(kCorners[k][0] * u, kCorners[k][1] * u);
                pieces[k].append(halfSizeSprite(images.corners[k], c + offset, s, kCorners[k][2], opacity, effect));
            }
            points.append(halfSizeSprite(images.point, c, s, 0.0, opacity, 0));
        }
        if (d >= 0.0) {
            const double p = std::min(d / length, 1.0);
            if (p > 0.0) {
                ArcImagePrimitive arc;
                arc.image = images.ring;
                arc.center = c;
                // The ring is drawn at half its image size, scaled to the stage and rounded to
                // whole pixels: 300 pixels at s = 0.5 give 75.
                arc.width = std::max(1.0, std::round(images.ring->width() * 0.5 * s));
                arc.height = std::max(1.0, std::round(images.ring->height() * 0.5 * s));
                arc.startAngleDegrees = 90.0;
                // 90 degrees is the top and a negative span runs clockwise. For a note from 10 to
                // 12 at playhead 10.5, p is 0.25 and the span -90, so the ring ends at the right.
                arc.spanAngleDegrees = -p * 360.0;
                arc.opacity = 1.0;
                arc.cacheTexture = true;
                out.arcs.append(arc);
            }
        }
    }
    // Pieces are grouped across notes, corner 3 first and corner 0 last, with the points at the
    // end of the list. Overlapping notes are thus ordered piece by piece, not note by note.
    for (int k = 3; k >= 0; --k)
        out.sprites.append(pieces[k]);
    out.sprites.append(points);
    return out;
}

QSGNode* buildTouchHoldLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    auto* root = dynamic_cast<PreviewQuickTouchHoldRootNode*>(existing);
    const bool made = !root;
    if (made)
        root = new PreviewQuickTouchHoldRootNode;
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    // Spans and active indices are set together or not at all; otherwise the source carries just
    // the note list.
    if (prepared && active) {
        source.spans = &prepared->touchHoldSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF stageRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    const TouchHoldPrimitives primitives = buildTouchHoldPrimitives(state, source, stageRect);
    replaceChildrenWith(root->arcContainer, buildArcEntryNodes(root->arcContainer->firstChild(), primitives.arcs, window, cache));
    replaceChildrenWith(root->spriteContainer,
        buildSpriteBatchNode(root->spriteContainer->firstChild(), primitives.sprites, window, cache, "touch_hold",
            state.playheadSeconds));
    // An empty layer has no node. A root made in this call is deleted because nothing else holds
    // it; one passed in is not deleted here.
    if (!root->arcContainer->firstChild() && !root->spriteContainer->firstChild()) {
        if (made)
            delete root;
        return nullptr;
    }
    return root;
}

} // namespace vorlane::preview::scene
