/*
 * Chooses the firework to show at the playhead and hands it to one of two node builders, picked by
 * state.fireworkStyle. The frame is worked out first over a note source, and a null result from
 * here means that nothing shows in this pass.
 */
#include "preview/quick_scene/PreviewJudgeFireworkLayer.h"

#include "preview/quick_scene/PreviewFireworkFrame.h"
#include "preview/quick_scene/PreviewLayerActiveSet.h"
#include "preview/quick_scene/PreviewPreparedScene.h"
#include "preview/quick_scene/PreviewSceneGeometry.h"
#include "preview/quick_scene/PreviewStandardFireworkNode.h"
#include "preview/runtime/frame/PreviewFrameState.h"

namespace vorlane::preview::scene {

QSGNode* PreviewJudgeFireworkLayer::build(QSGNode* previous, const PreviewFrameState& state,
    const PreparedScene* prepared, const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache)
{
    if (!window || !cache)
        return nullptr;
    PreviewLayerNoteSource source;
    source.notes = &state.notes;
    // Spans and active indexes go in together or not at all, because the indexes are positions in
    // that span list. Without them the source offers the whole of state.notes.
    if (prepared && active) {
        source.spans = &prepared->fireworkSpans;
        source.activeIndices = &active->activeIndices;
    }
    const QRectF frameRect = frameRectForSize(renderSize);
    const PreviewFireworkFrame frame
        = computeFireworkFrame(state, source, layoutSquareRect(frameRect, state.layoutSquareScale));
    if (!frame.active)
        return nullptr;
    if (state.fireworkStyle == 0)
        return updateStandardFireworkNode(previous, state, frame, frameRect, window, cache);
    return buildModernFireworkNode(previous, state, frame, window, cache, &m_colorBall);
}

} // namespace vorlane::preview::scene
