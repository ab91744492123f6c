#pragma once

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

// Approaching touches: four pieces closing in on the area, the stacking
// borders of touches sharing it, and the centre point.
QList<SpritePrimitive> buildTouchPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect);

QSGNode* buildTouchLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
