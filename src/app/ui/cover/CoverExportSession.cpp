/*
 * Keeps the state behind the cover page: the chart's export task, the layer layout, background,
 * card settings and output name. Activating the page, reloading or selecting a difficulty all lead
 * to loadDifficulty, which stops playback, detaches the live scene, builds the new task and
 * restores what was stored. The setters change one value, announce it and mark either the
 * background or the composition as changed; flushPendingChanges takes it from there. Since pending
 * edits belong to the current chart, they must be flushed before its task is replaced. The derived
 * inputs at the end are computed afresh from this state on each read.
 */
#include "app/ui/cover/CoverExportSession.h"
#include "app/ui/cover/internal/SessionClamp.h"

#include "app/runtime/export/IntroBanner.h"
#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/cover/CoverSizePresets.h"
#include "app/ui/cover/DifficultyRows.h"
#include "app/ui/settings/ChartFolderPreferences.h"
#include "app/ui/settings/CoverExportPreferences.h"
#include "app/ui/settings/LocaleService.h"
#include "export/cover/CoverFramePlaybackController.h"
#include "export/cover/CoverFrameSceneBinder.h"
#include "export/cover/CoverLayoutModel.h"
#include "export/cover/CoverPvFrameSource.h"
#include "export/cover/CoverRenderer.h"
#include "export/cover/SceneFrameRenderer.h"
#include "export/cover/internal/CoverFuzzy.h"
#include "export/video_export/card/CardFonts.h"
#include "preview/quick_scene/PreviewQuickSceneRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

using internal::unitClamp;

using cover_export::CoverLayer;
using cover_export::CoverLayoutModel;

namespace {

// The layer kind activeChartFrame() looks for; layers of another kind, such as the card, are not
// treated as chart frames.
const QString kChartFrameKind = u"chartFrame"_s;

// Why a custom background that is there is no picture: a device, a FIFO, a
// folder, a socket or another kind of entry. Null for a regular file and for
// nothing at all (a link to nothing counts as nothing).
const char* unusableBackgroundReasonId(const QString& path)
{
    // stat follows links, so a link to a folder is judged as a folder, and a dangling link makes
    // the call fail and yields null. The call takes bytes, hence encodeName.
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0 || S_ISREG(status.st_mode))
        return nullptr;
    if (S_ISDIR(status.st_mode))
        return "cover.background_reason.folder";
    if (S_ISFIFO(status.st_mode))
        return "cover.background_reason.fifo";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return "cover.background_reason.device";
    if (S_ISSOCK(status.st_mode))
        return "cover.background_reason.socket";
    return "cover.background_reason.other";
}

} // namespace

CoverExportSession::CoverExportSession(ExportEngine* exportEngine, UiRequestService* uiRequests,
    PlaybackControl* const* playbackControlSlot, QObject* parent)
    : QObject(parent)
    , m_exportEngine(exportEngine)
    , m_uiRequests(uiRequests)
    , m_playbackControlSlot(playbackControlSlot)
{
    // Created without a parent, unlike the two objects below, so the destructor has to delete it.
    m_layoutModel = new CoverLayoutModel();
    m_framePlayback = new cover_export::CoverFramePlaybackController(this);
    m_sceneBinder = new cover_export::CoverFrameSceneBinder(this);
    m_pvFrameSource = std::make_unique<cover_export::CoverPvFrameSource>();

    m_templateMap = runtime::loadBannerTemplate();

    m_cardMode = u"auto"_s;
    m_longTextMode = u"shrink"_s;

    // Starting a running timer begins the wait anew. Starts at 0, 200 and 400 ms would thus end in
    // a single flush at about 900 ms.
    m_persistTimer.setSingleShot(true);
    m_persistTimer.setInterval(500);
    connect(&m_persistTimer, &QTimer::timeout, this, &CoverExportSession::flushPendingChanges);

    connect(LocaleService::instance(), &LocaleService::languageChanged, this, [this] {
        emit localeLabelsChanged();
        emit fontLibraryChanged();
    });

    // The card layer has to exist before its key becomes the active one, otherwise activeLayer()
    // would find nothing.
    m_layoutModel->ensureCardLayer();
    m_activeLayerKey = CoverLayoutModel::cardKey();

    connect(m_framePlayback, &cover_export::CoverFramePlaybackController::secondsChanged, this,
        &CoverExportSession::onFrameSecondsChanged);
    connect(m_framePlayback, &cover_export::CoverFramePlaybackController::reachedEnd, this,
        &CoverExportSession::commitActiveLayerFrameSeconds);
    // Slots run in the order they were connected: listeners of chartFramePlayingChanged are told
    // before onFramePlayingChanged does its work.
    connect(m_framePlayback, &cover_export::CoverFramePlaybackController::playingChanged, this,
        &CoverExportSession::chartFramePlayingChanged);
    connect(m_framePlayback, &cover_export::CoverFramePlaybackController::playingChanged, this,
        &CoverExportSession::onFramePlayingChanged);
    connect(m_sceneBinder, &cover_export::CoverFrameSceneBinder::liveChartSceneBoundChanged, this,
        &CoverExportSession::liveChartSceneBoundChanged);
    connect(m_pvFrameSource.get(), &cover_export::CoverPvFrameSource::frameReady, this,
        &CoverExportSession::onPvFrameReady);
}

CoverExportSession::~CoverExportSession()
{
    // Comes first, while the layout and the chart task that pending edits refer to still exist.
    flushPendingChanges();
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
    detachLiveScene();
    m_liveScene = nullptr;

    // The live stage may still hold the frame state: it was detached above.
    m_frameRenderer.reset();
    // The member is nulled before the object is deleted, so a getter called during the deletion
    // sees null. Deleting by hand also fixes the order; left to the QObject parent, the binder and
    // the playback would go only after the other members.
    delete std::exchange(m_sceneBinder, nullptr);
    delete std::exchange(m_framePlayback, nullptr);
    m_pvFrameSource.reset();
    delete std::exchange(m_layoutModel, nullptr);
}

QObject* CoverExportSession::uiRequestsObject() const
{
    return m_uiRequests;
}

QObject* CoverExportSession::layoutModelObject() const
{
    return m_layoutModel;
}

QObject* CoverExportSession::activeLayerObject() const
{
    return activeLayer();
}

CoverLayer* CoverExportSession::activeLayer() const
{
    // Null when no layer has the active key, and also once the destructor has given up the layout.
    return m_layoutModel ? m_layoutModel->layerByKey(m_activeLayerKey) : nullptr;
}

QObject* CoverExportSession::chartSceneBinderObject() const
{
    return m_sceneBinder;
}

// Page session ---------------------------------------------------------------

void CoverExportSession::activatePageSession(int difficultyId)
{
    if (!m_pageSessionActive) {
        m_pageSessionActive = true;
        emit pageSessionActiveChanged();
    }
    // The rows must be current first, because resolveDifficultyId() looks the id up in them.
    refreshDifficulties();
    const int id = resolveDifficultyId(difficultyId);
    storeSelectedDifficulty(id);
    loadDifficulty(id);
    reloadPresetsAndRecentFiles();
    emit fontLibraryChanged();
}

void CoverExportSession::reloadForDifficulty(int difficultyId)
{
    // The same path as activation, but without switching the session on or reloading presets,
    // recent files and fonts.
    refreshDifficulties();
    const int id = resolveDifficultyId(difficultyId);
    storeSelectedDifficulty(id);
    loadDifficulty(id);
}

void CoverExportSession::deactivatePageSession()
{
    if (!m_pageSessionActive)
        return;
    // The frame time is stored before playback is stopped and the scene detached, so that the
    // flush below can include it.
    commitActiveLayerFrameSeconds();
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
    detachLiveScene();
    // Marks the composition as changed even if no setter did, so the flush treats it as pending.
    // The session counts as active until that flush is over.
    m_compositionDirty = true;
    flushPendingChanges();
    m_pageSessionActive = false;
    emit pageSessionActiveChanged();
}

void CoverExportSession::selectDifficulty(int difficultyId)
{
    // An id that is not listed selects 0 and loads nothing: with rows 4 and 5, asking for 7 leaves
    // 0 selected. While the page is inactive the id is only remembered, and activation loads a
    // difficulty later.
    const bool listed = hasDifficulty(difficultyId);
    const int id = listed ? difficultyId : 0;
    if (id == m_selectedDifficultyId)
        return;
    m_selectedDifficultyId = id;
    emit selectedDifficultyIdChanged();
    if (listed && m_pageSessionActive && id > 0)
        loadDifficulty(id);
}

void CoverExportSession::refreshDifficulties()
{
    // Without an engine the list is empty. Equal rows return early, so views are not rebuilt for
    // nothing.
    const QVariantList rows = difficultyRows(m_exportEngine ? m_exportEngine->difficultyIds() : QList<int>());
    if (rows == m_difficulties)
        return;
    m_difficulties = rows;
    emit difficultiesChanged();
}

int CoverExportSession::resolveDifficultyId(int requested) const
{
    // The requested id wins, then the current selection, then the first row, then 0. With rows 3
    // and 5 and 5 selected, a request for 4 gives 5; if 2 were selected it would give 3.
    if (hasDifficulty(requested))
        return requested;
    if (hasDifficulty(m_selectedDifficultyId))
        return m_selectedDifficultyId;
    if (!m_difficulties.isEmpty())
        return m_difficulties.first().toMap().value(u"id"_s).toInt();
    return 0;
}

bool CoverExportSession::hasDifficulty(int id) const
{
    for (const QVariant& row : m_difficulties) {
        if (row.toMap().value(u"id"_s).toInt() == id)
            return true;
    }
    return false;
}

void CoverExportSession::storeSelectedDifficulty(int id)
{
    // Unlike selectDifficulty(), this does not load: its callers do so themselves right after, and
    // loading here would do the work twice.
    if (id == m_selectedDifficultyId)
        return;
    m_selectedDifficultyId = id;
    emit selectedDifficultyIdChanged();
}

// Loading a difficulty -------------------------------------------------------

void CoverExportSession::loadDifficulty(int id)
{
    // The time shown belongs to the layer of the outgoing chart, so it is stored before anything
    // is replaced.
    commitActiveLayerFrameSeconds();
    m_framePlayback->pause();
    m_framePlayback->endKeySeek();
    detachLiveScene();

    // Nothing returns between here and setBusy(false) at the end; an early return added in between
    // would leave the page busy.
    if (!m_busy)
        setBusy(true);

    video_export::VideoExportTask task
        = m_exportEngine ? m_exportEngine->buildExportTask(id) : video_export::VideoExportTask();

    // Another difficulty of the same chart has the same path, so the output name and background
    // are kept. The first load reads the chart's settings in any case, even if both paths are
    // empty.
    const bool chartChanged = task.chartPath != m_chartTask.chartPath;
    bool readChartSettings = !m_compositionRestored;
    if (chartChanged) {
        // Edits still pending belong to the chart they were made on.
        flushPendingChanges();
        readChartSettings = true;
    }

    ++m_dialogGeneration;
    m_chartTask = std::move(task);

    QJsonObject chartSettings;
    // When not read, the object stays empty and the lookups below fall back to their defaults.
    if (readChartSettings)
        chartSettings = readChartFolderPreferences(m_chartTask.chartPath).value("coverExport"_L1).toObject();

    if (chartChanged || m_outputFile.isEmpty()) {
        // A missing or blank name becomes card.jpg. Trimming only tests for blankness: a name with
        // spaces around it is kept as stored.
        const QString stored = chartSettings.value("outputFile"_L1).toString(u"card.jpg"_s);
        m_outputFile = stored.trimmed().isEmpty() ? u"card.jpg"_s : stored;
        m_outputDirty = false;
    }

    if (!m_compositionRestored) {
        // The chart's output size picks the resolution on the first load only, ahead of the stored
        // composition. A negative index means that no preset matches, and the current choice
        // stays.
        const int preset = coverSizePresetIndex(m_chartTask.outputWidth, m_chartTask.outputHeight);
        if (preset >= 0)
            m_resolutionIndex = preset;
    }

    if (!m_frameRenderer)
        m_frameRenderer = std::make_unique<cover_export::SceneFrameRenderer>();
    // Cancelled before the video path changes, so that requests made for the former video do not
    // run on into the new chart.
    m_pvFrameSource->cancelAll();

    QString bootstrapError;
    // A chart without notes is not even tried. If bootstrapping fails, the page still loads, only
    // without chart frames and with a duration of 0.
    m_chartFrameAvailable = !m_chartTask.notes.isEmpty() && m_frameRenderer->bootstrap(m_chartTask, &bootstrapError);

    const QString media = m_chartTask.mediaPath;
    const QFileInfo mediaInfo(media);
    // The suffix test ignores case: clip.MP4 passes, while clip.mp4.webm has the suffix webm and
    // leaves the path empty. The file must also exist.
    m_pvVideoPath = !media.isEmpty() && mediaInfo.suffix().trimmed().toLower() == "mp4"_L1 && mediaInfo.isFile()
        ? media
        : QString();

    m_chartFrameDuration = m_chartFrameAvailable ? m_frameRenderer->durationSeconds() : 0.0;

    if (!m_compositionRestored) {
        // The stored composition is applied once per session object; later loads keep what has
        // been set since. The output entries are taken out because the name comes from the chart's
        // own settings above.
        QJsonObject stored = app_preferences::coverExportPreferences().loadSection();
        stored.remove("outputFile"_L1);
        stored.remove("output"_L1);
        if (!stored.isEmpty())
            applyComposition(stored, false);
        m_compositionRestored = true;
    }

    if (readChartSettings) {
        // The chart's own background goes before the one in the general preferences, which serves
        // charts that have none stored. What was just loaded is no edit, so the dirty flag is
        // cleared.
        QJsonObject background = chartSettings.value("background"_L1).toObject();
        if (background.isEmpty())
            background = app_preferences::coverExportPreferences().loadSection().value("background"_L1).toObject();
        applyBackgroundSettings(background, false);
        m_backgroundDirty = false;
    }

    const QList<CoverLayer*> frames = m_layoutModel->chartFrameLayers();
    for (CoverLayer* frame : frames) {
        // The layers outlive a load, but their pictures show the previous chart and must go.
        // Without chart frames available, the layers are hidden rather than removed.
        m_layoutModel->clearLayerImage(frame->key());
        if (!m_chartFrameAvailable)
            frame->setVisible(false);
    }

    // Asked for only after the loop above, which may have hidden layers. The first visible frame
    // becomes active; if there is none, the card does.
    const QList<CoverLayer*> visibleFrames = m_layoutModel->visibleChartFrameLayers();
    const QString nextKey = m_chartFrameAvailable && !visibleFrames.isEmpty() ? visibleFrames.first()->key()
                                                                               : CoverLayoutModel::cardKey();
    if (nextKey != m_activeLayerKey) {
        m_activeLayerKey = nextKey;
        emit activeLayerChanged();
    }
    if (!m_layoutModel->layerByKey(m_activeLayerKey)) {
        m_activeLayerKey = CoverLayoutModel::cardKey();
        emit activeLayerChanged();
    }

    // Sent only now that the members are set, so a listener that reads several properties does not
    // mix the old chart with the new one.
    emit outputChanged();
    emit chartFrameAvailabilityChanged();
    emit inputsChanged();
    syncFramePlayback();
    emit activeChartFrameSecondsChanged();
    refreshLiveSceneBinding();
    refreshAllPvFrames();

    if (m_chartFrameAvailable && !visibleFrames.isEmpty()) {
        // Runs before busy is cleared, so the page still counts as busy while the first frame is
        // prepared.
        QString error;
        m_frameRenderer->prepareFrame(automaticStillSize(), &error, activeChartFrameSeconds());
    }

    setBusy(false);
}

void CoverExportSession::applyBackgroundSettings(const QJsonObject& background, bool showNotice)
{
    // "custom" gives 1 and "transparent" gives 2; "jacket", a missing entry or an unknown word
    // gives 0. Nothing is announced here: loadDifficulty() emits inputsChanged after it has set
    // the rest.
    const QString mode = background.value("mode"_L1).toString(u"jacket"_s);
    m_backgroundMode = mode == "custom"_L1 ? 1 : mode == "transparent"_L1 ? 2 : 0;
    m_backgroundCustomPath = background.value("customPath"_L1).toString();
    // Only a regular file: a FIFO or a folder would block or fail the composer's pictures.
    if (m_backgroundMode == 1 && !QFileInfo(m_backgroundCustomPath).isFile()) {
        // Only the mode falls back; the custom path is kept. With showNotice the user gets the
        // particular reason if the entry exists but is no regular file, and the general message if
        // it is missing. Without it the fallback is silent.
        m_backgroundMode = 0;
        const char* reason = showNotice ? unusableBackgroundReasonId(m_backgroundCustomPath) : nullptr;
        if (reason && m_uiRequests)
            m_uiRequests->showNotice(UiRequestService::Error, LocalizedText::translated("cover.background"),
                LocalizedText::translated("cover.the_custom_background_cannot_be_used")
                    .args(QFileInfo(m_backgroundCustomPath).fileName(), LocalizedText::translated(reason)),
                QDir::toNativeSeparators(m_backgroundCustomPath));
        else if (showNotice)
            showError("cover.background", "cover.the_custom_background_image_was");
    }
    // Missing entries mean blur on and brightness 0.45. The clamp is the one
    // setBackgroundBrightness() uses, so stored and entered values keep the same range.
    m_blurBackground = background.value("blur"_L1).toBool(true);
    m_backgroundBrightness = unitClamp(background.value("brightness"_L1).toDouble(0.45));
}

void CoverExportSession::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void CoverExportSession::detachLiveScene()
{
    // The root has to be reached before the binder lets go of it. Without this step the scene
    // would keep pointing to a frame state whose renderer may be replaced or destroyed next. Needs
    // m_sceneBinder, so the destructor calls this before deleting it.
    if (auto* root = qobject_cast<PreviewQuickSceneRoot*>(m_sceneBinder->liveChartScene()))
        root->setFrameState(nullptr);
    m_sceneBinder->clearLiveChartScene();
}

void CoverExportSession::showError(const char* titleId, const char* textId, const QString& details)
{
    // Without a request service the message is dropped; callers need not check.
    if (m_uiRequests)
        m_uiRequests->showNotice(UiRequestService::Error, LocalizedText::translated(titleId),
            LocalizedText::translated(textId), details);
}

CoverLayer* CoverExportSession::activeChartFrame() const
{
    CoverLayer* layer = activeLayer();
    return layer && layer->kind() == kChartFrameKind ? layer : nullptr;
}

bool CoverExportSession::isActiveChartFrame() const
{
    return activeChartFrame() != nullptr;
}

// Settings -------------------------------------------------------------------

void CoverExportSession::setBackgroundMode(int mode)
{
    // Out-of-range values go to the nearest mode: 3 becomes 2 and -1 becomes 0. The custom file is
    // not checked here as it is on loading, so mode 1 can be set before a path exists.
    const int clamped = std::clamp(mode, 0, 2);
    if (clamped == m_backgroundMode)
        return;
    m_backgroundMode = clamped;
    emit inputsChanged();
    markBackgroundChanged();
}

void CoverExportSession::setBlurBackground(bool blur)
{
    if (blur == m_blurBackground)
        return;
    m_blurBackground = blur;
    emit inputsChanged();
    markBackgroundChanged();
}

void CoverExportSession::setBackgroundBrightness(double brightness)
{
    const double clamped = unitClamp(brightness);
    // Compared after clamping and with tolerance, so rounding noise or pushing past the end of the
    // range does not count as an edit.
    if (cover_export::internal::fuzzyEqual(clamped, m_backgroundBrightness))
        return;
    m_backgroundBrightness = clamped;
    emit inputsChanged();
    markBackgroundChanged();
}

void CoverExportSession::setCardShadow(bool shadow)
{
    if (shadow == m_cardShadow)
        return;
    m_cardShadow = shadow;
    emit inputsChanged();
    markCompositionChanged();
}

void CoverExportSession::setCardMode(const QString& mode)
{
    // Normalised before the comparison, so another spelling of the current mode changes nothing
    // and marks nothing.
    const QString normalized = runtime::isAutoChartTypeMode(mode) ? u"auto"_s : runtime::normalizeChartTypeMode(mode);
    if (normalized == m_cardMode)
        return;
    m_cardMode = normalized;
    emit inputsChanged();
    markCompositionChanged();
}

void CoverExportSession::setLevelTextRender(bool textRender)
{
    if (textRender == m_levelTextRender)
        return;
    m_levelTextRender = textRender;
    emit inputsChanged();
    markCompositionChanged();
}

void CoverExportSession::setLongTextMode(const QString& mode)
{
    // Every word but "ellipsis" means "shrink", so the member holds one of these two.
    const QString normalized = mode == "ellipsis"_L1 ? u"ellipsis"_s : u"shrink"_s;
    if (normalized == m_longTextMode)
        return;
    m_longTextMode = normalized;
    emit inputsChanged();
    markCompositionChanged();
}

void CoverExportSession::setCardFontDisplayPath(const QString& path)
{
    if (path == m_cardFontDisplayPath)
        return;
    m_cardFontDisplayPath = path;
    emit inputsChanged();
    markCompositionChanged();
}

void CoverExportSession::setCardFontBodyPath(const QString& path)
{
    if (path == m_cardFontBodyPath)
        return;
    m_cardFontBodyPath = path;
    emit inputsChanged();
    markCompositionChanged();
}

// Derived inputs -------------------------------------------------------------

QVariantMap CoverExportSession::templateMap() const
{
    // Works on a copy: the loaded template stays free of font choices, and a font path that is
    // cleared later leaves no trace in it.
    QVariantMap map = m_templateMap;
    video_export::setCardFontUrls(map, m_cardFontDisplayPath, m_cardFontBodyPath);
    return map;
}

QVariantMap CoverExportSession::trackOverrides() const
{
    // Starts from the chart's own track data and lays the session's choices over it. In auto mode
    // the chart's mode is used, otherwise the chosen one, and both pass through the same
    // normalisation.
    QVariantMap overrides = runtime::introTrackInfoToVariantMap(m_chartTask.intro);
    const QString mode = runtime::isAutoChartTypeMode(m_cardMode) ? m_chartTask.intro.mode : m_cardMode;
    overrides.insert(u"mode"_s, runtime::normalizeChartTypeMode(mode));
    overrides.insert(u"lvRenderMode"_s, m_levelTextRender ? u"text"_s : u"atlas"_s);
    overrides.insert(u"stillTextMode"_s, m_longTextMode);
    return overrides;
}

QUrl CoverExportSession::jacketImage() const
{
    return cover_export::sceneImageUrl(m_chartTask.intro.jacketPath);
}

QUrl CoverExportSession::backgroundImage() const
{
    // Depends on the path alone, not on the mode: a remembered custom picture still has a URL
    // while the jacket is the background.
    if (m_backgroundCustomPath.trimmed().isEmpty())
        return {};
    return cover_export::sceneImageUrl(m_backgroundCustomPath);
}

bool CoverExportSession::chartFramePvAvailable() const
{
    // Both are needed: a video without a usable chart scene does not count, and
    // chartFramePvSource() then gives an empty URL.
    return m_chartFrameAvailable && !m_pvVideoPath.isEmpty();
}

QUrl CoverExportSession::chartFramePvSource() const
{
    return chartFramePvAvailable() ? QUrl::fromLocalFile(m_pvVideoPath) : QUrl();
}

} // namespace vorlane::ui
