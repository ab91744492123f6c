/*
 * Holds the state of the export page and keeps it in step with the open document, the selected
 * difficulty and the shell's signals. Showing the page queues a load: applyDocument rebuilds
 * m_task from the engine, and then syncExportPreview passes it to the preview. That order matters,
 * because the preview gets whatever m_task holds at that moment. A higher m_generation voids a
 * queued load, and m_settingsLoaded tells whether preferences come from the store or from the
 * current m_task. Leaving the page saves the preferences and resets that flag.
 */
#include "app/ui/export/ExportSession.h"

#include "app/runtime/export/IntroTrackInfo.h"
#include "app/runtime/playback/ports/ExportEngine.h"
#include "app/runtime/playback/ports/PreviewSurface.h"
#include "app/services/ShellNotifications.h"
#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/tools/FileDialogDirectory.h"
#include "app/ui/tools/VideoExportPreferences.h"
#include "core/chart/parser/document/DifficultyNames.h"
#include "export/video_export/VideoExportPreferenceFields.h"

#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace vorlane::ui {

ExportSession::ExportSession(ShellNotifications* shell, UiRequestService* uiRequests, JobProgressService* jobProgress,
    PreviewAppearanceState* appearance, ExportEngine* const* engineSlot, PreviewSurface* const* previewSlot,
    QObject* parent)
    : QObject(parent)
    , m_shell(shell)
    , m_uiRequests(uiRequests)
    , m_jobProgress(jobProgress)
    , m_appearance(appearance)
    , m_engineSlot(engineSlot)
    , m_previewSlot(previewSlot)
{
    if (LocaleService* locale = LocaleService::instance()) {
        connect(locale, &LocaleService::languageChanged, this, [this] {
            // Dropped before the signals, so that listeners asking again don't get the fonts of
            // the previous language.
            invalidateFontLibrary();
            emit localeLabelsChanged();
            emit introSoundOptionsChanged();
            emit introChanged();
            refreshOutputFilesNote();
        });
    }
    if (m_shell) {
        connect(m_shell, &ShellNotifications::videoExportWorkerRunningChanged, this, [this](bool running) {
            // runBatchExport manages m_exportRunning itself; a worker stopping in the middle of a
            // batch must not mark the export as ended.
            if (m_batchRunning || running == m_exportRunning)
                return;
            m_exportRunning = running;
            emit exportRunningChanged();
        });
        connect(m_shell, &ShellNotifications::videoExportCompleted, this, [this] {
            // Works only while m_exportRunning is still set, so completion has to be reported
            // before the worker's stop.
            if (!m_batchRunning && m_exportRunning)
                resetIntroAfterExport();
            refreshOutputFilesNote();
        });
        connect(m_shell, &ShellNotifications::previewRenderSettingsChanged, this, [this] {
            // An inactive page reloads these settings when it next loads, and during an engine
            // call m_task must stay as it was passed.
            if (m_pageSessionActive && !m_inEngineCall)
                reloadRenderSettings();
        });
        connect(m_shell, &ShellNotifications::presentationChanged, this, &ExportSession::introPreviewStateChanged);
    }
    connect(this, &ExportSession::outputChanged, this, &ExportSession::estimateChanged);
    connect(this, &ExportSession::outputChanged, this, &ExportSession::refreshOutputFilesNote);
    connect(this, &ExportSession::rangeChanged, this, &ExportSession::estimateChanged);
    connect(this, &ExportSession::introChanged, this, &ExportSession::estimateChanged);
    connect(this, &ExportSession::rangeChanged, this, [this] {
        // Held back while a pending range is being applied, because syncExportPreview sends the
        // request itself once the preview has been entered.
        if (m_rangePlayback && !m_pendingRange.valid)
            emit playbackRangeRequested(true, exportStartSeconds(), exportEndSeconds());
    });
}

QObject* ExportSession::uiRequestsObject() const
{
    return m_uiRequests;
}

// Without an engine no difficulty is available, which makes callers fall back to 0.
bool ExportSession::isDifficultyAvailable(int difficultyId) const
{
    const ExportEngine* e = engine();
    return e && simai::isValidDifficultyIndex(difficultyId) && e->difficultyIds().contains(difficultyId);
}

// Tries the requested id, then the current selection, then the last opened one, and finally the
// first in the chart. 0 means there is none.
int ExportSession::resolveDifficulty(int requested) const
{
    const ExportEngine* e = engine();
    if (!e)
        return 0;
    for (const int id : { requested, m_selectedDifficultyId, e->lastOpenedDifficultyId() }) {
        if (isDifficultyAvailable(id))
            return id;
    }
    const QList<int> ids = e->difficultyIds();
    return ids.isEmpty() ? 0 : ids.first();
}

void ExportSession::refreshDifficulties()
{
    QVariantList entries;
    if (const ExportEngine* e = engine()) {
        for (const int id : e->difficultyIds())
            entries.append(QVariantMap { { u"id"_s, id }, { u"name"_s, simai::difficultyDisplayName(id) } });
    }
    // Comparing the whole list avoids a signal, and with it a rebuild in listeners, when nothing
    // has changed.
    if (entries == m_difficulties)
        return;
    m_difficulties = entries;
    emit difficultiesChanged();
}

// Marks the page active and picks the difficulty at once, but leaves the heavier load to the next
// turn of the event loop, so the page can appear first.
void ExportSession::activatePage(int difficultyId)
{
    if (!m_pageSessionActive) {
        m_pageSessionActive = true;
        emit pageSessionActiveChanged();
        emit rangePlaybackStateChanged();
    }
    const int resolved = resolveDifficulty(difficultyId);
    if (resolved != m_selectedDifficultyId) {
        m_selectedDifficultyId = resolved;
        emit selectedDifficultyIdChanged();
    }
    refreshDifficulties();
    // The timer keeps its own number. If this is 5 and selectDifficulty raises the counter to 6,
    // the timer finds a mismatch and returns, so the document isn't loaded twice.
    const std::int64_t generation = ++m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (!m_pageSessionActive || generation != m_generation)
            return;
        applyDocument(m_selectedDifficultyId);
        syncExportPreview();
    });
    invalidateFontLibrary();
}

void ExportSession::deactivatePage()
{
    if (!m_pageSessionActive)
        return;
    // Done first, while the page still counts as active, so the player is released before the rest
    // is torn down.
    switchRangePlaybackOff();
    ++m_generation;
    // The load that would have used the pending range never ran; keeping the range would apply it
    // on some later visit.
    if (!m_settingsLoaded)
        dropPendingRange();
    m_pageSessionActive = false;
    m_outputPathDraft.reset();
    watchOutputFolder(QString());
    emit pageSessionActiveChanged();
    emit rangePlaybackStateChanged();
    savePagePreferences();
    m_introPvSegmentDragging = false;
    emit introPreviewStateChanged();
    // Makes the next applyDocument read the preferences from the store again.
    m_settingsLoaded = false;
    if (ExportEngine* e = engine())
        e->leaveExportPreview();
    setUnavailableReason(QString());
}

void ExportSession::selectDifficulty(int difficultyId)
{
    // An unavailable id selects 0, which leads applyDocument into its branch without a difficulty.
    const int target = isDifficultyAvailable(difficultyId) ? difficultyId : 0;
    if (target == m_selectedDifficultyId)
        return;
    m_selectedDifficultyId = target;
    emit selectedDifficultyIdChanged();
    if (m_pageSessionActive) {
        // The load happens right here, so one still queued by activatePage is voided.
        ++m_generation;
        applyDocument(target);
        syncExportPreview();
    }
}

void ExportSession::refreshFromDocument()
{
    if (!isDifficultyAvailable(m_selectedDifficultyId)) {
        // Passing 0 leaves the choice to the fallbacks, normally the last opened difficulty and
        // then the chart's first.
        m_selectedDifficultyId = resolveDifficulty(0);
        emit selectedDifficultyIdChanged();
    }
    refreshDifficulties();
    if (m_pageSessionActive) {
        ++m_generation;
        applyDocument(m_selectedDifficultyId);
        syncExportPreview();
    }
    emit batchChanged();
}

void ExportSession::setUnavailableReason(const QString& reason)
{
    if (reason == m_unavailableReason)
        return;
    m_unavailableReason = reason;
    emit unavailableReasonChanged();
    // The reason is part of rangePreviewAvailable(), so that state may have changed with it.
    emit rangePlaybackStateChanged();
}

void ExportSession::switchRangePlaybackOff()
{
    if (!m_rangePlayback)
        return;
    m_rangePlayback = false;
    emit playbackRangeRequested(false, 0.0, 0.0);
    emit rangePlaybackStateChanged();
}

// With an available difficulty, m_task is rebuilt from the engine and overlaid with preferences;
// otherwise it becomes an empty task that still carries them. Both branches finish the state
// before emitting, so listeners read a consistent task.
void ExportSession::applyDocument(int difficultyId)
{
    ExportEngine* e = engine();
    if (e && isDifficultyAvailable(difficultyId)) {
        setUnavailableReason(QString());
        video_export::VideoExportTask task = e->buildExportTask(difficultyId);
        // The range chosen for this chart and difficulty outlives a visit elsewhere.
        const bool keepRange = !task.chartPath.isEmpty() && task.chartPath == m_rangeChartPath
            && difficultyId == m_rangeDifficultyId;
        // Both values are read now because m_task is replaced a few lines below.
        const double keptStart = m_task.startSeconds;
        const double keptEnd = exportEndSeconds();
        // Taken from the engine's fresh task, before loadPagePreferences sets the mode to "auto".
        m_detectedChartType = runtime::normalizeChartTypeMode(task.intro.mode);
        // On a page already loaded, the current choices win over the stored ones and move into the
        // new task.
        if (m_settingsLoaded)
            video_export::copyExportPreferenceFields(m_task, &task);
        m_task = task;
        // The full length has to be captured before the range shortens durationSeconds.
        m_contentDuration = std::max(task.durationSeconds, 0.0);
        if (!m_settingsLoaded) {
            loadPagePreferences();
            m_settingsLoaded = true;
        }
        // Start from the full range, then put the kept one back through the usual limits. If the
        // chart shrank from 120 s to 60 s, a kept range of 50 to 100 becomes 50 to 60.
        m_task.startSeconds = 0.0;
        m_task.durationSeconds = m_contentDuration;
        m_task.fullRangeExport = true;
        if (keepRange)
            setExportRangeSeconds(keptStart, keptEnd);
        m_rangeChartPath = m_task.chartPath;
        m_rangeDifficultyId = difficultyId;
        // Fills the list only when it is empty, so ticks made earlier survive a change of
        // difficulty.
        if (m_batchDifficultyIds.isEmpty())
            m_batchDifficultyIds.append(difficultyId);
        if (m_batchOutputDirectory.isEmpty()) {
            const QJsonObject stored = app_preferences::videoExportPreferences().loadSection();
            // The legacy folder is consulted only if the current key was never saved.
            m_batchOutputDirectory = stored.contains(u"last_batch_output_directory"_s)
                ? existingAbsoluteDirectory(stored.value(u"last_batch_output_directory"_s).toString())
                : legacyBatchDialogDirectory(u"last_output_directory"_s);
        }
        // Runs before the signals, so listeners already see the current render values.
        reloadRenderSettings();
        emit outputChanged();
        emit videoChanged();
        emit introChanged();
        emit rangeChanged();
        emit batchChanged();
        return;
    }
    video_export::VideoExportTask task;
    if (m_settingsLoaded)
        video_export::copyExportPreferenceFields(m_task, &task);
    m_task = task;
    m_detectedChartType = u"Standard"_s;
    m_contentDuration = 0.0;
    // Forgetting the chart prevents the empty range from being restored as a kept one later.
    m_rangeChartPath.clear();
    m_rangeDifficultyId = 0;
    if (!m_settingsLoaded) {
        loadPagePreferences();
        m_settingsLoaded = true;
    }
    setUnavailableReason(qtTrId("export_page.no_difficulty_is_available_to"));
    switchRangePlaybackOff();
    dropPendingRange();
    emit outputChanged();
    emit videoChanged();
    emit introChanged();
    emit rangeChanged();
}

// Needs m_task to be up to date, so callers that change the document run applyDocument first.
void ExportSession::syncExportPreview()
{
    ExportEngine* e = engine();
    if (!e || !m_pageSessionActive)
        return;
    if (!isDifficultyAvailable(m_selectedDifficultyId)) {
        // With no difficulty there is no task to preview, so the engine only prepares the page.
        e->prepareExportPage();
        return;
    }
    const bool pending = m_pendingRange.valid;
    // Applied before entering the preview, so that the engine receives the task with the pending
    // range in it.
    if (pending)
        setExportRangeSeconds(m_pendingRange.start, m_pendingRange.end);
    m_inEngineCall = true;
    e->enterExportPreview(m_selectedDifficultyId, m_task);
    m_inEngineCall = false;
    if (pending) {
        // Dropped only after the preview is entered; until then its valid flag holds back playback
        // requests.
        dropPendingRange();
        setSettingsTab(u"output"_s);
        if (!m_rangePlayback) {
            setRangePlaybackEnabled(true);
            // setRangePlaybackEnabled has already sent the request, and going on would send it
            // twice.
            return;
        }
    }
    if (m_rangePlayback)
        emit playbackRangeRequested(true, exportStartSeconds(), exportEndSeconds());
}

// Clears what belongs to the old chart, including the range and batch difficulties, but keeps
// loaded preferences and the list of batch folders. Unlike resolveDifficulty, it ignores the old
// selection and the last opened id, and falls back to the chart's first difficulty.
void ExportSession::resetForDocument(int difficultyId)
{
    switchRangePlaybackOff();
    ++m_generation;
    if (ExportEngine* e = engine())
        e->leaveExportPreview();
    dropPendingRange();
    video_export::VideoExportTask task;
    if (m_settingsLoaded)
        video_export::copyExportPreferenceFields(m_task, &task);
    m_task = task;
    m_contentDuration = 0.0;
    m_task.startSeconds = 0.0;
    m_task.durationSeconds = 0.0;
    m_task.fullRangeExport = true;
    m_rangeChartPath.clear();
    m_rangeDifficultyId = 0;
    // Left empty so that applyDocument can fill it with the new chart's difficulty.
    m_batchDifficultyIds.clear();
    int target = 0;
    if (isDifficultyAvailable(difficultyId)) {
        target = difficultyId;
    } else if (const ExportEngine* e = engine(); e && !e->difficultyIds().isEmpty()) {
        target = e->difficultyIds().first();
    }
    if (target != m_selectedDifficultyId) {
        m_selectedDifficultyId = target;
        emit selectedDifficultyIdChanged();
    }
    refreshDifficulties();
    if (m_pageSessionActive) {
        applyDocument(m_selectedDifficultyId);
        syncExportPreview();
    }
    // Also covers an inactive page, where applyDocument didn't run. batchChanged is needed in
    // either case, because applyDocument's branch without a difficulty doesn't send it.
    if (!isDifficultyAvailable(m_selectedDifficultyId)) {
        emit outputChanged();
        emit videoChanged();
        emit introChanged();
        emit rangeChanged();
        emit batchChanged();
    }
}

void ExportSession::setActiveTab(const QString& tabId)
{
    // Any id other than "batch" means the export tab.
    const QString value = tabId == u"batch"_s ? u"batch"_s : u"export"_s;
    if (value == m_activeTab)
        return;
    m_activeTab = value;
    // Must follow the assignment above, since availability depends on m_activeTab; the batch tab
    // has no range preview.
    if (!rangePreviewAvailable())
        switchRangePlaybackOff();
    // setSettingsTab accepts "batch" only while the active tab is "batch", so this too has to come
    // after the assignment.
    if (value == u"batch"_s)
        setSettingsTab(u"batch"_s);
    else if (m_settingsTab == u"batch"_s)
        setSettingsTab(u"output"_s);
    emit activeTabChanged();
    emit rangePlaybackStateChanged();
    if (m_pageSessionActive)
        syncExportPreview();
}

void ExportSession::setSettingsTab(const QString& tabId)
{
    QString value = tabId;
    // "range" is accepted as another name for the output tab, and "batch" falls back to it outside
    // batch mode.
    if (value == u"range"_s || (value == u"batch"_s && m_activeTab != u"batch"_s))
        value = u"output"_s;
    if (value == m_settingsTab)
        return;
    m_settingsTab = value;
    emit settingsTabChanged();
}

void ExportSession::loadPagePreferences()
{
    // Defaults go in first, so that they are in place when the stored preferences are loaded over
    // them.
    m_task.clockCountEnabled = false;
    m_task.intro.mode = u"auto"_s;
    m_task.intro.lvRenderMode = u"atlas"_s;
    app_preferences::loadVideoExportTaskPreferences(&m_task);
    const QVariantList rows = resolutionOptions();
    // Used when no row matches the stored size; the list must therefore have at least four rows.
    m_resolutionIndex = 3;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        if (row.value(u"width"_s).toInt() == m_task.outputWidth && row.value(u"height"_s).toInt() == m_task.outputHeight) {
            m_resolutionIndex = i;
            break;
        }
    }
    // Writes the chosen row back, so the index and the size in m_task agree even after the
    // fallback.
    const QVariantMap row = rows.at(m_resolutionIndex).toMap();
    m_task.outputWidth = row.value(u"width"_s).toInt();
    m_task.outputHeight = row.value(u"height"_s).toInt();
}

void ExportSession::savePagePreferences()
{
    app_preferences::storeVideoExportTaskPreferences(m_task);
}

// Without a preview the task keeps its values, and a missing key leaves its own field alone.
void ExportSession::reloadRenderSettings()
{
    const PreviewSurface* p = preview();
    if (!p)
        return;
    const QVariantMap settings = p->previewRenderSettings();
    // The preview gives percentages and the task wants factors, so 75 becomes 0.75. Missing,
    // non-numeric or non-finite values are ignored.
    const auto percent = [&settings](const QString& key, double* field) {
        bool ok = false;
        const double value = settings.value(key).toDouble(&ok);
        if (settings.contains(key) && ok && std::isfinite(value))
            *field = value / 100.0;
    };
    percent(u"brightnessOuter"_s, &m_task.backgroundBrightnessOuter);
    percent(u"brightnessInner"_s, &m_task.backgroundBrightnessInner);
    percent(u"layoutSquareScale"_s, &m_task.layoutSquareScale);
    percent(u"fireworkBrightness"_s, &m_task.fireworkBrightness);
    // Limits the factor after conversion: 150 % becomes 1.5 and then 1.2, and 20 % ends at 0.5.
    m_task.fireworkBrightness = std::clamp(m_task.fireworkBrightness, 0.5, 1.2);
    if (settings.contains(u"scaleMode"_s))
        m_task.backgroundScaleMode = settings.value(u"scaleMode"_s).toInt();
    if (settings.contains(u"fireworkStyle"_s))
        m_task.fireworkStyle = settings.value(u"fireworkStyle"_s).toInt();
    if (settings.contains(u"smoothBrightness"_s))
        m_task.smoothBrightness = settings.value(u"smoothBrightness"_s).toBool();
    if (settings.contains(u"showTimestamp"_s))
        m_task.showTimestamp = settings.value(u"showTimestamp"_s).toBool();
    if (settings.contains(u"tapFlowSpeed"_s))
        m_task.tapFlowSpeed = settings.value(u"tapFlowSpeed"_s).toDouble();
    if (settings.contains(u"touchFlowSpeed"_s))
        m_task.touchFlowSpeed = settings.value(u"touchFlowSpeed"_s).toDouble();
}

// Fallback for addChartDirectories and applyDocument; it only reads this separate settings store.
QString legacyBatchDialogDirectory(const QString& key)
{
    const QSettings store(u"glimmerport"_s, u"Vorlane"_s);
    return existingAbsoluteDirectory(store.value(u"batch_video_export_dialog/"_s + key).toString());
}

// The limit counts UTF-16 units before the marker is added, so a shortened text can reach 3004.
QString truncateForNotice(const QString& text)
{
    constexpr qsizetype kLimit = 3000;
    if (text.size() <= kLimit)
        return text;
    qsizetype cut = kLimit;
    // A character outside the basic plane takes two units. If the cut would fall between them, the
    // text ends one unit earlier, at 2999, instead of on half a character.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + u"\n..."_s;
}

} // namespace vorlane::ui
