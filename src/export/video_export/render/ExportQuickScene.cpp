#include "export/video_export/render/ExportQuickScene.h"

#include "export/video_export/render/ExportQuickBackgroundItem.h"
#include "preview/quick_scene/PreviewQuickHudLayer.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>

namespace vorlane::video_export {

ExportQuickScene::ExportQuickScene(QObject* owner)
    : m_intro(owner)
{
}

void ExportQuickScene::create(QQuickWindow* window, QSize frameSize)
{
    QQuickItem* content = window->contentItem();
    m_stageRoot = new QQuickItem(content);
    m_background = new ExportQuickBackgroundItem(m_stageRoot);
    m_background->setZ(-1);
    m_sceneRoot = new PreviewQuickSceneRoot(m_stageRoot);
    m_sceneRoot->setZ(0);
    m_hud = new PreviewQuickHudLayer(m_stageRoot);
    m_hud->setZ(1);
    m_hud->setTextColor(Qt::white);
    m_hud->setShadowColor(QColor(0, 0, 0, 190));
    // A full-frame painted layer would be cleared, painted, uploaded and blended
    // whole on every frame for a few lines of text.
    m_hud->setTextPatches(true);
    updateBackgroundVisibility();
    layoutItems(frameSize);
}

void ExportQuickScene::forget()
{
    m_intro.forget();
    m_stageRoot = nullptr;
    m_background = nullptr;
    m_sceneRoot = nullptr;
    m_hud = nullptr;
    resetBinding();
}

void ExportQuickScene::resetBinding()
{
    m_bound = false;
    m_revisionPushed = false;
    m_pushedRevision = kNoRevision;
}

void ExportQuickScene::layoutItems(QSize frameSize)
{
    if (m_stageRoot == nullptr || m_sceneRoot == nullptr || m_hud == nullptr)
        return;
    const QSizeF size(std::max(1, frameSize.width()), std::max(1, frameSize.height()));
    QQuickWindow* window = m_stageRoot->window();
    if (window != nullptr) {
        window->setGeometry(0, 0, int(size.width()), int(size.height()));
        window->contentItem()->setSize(size);
    }
    m_stageRoot->setPosition(QPointF(0, 0));
    m_stageRoot->setSize(size);
    m_background->setSize(size);
    m_sceneRoot->setPosition(QPointF(0, 0));
    m_sceneRoot->setSize(size);
    m_sceneRoot->update();
    m_hud->setPosition(QPointF(0, 0));
    m_hud->setSize(size);
    m_hud->refresh();
    m_intro.layout(size.toSize());
}

void ExportQuickScene::applyFrameState()
{
    if (m_background != nullptr && m_backgroundEnabled)
        m_background->applyBackgroundFrameState(m_state, m_backgroundPv, m_backgroundOpacity);
    if (m_sceneRoot == nullptr || m_hud == nullptr)
        return;
    if (!m_bound) {
        m_sceneRoot->setFrameState(&m_state);
        m_hud->setFrameState(&m_state);
        m_bound = true;
    }
    if (!m_revisionPushed || m_pushedRevision != m_revision) {
        m_sceneRoot->setFrameRevision(m_revision);
        m_hud->setFrameRevision(m_revision);
        m_revisionPushed = true;
        m_pushedRevision = m_revision;
    }
    updateItems();
}

void ExportQuickScene::updateItems()
{
    if (m_sceneRoot != nullptr)
        m_sceneRoot->update();
    if (m_hud == nullptr)
        return;
    // With every switch off the display paints nothing, yet as a painted item
    // it would still upload and blend a transparent texture over the frame.
    const bool anyHud
        = m_state.showTimestamp || m_state.showDebugInfo || m_state.showObjectStatsHud || m_state.showChartInfoHud;
    m_hud->setVisible(m_sceneRoot != nullptr && m_sceneRoot->isVisible() && anyHud);
    m_hud->refresh();
}

void ExportQuickScene::setFrameState(const preview::scene::PreviewFrameState& state)
{
    m_state = state;
    preview::scene::refreshProgressStats(m_state);
    applyFrameState();
}

void ExportQuickScene::setFrameRevision(quint32 revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    applyFrameState();
}

void ExportQuickScene::setPlayhead(
    bool showTimestamp, bool showObjectStatistics, double playheadSeconds, double holdSeconds)
{
    m_state.showTimestamp = showTimestamp;
    m_state.showObjectStatsHud = showObjectStatistics;
    m_state.playheadSeconds = playheadSeconds;
    m_state.hudPlayheadOverride = holdSeconds;
    // The present figures as the runtime leaves them after a timing refresh.
    m_state.presentFps = 0.0;
    m_state.presentCount = 0;
    m_state.displayRefreshPacing = true;
    preview::scene::refreshProgressStats(m_state);
    updateItems();
}

void ExportQuickScene::setStageBackground(const QImage& picture, bool stillImage, bool pvPreview, double opacity)
{
    m_backgroundEnabled = true;
    m_backgroundOpacity = opacity;
    m_backgroundPv = pvPreview;
    if (stillImage) {
        m_state.stageStillImage = picture;
        m_state.stageVideoFrame = QImage();
        m_state.stageVideoFrameKey = 0;
        m_state.stageMediaType = picture.isNull() ? 0 : 1;
    } else {
        m_state.stageVideoFrame = picture;
        m_state.stageVideoFrameKey = picture.isNull() ? 0 : quint64(picture.cacheKey());
        m_state.stageStillImage = QImage();
        m_state.stageMediaType = picture.isNull() ? 0 : 2;
    }
    if (m_background != nullptr) {
        updateBackgroundVisibility();
        m_background->applyBackgroundFrameState(m_state, m_backgroundPv, m_backgroundOpacity);
    }
}

void ExportQuickScene::setSceneVisible(bool visible)
{
    if (m_sceneRoot != nullptr)
        m_sceneRoot->setVisible(visible);
    updateItems();
    updateBackgroundVisibility();
}

void ExportQuickScene::updateBackgroundVisibility()
{
    // The stage leaves its background layer to the item (it draws with the
    // revision's mask, which lacks that layer), so the item shows under the
    // stage and the intro alike once a picture was set; the window stays
    // transparent where nothing covers it.
    if (m_background != nullptr)
        m_background->setVisible(m_backgroundEnabled);
}

} // namespace vorlane::video_export
