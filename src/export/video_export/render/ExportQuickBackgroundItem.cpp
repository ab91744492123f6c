/*
 * Draws a black rectangle and, above it, a child stage that reads this item's private frame state
 * through a pointer bound once in the constructor. Each apply call rewrites selected fields of
 * that state in place and then asks both items to repaint. The child's size follows this item's
 * geometry.
 */
#include "export/video_export/render/ExportQuickBackgroundItem.h"

#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include <QSGSimpleRectNode>

namespace vorlane::video_export {

using preview::scene::PreviewFrameState;

// A nonzero media type is enough on its own, so a state whose picture is still null already gets
// the black backdrop.
bool frameStateHasStageMedia(const PreviewFrameState& state)
{
    return state.stageMediaType != 0 || !state.stageVideoFrame.isNull() || !state.stageStillImage.isNull()
        || !state.stageBackgroundImage.isNull();
}

ExportQuickBackgroundItem::ExportQuickBackgroundItem(QQuickItem* parent)
    : QQuickItem(parent)
{
    m_sceneRoot = new PreviewQuickSceneRoot(this);
    // Without this flag Qt Quick never calls updatePaintNode(), and the black rectangle would be
    // missing.
    setFlag(ItemHasContents);
    m_sceneRoot->setFrameRevision(1);
    // The stage gets the address of the member, so later writes to it need no new binding, only an
    // update().
    m_sceneRoot->setFrameState(&m_frameState);
}

ExportQuickBackgroundItem::~ExportQuickBackgroundItem() = default;

void ExportQuickBackgroundItem::applyBackgroundFrameState(
    const PreviewFrameState& source, bool pvPreview, double opacity)
{
    // Copied field by field rather than as a whole: whatever is not listed keeps this item's own
    // value. A new field that affects the background must be added here to reach the layer.
    PreviewFrameState& state = m_frameState;
    state.brightnessOuter = source.brightnessOuter;
    state.brightnessInner = source.brightnessInner;
    state.layoutSquareScale = source.layoutSquareScale;
    state.fireworkBrightness = source.fireworkBrightness;
    state.fireworkStyle = source.fireworkStyle;
    state.smoothBrightness = source.smoothBrightness;
    state.scaleMode = source.scaleMode;
    state.tapFlowSpeed = source.tapFlowSpeed;
    state.touchFlowSpeed = source.touchFlowSpeed;
    state.slideEarlierOnTop = source.slideEarlierOnTop;
    state.tapJudgeTextDistance = source.tapJudgeTextDistance;
    state.judgeEffectStyle = source.judgeEffectStyle;
    state.mineNotesEnabled = source.mineNotesEnabled; // the HUD switches stay the item's own

    state.stageStillImage = source.stageStillImage;
    state.stageBackgroundImage = source.stageBackgroundImage;
    state.stageVideoFrame = source.stageVideoFrame;
    state.stageVideoFrameKey = source.stageVideoFrameKey;
    state.stageVideoFrameConvertMs = source.stageVideoFrameConvertMs;
    state.stageVideoFrameSource = source.stageVideoFrameSource;
    state.externalStageMediaActive = source.externalStageMediaActive;
    state.stageBackgroundSource = source.stageBackgroundSource;
    state.stageMediaType = source.stageMediaType;
    state.stageMediaDecoding = source.stageMediaDecoding;
    state.stageMediaTime = source.stageMediaTime;
    state.stageMediaDelta = source.stageMediaDelta;
    state.stageMediaFrameAgeMs = source.stageMediaFrameAgeMs;
    state.stageMediaFramesTotal = source.stageMediaFramesTotal;
    state.stageMediaFrameRate = source.stageMediaFrameRate;
    state.stageMediaFrameIntervalAvgMs = source.stageMediaFrameIntervalAvgMs;
    state.stageMediaFrameIntervalMaxMs = source.stageMediaFrameIntervalMaxMs;
    state.stageMediaStallsTotal = source.stageMediaStallsTotal;
    state.stageMediaStalled = source.stageMediaStalled;
    state.stageMediaDecoder = source.stageMediaDecoder;

    state.outlineImage = source.outlineImage;
    state.outlineInnerRatio = source.outlineInnerRatio;
    state.centerDisplayMode = 0;

    // Runs after the copy so that it wins over the source values; the next call without the
    // preview copies them afresh, so nothing has to be restored.
    if (pvPreview) {
        state.brightnessOuter = 1.0;
        state.brightnessInner = 1.0;
        state.scaleMode = 0;
    }
    m_sceneRoot->setBackgroundColor(frameStateHasStageMedia(source) ? QColor(Qt::black) : QColor(0x1F, 0x28, 0x33));
    // Fades only the child stage, never the black beneath it: at opacity 0.25 a channel value of
    // 200 comes out as 50.
    m_sceneRoot->setOpacity(opacity);
    m_sceneRoot->update();
    update();
}

void ExportQuickBackgroundItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // A child item does not take its parent's size by itself, so the stage is resized here.
    m_sceneRoot->setSize(newGeometry.size());
    update();
}

QSGNode* ExportQuickBackgroundItem::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    // The old node is null on the first paint; afterwards the same node is reused, and the scene
    // graph owns what is returned.
    auto* node = static_cast<QSGSimpleRectNode*>(oldNode);
    if (node == nullptr)
        node = new QSGSimpleRectNode;
    node->setRect(boundingRect());
    node->setColor(Qt::black);
    return node;
}

} // namespace vorlane::video_export
