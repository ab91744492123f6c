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

// A curve key; tangents are used only by the Hermite evaluator.
struct EffectCurveKey {
    double time = 0.0;
    double value = 0.0;
    double inTangent = 0.0;
    double outTangent = 0.0;
};

// Held before the first and after the last key, linear in between.
double evaluateLinearKeys(const QList<EffectCurveKey>& keys, double t);
// Cubic Hermite where both facing tangents are finite, else linear.
double evaluateHermiteKeys(const QList<EffectCurveKey>& keys, double t);

// The flashes of judged taps, slide heads, hold ends and touch-hold ends, and
// the sustain glows of held notes, all timed by the playhead.
LayerDrawList buildJudgeEffectPrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& layoutRect);

QSGNode* buildJudgeEffectLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
