/*
 * Turns the review marks near the playhead into sprites for the shared sprite batch. The node
 * builder collects the marks from the prepared scene, the primitive builder filters them by mode
 * and age and picks their images, and the two look functions derive alpha and scale from a mark's
 * age alone. The sprites are worked out afresh from the playhead position for each call.
 */
#include "preview/quick_scene/PreviewChartReviewLayer.h"

#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/runtime/flow/FlowTimingCurves.h"
#include "preview/runtime/frame/PreviewFrameState.h"

namespace vorlane::preview::scene {

JudgeMarkLook judgeTextLook(double age, bool isBreak)
{
    JudgeMarkLook look;
    if (age < 0.0 || age > 0.5)
        return look;
    // Both kinds end at 4/15 s, so a break, held to 0.2 s, fades in 1/15 s where the others take
    // 1/10 s.
    look.alpha = fadeEnvelope(age, 0.35, 0.0, isBreak ? 0.2 : 1.0 / 6.0, 4.0 / 15.0);
    if (isBreak)
        look.alpha *= pulseAlpha(age, 2.0 / 15.0, 4.0 / 15.0, 0.45);
    look.scale = lerpOverDuration(age, 1.2, 1.0, 1.0 / 15.0);
    return look;
}

JudgeMarkLook slideJudgeLook(double age)
{
    JudgeMarkLook look;
    if (age < 0.0 || age > 0.5)
        return look;
    look.alpha = fadeEnvelope(age, 0.5, 1.0 / 30.0, 17.0 / 60.0, 5.0 / 12.0);
    return look;
}

QList<SpritePrimitive> buildChartReviewPrimitives(
    const PreviewFrameState& state, const QRectF& square, const QList<NoteShapePrimitive>& marks, int mode)
{
    QList<SpritePrimitive> sprites;
    const auto& options = state.validationOverlayOptions;
    // The DX judge builder draws only when muriRenderMode is 1, so the two layers never show marks
    // together.
    if (options.muriRenderMode == 1
        || !(options.chartReviewSlideJudgeOverlay || options.chartReviewTapJudgeOverlay
            || options.chartReviewBreakJudgeOverlay || options.chartReviewTouchJudgeOverlay))
        return sprites;
    const auto& set = state.judgeTextTextures;
    bool anyImage = !set.judgeNormal.image.isNull() || !set.judgeBreak.image.isNull();
    for (const QImage& image : set.slideJust)
        anyImage = anyImage || !image.isNull();
    if (!anyImage)
        return sprites;

    sprites.reserve(marks.size());
    for (const NoteShapePrimitive& mark : marks) {
        // Types 0 and 1 are texts; the range check on the rest keeps the index type - 2 within
        // 0..5, so type 7 reads slideJust[5].
        const bool text = mark.type == 0 || mark.type == 1;
        if ((mode == 1) != text || (!text && (mark.type < 2 || mark.type > 7)))
            continue;
        const double e = state.playheadSeconds - mark.time;
        if (e < 0.0 || e > 0.5)
            continue;
        const QImage* image = nullptr;
        QRectF source;
        JudgeMarkLook look;
        if (text) {
            // A missing image is replaced by the other text's, but the look still follows the
            // mark's own type.
            const auto* chosen = mark.type == 1 ? &set.judgeBreak : &set.judgeNormal;
            if (chosen->image.isNull())
                chosen = mark.type == 1 ? &set.judgeNormal : &set.judgeBreak;
            image = &chosen->image;
            source = chosen->alphaBounds;
            look = judgeTextLook(e, mark.type == 1);
        } else {
            image = &set.slideJust[mark.type - 2];
            look = slideJudgeLook(e);
        }
        const SpritePrimitive sprite
            = makeSpritePrimitive(image, source, mark.placement, square, look.alpha, look.scale);
        if (sprite.image)
            sprites.append(sprite);
    }
    return sprites;
}

QSGNode* buildChartReviewLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache,
    int mode)
{
    QList<NoteShapePrimitive> marks;
    // Without both inputs the list stays empty, yet the batch builder still receives the old node
    // to deal with.
    if (prepared && active)
        collectVisibleReviewMarks(*prepared, active->activeIndices, marks);
    const QRectF square = layoutSquareRect(frameRectForSize(renderSize), state.layoutSquareScale);
    return buildSpriteBatchNode(existing, buildChartReviewPrimitives(state, square, marks, mode), window, cache,
        "chart_review", state.playheadSeconds);
}

} // namespace vorlane::preview::scene
