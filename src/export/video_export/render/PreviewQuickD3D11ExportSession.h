#pragma once

#include "export/video_export/render/ExportQuickScene.h"
#include "export/video_export/render/ExportReadback.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

namespace vorlane::video_export {

// The Direct3D 11 counterpart of the OpenGL session. Direct3D 11 and DXGI do
// not exist on this platform, so the session never initialises: `initialize`
// reports the process's Qt Quick graphics API (3 for OpenGL) and the staging
// ring is never ready, which sends every export through the OpenGL session.
// The scene operations keep the state a session keeps, so that callers drive
// both sessions alike.
class PreviewQuickD3D11ExportSession : public QObject {
    Q_OBJECT

public:
    PreviewQuickD3D11ExportSession();
    ~PreviewQuickD3D11ExportSession() override;

    bool initialize(QString* error);
    bool isInitialized() const { return false; }
    void invalidate();

    void setFrameSize(QSize size);
    QSize frameSize() const { return m_frameSize; }
    void setFrameState(const preview::scene::PreviewFrameState& state);
    void setFrameRevision(quint32 revision);
    void setPlayhead(bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds);
    void setStageBackground(const QImage& picture, bool stillImage, bool pvPreview, double opacity);
    void setSceneVisible(bool visible);

    QImage readbackStagingSync(QString* error);
    bool renderWithStagingRing(QImage* image, bool* ready, bool drainOnly, QString* error);
    bool isStagingRingReady(QString* error) const;
    void resetStagingRing() { }

    bool loadIntroOverlay(const QUrl& url, QString* error);
    void setIntroOverlayProperties(const QVariantMap& banner, const QVariantMap& bannerTemplate, const QUrl& background,
        const QUrl& logo, const QVariantMap& style);
    void setIntroOverlayFrame(int frame, bool shown);

    // Readback images keep premultiplied alpha.
    void setPremultipliedOutput(bool premultiplied) { m_premultipliedOutput = premultiplied; }

    QString adapterName() const { return {}; }
    QString adapterLuidText() const { return {}; }
    const ExportStageTimings& stageTimings() const { return m_timings; }

    // Staging rows (top row first, `rowPitch` bytes apart) into an image.
    bool convertStagingToImage(
        const uchar* source, qsizetype rowPitch, QSize size, QImage* image, QString* error) const;

private:
    ExportQuickScene m_scene;
    QSize m_frameSize { 1, 1 };
    bool m_premultipliedOutput = false;
    ExportStageTimings m_timings;
};

} // namespace vorlane::video_export
