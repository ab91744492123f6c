#pragma once

#include "preview/quick_scene/PreviewLayerHelpers.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <cstdint>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// The first output of SplitMix64 for a state.
std::uint64_t splitMix64(std::uint64_t state);
// A burst's ring rotation, one of -45, -22.5, 0, 22.5, 45 degrees, fixed by the note's time.
double touchBurstRotation(double timeSeconds);

// Drawn stand-ins for missing burst images, made once per process.
const QImage& touchFlashFallback();
const QImage& touchStarFallback(bool stretched);

// The burst of judged touches: a growing flash and two rings of eight sparks.
QList<SpritePrimitive> buildTouchJudgePrimitives(
    const PreviewFrameState& state, const PreviewLayerNoteSource& source, const QRectF& stageRect);

QSGNode* buildTouchJudgeLayerNode(QSGNode* existing, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache);

} // namespace vorlane::preview::scene
