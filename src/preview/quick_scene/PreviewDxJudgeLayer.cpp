/*
 * Draws the simulated judge events as sprites while the DX render mode is on. The primitive
 * builder first indexes the notes by key, then walks the events, choosing placement, image and
 * look from each event's type. The node builder decides what goes in: the active events and their
 * notes when a prepared scene is at hand, otherwise the frame state's full lists. Fades and scales
 * come from the chart review layer's look functions, so both layers animate alike.
 */
#include "preview/quick_scene/PreviewDxJudgeLayer.h"

#include "core/chart/analysis/NoteKeys.h"
#include "core/chart/parser/TimelineNoteMarker.h"
#include "preview/quick_scene/PreviewChartReviewLayer.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QHash>

namespace vorlane::preview::scene {

namespace {

// Slide group order: straight left, straight right, curve left, curve right, wifi up, wifi down.
enum SlideImage { StraightLeft, StraightRight, CurveLeft, CurveRight, WifiUp, WifiDown };

} // namespace

QList<SpritePrimitive> buildDxJudgePrimitives(const PreviewFrameState& state, const PreviewLayerNoteSource& notes,
    const QList<vorlane::DxJudgeEvent>& events, const QRectF& square, int mode)
{
    QList<SpritePrimitive> sprites;
    if (state.validationOverlayOptions.muriRenderMode != 1 || events.isEmpty())
        return sprites;
    const auto& set = state.judgeTextTextures;
    const QImage& normal = set.judgeNormal.image;
    const QImage& breakText = set.judgeBreak.image;
    const QImage& good = set.judgeGood.image;
    // Indexed by SlideImage, so the order of that enum and the bound of 6 below must match this
    // array.
    const QImage* slides = set.slideJustFastGood;
    bool anyImage = !normal.isNull() || !breakText.isNull() || !good.isNull();
    for (int i = 0; i < 6; ++i)
        anyImage = anyImage || !slides[i].isNull();
    if (!anyImage)
        return sprites;

    const int count = layerNoteCount(notes);
    QHash<QString, const TimelineNoteMarker*> noteByKey;
    QHash<QString, bool> breakByKey;
    noteByKey.reserve(count);
    // A slide with a star head adds a second key, hence twice the note count.
    breakByKey.reserve(count * 2);
    for (int i = 0; i < count; ++i) {
        const TimelineNoteMarker* note = layerNoteAt(notes, i);
        if (!note)
            continue;
        const QString key = vorlane::muri::noteIdentityKey(*note);
        noteByKey.insert(key, note);
        breakByKey.insert(key, note->isBreak);
        // The star head is judged under its own key with its own flag, so a break star on a plain
        // slide still gets the break text.
        if (isSlideOrWifiKind(*note) && note->hasStarHead)
            breakByKey.insert(vorlane::muri::slideHeadStarKey(*note), note->breakHead);
    }

    const double p = state.playheadSeconds;
    sprites.reserve(events.size());
    for (const vorlane::DxJudgeEvent& event : events) {
        // Mode 1 takes type 0 and other modes take 1 to 5; the range check matters because the
        // switch below has no default.
        if ((mode == 1) != (event.type == 0) || event.type < 0 || event.type > 5)
            continue;
        // The slack admits a playhead a rounding error short of the limit. Age counts from
        // startSeconds, so an event starting at 2.0 but visible from 2.1 first appears 0.1 s into
        // its animation.
        if (p + 1e-6 < event.visibleFromSeconds)
            continue;
        const double dt = p - event.startSeconds;
        if (dt < 0.0 || dt > 0.5)
            continue;
        JudgeTextPlacement placement;
        const QImage* image = nullptr;
        QRectF source;
        // The slide look serves types 1 to 5; the text case replaces it.
        JudgeMarkLook look = slideJudgeLook(dt);
        switch (event.type) {
        case 0: {
            // Inside the switch, continue moves on to the next event, so one that cannot be placed
            // draws nothing.
            if (!touchJudgePlacement(event.areaName, 2, &placement))
                continue;
            // Only grade 1 can be a break, and a key with no matching note counts as plain.
            const bool isBreak = event.grade == 1 && breakByKey.value(event.noteKey, false);
            const vorlane::preview::runtime::PreviewBoundedImage* chosen = nullptr;
            if (event.grade == 1) {
                // Falls back from the break text to the normal one, then to whichever of break and
                // good exists. isBreak is not changed by this, so a plain event shown with the
                // break image does not blink.
                chosen = isBreak && !breakText.isNull() ? &set.judgeBreak : &set.judgeNormal;
                if (chosen->image.isNull())
                    chosen = !breakText.isNull() ? &set.judgeBreak : &set.judgeGood;
            } else {
                chosen = !good.isNull() ? &set.judgeGood : &set.judgeNormal;
            }
            image = &chosen->image;
            look = judgeTextLook(dt, isBreak);
            break;
        }
        // The placement is computed from the note itself, so an event whose note is not in the
        // source is skipped.
        case 1: {
            const TimelineNoteMarker* note = noteByKey.value(event.noteKey, nullptr);
            bool upright = false;
            if (!note || !slideEndJudgePlacement(*note, &placement, &upright))
                continue;
            image = &slides[upright ? StraightRight : StraightLeft];
            break;
        }
        case 2:
            placement = edgeJudgePlacementAfter(int(event.button));
            image = &slides[CurveLeft];
            break;
        case 3:
            placement = edgeJudgePlacementAt(int(event.button));
            image = &slides[CurveRight];
            break;
        case 4:
        case 5:
            placement = wifiJudgePlacement(int(event.button), event.type == 4);
            image = &slides[event.type == 4 ? WifiUp : WifiDown];
            break;
        }
        const SpritePrimitive sprite = makeSpritePrimitive(image, source, placement, square, look.alpha, look.scale);
        if (sprite.image)
            sprites.append(sprite);
    }
    return sprites;
}

QSGNode* buildDxJudgeLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache,
    int mode)
{
    const QList<vorlane::DxJudgeEvent>* events = &state.analysisOverlay.judgeEvents;
    QList<vorlane::DxJudgeEvent> visible;
    QList<int> noteIndexes;
    PreviewLayerNoteSource notes;
    notes.notes = &state.notes;
    if (prepared && active) {
        // events and notes.noteOrder point at these locals, which therefore have to live until the
        // primitives are built.
        collectVisibleJudgeEvents(*prepared, active->activeIndices, visible, noteIndexes);
        events = &visible;
        notes.noteOrder = &noteIndexes;
    }
    const QRectF square = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    return buildSpriteBatchNode(existing, buildDxJudgePrimitives(state, notes, *events, square, mode), window, cache,
        "ostrani_dx_judge", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
