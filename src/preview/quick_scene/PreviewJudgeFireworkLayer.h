#pragma once

#include "preview/quick_scene/PreviewModernFirework.h"

#include <QSize>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
struct PreviewLayerActiveSet;
class PreparedScene;
class PreviewSceneTextureCache;

// The "judge_firework" layer object: the current firework in the frame state's
// style. It keeps the modern style's opaque colour ball between passes.
class PreviewJudgeFireworkLayer {
public:
    // Null when no firework shows.
    QSGNode* build(QSGNode* previous, const PreviewFrameState& state, const PreparedScene* prepared,
        const PreviewLayerActiveSet* active, const QSize& renderSize, QQuickWindow* window,
        PreviewSceneTextureCache* cache);

private:
    ModernFireworkLayerState m_colorBall;
};

} // namespace vorlane::preview::scene
