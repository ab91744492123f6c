#pragma once

#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// Point at a fraction of evenly spaced samples; (0, 0) for none.
QPointF samplePolyline(const QList<QPointF>& points, double fraction);
// Angle at a fraction of an angle list, turning through the smaller arc; 0 for none.
double interpolateAngleDegrees(const QList<double>& angles, double fraction);

// One star at a point relative to the stage centre; nothing for a missing image
// or a non-positive opacity or scale.
void appendSlideStarSprite(LayerDrawList& list, const QImage* image, const QPointF& point, int effect,
    double rotation, double scale, double opacity, const QRectF& stageRect);

// The slide order of the two slide layers: prepared draw rank, else by time.
QList<int> slideLayerOrder(const PreviewFrameState& state, const PreviewLayerNoteSource& source);
// The note source of the two slide layers over the prepared slide spans.
PreviewLayerNoteSource slideLayerSource(
    const PreviewFrameState& state, const PreparedScene* prepared, const PreviewLayerActiveSet* active);

// Stars waiting at their path start, then travelling along it (three for a wifi).
LayerDrawList buildSlideMotionPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect);

QSGNode* buildSlideMotionLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
