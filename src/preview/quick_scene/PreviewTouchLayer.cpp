/*
 * Builds the sprites of touches that are still approaching, in two passes over the same notes. The
 * first groups the visible touches by placement and sorts each group by time; the second emits a
 * note's pieces and centre point, and lets the earliest note of a group add the stacking borders
 * between them. Both passes use one visibility test, so the indices in a group match the notes the
 * second pass looks up.
 */
#include "preview/quick_scene/PreviewTouchLayer.h"

#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vorlane::preview::scene {

namespace {

constexpr double kPieceFar = 33.23893805309734;
constexpr double kPieceNear = 12.0;

// The chain's order is the precedence: an entry must both apply and have an image. A break note
// that is also an each note, with the break image missing, therefore gets the each image. The
// result is null when the plain image is missing too.
const QImage* firstPresent(std::initializer_list<std::pair<bool, const QImage*>> chain, const QImage& plain)
{
    for (const auto& [applies, image] : chain) {
        if (applies && !image->isNull())
            return image;
    }
    return plain.isNull() ? nullptr : &plain;
}

// Only the mine step falls back when its image is missing; a missing break or
// each border leaves the border out.
const QImage* borderImage(const TimelineNoteMarker& note, bool useMine, const QImage& mine, const QImage& brk,
    const QImage& each, const QImage& plain)
{
    if (useMine && note.mine && !mine.isNull())
        return &mine;
    // Break takes precedence over each when a note is both.
    const QImage* chosen = note.isBreak ? &brk : (note.each ? &each : &plain);
    return chosen->isNull() ? nullptr : chosen;
}

void appendSprite(QList<SpritePrimitive>& list, const QImage* image, const QPointF& centre, double s,
    double rotation, double opacity, int effect)
{
    list.append(halfSizeSprite(image, centre, s, rotation, opacity, effect));
}

} // namespace

QList<SpritePrimitive> buildTouchPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect)
{
    QList<SpritePrimitive> list;
    const int count = layerNoteCount(source);
    const double playhead = state.playheadSeconds;
    // True strictly between the start of the approach and the note's time, with both ends
    // excluded. The timing is written even when the result is false. A negative hiSpeed acts like
    // its absolute value here.
    const auto visible = [&](const TimelineNoteMarker& note, TouchFlowTiming* timing) {
        *timing = touchFlowTiming(state.touchFlowSpeed * std::abs(note.hiSpeed));
        const double d = playhead - note.time;
        return -timing->total < d && d < 0.0;
    };

    QHash<std::uint64_t, QList<int>> groups;
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* note = layerNoteAt(source, i);
        TouchFlowTiming timing;
        if (note && note->kind == u"touch" && visible(*note, &timing))
            groups[touchPlacementKey(*note)].append(i);
    }
    // The stable sort keeps source order among equal times, so the first entry is a well-defined
    // owner for the borders.
    for (QList<int>& group : groups) {
        std::stable_sort(group.begin(), group.end(),
            [&](int a, int b) { return layerNoteAt(source, a)->time < layerNoteAt(source, b)->time; });
    }

    const NoteTextures& set = state.noteTextures;
    const bool useMine = state.mineNotesEnabled;
    const double s = stageRect.width() / kStageUnits;
    // Four pieces and a centre point per note; borders come on top, so this is a starting size and
    // not a limit.
    list.reserve(count * 5);
    for (int j = 0; j < count; ++j) {
        const TimelineNoteMarker* found = layerNoteAt(source, j);
        TouchFlowTiming timing;
        if (!found || found->kind != u"touch" || !visible(*found, &timing))
            continue;
        const TimelineNoteMarker& note = *found;
        if (std::abs(note.touchX) <= 1e-12 && std::abs(note.touchY) <= 1e-12)
            continue;
        const QImage* piece = firstPresent(
            { { useMine && note.mine, &set.touchMine }, { note.isBreak, &set.touchBreak }, { note.each, &set.touchEach } },
            set.touch);
        const QImage* point = firstPresent({ { useMine && note.mine, &set.touchPointMine },
                                               { note.isBreak, &set.touchPointBreak }, { note.each, &set.touchPointEach } },
            set.touchPoint);
        if (!piece || !point)
            continue;
        // d is negative throughout the approach and reaches zero at the note's time.
        const double d = playhead - note.time;
        const double opacity = touchAppearProgress(d, timing.total, timing.fadeIn);
        // Distance of the pieces from the centre, in pixels, worked out from the far and near
        // stage distances.
        const double t = stageLengthToPixels(
            stageRect, touchHoldShrink(d, kPieceFar, kPieceNear, timing.total, timing.fadeIn, timing.shrink));
        const QPointF c = stagePointToPixels(QPointF(note.touchX, note.touchY), stageRect);
        if (opacity > 0.0) {
            const int effect = note.isBreak ? 2 : 0;
            // Top, right, bottom, left: y grows downwards, and the unrotated image is the one used
            // below the centre.
            appendSprite(list, piece, c + QPointF(0, -t), s, 180.0, opacity, effect);
            appendSprite(list, piece, c + QPointF(t, 0), s, -90.0, opacity, effect);
            appendSprite(list, piece, c + QPointF(0, t), s, 0.0, opacity, effect);
            appendSprite(list, piece, c + QPointF(-t, 0), s, 90.0, opacity, effect);
        }
        // The returned temporary lives as long as this reference, and QList shares its data, so
        // the indices are not copied.
        const QList<int>& group = groups.value(touchPlacementKey(note));
        // Drawing from the earliest note alone keeps the borders from being repeated. Touches at
        // 1.0, 1.2 and 1.4 on one spot give the second border in the style of the 1.2 note and the
        // third in that of the 1.4 note. Once 1.0 has passed, the 1.2 note is first and just the
        // second border remains, styled after 1.4. A fourth touch adds nothing.
        if (group.size() >= 2 && group.first() == j) {
            const TimelineNoteMarker& second = *layerNoteAt(source, group[1]);
            // Borders are drawn at full opacity even while the pieces are still fading in.
            if (const QImage* border = borderImage(second, useMine, set.touchBorder2Mine, set.touchBorder2Break,
                    set.touchBorder2Each, set.touchBorder2))
                appendSprite(list, border, c, s, 0.0, 1.0, 0);
            if (group.size() >= 3) {
                const TimelineNoteMarker& third = *layerNoteAt(source, group[2]);
                if (const QImage* border = borderImage(third, useMine, set.touchBorder3Mine, set.touchBorder3Break,
                        set.touchBorder3Each, set.touchBorder3))
                    appendSprite(list, border, c, s, 0.0, 1.0, 0);
            }
        }
        // Appended after the borders, so the centre point follows them in the list.
        if (opacity > 0.0)
            appendSprite(list, point, c, s, 0.0, opacity, 0);
    }
    return list;
}

QSGNode* buildTouchLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    // The spans and the active indices are used as a pair; if either input is missing, the source
    // covers the notes without them.
    if (prepared && active) {
        source.spans = &prepared->touchSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF stageRect = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    return buildSpriteBatchNode(
        existing, buildTouchPrimitives(state, source, stageRect), window, cache, "touch", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
