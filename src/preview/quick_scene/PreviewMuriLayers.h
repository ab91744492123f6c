#pragma once

#include "preview/quick_scene/PreviewShapeEntryNodes.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
class PreviewSceneTextureCache;

// The simulated hand actions as discs along their paths; in the DX render mode
// a fading trail over the last 0.2 s of judge ticks, red where three or more overlap.
QList<ShapePrimitive> buildMuriActionPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items);

QSGNode* buildMuriActionLayerNode(QSGNode* existing, const PreviewFrameState& state, const QList<int>& items,
    const QSize& renderSize, QQuickWindow* window, PreviewSceneTextureCache* cache);

// The draw order of the lit pads, kept while the active areas stay the same.
struct MuriPadDrawOrder {
    QList<QString> activeAreas;
    QList<QString> drawOrder;
    qint64 padPressCount = -1;

    void clear();
};

// The sensor areas the simulated player presses, brighter the more presses overlap.
QList<ShapePrimitive> buildMuriPadPrimitives(
    const PreviewFrameState& state, const QRectF& layoutRect, const QList<int>& items, MuriPadDrawOrder& cache);

// The "muri_pad" layer object.
class PreviewMuriPadLayer {
public:
    QSGNode* build(QSGNode* existing, const PreviewFrameState& state, const QList<int>& items, const QSize& renderSize,
        QQuickWindow* window, PreviewSceneTextureCache* cache);

    MuriPadDrawOrder drawOrder;
};

} // namespace vorlane::preview::scene
