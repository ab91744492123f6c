/*
 * Loads what an export scene needs, picks the graphics backend and renders single frames, either
 * at once or through a delayed readback. The working state m_state is the master copy: loading,
 * the setters and the stage media write it first, and the sessions are then handed the result. The
 * order is loadSceneInputs, then initializeRenderer, then setupIntroOverlay if there is an intro,
 * then for each frame setIntroOverlayState before the render call. Calls that draw go to the
 * session named by m_activeBackend, while loading and teardown address both.
 */
#include "export/video_export/render/ExportRenderContext.h"

#include "app/entry/GraphicsBackendChoice.h"
#include "app/runtime/export/IntroBanner.h"
#include "app/ui/settings/PreviewOptionTokens.h"
#include "common/Logging.h"
#include "export/video_export/ExportLog.h"
#include "export/video_export/card/CardFonts.h"

#include <QQuickWindow>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::video_export {
namespace {

// Differs from ExportQuickScene::kNoRevision (0xFFFF), so a scene that was given this revision
// cannot be mistaken for one that has none.
constexpr quint32 kExportFrameRevision = 0xFFFE;
constexpr int kPvHoldFrames = runtime::kIntroPvHoldFrames;

double clampFlowSpeed(double value)
{
    return std::clamp(value, 1.0, 10.0);
}

// The comparison is written so that NaN also ends at 0, which std::clamp would let through.
// Examples: -0.2 gives 0, 0.4 stays, 3 gives 1.
double clampBrightness(double value)
{
    return value > 0.0 ? std::min(value, 1.0) : 0.0;
}

// 1 and every unlisted number give Line, so an unexpected setting still yields a valid outline.
preview::runtime::PreviewOutlineVariant outlineVariantOf(int value)
{
    switch (value) {
    case 0:
        return preview::runtime::PreviewOutlineVariant::Point;
    case 2:
        return preview::runtime::PreviewOutlineVariant::Area;
    case 3:
        return preview::runtime::PreviewOutlineVariant::AreaLabeled;
    default:
        return preview::runtime::PreviewOutlineVariant::Line;
    }
}

// Builds a new cache for each note list instead of changing an old one, because copies of a frame
// state share the cache through the pointer.
std::shared_ptr<const preview::scene::PreviewProgressStatsCache> statsCacheOf(const QList<TimelineNoteMarker>& notes)
{
    auto cache = std::make_shared<preview::scene::PreviewProgressStatsCache>();
    cache->build(notes);
    return cache;
}

} // namespace

// Writes only the fields that make up the look and leaves notes, media and overlays alone. The
// layout scale is normalised and the two flow speeds are clamped here (12 becomes 10, 0.5 becomes
// 1); the other values are taken from the task as they stand.
void applyTaskStageSettings(preview::scene::PreviewFrameState& state, const VideoExportTask& task)
{
    state.brightnessOuter = task.backgroundBrightnessOuter;
    state.brightnessInner = task.backgroundBrightnessInner;
    state.layoutSquareScale = runtime::normalizeLayoutSquareScale(task.layoutSquareScale);
    state.fireworkBrightness = task.fireworkBrightness;
    state.fireworkStyle = task.fireworkStyle;
    state.smoothBrightness = task.smoothBrightness;
    state.scaleMode = task.backgroundScaleMode;
    state.tapFlowSpeed = clampFlowSpeed(task.tapFlowSpeed);
    state.touchFlowSpeed = clampFlowSpeed(task.touchFlowSpeed);
    state.slideEarlierOnTop = task.slideEarlierSecondAndTextOnTop;
    state.tapJudgeTextDistance = task.tapJudgeTextDistance;
    state.judgeEffectStyle = task.judgeEffectStyle;
}

ExportRenderContext::ExportRenderContext()
    : m_decoder(createBackgroundVideoDecoder())
{
}

ExportRenderContext::~ExportRenderContext() = default;

// Opens the stage media first, then loads the skin, and only then builds a new state, so a failure
// in either step returns before m_state is replaced. The decoder has to be open before the state
// is built, since the media type is asked of it. On success the error text is cleared.
bool ExportRenderContext::loadSceneInputs(const VideoExportTask& task, const QString& stageMediaPath,
    const QList<TimelineNoteMarker>& notes, const AnalysisOverlayData& analysis, QSize frameSize, QString* error)
{
    m_outlineVariant = outlineVariantOf(task.outlineVariant);
    m_outlineImagePath = task.outlineImagePath;
    m_outlineImageMode = preview::runtime::PreviewOutlineImageMode::Plain;
    m_repository.setOutlineOptions(m_outlineVariant, m_outlineImagePath, m_outlineImageMode);

    m_stageMediaPath = stageMediaPath;
    // Reset on every load and set only by the media branch. A failed skin load leaves it false,
    // which lets the caller tell the two failures apart.
    m_stageMediaFailed = false;
    QString mediaError;
    if (!openBackgroundVideo(&m_decoder, stageMediaPath, frameSize, &mediaError)) {
        m_stageMediaFailed = true;
        if (error)
            *error = u"background=%1 reason=%2 error=%3"_s.arg(stageMediaPath,
                QLatin1StringView(backgroundOpenFailureToken(m_decoder->openFailure)), mediaError);
        return false;
    }

    // The PV intro needs a full-range export, an enabled intro, its own switch and media that
    // moves; with a still image or no path it stays off. Both flags are fixed here for the whole
    // export and steer the sampling time and the fade in prepareStageMedia.
    m_introWithFullRange = task.fullRangeExport && task.intro.enabled;
    m_introPvPreview = m_introWithFullRange && task.intro.pvPreview && !stageMediaPath.isEmpty()
        && !isBackgroundStillImage(m_decoder.get());
    m_pvPreviewStartSeconds = task.intro.pvPreviewStartSeconds;
    m_repository.setExternalStageMediaActive(!stageMediaPath.isEmpty());
    if (!m_repository.loadSkinDirectorySync(task.skinDirectory)) {
        if (error)
            *error = u"failed to load Quick export skin assets"_s;
        return false;
    }

    // Starts from default values, so nothing from an earlier task survives in a field that is not
    // set below.
    preview::scene::PreviewFrameState state;
    state.hudFontPaths = QStringList(task.hudFontPaths.begin(), task.hudFontPaths.end());
    state.notes = notes;
    state.progressStatsCache = statsCacheOf(notes);
    state.analysisOverlay = analysis;
    runtime::ValidationOverlayOptions& options = state.validationOverlayOptions;
    options.muriRenderMode = task.renderMode;
    options.showSlideTracks = task.showSlideTracks;
    options.showJudgeMarkers = task.showJudgeMarkers;
    options.showTouchTrail = task.showTouchTrail;
    options.chartReviewSlideJudgeOverlay = task.showChartReviewSlideJudgeOverlay;
    options.chartReviewTapJudgeOverlay = task.showChartReviewTapJudgeOverlay;
    options.chartReviewBreakJudgeOverlay = task.showChartReviewBreakJudgeOverlay;
    options.chartReviewTouchJudgeOverlay = task.showChartReviewTouchJudgeOverlay;
    options.wifiNeedC = task.wifiNeedC;
    options.alwaysOn = true;
    options.handRadiusPx = task.handRadiusPx;
    // The count starts at 1 for each load, and setTimelineNotes raises it when the notes change.
    state.revision = 1;
    // Stage media is there when a path is: its kind is known once the decoder opened it.
    state.stageMediaType = stageMediaPath.isEmpty() ? 0 : (isBackgroundStillImage(m_decoder.get()) ? 1 : 2);
    state.externalStageMediaActive = !stageMediaPath.isEmpty();
    applyTaskStageSettings(state, task);
    state.showDebugInfo = false;
    state.showTimestamp = task.showTimestamp;
    state.showObjectStatsHud = task.showObjectStatsHud;
    state.showChartInfoHud = task.showChartInfoHud;
    state.chartTitle = task.chartTitle;
    state.chartArtist = task.chartArtist;
    state.chartDifficulty = task.difficultyLabel;
    state.chartDesigner = task.chartDesigner;
    state.centerDisplayMode = task.centerDisplayMode;
    m_state = std::move(state);
    // Has to follow the move above: it writes the textures into m_state, and the move would wipe
    // them out.
    applySceneAssets();

    // Both sessions are prepared because the backend is chosen later, in initializeRenderer.
    // copySceneInputsFrom also relies on it: it reads the frame size and revision from the OpenGL
    // session whichever backend is active.
    m_gl.setFrameRevision(kExportFrameRevision);
    m_gl.setFrameSize(frameSize);
    m_gl.setFrameState(m_state);
    m_d3d11.setFrameRevision(kExportFrameRevision);
    m_d3d11.setFrameSize(frameSize);
    m_d3d11.setFrameState(m_state);
    if (error)
        error->clear();
    return true;
}

// Copies the repository's current images into the working state only. The sessions see them after
// the next setFrameState, so callers push the state afterwards.
void ExportRenderContext::applySceneAssets()
{
    const preview::runtime::PreviewSceneAssetLoadResult& assets = m_repository.currentAssets();
    m_state.outlineImage = assets.outlineImage;
    m_state.outlineInnerRatio = assets.outlineInnerRatio;
    m_state.noteTextures = assets.noteTextures;
    m_state.judgeTextTextures = assets.judgeTextTextures;
    m_state.effectTextures = assets.effectTextures;
}

// Tries Direct3D 11 unless the preference is OpenGL, and only when Qt Quick already runs on
// Direct3D 11 in this process. If the process uses another API, the fallback is logged and the
// last line starts the active backend directly. If Direct3D fails to start, the same last line
// makes a second attempt with OpenGL, and its result is what the caller gets.
bool ExportRenderContext::initializeRenderer(const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error)
{
    const app::entry::ExportRenderBackend preference = app::entry::exportRenderBackendFromEnvironment();
    const bool wantsD3d11 = preference != app::entry::ExportRenderBackend::OpenGL;
    const bool processIsD3d11 = QQuickWindow::graphicsApi() == QSGRendererInterface::Direct3D11;
    if (wantsD3d11 && !processIsD3d11)
        logExportEvent(u"render_backend_fallback"_s,
            u"fallback_from=d3d11_qrhi fallback_to=opengl reason=process_graphics_api_not_d3d11"_s);
    if (wantsD3d11 && processIsD3d11) {
        m_activeBackend = ExportRenderBackendKind::Direct3D11;
        if (initializeActiveBackend(format, shareContext, error))
            return true;
        // The reason is copied out before the error text is cleared below; otherwise the log would
        // lose it. An empty or absent text is logged as init_failed.
        const QString reason = error && !error->isEmpty() ? *error : u"init_failed"_s;
        logExportEvent(
            u"render_backend_fallback"_s, u"fallback_from=d3d11_qrhi fallback_to=opengl reason=%1"_s.arg(reason));
        // Both sessions are invalidated before the switch, so the OpenGL attempt does not start
        // beside a half-initialised Direct3D session. setGraphicsApi changes the setting for the
        // whole process, not just for this context.
        teardownRenderers();
        m_activeBackend = ExportRenderBackendKind::OpenGL;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        // Without this, a successful OpenGL start could return true with the Direct3D failure
        // still in the text.
        if (error)
            error->clear();
    }
    return initializeActiveBackend(format, shareContext, error);
}

// Starts the session m_activeBackend names, without any fallback. The format and share context are
// used by OpenGL alone, but are stored in both cases so that copySceneInputsFrom can pass them on.
// The session receives the working state here, which is how changes made before initialisation
// reach it.
bool ExportRenderContext::initializeActiveBackend(
    const QSurfaceFormat& format, QOpenGLContext* shareContext, QString* error)
{
    m_gl.setPremultipliedOutput(true);
    m_d3d11.setPremultipliedOutput(true);
    m_surfaceFormat = format;
    m_shareContext = shareContext;
    if (m_activeBackend == ExportRenderBackendKind::Direct3D11) {
        m_d3d11.setFrameState(m_state);
        if (!m_d3d11.initialize(error))
            return false;
        m_d3d11.setFrameState(m_state);
        return true;
    }
    m_gl.setFrameState(m_state);
    if (!m_gl.initialize(m_surfaceFormat, m_shareContext, error))
        return false;
    m_gl.setFrameState(m_state);
    return true;
}

// Asks only the active session, so the answer can change when m_activeBackend does.
bool ExportRenderContext::isRendererInitialized() const
{
    return m_activeBackend == ExportRenderBackendKind::OpenGL ? m_gl.isInitialized() : m_d3d11.isInitialized();
}

bool ExportRenderContext::hasCoreSkinAssets() const
{
    return m_repository.hasCoreAssets();
}

// The two backends read back asynchronously by different means: Direct3D 11 through a ring of
// staging textures, OpenGL through pixel buffer objects. Each answers for its own mechanism and
// may explain a refusal in the error text.
bool ExportRenderContext::asyncReadbackAvailable(QString* error)
{
    if (m_activeBackend == ExportRenderBackendKind::Direct3D11)
        return m_d3d11.isStagingRingReady(error);
    return m_gl.probePboCapability(error);
}

QString ExportRenderContext::backendName() const
{
    if (!isRendererInitialized())
        return u"cpu_fallback"_s;
    return m_activeBackend == ExportRenderBackendKind::OpenGL ? u"opengl_qquick_rendercontrol"_s
                                                              : u"d3d11_qrhi_rendercontrol"_s;
}

QString ExportRenderContext::apiName() const
{
    return m_activeBackend == ExportRenderBackendKind::OpenGL ? u"OpenGL"_s : u"Direct3D11"_s;
}

// Returns an empty text when the Direct3D adapter has no name, even if its LUID is known. With
// both, the form is "name luid=value".
QString ExportRenderContext::rendererDescription() const
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        return m_gl.glRendererText();
    const QString adapter = m_d3d11.adapterName();
    if (adapter.isEmpty())
        return {};
    const QString luid = m_d3d11.adapterLuidText();
    return luid.isEmpty() ? adapter : u"%1 luid=%2"_s.arg(adapter, luid);
}

// The bracketed texts are placeholders: "(gl)" because this path has no LUID to report,
// "(unknown)" when the Direct3D session has none.
QString ExportRenderContext::adapterLuidText() const
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        return u"(gl)"_s;
    const QString luid = m_d3d11.adapterLuidText();
    return luid.isEmpty() ? u"(unknown)"_s : luid;
}

QString ExportRenderContext::renderTargetFormatName() const
{
    return m_activeBackend == ExportRenderBackendKind::OpenGL ? u"GL_RGBA8"_s : u"R8G8B8A8_UNORM"_s;
}

// Loads the overlay into the active session first and then fills in its properties, so the backend
// must have been chosen and initialised before. An overlay that fails to load ends the call with
// false. An empty banner template only sets the error text; the properties are still applied and
// the result is true.
bool ExportRenderContext::setupIntroOverlay(const runtime::IntroTrackInfo& intro, bool pvUnderlay, QString* error)
{
    const QUrl url(u"qrc:/intro/qml/IntroOverlay.qml"_s);
    const bool loaded = m_activeBackend == ExportRenderBackendKind::OpenGL ? m_gl.loadIntroOverlay(url, error)
                                                                           : m_d3d11.loadIntroOverlay(url, error);
    if (!loaded)
        return false;
    const QVariantMap banner = runtime::introTrackInfoToVariantMap(intro);
    const QUrl background = runtime::introImageUrl(intro.jacketPath.trimmed());
    QVariantMap bannerTemplate = runtime::loadBannerTemplate();
    if (bannerTemplate.isEmpty() && error)
        *error = u"intro banner template could not be loaded from qrc"_s;
    // Applied before the template is handed over below, so that the session receives it with the
    // fonts in place.
    setCardFontUrls(bannerTemplate, intro.fontDisplayPath, intro.fontBodyPath);
    const QUrl logo(u"qrc:/icons/app-original.png"_s);
    const QVariantMap style = runtime::introBannerStyle(intro, pvUnderlay);
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setIntroOverlayProperties(banner, bannerTemplate, background, logo, style);
    else
        m_d3d11.setIntroOverlayProperties(banner, bannerTemplate, background, logo, style);
    return true;
}

// The three stored values decide which second of the media prepareStageMedia samples, so this call
// has to come before the frame is rendered. With the PV intro, overlay frames 0 to kPvHoldFrames -
// 1 hide the chart; it shows from kPvHoldFrames on, or as soon as the overlay is no longer shown.
void ExportRenderContext::setIntroOverlayState(int introFrame, bool shown, double overlaySeconds)
{
    m_introFrame = introFrame;
    m_introShown = shown;
    m_introElapsedSeconds = overlaySeconds;
    // The PV intro hides the chart under it for its first frames.
    if (m_introPvPreview)
        setSceneVisible(introFrame >= kPvHoldFrames || !shown);
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setIntroOverlayFrame(introFrame, shown);
    else
        m_d3d11.setIntroOverlayFrame(introFrame, shown);
}

void ExportRenderContext::setSceneVisible(bool visible)
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setSceneVisible(visible);
    else
        m_d3d11.setSceneVisible(visible);
}

// Picks the media second and opacity for one frame, fetches the picture and gives it to the active
// session. Only a failure text from the decoder counts as an error; a null picture without one is
// passed on as it is.
bool ExportRenderContext::prepareStageMedia(QString* error, double chartSeconds)
{
    // During the PV hold the media runs on the overlay's clock and the chart time is ignored: a
    // preview start of 30 and 1.5 overlay seconds sample second 31.5. A negative start counts as
    // 0.
    const bool pvSample = m_introPvPreview && m_introShown && m_introFrame < kPvHoldFrames;
    const double sampleSeconds
        = pvSample ? std::max(m_pvPreviewStartSeconds, 0.0) + m_introElapsedSeconds : chartSeconds;
    QString failure;
    const QImage picture = backgroundVideoFrameAt(m_decoder.get(), sampleSeconds, &failure);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return false;
    }
    double opacity = 1.0;
    // In a full-range export with an intro, the background fades in over the second before chart
    // time 0: -1 gives 0, -0.25 gives 0.75, and 0 or later gives 1. NaN needs its own case because
    // std::clamp would return it unchanged. PV hold frames keep full opacity.
    if (m_introWithFullRange && !pvSample)
        opacity = std::isnan(chartSeconds) ? 0.0 : std::clamp(chartSeconds + 1.0, 0.0, 1.0);
    const bool still = isBackgroundStillImage(m_decoder.get());
    // The working state keeps the picture as the sessions receive it.
    if (still) {
        // Each branch clears the other kind's picture, so the state never holds a still and a
        // video frame together.
        m_state.stageStillImage = picture;
        m_state.stageVideoFrame = QImage();
        m_state.stageVideoFrameKey = 0;
    } else {
        m_state.stageVideoFrame = picture;
        // The image's cache key serves as the frame key, so a different picture gets a different
        // key. 0 stands for no video frame, as in the still branch.
        m_state.stageVideoFrameKey = picture.isNull() ? 0 : quint64(picture.cacheKey());
        m_state.stageStillImage = QImage();
    }
    m_lastOpacity = opacity;
    m_lastSampleSeconds = sampleSeconds;
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setStageBackground(picture, still, pvSample, opacity);
    else
        m_d3d11.setStageBackground(picture, still, pvSample, opacity);
    return true;
}

void ExportRenderContext::applyPlayhead(
    bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds)
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setPlayhead(showTimestamp, showObjectStats, chartSeconds, holdSeconds);
    else
        m_d3d11.setPlayhead(showTimestamp, showObjectStats, chartSeconds, holdSeconds);
}

// The order of this list is fixed by the header: lastTotalNs() reads index 0, lastReadbackNs()
// index 1, and so on to lastRenderNs() at 5. Reordering it would silently swap the reported times.
void ExportRenderContext::storeTimings()
{
    const ExportStageTimings& t
        = m_activeBackend == ExportRenderBackendKind::OpenGL ? m_gl.stageTimings() : m_d3d11.stageTimings();
    m_lastStageTimings = { t.totalNs, t.readbackNs, t.prepareNs, t.polishNs, t.syncNs, t.renderNs };
}

// Renders and reads back within the call, so the image belongs to the frame asked for. If the
// media cannot be decoded, the failure is logged and a null image returned, with the timings of
// the previous frame left in place.
QImage ExportRenderContext::renderFrame(
    QSize size, bool showTimestamp, bool showObjectStats, double chartSeconds, double holdSeconds)
{
    QString failure;
    if (!prepareStageMedia(&failure, chartSeconds)) {
        logging::writeLogLine(logging::LogChannel::Export, u"fail_stage_media_decode"_s, failure,
            logging::LogFlag::None, logging::LogLevel::Info);
        return {};
    }
    QImage image;
    if (m_activeBackend == ExportRenderBackendKind::OpenGL) {
        m_gl.setFrameSize(size);
        m_gl.setPlayhead(showTimestamp, showObjectStats, chartSeconds, holdSeconds);
        image = m_gl.readbackDirect(nullptr);
    } else {
        m_d3d11.setFrameSize(size);
        m_d3d11.setPlayhead(showTimestamp, showObjectStats, chartSeconds, holdSeconds);
        image = m_d3d11.readbackStagingSync(nullptr);
    }
    storeTimings();
    return image;
}

// The session reports through ready whether image was filled, so a true result alone does not mean
// that a picture has arrived. With drainOnly the media and playhead are left as the last frame set
// them, and the times passed in are unused. A media failure returns false before the session is
// asked, leaving image, ready and the timings untouched; a failure in the session itself still
// stores timings.
bool ExportRenderContext::renderFrameAsync(QSize size, bool showTimestamp, bool showObjectStats, QImage* image,
    bool* ready, bool drainOnly, QString* error, double chartSeconds, double holdSeconds)
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.setFrameSize(size);
    else
        m_d3d11.setFrameSize(size);
    if (!drainOnly) {
        if (!prepareStageMedia(error, chartSeconds))
            return false;
        applyPlayhead(showTimestamp, showObjectStats, chartSeconds, holdSeconds);
    }
    const bool ok = m_activeBackend == ExportRenderBackendKind::OpenGL
        ? m_gl.renderWithPboReadback(image, ready, drainOnly, error)
        : m_d3d11.renderWithStagingRing(image, ready, drainOnly, error);
    storeTimings();
    return ok;
}

void ExportRenderContext::resetAsyncReadback()
{
    if (m_activeBackend == ExportRenderBackendKind::OpenGL)
        m_gl.resetPboReadback();
    else
        m_d3d11.resetStagingRing();
}

// Invalidates both sessions whichever is active. m_activeBackend and the working state are kept,
// so initializeActiveBackend can start the same backend again.
void ExportRenderContext::teardownRenderers()
{
    m_gl.invalidate();
    m_d3d11.invalidate();
}

// Sessions that are not initialised are skipped without losing the change: it is already in
// m_state, which initializeActiveBackend hands over at start. The setters below therefore work
// before and after initialisation.
void ExportRenderContext::pushStateToInitializedSessions()
{
    if (m_gl.isInitialized())
        m_gl.setFrameState(m_state);
    if (m_d3d11.isInitialized())
        m_d3d11.setFrameState(m_state);
}

// The setters from here to setShowDebugInfo leave the state's revision alone; only new notes raise
// it.
void ExportRenderContext::setBrightnessOuter(double value)
{
    m_state.brightnessOuter = clampBrightness(value);
    pushStateToInitializedSessions();
}

void ExportRenderContext::setBrightnessInner(double value)
{
    m_state.brightnessInner = clampBrightness(value);
    pushStateToInitializedSessions();
}

// Uses the same normalisation as applyTaskStageSettings, so a live change and a loaded task give
// the same scale.
void ExportRenderContext::setLayoutSquareScale(double value)
{
    m_state.layoutSquareScale = runtime::normalizeLayoutSquareScale(value);
    pushStateToInitializedSessions();
}

void ExportRenderContext::setFireworkBrightness(double value)
{
    // Keeps the value within 0.5 to 1.2: 0.2 gives 0.5 and 2 gives 1.2. NaN fails the comparison
    // and also gives 0.5.
    m_state.fireworkBrightness = value > 0.5 ? std::min(value, 1.2) : 0.5;
    pushStateToInitializedSessions();
}

void ExportRenderContext::setFireworkStyle(int value)
{
    m_state.fireworkStyle = value;
    pushStateToInitializedSessions();
}

void ExportRenderContext::setSmoothBrightness(bool value)
{
    m_state.smoothBrightness = value;
    pushStateToInitializedSessions();
}

void ExportRenderContext::setScaleMode(int value)
{
    m_state.scaleMode = value;
    pushStateToInitializedSessions();
}

void ExportRenderContext::setTapFlowSpeed(double value)
{
    m_state.tapFlowSpeed = clampFlowSpeed(value);
    pushStateToInitializedSessions();
}

void ExportRenderContext::setTouchFlowSpeed(double value)
{
    m_state.touchFlowSpeed = clampFlowSpeed(value);
    pushStateToInitializedSessions();
}

void ExportRenderContext::setTapJudgeTextDistance(int value)
{
    m_state.tapJudgeTextDistance = value;
    pushStateToInitializedSessions();
}

void ExportRenderContext::setShowDebugInfo(bool value)
{
    m_state.showDebugInfo = value;
    pushStateToInitializedSessions();
}

// The statistics cache is built from the notes, so both are replaced together before the push; a
// stale cache would count the old chart. The higher revision marks the note list as changed.
void ExportRenderContext::setTimelineNotes(const QList<TimelineNoteMarker>& notes)
{
    m_state.notes = notes;
    m_state.progressStatsCache = statsCacheOf(notes);
    ++m_state.revision;
    pushStateToInitializedSessions();
}

// Gives this context the same scene as the other one while keeping its own decoder, repository and
// sessions. The media is opened first, so a failure returns before the state and options are taken
// over. The intro's current frame and time are not copied; setIntroOverlayState has to supply
// them.
bool ExportRenderContext::copySceneInputsFrom(const ExportRenderContext& other, QString* error)
{
    m_stageMediaPath = other.m_stageMediaPath;
    if (!openBackgroundVideo(&m_decoder, m_stageMediaPath, other.m_gl.frameSize(), error))
        return false;
    m_introWithFullRange = other.m_introWithFullRange;
    m_introPvPreview = other.m_introPvPreview;
    m_pvPreviewStartSeconds = other.m_pvPreviewStartSeconds;
    m_outlineVariant = other.m_outlineVariant;
    m_outlineImagePath = other.m_outlineImagePath;
    m_outlineImageMode = other.m_outlineImageMode;
    m_repository.setOutlineOptions(m_outlineVariant, m_outlineImagePath, m_outlineImageMode);
    m_repository.setExternalStageMediaActive(other.m_repository.externalStageMediaActive());
    m_state = other.m_state;
    m_lastStageTimings = other.m_lastStageTimings;
    m_surfaceFormat = other.m_surfaceFormat;
    m_shareContext = other.m_shareContext;
    // With the backend, format and share context taken over, initializeActiveBackend can start the
    // same kind of session without choosing again.
    m_activeBackend = other.m_activeBackend;
    // Reading it from the OpenGL session is enough, because loadSceneInputs gives both sessions
    // the same revision.
    const quint32 revision = other.m_gl.scene().frameRevision();
    m_gl.setFrameRevision(revision);
    m_d3d11.setFrameRevision(revision);
    // This repository has loaded no skin: taking its empty textures would draw the
    // reference without notes, so the copied ones stay until it has its own.
    if (m_repository.hasCoreAssets())
        applySceneAssets();
    // Reaches only sessions that already run; for a context not yet initialised, the copied state
    // is handed over by initializeActiveBackend.
    pushStateToInitializedSessions();
    return true;
}

// A null context gives the same null image as a failed media decode, so the caller needs just one
// check.
QImage renderExportFrame(ExportRenderContext* context, QSize frameSize, bool showTimestamp, bool showObjectStats,
    double chartSeconds, double holdSeconds)
{
    if (context == nullptr)
        return {};
    return context->renderFrame(frameSize, showTimestamp, showObjectStats, chartSeconds, holdSeconds);
}

} // namespace vorlane::video_export
