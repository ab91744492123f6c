#pragma once

#include "preview/runtime/assets/PreviewSceneAssetRepository.h"
#include "preview/runtime/frame/PreviewFrameState.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QString>

#include <memory>

class PreviewQuickSceneRoot;

namespace vorlane::video_export {
struct VideoExportTask;
class OffscreenQuickContext;
} // namespace vorlane::video_export

namespace vorlane::cover_export {

class CoverLayoutModel;

// The layer mask of a chart frame's stage, handed over as its frame revision:
// the backdrop, the muri marks, the guides, the slide tracks and motion, the
// heads, touches, touch holds and the HUD text. No stage background, so the
// composer's disk shows through, and no judge effects, fireworks or judge marks.
inline constexpr quint32 kChartFrameRevision = 40174;

// Square stills of the preview stage with a chart's notes at any chart time,
// for the cover's chart frames. One frame state, whose address never changes,
// feeds both the stills and the editor's live stage. Stills are drawn through
// Qt Quick's render control on OpenGL, so no window ever shows. GUI thread only.
class SceneFrameRenderer {
public:
    SceneFrameRenderer();
    ~SceneFrameRenderer();
    SceneFrameRenderer(const SceneFrameRenderer&) = delete;
    SceneFrameRenderer& operator=(const SceneFrameRenderer&) = delete;

    // Loads the task's skin and fills the frame state from the task. A skin that
    // does not load leaves the last frame state in place and refuses stills.
    bool bootstrap(const video_export::VideoExportTask& task, QString* error);
    // Sizes the capture stage to a square of `size` (16..4096) and moves the playhead.
    bool prepareFrame(int size, QString* error, double seconds);
    // A still `size` x `size` (16..4096) in ARGB32; null with the reason on failure.
    QImage renderFrame(int size, QString* error, double seconds);

    bool isCaptureReady() const;
    QString captureReadinessError() const;

    preview::scene::PreviewFrameState* frameState() { return &m_frameState; }
    const preview::scene::PreviewFrameState& frameStateValue() const { return m_frameState; }
    double durationSeconds() const { return m_durationSeconds; }
    quint64 bootstrapCount() const { return m_bootstrapCount; }
    bool isBootstrapped() const { return m_bootstrapped; }

private:
    bool ensureCaptureWindow(QString* error);

    preview::runtime::PreviewSceneAssetRepository m_assetRepository;
    preview::scene::PreviewFrameState m_frameState;
    std::unique_ptr<video_export::OffscreenQuickContext> m_capture;
    PreviewQuickSceneRoot* m_captureRoot = nullptr;
    QMetaObject::Connection m_initialized;
    QMetaObject::Connection m_invalidated;
    QMetaObject::Connection m_errored;
    bool m_sceneGraphReady = false;
    QString m_sceneGraphError;
    bool m_bootstrapped = false;
    double m_durationSeconds = 0.0;
    quint64 m_bootstrapCount = 0;
    // Read-back buffers kept from one still to the next.
    QByteArray m_readbackBytes;
    QImage m_readbackImage;
};

// What an export renders of the chart frames: each visible chart frame's key
// and seconds (at least 0) in stored order, and the active frame.
struct CoverChartFrameSnapshot {
    QList<QPair<QString, double>> layers;
    QString activeLayerKey;
    double activeSeconds = 0.0;
};

CoverChartFrameSnapshot captureChartFrameSnapshot(
    const CoverLayoutModel& model, const QString& activeLayerKey, double activeSeconds);

} // namespace vorlane::cover_export
