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

// Guide rings of the notes on their way, hold end markers, then the each lines on top.
QList<SpritePrimitive> buildGuidePrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& square);

QSGNode* buildGuideLayer(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
