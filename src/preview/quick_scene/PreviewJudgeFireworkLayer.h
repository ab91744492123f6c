#pragma once

#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;
struct ModernFireworkLayerState;

// The current firework in the frame state's style; null when none shows.
// `modern` keeps the modern style's colour-ball conversion between passes.
QSGNode* buildJudgeFireworkLayer(QSGNode* previous, const PreviewFrameState& state, const PreparedScene* prepared,
    const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
    PreviewSceneTextureCache* cache, ModernFireworkLayerState* modern);

} // namespace vorlane::preview::scene
