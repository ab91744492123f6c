#pragma once

#include "app/services/analysis/AnalysisOverlayRecords.h"
#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QList>
#include <QRectF>
#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// The simulated player's judgements in the DX render mode: mode 1 the area
// judge texts (event type 0), mode 2 the slide judge marks (types 1 to 5).
QList<SpritePrimitive> buildDxJudgePrimitives(const PreviewFrameState& state, const PreviewLayerNoteSource& notes,
    const QList<vorlane::DxJudgeEvent>& events, const QRectF& square, int mode);

QSGNode* buildDxJudgeLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache,
    int mode);

} // namespace vorlane::preview::scene
