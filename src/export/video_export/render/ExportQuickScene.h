#pragma once

#include "export/video_export/render/ExportIntroOverlay.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QColor>
#include <QImage>
#include <QSize>

class PreviewQuickHudLayer;
class PreviewQuickSceneRoot;
class QQuickItem;
class QQuickWindow;

namespace vorlane::video_export {

class ExportQuickBackgroundItem;

// The export scene both offscreen sessions draw: under the window's content
// item a stage root holding the stage background (z −1, shown once a picture
// was set), the preview stage without its background layer (z 0), the heads-up display (z 1, white text, shadow
// (0, 0, 0, 190), painted in patches over its text) and the intro overlay (z 2), with the frame state they draw
// from. The window owns the items.
class ExportQuickScene {
public:
    static constexpr quint32 kNoRevision = 0xFFFF;

    // `owner` parents the intro's QML engine.
    explicit ExportQuickScene(QObject* owner);

    void create(QQuickWindow* window, QSize frameSize);
    // The window deleted (or abandoned) the items.
    void forget();
    bool exists() const { return m_stageRoot != nullptr; }

    // Geometry of every item at the frame size, and updates scheduled.
    void layoutItems(QSize frameSize);
    // The background from the state; the state's address bound once; a new
    // revision pushed; updates scheduled.
    void applyFrameState();
    void resetBinding();

    void setFrameState(const preview::scene::PreviewFrameState& state);
    void setFrameRevision(quint32 revision);
    void setPlayhead(bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds);
    // A still goes where the stage draws stills, a video picture where it draws video frames.
    void setStageBackground(const QImage& picture, bool stillImage, bool pvPreview, double opacity);
    void setSceneVisible(bool visible);

    const preview::scene::PreviewFrameState& frameState() const { return m_state; }
    quint32 frameRevision() const { return m_revision; }
    QQuickItem* stageRoot() const { return m_stageRoot; }
    ExportQuickBackgroundItem* backgroundItem() const { return m_background; }
    PreviewQuickSceneRoot* sceneRoot() const { return m_sceneRoot; }
    PreviewQuickHudLayer* hud() const { return m_hud; }
    bool stageBackgroundEnabled() const { return m_backgroundEnabled; }
    ExportIntroOverlay& intro() { return m_intro; }
    const ExportIntroOverlay& intro() const { return m_intro; }

private:
    void updateItems();
    void updateBackgroundVisibility();

    preview::scene::PreviewFrameState m_state;
    quint32 m_revision = kNoRevision;
    QQuickItem* m_stageRoot = nullptr;
    ExportQuickBackgroundItem* m_background = nullptr;
    bool m_backgroundEnabled = false;
    bool m_backgroundPv = false;
    double m_backgroundOpacity = 1.0;
    PreviewQuickSceneRoot* m_sceneRoot = nullptr;
    PreviewQuickHudLayer* m_hud = nullptr;
    bool m_bound = false;
    bool m_revisionPushed = false;
    quint32 m_pushedRevision = kNoRevision;
    ExportIntroOverlay m_intro;
};

} // namespace vorlane::video_export
