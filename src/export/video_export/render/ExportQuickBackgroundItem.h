#pragma once

#include "preview/runtime/frame/PreviewFrameState.h"

#include <QQuickItem>

class PreviewQuickSceneRoot;

namespace vorlane::video_export {

// The stage background of an export frame as a layer of its own: black over
// its bounds, and above that a stage of its own that draws only the
// background part of the export's frame state (the media picture, its
// brightness and the outline), at the export's opacity.
class ExportQuickBackgroundItem : public QQuickItem {
public:
    explicit ExportQuickBackgroundItem(QQuickItem* parent = nullptr);
    ~ExportQuickBackgroundItem() override;

    // Copies the display settings, the stage background and the outline of
    // `source`, without the centre display; the PV preview draws its video at
    // full brightness in scale mode 0. Black behind stage media, else #1F2833.
    void applyBackgroundFrameState(const preview::scene::PreviewFrameState& source, bool pvPreview, double opacity);

    PreviewQuickSceneRoot* sceneRoot() const { return m_sceneRoot; }
    const preview::scene::PreviewFrameState& frameState() const { return m_frameState; }

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    preview::scene::PreviewFrameState m_frameState;
    PreviewQuickSceneRoot* m_sceneRoot = nullptr;
};

// Whether a frame state carries stage media: a stage picture or a media kind.
bool frameStateHasStageMedia(const preview::scene::PreviewFrameState& state);

} // namespace vorlane::video_export
