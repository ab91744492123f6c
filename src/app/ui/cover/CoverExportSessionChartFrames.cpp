/*
 * Keeps one chart time in step across the active chart frame layer, the playback controller and
 * the renderer's shared frame state. syncFramePlayback pushes the layer's time into the
 * controller, and onFrameSecondsChanged carries the controller's time back to the layer; both also
 * move the shared playhead that the live stage draws from. A preview step only moves that time,
 * while a commit also renders a still and refreshes the background video frame. Live scenes borrow
 * the renderer's frame state, so it is taken off a scene before the scene is let go.
 */
#include "app/ui/cover/CoverExportSession.h"
#include "app/ui/cover/internal/SessionClamp.h"

#include "app/ui/settings/PreviewOptionTokens.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverFrameSceneBinder.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverPvFrameSource.h"
#include "export/cover/SceneFrameRenderer.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include <QQuickItem>

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

using internal::unitClamp;

using cover_export::CoverLayer;

namespace {

// Edge passed for on-screen video frames; the export passes its own edge to extractFrame instead.
constexpr int kPvFrameEdge = 1024;

// Reads the layer without a null check, so callers test the pointer first.
bool wantsPvBackground(const CoverLayer* layer)
{
    const QString mode = layer->frameBgMode();
    return mode == "pv"_L1 || mode == "pvFit"_L1;
}

} // namespace

// Read-only state ------------------------------------------------------------

double CoverExportSession::chartFrameDiskDiameter() const
{
    // Zero stands for "no chart frame to measure". Otherwise the diameter is the normalized square
    // scale times the inner ratio, with the ratio held to 0.82 to 0.98: a scale of 1.0 and a ratio
    // of 0.5 give 0.82.
    if (!m_chartFrameAvailable || !m_frameRenderer)
        return 0.0;
    const auto& state = m_frameRenderer->frameStateValue();
    return runtime::normalizeLayoutSquareScale(state.layoutSquareScale)
        * std::clamp(state.outlineInnerRatio, 0.82, 0.98);
}

bool CoverExportSession::chartFramePlaying() const
{
    return m_framePlayback && m_framePlayback->playing();
}

bool CoverExportSession::liveChartSceneBound() const
{
    return m_sceneBinder && m_sceneBinder->liveChartSceneBound();
}

double CoverExportSession::activeChartFrameSeconds() const
{
    const CoverLayer* layer = activeChartFrame();
    return layer ? layer->frameSeconds() : 0.0;
}

// Time of the active chart frame ---------------------------------------------

void CoverExportSession::previewActiveLayerFrameSeconds(double seconds)
{
    if (!isActiveChartFrame() || !m_framePlayback)
        return;
    // NaN is replaced before the clamp because std::clamp would hand it straight back. With a
    // duration of 90, an input of 120 becomes 90 and NaN becomes 0.
    m_framePlayback->setSeconds(std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, m_chartFrameDuration));
    onFrameSecondsChanged();
}

// Takes its time from the layer, not from the controller, so a preview step must have written it
// there first. This is the costly half of a time change: it renders a still and may request a
// video frame.
void CoverExportSession::commitActiveLayerFrameSeconds()
{
    CoverLayer* layer = activeChartFrame();
    if (!layer)
        return;
    layer->setFrameSeconds(std::clamp(layer->frameSeconds(), 0.0, m_chartFrameDuration));
    renderChartFrameImage(layer, 0, false);
    refreshPvFrame(layer);
    markCompositionChanged();
    emit activeChartFrameSecondsChanged();
}

void CoverExportSession::setActiveLayerFrameSeconds(double seconds)
{
    if (!isActiveChartFrame())
        return;
    // The preview stores the new time on the layer, and the commit then renders from it. Swapping
    // the two would render the old time.
    previewActiveLayerFrameSeconds(seconds);
    commitActiveLayerFrameSeconds();
}

void CoverExportSession::toggleActiveLayerPlayback()
{
    if (!isActiveChartFrame() || !m_framePlayback || !m_chartFrameAvailable)
        return;
    // Loads the layer's duration and time into the controller first, so playback starts from the
    // time the layer shows.
    syncFramePlayback();
    m_framePlayback->togglePlayback();
}

void CoverExportSession::beginActiveLayerKeySeek(int direction)
{
    if (!isActiveChartFrame() || !m_framePlayback || !m_chartFrameAvailable)
        return;
    syncFramePlayback();
    m_framePlayback->beginKeySeek(direction);
}

void CoverExportSession::endActiveLayerKeySeek()
{
    if (!m_framePlayback)
        return;
    // Seeking has to end before the commit, so that the still is rendered for the time where the
    // seek stopped.
    m_framePlayback->endKeySeek();
    commitActiveLayerFrameSeconds();
}

// Stops playback and seeking without a commit: the layer keeps the last time it was given, and no
// new still is rendered.
void CoverExportSession::cancelActiveLayerInput()
{
    if (!m_framePlayback)
        return;
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
}

// Frame background -----------------------------------------------------------

void CoverExportSession::setActiveLayerFrameBackgroundMode(const QString& mode)
{
    CoverLayer* layer = activeChartFrame();
    if (!layer)
        return;
    // The mode must be stored first, because refreshPvFrame reads it to choose between requesting
    // a video frame and clearing the old one.
    layer->setFrameBgMode(mode);
    refreshPvFrame(layer);
    markCompositionChanged();
}

void CoverExportSession::setActiveLayerFrameBackgroundBrightness(double brightness)
{
    if (CoverLayer* layer = activeChartFrame()) {
        layer->setFrameBgBrightness(unitClamp(brightness));
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerFrameBackgroundTransparency(double transparency)
{
    if (CoverLayer* layer = activeChartFrame()) {
        layer->setFrameBgTransparency(unitClamp(transparency));
        markCompositionChanged();
    }
}

// Live stage -----------------------------------------------------------------

void CoverExportSession::bindLiveChartScene(QObject* scene)
{
    if (!scene) {
        // The frame state comes off the old root before the binder is cleared, since the binder is
        // what supplies the pointer to that root.
        if (auto* root = qobject_cast<PreviewQuickSceneRoot*>(m_sceneBinder->liveChartScene()))
            root->setFrameState(nullptr);
        m_sceneBinder->clearLiveChartScene();
        m_liveScene = nullptr;
        return;
    }
    auto* root = qobject_cast<PreviewQuickSceneRoot*>(scene);
    if (!root)
        return;
    m_liveScene = root;
    root->setFrameRevision(cover_export::kChartFrameRevision);
    // With no usable chart the scene is still bound, but with a null state, so it holds no pointer
    // to frame data.
    preview::scene::PreviewFrameState* state
        = m_frameRenderer && m_chartFrameAvailable ? m_frameRenderer->frameState() : nullptr;
    root->setFrameState(state);
    m_sceneBinder->setFrameState(state);
    m_sceneBinder->bindLiveChartScene(root);
}

void CoverExportSession::unbindLiveChartScene(QObject* scene)
{
    if (!scene)
        return;
    if (auto* root = qobject_cast<PreviewQuickSceneRoot*>(scene))
        root->setFrameState(nullptr);
    m_sceneBinder->unbindLiveChartScene(scene);
    // Compared by pointer, so a late unbind from a replaced scene does not forget the one that
    // took its place.
    if (m_liveScene == scene)
        m_liveScene = nullptr;
}

// Re-evaluates the remembered scene after a change of layer, visibility or chart. It is bound only
// while a visible chart frame is active and chart data is available; in other cases it is
// detached.
void CoverExportSession::refreshLiveSceneBinding()
{
    if (!m_liveScene)
        return;
    const CoverLayer* layer = activeChartFrame();
    if (layer && layer->visible() && m_chartFrameAvailable) {
        bindLiveChartScene(m_liveScene);
        return;
    }
    detachLiveScene();
}

void CoverExportSession::repaintLiveScene()
{
    if (auto* item = qobject_cast<QQuickItem*>(m_sceneBinder->liveChartScene()))
        item->update();
}

// Playback -------------------------------------------------------------------

void CoverExportSession::syncFramePlayback()
{
    if (!m_framePlayback)
        return;
    CoverLayer* layer = activeChartFrame();
    if (layer && m_chartFrameAvailable) {
        m_framePlayback->setDuration(m_chartFrameDuration);
    } else {
        // A zero duration leaves nothing to play. If a layer exists but its chart is unavailable,
        // the code goes on below, because the layer's time must still reach the controller.
        m_framePlayback->setDuration(0.0);
        if (!layer) {
            m_framePlayback->setSeconds(0.0);
            m_framePlayback->pause();
            m_framePlayback->endKeySeek();
            return;
        }
    }
    m_framePlayback->setSeconds(std::clamp(layer->frameSeconds(), 0.0, m_chartFrameDuration));
    // The controller has the last word on the time. For example, a layer at 95 with a duration of
    // 90 is passed on as 90, and the layer is then corrected to match.
    if (m_framePlayback->seconds() != layer->frameSeconds())
        layer->setFrameSeconds(m_framePlayback->seconds());
    if (m_frameRenderer)
        m_frameRenderer->frameState()->playheadSeconds = m_framePlayback->seconds();
}

void CoverExportSession::onFrameSecondsChanged()
{
    CoverLayer* layer = activeChartFrame();
    if (!layer || !m_framePlayback)
        return;
    const double seconds = std::clamp(m_framePlayback->seconds(), 0.0, m_chartFrameDuration);
    layer->setFrameSeconds(seconds);
    if (m_frameRenderer)
        m_frameRenderer->frameState()->playheadSeconds = seconds;
    // No video frame is requested on each step of playback; onFramePlayingChanged requests one
    // when playback stops.
    if (!m_framePlayback->playing())
        refreshPvFrame(layer);
    // The live stage draws the shared frame state at the moved playhead: no still is grabbed.
    repaintLiveScene();
    emit activeChartFrameSecondsChanged();
}

void CoverExportSession::onFramePlayingChanged()
{
    if (m_framePlayback->playing())
        return;
    if (CoverLayer* layer = activeChartFrame())
        refreshPvFrame(layer);
}

// Stills ---------------------------------------------------------------------

int CoverExportSession::automaticStillSize() const
{
    // Uses the longer output side within 512 to 2048: 1920 x 1080 gives 1920, 400 x 300 gives 512,
    // and 4000 x 4000 gives 2048.
    return std::clamp(std::max(outputWidth(), outputHeight()), 512, 2048);
}

// A renderer set here replaces renderFrame for stills; an empty one brings renderFrame back.
void CoverExportSession::setStillRenderer(StillRenderer renderer)
{
    m_stillRenderer = std::move(renderer);
}

bool CoverExportSession::renderChartFrameImage(CoverLayer* layer, int size, bool showNotice)
{
    if (!layer || layer->kind() != "chartFrame"_L1 || !m_chartFrameAvailable || !m_frameRenderer)
        return false;
    // Any size below 1, such as the 0 passed by the editing methods, selects the automatic size.
    const int edge = size < 1 ? automaticStillSize() : size;
    layer->setFrameSeconds(std::clamp(layer->frameSeconds(), 0.0, m_chartFrameDuration));

    preview::scene::PreviewFrameState* state = m_frameRenderer->frameState();
    // The frame state is shared with the live stage, and a still may be for another layer or time.
    // The playhead is saved here and put back before the repaint, so the stage does not jump to
    // the still's time.
    const double playhead = state->playheadSeconds;
    const bool wasReady = m_frameRenderer->isCaptureReady();
    QString error;
    const QImage still = m_stillRenderer ? m_stillRenderer(*m_frameRenderer, edge, &error, layer->frameSeconds())
                                         : m_frameRenderer->renderFrame(edge, &error, layer->frameSeconds());
    state->playheadSeconds = playhead;
    repaintLiveScene();

    if (still.isNull()) {
        // A renderer that never became ready has nothing useful to say.
        if (showNotice && (wasReady || m_frameRenderer->isCaptureReady()))
            showError("cover.chart_frame", "cover.could_not_render_the_chart", error);
        return false;
    }
    // Reached only with a valid image, so a failed render leaves the layer's stored image as it
    // was.
    m_layoutModel->setLayerImage(layer->key(), still);
    return true;
}

// Background video frames ----------------------------------------------------

void CoverExportSession::refreshPvFrame(CoverLayer* layer)
{
    if (!m_layoutModel || !layer || layer->kind() != "chartFrame"_L1)
        return;
    if (wantsPvBackground(layer) && m_chartFrameAvailable && !m_pvVideoPath.isEmpty()) {
        m_pvFrameSource->requestFrame(layer->key(), m_pvVideoPath, kPvFrameEdge, layer->frameSeconds());
        return;
    }
    // Cancel before clearing, so that a pending request does not bring back a frame the layer no
    // longer wants.
    m_pvFrameSource->cancel(layer->key());
    m_layoutModel->clearLayerPvFrame(layer->key());
}

void CoverExportSession::refreshAllPvFrames()
{
    if (!m_layoutModel)
        return;
    const QList<CoverLayer*> frames = m_layoutModel->chartFrameLayers();
    for (CoverLayer* layer : frames) {
        // Clearing first removes frames of a previous video at once. refreshPvFrame alone leaves
        // the old frame in place while a new one is requested.
        m_layoutModel->clearLayerPvFrame(layer->key());
        refreshPvFrame(layer);
    }
}

void CoverExportSession::onPvFrameReady(const QString& key, double seconds, const QImage& image)
{
    Q_UNUSED(seconds)
    if (!m_layoutModel)
        return;
    // The layer may have been removed or switched to another mode since the request, so both are
    // checked again before the frame is stored.
    const CoverLayer* layer = m_layoutModel->layerByKey(key);
    if (layer && wantsPvBackground(layer))
        m_layoutModel->setLayerPvFrame(key, image);
}

} // namespace vorlane::ui
