#pragma once

#include "preview/quick_scene/PreviewShapeEntryNodes.h"

#include <QList>
#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
class PreviewSceneTextureCache;

// The disc over the hovered touch pad, tinted blue while it is also pressed;
// empty when no pad is hovered. Its radius is the pad's hit radius.
QList<ShapePrimitive> buildTouchHoverPrimitives(const PreviewFrameState& state, const QSize& renderSize);

QSGNode* buildTouchHoverLayerNode(QSGNode* existing, const PreviewFrameState& state, const QSize& renderSize,
    QQuickWindow* window, PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
