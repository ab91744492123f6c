#pragma once

#include <QColor>
#include <QSize>
#include <QtGlobal>

class QQuickWindow;
class QSGNode;

namespace vorlane::preview::scene {

struct PreviewFrameState;
class PreviewSceneTextureCache;

// The bottom layer of the stage: the background colour, the media image in the
// chart's scale mode, and the dim outside and inside the play circle.
class PreviewStageBackgroundLayer {
public:
    // Always returns a node: the old one updated, or a new root.
    QSGNode* build(QSGNode* oldNode, const PreviewFrameState& state, const QSize& renderSize, QQuickWindow* window,
        PreviewSceneTextureCache* cache, const QColor& backgroundColor);

    qint64 cachedMediaKey() const { return m_cachedMediaKey; }

private:
    qint64 m_cachedMediaKey = 0; // key of the image in the named media texture; 0 = none
    qint64 m_lastMediaFrameKey = 0; // last media frame reported in the statistics
};

} // namespace vorlane::preview::scene
