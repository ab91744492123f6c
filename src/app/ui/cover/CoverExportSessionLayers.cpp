/*
 * Selects, adds, copies, removes, stacks and edits the layers of a cover. Changes go to the layout
 * model or the layer and are then reported through markCompositionChanged. Most edits act on the
 * layer named by m_activeLayerKey, so changing the selection has a fixed order: settle the old
 * chart frame, change the key, then bring playback and the live stage in line with the new layer.
 * Image choices arrive later through a callback, which runs only if the session and model still
 * exist.
 */
#include "app/ui/cover/CoverExportSession.h"
#include "app/ui/cover/internal/SessionClamp.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/document/ChartDialogDirectories.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/SceneFrameRenderer.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

using internal::clampOr;
using internal::unitClamp;

using cover_export::CoverLayer;
using cover_export::CoverLayoutModel;

namespace {

constexpr int kCoverImageDialogKind = 3; // "cover_image"

// Accepts null and answers false, so callers can pass a lookup result directly.
bool isChartFrame(const CoverLayer* layer)
{
    return layer && layer->kind() == "chartFrame"_L1;
}

} // namespace

// Selection ------------------------------------------------------------------

void CoverExportSession::settleActiveChartFrame()
{
    if (!isActiveChartFrame())
        return;
    // Playback stops before the commit, so the time cannot move on while its still is being
    // rendered.
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
    commitActiveLayerFrameSeconds();
}

// Expects m_activeLayerKey to name the new layer already. The sync moves the shared playhead to
// that layer's time before the live stage is bound, so the stage does not start at the previous
// layer's time.
void CoverExportSession::afterActiveLayerReplaced()
{
    emit activeLayerChanged();
    syncFramePlayback();
    refreshLiveSceneBinding();
    emit activeChartFrameSecondsChanged();
}

void CoverExportSession::selectLayerKey(const QString& key)
{
    // An unknown key or the current one is ignored, so selecting the same layer again does not
    // interrupt its playback.
    if (!m_layoutModel || !m_layoutModel->layerByKey(key) || key == m_activeLayerKey)
        return;
    // Has to come before the key changes, because the commit inside acts on the active layer and
    // would otherwise miss the old one.
    settleActiveChartFrame();
    m_activeLayerKey = key;
    afterActiveLayerReplaced();
}

// Adding ---------------------------------------------------------------------

bool CoverExportSession::refuseWhenFull()
{
    // False means "not full" but also "no model", so callers still need their own model check.
    if (!m_layoutModel || !m_layoutModel->isFull())
        return false;
    if (m_uiRequests)
        m_uiRequests->showNotice(UiRequestService::Warning, LocalizedText::translated("cover.layers"),
            LocalizedText::translated("cover.a_cover_holds_at_most_layers").arg(CoverLayoutModel::kMaxLayers));
    return true;
}

void CoverExportSession::addChartFrameLayer()
{
    if (!m_chartFrameAvailable || !m_layoutModel) {
        showError("cover.chart_frame", "cover.this_difficulty_has_no_chart");
        return;
    }
    if (refuseWhenFull())
        return;
    // A new frame starts at the time the shared frame state currently shows, or at 0 without a
    // renderer.
    const double seconds = m_frameRenderer ? m_frameRenderer->frameStateValue().playheadSeconds : 0.0;
    CoverLayer* layer = m_layoutModel->addChartFrameLayer(seconds);
    if (!layer)
        return;
    selectLayerKey(layer->key());
    // Notices are turned off, so a failed still does not interrupt the adding: the layer stays,
    // just without a new image.
    renderChartFrameImage(layer, 0, false);
    markCompositionChanged();
}

// Runs onChosen only for a non-empty path, while the session and its model exist and the
// generation is unchanged. Callers rely on this: their callbacks capture a plain this and use
// m_layoutModel without checking it.
void CoverExportSession::requestImageFile(std::function<void(const QString& path)> onChosen)
{
    if (!m_uiRequests)
        return;
    const QString chartPath = m_chartTask.chartPath;
    const quint64 generation = m_dialogGeneration;
    FileRequest request;
    request.title = LocalizedText::translated("cover.choose_image");
    request.startPath = chartDialogStartDirectory(kCoverImageDialogKind, chartPath);
    request.nameFilters = { LocalizedText::translated("cover.images_png_jpg_jpeg_bmp") };
    QPointer<CoverExportSession> self(this);
    m_uiRequests->requestFile(request, [self, chartPath, generation, onChosen](const QString& path) {
        if (!self || path.isEmpty() || !self->m_layoutModel || generation != self->m_dialogGeneration)
            return;
        rememberChartDialogDirectory(kCoverImageDialogKind, chartPath, path);
        onChosen(path);
    });
}

void CoverExportSession::addImageLayer()
{
    if (refuseWhenFull())
        return;
    requestImageFile([this](const QString& path) {
        // The limit was checked before the dialog opened, and the model may have filled up since,
        // so a null result is handled here.
        CoverLayer* layer = m_layoutModel->addImageLayer(path);
        if (!layer)
            return;
        selectLayerKey(layer->key());
        markCompositionChanged();
    });
}

void CoverExportSession::addTextLayer()
{
    if (!m_layoutModel || refuseWhenFull())
        return;
    CoverLayer* layer = m_layoutModel->addTextLayer(qtTrId("cover.text_layer_default"));
    if (!layer)
        return;
    selectLayerKey(layer->key());
    markCompositionChanged();
}

// Duplicating and removing ---------------------------------------------------

void CoverExportSession::duplicateActiveLayer()
{
    if (!m_layoutModel || refuseWhenFull())
        return;
    CoverLayer* copy = m_layoutModel->duplicateLayer(m_activeLayerKey);
    if (!copy)
        return;
    selectLayerKey(copy->key());
    if (isChartFrame(copy))
        renderChartFrameImage(copy, 0, false);
    markCompositionChanged();
}

void CoverExportSession::removeActiveLayer()
{
    // The card layer is permanent; it is also the fallback selection below.
    if (!m_layoutModel || m_activeLayerKey == CoverLayoutModel::cardKey())
        return;
    settleActiveChartFrame();
    // The neighbour is worked out before the removal, while the layer still has a place in the
    // order.
    const QString next = m_layoutModel->keyAfterRemoval(m_activeLayerKey);
    if (!m_layoutModel->removeLayer(m_activeLayerKey))
        return;
    // Set directly instead of through selectLayerKey, which would first try to settle a layer that
    // no longer exists. If the neighbour is missing too, the selection falls back to the card.
    m_activeLayerKey = m_layoutModel->layerByKey(next) ? next : CoverLayoutModel::cardKey();
    afterActiveLayerReplaced();
    markCompositionChanged();
}

// Stacking -------------------------------------------------------------------

void CoverExportSession::bringActiveLayerToFront()
{
    if (!m_layoutModel)
        return;
    // Stacking calls take a model index, so the key is translated on each call. These indexes are
    // separate from the view rows used in moveLayer.
    m_layoutModel->bringToFront(m_layoutModel->indexOfKey(m_activeLayerKey));
    markCompositionChanged();
}

void CoverExportSession::sendActiveLayerToBack()
{
    if (!m_layoutModel)
        return;
    m_layoutModel->sendToBack(m_layoutModel->indexOfKey(m_activeLayerKey));
    markCompositionChanged();
}

void CoverExportSession::raiseActiveLayer()
{
    if (!m_layoutModel)
        return;
    m_layoutModel->raiseLayer(m_layoutModel->indexOfKey(m_activeLayerKey));
    markCompositionChanged();
}

void CoverExportSession::lowerActiveLayer()
{
    if (!m_layoutModel)
        return;
    m_layoutModel->lowerLayer(m_layoutModel->indexOfKey(m_activeLayerKey));
    markCompositionChanged();
}

void CoverExportSession::moveLayer(const QString& key, int viewRow)
{
    if (!m_layoutModel || m_busy)
        return;
    const QList<CoverLayer*> view = m_layoutModel->viewOrderedLayers();
    // Finds the row of the key in view order, since moveViewRow takes view rows for both source
    // and target. An unknown key runs through the loop and leaves the composition unmarked.
    for (int row = 0; row < view.size(); ++row) {
        if (view.at(row)->key() == key) {
            m_layoutModel->moveViewRow(row, viewRow);
            markCompositionChanged();
            return;
        }
    }
}

// Visibility and locking -----------------------------------------------------

void CoverExportSession::setLayerVisibility(CoverLayer* layer, bool visible)
{
    if (!layer)
        return;
    // Must come first, because refreshLiveSceneBinding reads the layer's visibility to decide
    // between binding and detaching.
    layer->setVisible(visible);
    // Playback and the live stage follow only the active chart frame, so other layers need no more
    // than the flag.
    if (layer->key() == m_activeLayerKey && isChartFrame(layer)) {
        if (visible) {
            renderChartFrameImage(layer, 0, false);
        } else {
            // A hidden frame must not keep playing, so both playback and key seeking end here.
            m_framePlayback->pause();
            m_framePlayback->endKeySeek();
        }
        syncFramePlayback();
        refreshLiveSceneBinding();
    }
    markCompositionChanged();
}

void CoverExportSession::setActiveLayerVisible(bool visible)
{
    setLayerVisibility(activeLayer(), visible);
}

void CoverExportSession::setLayerVisible(const QString& key, bool visible)
{
    // Without a model or a matching layer this passes null, which setLayerVisibility ignores.
    setLayerVisibility(m_layoutModel ? m_layoutModel->layerByKey(key) : nullptr, visible);
}

void CoverExportSession::setActiveLayerLocked(bool locked)
{
    if (CoverLayer* layer = activeLayer()) {
        layer->setLocked(locked);
        markCompositionChanged();
    }
}

void CoverExportSession::setLayerLocked(const QString& key, bool locked)
{
    if (CoverLayer* layer = m_layoutModel ? m_layoutModel->layerByKey(key) : nullptr) {
        layer->setLocked(locked);
        markCompositionChanged();
    }
}

// Geometry and appearance ----------------------------------------------------

void CoverExportSession::setActiveLayerOpacity(double opacity)
{
    if (CoverLayer* layer = activeLayer()) {
        layer->setOpacity(clampOr(opacity, 0.0, 1.0, 0.0));
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerSizeFraction(double sizeFraction)
{
    if (CoverLayer* layer = activeLayer()) {
        // The lower bound of 0.05 keeps a layer from shrinking to nothing; the upper bound is 2.0.
        layer->setSizeFraction(clampOr(sizeFraction, 0.05, 2.0, 0.05));
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerRotation(double degrees)
{
    if (CoverLayer* layer = activeLayer()) {
        // The angle is passed on as given, with no range applied here.
        layer->setRotation(degrees);
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerCenter(double nx, double ny)
{
    if (CoverLayer* layer = activeLayer()) {
        layer->setNx(clampOr(nx, 0.0, 1.0, 0.0));
        layer->setNy(clampOr(ny, 0.0, 1.0, 0.0));
        markCompositionChanged();
    }
}

// Text layers ----------------------------------------------------------------

namespace {

// Turns a layer of another kind into null, so each text setter below does nothing unless a text
// layer is active.
CoverLayer* textLayer(CoverLayer* layer)
{
    return layer && layer->kind() == "text"_L1 ? layer : nullptr;
}

} // namespace

void CoverExportSession::setActiveLayerText(const QString& text)
{
    if (CoverLayer* layer = textLayer(activeLayer())) {
        layer->setText(text);
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerFontPath(const QString& path)
{
    if (CoverLayer* layer = textLayer(activeLayer())) {
        layer->setFontPath(path);
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerTextColor(const QString& color)
{
    if (CoverLayer* layer = textLayer(activeLayer())) {
        layer->setTextColor(color);
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerTextBold(bool bold)
{
    if (CoverLayer* layer = textLayer(activeLayer())) {
        layer->setTextBold(bold);
        markCompositionChanged();
    }
}

void CoverExportSession::setActiveLayerTextEffect(const QString& property, const QVariant& value)
{
    // setProperty accepts any name and would create a dynamic property for an unknown one. This
    // list limits callers to the stroke and shadow effects, so a name such as "text" is refused.
    static const QStringList kEffects { u"textStrokeEnabled"_s, u"textStrokeColor"_s, u"textStrokeWidth"_s,
        u"textShadowEnabled"_s, u"textShadowColor"_s, u"textShadowOpacity"_s, u"textShadowBlur"_s,
        u"textShadowOffsetX"_s, u"textShadowOffsetY"_s };
    CoverLayer* layer = textLayer(activeLayer());
    if (!layer || !kEffects.contains(property))
        return;
    // The temporary byte array lives until the end of the statement, so the pointer stays valid
    // for the whole call.
    layer->setProperty(property.toLatin1().constData(), value);
    markCompositionChanged();
}

// Image layers ---------------------------------------------------------------

void CoverExportSession::browseActiveLayerImage()
{
    CoverLayer* layer = activeLayer();
    if (!layer || layer->kind() != "image"_L1)
        return;
    // The key is captured rather than the pointer, because the layer may be removed while the
    // dialog is open.
    const QString key = layer->key();
    requestImageFile([this, key](const QString& path) {
        // The image goes to the layer the dialog was opened for, even if another one has been
        // selected since.
        CoverLayer* target = m_layoutModel->layerByKey(key);
        if (!target || target->kind() != "image"_L1)
            return;
        target->setImagePath(path);
        markCompositionChanged();
    });
}

} // namespace vorlane::ui
