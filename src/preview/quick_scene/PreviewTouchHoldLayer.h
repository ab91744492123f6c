#pragma once

#include "preview/quick_scene/PreviewLayerHelpers.h"
#include "preview/quick_scene/PreviewShapeEntryNodes.h"

#include <QList>
#include <QRectF>
#include <QSGNode>
#include <QSize>

class QQuickWindow;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// The layer's root: the progress rings' container below the sprites' container.
class PreviewQuickTouchHoldRootNode final : public QSGNode {
public:
    PreviewQuickTouchHoldRootNode();
    ~PreviewQuickTouchHoldRootNode() override;

    QSGNode* arcContainer = nullptr;
    QSGNode* spriteContainer = nullptr;
};

struct TouchHoldPrimitives {
    QList<SpritePrimitive> sprites;
    QList<ArcImagePrimitive> arcs;
};

// Corner pieces converging on the area, the centre point, and while held a
// ring filling clockwise from the top.
TouchHoldPrimitives buildTouchHoldPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect);

QSGNode* buildTouchHoldLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
